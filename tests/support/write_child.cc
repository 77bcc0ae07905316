// A process that writes one large file with write_whole_file, so that a test
// can send it a console control event while it writes (Windows only):
//   kestro_write_child TARGET MEBIBYTES [ignore-ctrl-c]
// With a third argument it ignores Ctrl-C, as a process started so does.
// Its status is 0 when the file was written and 1 when it was not; a
// control event that ends it gives its own.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    if (argc > 3) {
        (void)SetConsoleCtrlHandler(nullptr, TRUE);
    }
    const std::string bytes(static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10)) << 20,
                            'n');
    return kestro::write_whole_file(argv[1], bytes, kestro::OutputGuard()) ==
                   kestro::FileResult::kOk
               ? 0
               : 1;
}
