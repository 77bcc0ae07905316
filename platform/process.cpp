#include "platform/process.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace kestro {

namespace {

constexpr char kAbnormalEnd[] = "\r\nAbnormal program termination\r\n";

// A descriptor that was closed when the process started is opened again on
// the null device, for reading only: a write to it still fails, as it would
// have, and no file that the program opens later can take its number.
void reopen_if_closed(int fd) {
#ifdef _WIN32
    if (_get_osfhandle(fd) >= 0) {
        return;
    }
    const int null_fd = _open("NUL", _O_RDONLY | _O_BINARY);
    if (null_fd >= 0 && null_fd != fd) {
        (void)_dup2(null_fd, fd);
        (void)_close(null_fd);
    }
#else
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return;
    }
    // The lowest free descriptor is this one, since those below are open.
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0 && null_fd != fd) {
        (void)dup2(null_fd, fd);
        (void)close(null_fd);
    }
#endif
}

}  // namespace

void start_process(LineEnds line_ends) {
    for (int fd = 0; fd <= 2; ++fd) {
        reopen_if_closed(fd);
    }
#ifdef _WIN32
    // The C runtime would turn each LF into CR LF a second time.
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
#else
    // Windows has no file size limit for a process, and so no such signal.
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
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
