// The entry point of kestro; the command itself is cli/kestro/driver.
#include "cli/kestro/driver.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    // Every line feed reaches the terminal or the file as CR LF.
    kestro::start_process(kestro::LineEnds::kCrLf);
    return kestro::run(argc, argv);
}
