// Directories on POSIX: stat and mkdir, the name's bytes as they are;
// opendir(3) and readdir(3) for the entries, each entry's kind from the type
// that readdir gives where the file system gives one, from lstat(2)
// otherwise, and for a link from stat(2).
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace kestro {

namespace {

EntryKind kind_of(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return EntryKind::kOther;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::kDirectory;
    }
    if (S_ISLNK(st.st_mode)) {
        // A link is taken where it names a file; a link to a directory is
        // not walked, so that no link makes the walk go round.
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            return EntryKind::kOther;
        }
    }
    return S_ISREG(st.st_mode) ? EntryKind::kFile : EntryKind::kSpecial;
}

// The kind of an entry by the type that the directory holds for it, which
// is what lstat would say, without a call for each file; a link is still
// followed, and an entry of no known type looked at.
EntryKind kind_of(const std::string& base, const dirent& entry) {
#ifdef DT_UNKNOWN
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::kFile;
    case DT_DIR:
        return EntryKind::kDirectory;
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
        return EntryKind::kSpecial;
    default:
        break;
    }
#endif
    return kind_of(base + entry.d_name);
}

}  // namespace

FileResult read_directory(const char* path, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    DIR* dir = opendir(path);
    if (dir == nullptr) {
        return errno == ENOTDIR ? FileResult::kNotFound : read_failure(errno);
    }
    std::string base = path;
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        entries.push_back({std::string(name), kind_of(base, *entry)});
    }
    const int error = errno;
    (void)closedir(dir);  // read only: closing cannot lose data
    if (error != 0) {
        entries.clear();
        return read_failure(error);
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return FileResult::kOk;
}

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
