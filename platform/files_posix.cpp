// Whole files in and out on POSIX systems: descriptors read to their end,
// and the replacement through a new file beside the target that keeps mode,
// owner and links, with every signal that ends the process removing the
// new file; a file that a new one cannot stand for is written in place.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/limits.h"
#include "platform/temp_file.h"
#include "platform/temp_file_posix.h"

namespace kestro {

namespace {


// Reads an open descriptor to its end, from where it stands. A regular file
// that holds more than the limit from there is refused before any read.
FileResult read_fd(int fd, std::size_t limit, std::string& bytes, FileIdentity& identity) {
    // The opened file is asked, not the name: no gap between check and use.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return read_failure(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return FileResult::kIsDirectory;
    }
    if (S_ISREG(st.st_mode)) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        const off_t left = st.st_size - (at > 0 ? at : 0);
        if (left > 0 && static_cast<std::uint64_t>(left) > limit) {
            return FileResult::kTooLarge;
        }
    }
    std::string data;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return read_failure(errno);
        }
        if (n == 0) {
            break;
        }
        if (static_cast<std::size_t>(n) > limit - data.size()) {
            return FileResult::kTooLarge;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    bytes.swap(data);
    identity = identity_of_descriptor(fd);
    return FileResult::kOk;
}

// Reads an open descriptor from where it stands, as read_file_start does.
FileResult read_fd_start(int fd, std::size_t keep, std::string& head, FileIdentity& identity,
                         PieceSink* all) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return read_failure(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return FileResult::kIsDirectory;
    }
    std::string data;
    char chunk[kReadChunk];
    while (all != nullptr || data.size() < keep) {
        // Without a sink, no byte past those kept is asked for.
        const std::size_t want = all != nullptr ? sizeof chunk
                                                : std::min(sizeof chunk, keep - data.size());
        const ssize_t n = read(fd, chunk, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return read_failure(errno);
        }
        if (n == 0) {
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        data.append(chunk, std::min(got, keep - std::min(keep, data.size())));
        if (all != nullptr) {
            all->take(chunk, got);
        }
    }
    head.swap(data);
    identity = identity_of_descriptor(fd);
    return FileResult::kOk;
}

// Writes a device or pipe as it is, or cuts a regular file and writes it.
// The opened file is asked again: the name may stand for another file by
// now, and a refused one is neither cut nor written.
FileResult write_in_place(const char* path, std::string_view bytes, const OutputGuard& guard,
                          bool cut) {
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return write_failure(errno);
    }
    FileResult status = FileResult::kOk;
    if (guard.refuses(identity_of_descriptor(fd))) {
        status = FileResult::kIsGuarded;
    } else if (cut && ftruncate(fd, 0) != 0) {
        status = write_failure(errno);
    }
    if (status == FileResult::kOk) {
        status = write_fd(fd, bytes);
    }
    if (close(fd) != 0 && status == FileResult::kOk) {
        status = write_failure(errno);
    }
    return status;
}

// Makes the rename itself durable. Some file systems cannot sync a
// directory; the file's own bytes are already on the disk then, so a
// failure here is no reason to report the write as failed.
void sync_directory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        (void)close(fd);
    }
}

// What an output name stands for, once links are followed.
struct Target {
    enum class Kind {
        kNewFile,   // nothing by that name yet
        kReplace,   // a regular file, replaced through a temporary file
        kInPlace,   // a device or pipe, written as it is
        kCut,       // a regular file that a new one cannot stand for: cut and written
    };
    Kind kind = Kind::kNewFile;
    std::string path;       // the file to make or replace: a link's target
    std::string directory;  // the directory of path, "." for the current one
    std::string prefix;     // the directory with its '/', empty for the current one
    struct stat old {};     // the replaced file, for its mode and owner
};

void set_directory(Target& target) {
    target.prefix = target.path.substr(0, prefix_size(target.path.c_str()));
    char directory[kTempNameRoom];
    target.directory = directory_of(target.path.c_str(), directory, sizeof directory)
                           ? directory
                           : target.path.substr(0, target.prefix.size() - 1);
}

