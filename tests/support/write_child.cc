// A process that writes one large file, so that a test can send it a
// console control event while it writes (Windows only):
//   kestro_write_child TARGET MEBIBYTES [ignore-ctrl-c] [listing]
// With ignore-ctrl-c it ignores Ctrl-C, as a process started so does. It
// writes with write_whole_file, as kestro-menu does, or with listing
// through kestro's output file, opened, cut and closed as kestro's driver
// does. Its status is 0 when the file was written and 1 when it was not; a
// control event that ends it gives its own.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/listing_files.h"

namespace {

// The listing's way: the bytes in pieces of a mebibyte, as lines go.
bool write_as_listing(const char* target, const std::string& bytes) {
    const std::string data_path = std::string(target) + ".none";
    kestro::DataFile data = kestro::open_data_file(data_path.c_str());
    kestro::TextStream out;
    kestro::FileIdentity opened;
    kestro::OutputReplacement replacement;
    if (kestro::open_output_file(out, target, data_path.c_str(), data, opened) !=
            kestro::FileResult::kOk ||
        kestro::cut_output_file(out, target, &replacement) != 0) {
        return false;
    }
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20) {
        kestro::stream_write(out, bytes.data() + at, 1 << 20);
    }
    return kestro::close_output_file(out, &replacement) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    bool listing = false;
    for (int k = 3; k < argc; ++k) {
        if (std::strcmp(argv[k], "ignore-ctrl-c") == 0) {
            (void)SetConsoleCtrlHandler(nullptr, TRUE);
        } else if (std::strcmp(argv[k], "listing") == 0) {
            listing = true;
        }
    }
    const std::string bytes(static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10)) << 20,
                            'n');
    if (listing) {
        return write_as_listing(argv[1], bytes) ? 0 : 1;
    }
    return kestro::write_whole_file(argv[1], bytes, kestro::OutputGuard()) ==
                   kestro::FileResult::kOk
               ? 0
               : 1;
}
