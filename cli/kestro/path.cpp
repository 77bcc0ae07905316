#include "cli/kestro/path.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/memory.h"

namespace kestro {

namespace {

// The width of the character at p: two bytes for a lead byte with a second
// byte, one otherwise (a lead byte before the NUL stands alone).
std::size_t char_width(const char* p) {
    return is_lead_byte(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
}

// Whether the last character of a non-empty directory is a single-byte
// separator. The second byte of a double-byte character may be 0x5C, and
// then the directory does not end in a backslash.
bool ends_in_separator(const char* dir) {
    const char* last = dir;
    for (const char* p = dir; *p != '\0'; p += char_width(p)) {
        last = p;
    }
    return char_width(last) == 1 &&
           (*last == '/' || *last == '\\' || *last == ':');
}

}  // namespace

char* find_char(char* s, int c) {
    if (c == 0) {
        return s + std::strlen(s);
    }
    for (char* p = s; *p != '\0'; p += char_width(p)) {
        const auto byte = static_cast<unsigned char>(*p);
        if (!is_lead_byte(byte) && byte == static_cast<unsigned char>(c)) {
            return p;
        }
    }
    return nullptr;
}

char* replace_all_chars(char* s, int from, int to) {
    for (char* p = find_char(s, from); p != nullptr; p = find_char(p + 1, from)) {
        *p = static_cast<char>(to);
    }
    return s;
}

char* join_path(const char* dir, const char* file) {
    const std::size_t dir_len = std::strlen(dir);
    const std::size_t file_len = std::strlen(file);
    const bool slash = dir_len > 0 && !ends_in_separator(dir);
    const std::size_t size = dir_len + (slash ? 1 : 0) + file_len + 1;
    auto* path = static_cast<char*>(alloc_or_abort(size));
    std::memcpy(path, dir, dir_len);
    std::size_t at = dir_len;
    if (slash) {
        path[at++] = '/';
    }
    std::memcpy(path + at, file, file_len + 1);
    return path;
}

}  // namespace kestro
