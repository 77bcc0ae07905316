// A file's identity on POSIX systems: its device and inode numbers.
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace kestro {

namespace {

FileIdentity identity_of_stat(const struct stat& st) {
    FileIdentity identity;
    identity.known = true;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    identity.regular = S_ISREG(st.st_mode);
    return identity;
}

}  // namespace

FileIdentity identity_of_descriptor(int fd) {
    struct stat st {};
    // If fstat fails, as it does for the -1 that fileno can give, known stays false and same_file
    // matches the result with nothing.
    return fstat(fd, &st) == 0 ? identity_of_stat(st) : FileIdentity{};
}

FileIdentity identity_of_path(const char* path) {
    struct stat st {};
    // stat follows symbolic links, so a link and its target get one identity; lstat would tell
    // them apart.
    return stat(path, &st) == 0 ? identity_of_stat(st) : FileIdentity{};
}

FileIdentity identity_of_stream(std::FILE* stream) {
    return identity_of_descriptor(fileno(stream));
}

}  // namespace kestro
