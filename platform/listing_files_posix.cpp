// kestro's output file on POSIX systems: opened without O_TRUNC, and, where
// it is a regular file that a new file can stand for, replaced by a new
// file beside it, else cut and written in place.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/temp_file.h"
#include "platform/temp_file_posix.h"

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
        errno = EIO;
        return nullptr;
    }
    return file;
}

namespace {

// The new file's name beside the target: its directory, then
// ".kestro-PID-N.tmp". Null where none of the names tried is free (the
// last cause in errno).
int create_beside(const char* target, TempFileGuard& guard, ByteBlock& temp) {
    const char* slash = std::strrchr(target, '/');
    const std::size_t prefix = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target) + 1;
    const std::size_t room = prefix + 64;
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        ByteBlock name(room);
        std::memcpy(name.get(), target, prefix);
        (void)std::snprintf(name.get() + prefix, room - prefix, ".kestro-%lu-%d.tmp",
                            static_cast<unsigned long>(getpid()), attempt);
        const int fd = guard.create(name.get(), 0600);
        if (fd >= 0) {
            temp = std::move(name);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// The file that a write to `name` changes: a symbolic link's target, so that
// the link stays.
ByteBlock replaced_path(const char* name) {
    struct stat link {};
    if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = realpath(name, nullptr);
        if (real == nullptr) {
            return ByteBlock();
        }
        const std::size_t size = std::strlen(real) + 1;
        ByteBlock path(size);
        std::memcpy(path.get(), real, size);
        std::free(real);
        return path;
    }
    const std::size_t size = std::strlen(name) + 1;
    ByteBlock path(size);
    std::memcpy(path.get(), name, size);
    return path;
}

}  // namespace

int cut_output_file(TextStream& out, const char* name, OutputReplacement* replacement) {
    const int fd = fileno(out.file);
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        return 0;
    }
    if (replacement == nullptr || name == nullptr) {
        return ftruncate(fd, 0) == 0 ? 0 : -1;
    }
    ByteBlock target = replaced_path(name);
    if (target.empty()) {
        return -1;
    }
    // A rename would replace a file that its permissions keep from being
    // written; the open for writing has passed them. A file that a new one
    // cannot stand for is cut and written in place.
    if (!replaces_beside(target.get(), opened)) {
        return ftruncate(fd, 0) == 0 ? 0 : -1;
    }
    auto* guard = new (alloc_or_abort(sizeof(TempFileGuard))) TempFileGuard;
    ByteBlock temp;
    const int temp_fd = create_beside(target.get(), *guard, temp);
    std::FILE* temp_file = temp_fd >= 0 ? fdopen(temp_fd, "wb") : nullptr;
    if (temp_file == nullptr) {
        if (temp_fd >= 0) {
            (void)close(temp_fd);
            guard->remove();
        }
        guard->~TempFileGuard();
        std::free(guard);
        return -1;
    }
    (void)std::setvbuf(temp_file, nullptr, _IONBF, 0);
    replacement->target = out.file;
    replacement->target_path = std::move(target);
    replacement->temp_path = std::move(temp);
    replacement->cleanup = guard;
    out.file = temp_file;
    return 0;
}

int finish_replacement(TextStream& out, OutputReplacement& replacement, int status) {
    auto* guard = static_cast<TempFileGuard*>(replacement.cleanup);
    const int fd = fileno(out.file);
    const int target_fd = fileno(replacement.target);
    struct stat old {};
    if (status == 0 && fstat(target_fd, &old) != 0) {
        status = -1;
    }
    if (status == 0) {
        // The owner and group where the process may give them, else the
        // group alone, else neither; then the mode, which a change of owner
        // may have cut.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
            fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither can be given: the new file stays the process's own.
        }
        if (fchmod(fd, old.st_mode & 0777) != 0 ||
            fsync(fd) != 0) {
            status = -1;
        }
    }
    if (std::fclose(out.file) != 0) {
        status = -1;
    }
    out.file = nullptr;
    // The name must still stand for the file that was opened and guarded:
    // a file put there meanwhile is not replaced.
    if (status == 0 &&
        !same_file(identity_of_path(replacement.target_path.get()),
                   identity_of_descriptor(target_fd))) {
        status = -1;
    }
    // The new file takes the old one's place only where the old one is
    // still what comes out from under the name.
    if (status == 0 && guard->replace(replacement.target_path.get(), &old) != 0) {
        status = -1;
    }
    if (status != 0) {
        guard->remove();
    }
    (void)std::fclose(replacement.target);  // never written: closing loses nothing
    replacement.target = nullptr;
    guard->~TempFileGuard();
    std::free(guard);
    replacement.cleanup = nullptr;
    return status;
}

}  // namespace kestro
