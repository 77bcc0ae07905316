// The process start and the abnormal end, the same on every system but for
// what platform/process_system.h asks of each.
#include "platform/process.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "platform/process_system.h"

namespace kestro {

namespace {

constexpr char kAbnormalEnd[] = "\r\nAbnormal program termination\r\n";

}  // namespace

void start_process(LineEnds line_ends) {
    reopen_closed_standard_descriptors();
    prepare_standard_descriptors();
    // Our own buffer collects the bytes; a second one in stdio would only
    // copy them again.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
    TextStream& out = standard_output();
    out.file = stdout;
    out.line_ends = line_ends;
    TextStream& err = standard_error();
    err.file = stderr;
    err.line_ends = line_ends;
    err.flush_each_call = true;
}

void abnormal_end() {
    const char* p = kAbnormalEnd;
    // Nothing for a standard error that is the data file or the output.
    std::size_t left = standard_error().spared ? 0 : sizeof kAbnormalEnd - 1;
    while (left > 0) {
        const long n = write_to_descriptor_2(p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    std::_Exit(3);
}

}  // namespace kestro
