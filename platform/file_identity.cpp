// Identities compared, and what a name that cannot be examined may be, the
// same on every system.
#include "platform/file_identity.h"

#include <cerrno>
#include <cstddef>

namespace kestro {

namespace {

// Bytes of a part of a name that no file system holds: 255 characters of up
// to four bytes each.
constexpr std::size_t kLongestNamePart = 4 * 255;

// Whether a part of the path, between slashes, is longer than any name of
// a file can be: then nothing is there by that name.
bool has_impossible_part(const char* path) {
    std::size_t part = 0;
    for (const char* p = path; *p != '\0'; ++p) {
        part = *p == '/' || *p == '\\' ? 0 : part + 1;
        if (part > kLongestNamePart) {
            return true;
        }
    }
    return false;
}

}  // namespace

FileIdentity what_a_name_may_be(const char* path, const FileIdentity& named, int cause) {
    const bool nothing_there = cause == ENOENT || cause == ENOTDIR ||
                               (cause == ENAMETOOLONG && has_impossible_part(path));
    return named.known || nothing_there ? named : unexamined_file();
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.index == b.index;
}

}  // namespace kestro
