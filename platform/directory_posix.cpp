// Directories on POSIX: stat and mkdir, the name's bytes as they are.
#include "platform/directory.h"

#include <sys/stat.h>

#include <cerrno>

namespace kestro {

bool is_directory(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult make_directory(const char* path) {
    // Open to the user's umask, as a directory made by mkdir is.
    if (mkdir(path, 0777) == 0) {
        return FileResult::kOk;
    }
    const int error = errno;
    if (error == EEXIST) {
        return is_directory(path) ? FileResult::kOk : FileResult::kIsGuarded;
    }
    return write_failure(error);
}

}  // namespace kestro
