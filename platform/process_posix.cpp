// The standard descriptors of a POSIX process, and SIGXFSZ ignored.
#include "platform/process_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kestro {

void reopen_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is this one, since those below are open.
        const int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0 && null_fd != fd) {
            (void)dup2(null_fd, fd);
            (void)close(null_fd);
        }
    }
}

void prepare_standard_descriptors() {
    // The bytes go as they are on POSIX; only the file size limit, which
    // would end the process with SIGXFSZ, is turned into a failed write.
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

long write_to_descriptor_2(const char* bytes, std::size_t n) {
    return static_cast<long>(write(2, bytes, n));
}

}  // namespace kestro