// Finds what `path` stands for and whether it may be written, before
// anything is made.
FileResult find_target(const char* path, const OutputGuard& guard, Target& target,
                       std::string* about) {
    target.path = path;
    struct stat& st = target.old;
    if (stat(path, &st) != 0) {
        if (errno != ENOENT) {
            return write_failure(errno);
        }
        // A link to nothing: which file to make is not the link's to say.
        struct stat link {};
        if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
            if (about != nullptr) {
                std::string held(static_cast<std::size_t>(link.st_size) + 1, '\0');
                const ssize_t n = readlink(path, held.data(), held.size());
                held.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                *about = held;
            }
            return FileResult::kLinkTargetMissing;
        }
        target.kind = Target::Kind::kNewFile;
        set_directory(target);
        return FileResult::kOk;
    }
    if (S_ISDIR(st.st_mode)) {
        return FileResult::kIsDirectory;
    }
    const FileIdentity checked = identity_of_path(path);
    if (guard.refuses(checked)) {
        return FileResult::kIsGuarded;
    }
    // What is replaced is the file that was checked, or nothing.
    if (!checked.known || checked.device != static_cast<std::uint64_t>(st.st_dev) ||
        checked.index != static_cast<std::uint64_t>(st.st_ino)) {
        return write_failure(EBUSY);
    }
    // A mode that lets no one write says the file is not to be changed;
    // root's access() would pass it all the same.
    if ((st.st_mode & 0222) == 0) {
        return FileResult::kDenied;
    }
    if (!S_ISREG(st.st_mode)) {
        target.kind = Target::Kind::kInPlace;
        return FileResult::kOk;
    }
    // The file a symbolic link names is replaced, and the link stays.
    const ByteBlock replaced = replaced_path(path);
    if (replaced.empty()) {
        return write_failure(errno);
    }
    target.path = replaced.get();
    // A rename would replace a file that its permissions keep from being
    // written; an ordinary write would be refused, and so is this.
    if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        return write_failure(errno);
    }
    target.kind = replaces_beside(target.path.c_str(), st) ? Target::Kind::kReplace
                                                           : Target::Kind::kCut;
    set_directory(target);
    return FileResult::kOk;
}

// Writes the bytes to a new file beside the target and puts it in the
// target's place once they are all on the disk.
FileResult replace_through_temp(const Target& target, std::string_view bytes,
                                const OutputGuard& output_guard, std::string* about) {
    const bool replacing = target.kind == Target::Kind::kReplace;
    TempFileGuard guard;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempTries && fd < 0; ++attempt) {
        temp = temp_name(target.prefix, static_cast<unsigned long>(getpid()), attempt);
        // A replaced file's new contents are open to no one else until it
        // has its own mode; a new file takes the usual one.
        fd = guard.create(temp.c_str(), replacing ? 0600 : 0666);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            if (about != nullptr) {
                *about = target.directory;
            }
            return FileResult::kDirectoryDenied;
        }
        if (fd < 0 && errno != EEXIST) {
            return write_failure(errno);
        }
    }
    if (fd < 0) {
        return FileResult::kWriteFailed;
    }
    // A new file that cannot have the old one's owner, group or attributes
    // goes, and the old one is written in place.
    if (replacing && !give_what_it_had(fd, target.old, -1, target.path.c_str())) {
        (void)close(fd);
        guard.remove();
        return write_in_place(target.path.c_str(), bytes, output_guard, true);
    }
    FileResult status = write_fd(fd, bytes);
    if (status == FileResult::kOk && replacing && !give_mode(fd, target.old)) {
        status = write_failure(errno);
    }
    if (status == FileResult::kOk && fsync(fd) != 0) {
        status = write_failure(errno);
    }
    if (close(fd) != 0 && status == FileResult::kOk) {
        status = write_failure(errno);
    }
    // The new file takes the old one's place only where the old one is
    // still what comes out from under the name, and a new file only where
    // nothing has come to be there.
    if (status == FileResult::kOk &&
        guard.replace(target.path.c_str(), replacing ? &target.old : nullptr) != 0) {
        status = write_failure(errno);
        if (guard.left_aside() != nullptr) {
            if (about != nullptr) {
                *about = guard.left_aside();
            }
            status = FileResult::kLeftAside;
        }
    }
    if (status != FileResult::kOk) {
        guard.remove();
        return status;
    }
    sync_directory(target.directory);
    return FileResult::kOk;
}

}  // namespace

