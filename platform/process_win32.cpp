// The standard descriptors of a Windows process, in binary mode. Windows
// has no file size limit for a process, and so no signal for it.
#include "platform/process_system.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace kestro {

void reopen_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) >= 0) {
            continue;
        }
        const int null_fd = _open("NUL", _O_RDONLY | _O_BINARY);
        if (null_fd >= 0 && null_fd != fd) {
            (void)_dup2(null_fd, fd);
            (void)_close(null_fd);
        }
    }
}

void prepare_standard_descriptors() {
    // The C runtime would turn each LF into CR LF a second time.
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
}

long write_to_descriptor_2(const char* bytes, std::size_t n) {
    return _write(2, bytes, static_cast<unsigned>(n));
}

}  // namespace kestro
