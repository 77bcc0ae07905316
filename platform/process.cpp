#include "platform/process.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/text_stream.h"

namespace kestro {

namespace {

constexpr char kAbnormalEnd[] = "\r\nAbnormal program termination\r\n";

}  // namespace

void end_process(int status) {
    (void)stream_flush(standard_output());
    (void)stream_flush(standard_error());
    std::exit(status);
}

void abnormal_end() {
    const char* p = kAbnormalEnd;
    std::size_t left = sizeof kAbnormalEnd - 1;
    while (left > 0) {
#ifdef _WIN32
        const int n = _write(2, p, static_cast<unsigned>(left));
#else
        const ssize_t n = write(2, p, left);
#endif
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
