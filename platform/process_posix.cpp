// The standard descriptors of a POSIX process, and SIGXFSZ ignored.
#include "platform/process_system.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace kestro {

namespace {

// A file of the placeholder's own, open for reading only, that no name
// reaches but the descriptor's own (/dev/stdout, /proc/self/fd/1): an
// output opened by such a name is this file and no other, which the guards
// tell from /dev/null, and which takes no byte, as its seals forbid every
// write. Null where the system has no such file: /dev/null then, which an
// output by those names takes for the null device.
int open_placeholder() {
#ifdef __linux__
    const int made = memfd_create("closed standard stream", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (made >= 0) {
        int read_only = -1;
        if (fcntl(made, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) ==
            0) {
            char name[32];
            (void)std::snprintf(name, sizeof name, "/proc/self/fd/%d", made);
            read_only = open(name, O_RDONLY | O_CLOEXEC);
        }
        (void)close(made);
        if (read_only >= 0) {
            return read_only;
        }
    }
#endif
    return open("/dev/null", O_RDONLY);
}

}  // namespace

void reopen_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The placeholder is opened above the closed descriptor and moved
        // there: dup2 gives it without FD_CLOEXEC.
        const int placeholder = open_placeholder();
        if (placeholder >= 0 && placeholder != fd) {
            (void)dup2(placeholder, fd);
            (void)close(placeholder);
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
