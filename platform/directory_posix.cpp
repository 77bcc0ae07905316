// Directories on POSIX: stat and mkdir, the name's bytes as they are.
#include "platform/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestro {

bool is_directory(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_symbolic_link(const char* path) {
    struct stat st {};
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

FileResult make_directory(const char* path, std::string* about) {
    // Open to the user's umask, as a directory made by mkdir is.
    if (mkdir(path, 0777) == 0) {
        return FileResult::kOk;
    }
    if (errno != EEXIST) {
        return write_failure(errno);
    }
    struct stat st {};
    if (stat(path, &st) == 0) {
        return S_ISDIR(st.st_mode) ? FileResult::kOk : FileResult::kIsGuarded;
    }
    const int error = errno;
    // Only a link can be there and lead nowhere; it is said as build says
    // it of its output.
    struct stat link {};
    if (error == ENOENT && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        if (about != nullptr) {
            std::string held(static_cast<std::size_t>(link.st_size) + 1, '\0');
            const ssize_t n = readlink(path, held.data(), held.size());
            held.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            *about = held;
        }
        return FileResult::kLinkTargetMissing;
    }
    return write_failure(error);
}

}  // namespace kestro
