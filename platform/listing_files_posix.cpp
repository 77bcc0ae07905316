// kestro's output file on POSIX systems: opened without O_TRUNC, and cut
// where it is a regular file.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro {

std::FILE* open_uncut(const char* name) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        (void)close(fd);
        return nullptr;
    }
    // An opened file whose identity cannot be had is not written.
    if (!identity_of_stream(file).known) {
        (void)std::fclose(file);
        return nullptr;
    }
    return file;
}

int cut_output_file(TextStream& out) {
    const int fd = fileno(out.file);
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || (S_ISREG(opened.st_mode) && ftruncate(fd, 0) != 0)) {
        return -1;
    }
    return 0;
}

}  // namespace kestro
