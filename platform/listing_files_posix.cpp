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

// The new file beside the target, ".kestro-PID-N.tmp" in its directory.
// -1 where none of the names tried is free (the last cause in errno).
int create_beside(const char* target, TempFileGuard& guard, ByteBlock& temp) {
    const std::size_t prefix = prefix_size(target);
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        char tail[kTempTailRoom];
        temp_tail(tail, "kestro", static_cast<unsigned long>(getpid()), attempt);
        const std::size_t size = std::strlen(tail) + 1;
        ByteBlock name(prefix + size);
        std::memcpy(name.get(), target, prefix);
        std::memcpy(name.get() + prefix, tail, size);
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
    // A new file that cannot have the old one's owner, group or attributes
    // goes, and the old one is written in place.
    const bool stands_for = temp_fd >= 0 && give_what_it_had(temp_fd, opened, fd, nullptr);
    std::FILE* temp_file = stands_for ? fdopen(temp_fd, "wb") : nullptr;
    if (temp_file == nullptr) {
        if (temp_fd >= 0) {
            (void)close(temp_fd);
            guard->remove();
        }
        guard->~TempFileGuard();
        std::free(guard);
        if (temp_fd >= 0 && !stands_for) {
            return ftruncate(fd, 0) == 0 ? 0 : -1;
        }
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
    // The owner, group and attributes were given when the new file was
    // made; the mode comes once it is written.
    if (status == 0 && (!give_mode(fd, old) || fsync(fd) != 0)) {
        status = -1;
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
        replacement.left_aside = guard->left_aside() != nullptr;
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