FileResult read_whole_file(const char* path, std::size_t limit, std::string& bytes,
                           FileIdentity& identity) {
    bytes.clear();
    identity = FileIdentity{};
    int fd = -1;
    do {
        fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return read_failure(errno);
    }
    const FileResult status = read_fd(fd, limit, bytes, identity);
    (void)close(fd);  // read only: closing cannot lose data
    return status;
}

FileResult read_standard_input(std::size_t limit, std::string& bytes, FileIdentity& identity) {
    bytes.clear();
    identity = FileIdentity{};
    return read_fd(STDIN_FILENO, limit, bytes, identity);
}

FileResult read_file_start(const char* path, std::size_t keep, std::string& head,
                           FileIdentity& identity, PieceSink* all) {
    head.clear();
    identity = FileIdentity{};
    int fd = -1;
    do {
        fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return read_failure(errno);
    }
    const FileResult status = read_fd_start(fd, keep, head, identity, all);
    (void)close(fd);  // read only: closing cannot lose data
    return status;
}

FileResult read_standard_input_start(std::size_t keep, std::string& head, FileIdentity& identity,
                                     PieceSink* all) {
    head.clear();
    identity = FileIdentity{};
    return read_fd_start(STDIN_FILENO, keep, head, identity, all);
}

bool file_holds_nul(const char* path) {
    // Only a regular file is opened: opening a FIFO would let its writer on.
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool holds = false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char chunk[kReadChunk];
        ssize_t n = 0;
        while (!holds && ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))) {
            holds = n > 0 && std::memchr(chunk, '\0', static_cast<std::size_t>(n)) != nullptr;
        }
    }
    (void)close(fd);
    return holds;
}

bool stream_holds_nul(std::FILE* stream) {
    const int out = stream != nullptr ? fileno(stream) : -1;
    struct stat st {};
    if (out < 0 || fstat(out, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // The shell opens ">>" for writing only: the file is opened again for
    // reading, and read only where it is the very file the stream writes.
    const std::string again = "/dev/fd/" + std::to_string(out);
    const int fd = open(again.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat opened {};
    bool holds = false;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
        opened.st_ino == st.st_ino) {
        char chunk[kReadChunk];
        ssize_t n = 0;
        off_t at = 0;
        while (!holds &&
               ((n = pread(fd, chunk, sizeof chunk, at)) > 0 || (n < 0 && errno == EINTR))) {
            if (n > 0) {
                holds = std::memchr(chunk, '\0', static_cast<std::size_t>(n)) != nullptr;
                at += n;
            }
        }
    }
    (void)close(fd);
    return holds;
}

FileIdentity identity_of_name(const char* path) {
    return identity_of_path(path);
}

FileIdentity identity_a_name_may_be(const char* path) {
    struct stat st {};
    if (stat(path, &st) == 0) {
        return identity_of_path(path);
    }
    const int cause = errno;
    // A part longer than any name the system keeps: nothing is there.
    if (cause == ENAMETOOLONG) {
        std::size_t part = 0;
        for (const char* p = path; *p != '\0'; ++p) {
            part = *p == '/' ? 0 : part + 1;
            if (part > NAME_MAX) {
                return FileIdentity{};
            }
        }
    }
    return what_a_name_may_be(path, FileIdentity{}, cause);
}

FileResult write_fd(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return write_failure(errno);
        }
        if (n == 0) {
            return FileResult::kWriteFailed;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return FileResult::kOk;
}

FileResult check_replaceable(const char* path, std::string* about) {
    Target target;
    const FileResult found = find_target(path, OutputGuard(), target, about);
    if (found != FileResult::kOk || target.kind == Target::Kind::kInPlace ||
        target.kind == Target::Kind::kCut) {
        return found;
    }
    // The temporary file is made in the target's directory.
    if (faccessat(AT_FDCWD, target.directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
        if (about != nullptr) {
            *about = target.directory;
        }
        return FileResult::kDirectoryDenied;
    }
    return FileResult::kOk;
}

FileResult write_whole_file(const char* path, std::string_view bytes, const OutputGuard& guard,
                            std::string* about) {
    Target target;
    const FileResult found = find_target(path, guard, target, about);
    if (found != FileResult::kOk) {
        return found;
    }
    if (target.kind == Target::Kind::kInPlace || target.kind == Target::Kind::kCut) {
        return write_in_place(path, bytes, guard, target.kind == Target::Kind::kCut);
    }
    return replace_through_temp(target, bytes, guard, about);
}

}  // namespace kestro
