// The temporary file of a write that replaces its target (kestro-menu's
// whole files, kestro's listing), on POSIX systems: created, renamed and
// removed with the signals that would end the process blocked, and removed
// by any such signal that comes while it lives, so that no ending by a
// signal leaves it behind; given the target's owner, group, mode and
// extended attributes, or given up where they do not take.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/memory.h"

namespace kestro {

// The temporary file that an ending signal must not leave behind. A signal
// handler is handed no value, so its name is the one thing kept at
// namespace scope: written only while those signals are blocked, read only
// by the handler.
inline constexpr std::size_t kTempNameRoom = 4096 + 64;
inline char g_temp_name[kTempNameRoom];
inline volatile std::sig_atomic_t g_temp_exists = 0;

// Every signal whose default action ends the process, with or without a
// core dump. SIGKILL and SIGSTOP cannot be caught; SIGXFSZ is ignored from
// the start (platform/process.h), and a signal ignored stays ignored.
inline constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The real-time signals end the process too; their numbers are known only
// when it runs.
#ifdef SIGRTMIN
inline constexpr int kMostRealTimeSignals = 64;
#else
inline constexpr int kMostRealTimeSignals = 0;
#endif

// How much of a path names its directory: up to its last '/', that
// included; 0 for the current directory.
inline std::size_t prefix_size(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// A path's directory into `directory` (`room` bytes): what comes before its
// last '/' ("/" for the root), "." where it has none. False where it does
// not fit.
inline bool directory_of(const char* path, char* directory, std::size_t room) {
    const std::size_t prefix = prefix_size(path);
    const std::size_t size = prefix <= 1 ? 1 : prefix - 1;
    if (size >= room) {
        return false;
    }
    std::memcpy(directory, prefix == 0 ? "." : path, size);
    directory[size] = '\0';
    return true;
}

// The file that a write to `name` changes: a symbolic link's target, so that
// the link stays; the name itself where it is no link. Empty, with errno
// set, where the link's target cannot be had.
inline ByteBlock replaced_path(const char* name) {
    struct stat link {};
    if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
        return ByteBlock(realpath(name, nullptr));  // freed with std::free as ours are
    }
    const std::size_t size = std::strlen(name) + 1;
    ByteBlock path(size);
    std::memcpy(path.get(), name, size);
    return path;
}

// Whether a regular file `old` (by the name `target`, links followed) may
// be replaced by a new file beside it, for both programs: where its
// directory takes a new file and the old file has no other name (the other
// names would keep the old contents). Elsewhere it is written in place (cut,
// then written), as an ordinary write would; a write that fails then leaves
// it cut. Whether the new file can have the old one's owner, group and
// attributes is learnt by giving them to it (give_what_it_had).
inline bool replaces_beside(const char* target, const struct stat& old) {
    char directory[kTempNameRoom];
    return old.st_nlink <= 1 && directory_of(target, directory, sizeof directory) &&
           faccessat(AT_FDCWD, directory, W_OK | X_OK, AT_EACCESS) == 0;
}

// A file's extended attribute names (each ended by a NUL), or one
// attribute's value, read from its descriptor or, with none, its path
// (links followed). The size is set; false where they cannot be had.
inline bool read_attributes(int fd, const char* path, const char* name, ByteBlock& bytes,
                            std::size_t& size) {
    const auto ask = [fd, path, name](char* into, std::size_t room) {
        if (name == nullptr) {
            return fd >= 0 ? flistxattr(fd, into, room) : listxattr(path, into, room);
        }
        return fd >= 0 ? fgetxattr(fd, name, into, room) : getxattr(path, name, into, room);
    };
    for (;;) {
        const ssize_t wanted = ask(nullptr, 0);
        if (wanted < 0) {
            // A file system that keeps no extended attributes has none to
            // lose.
            size = 0;
            return name == nullptr && errno == ENOTSUP;
        }
        bytes = ByteBlock(static_cast<std::size_t>(wanted) + 1);
        const ssize_t got = ask(bytes.get(), static_cast<std::size_t>(wanted));
        if (got >= 0) {
            size = static_cast<std::size_t>(got);
            return true;
        }
        if (errno != ERANGE) {
            return false;  // else they grew meanwhile: asked again
        }
    }
}

// Whether `name` is one of the NUL-ended names of a list.
inline bool names_hold(const char* names, std::size_t size, const char* name) {
    for (std::size_t at = 0; at < size; at += std::strlen(names + at) + 1) {
        if (std::strcmp(names + at, name) == 0) {
            return true;
        }
    }
    return false;
}

// Gives the new, still empty file `fd` the old file's owner, group and
// extended attributes (its access control list among them), and takes from
// it any attribute that the old one lacks (one a default list of the
// directory gave it). The old file is read by `old_fd`, or by `old_path`
// where that is -1. False where any of them does not take: the new file
// could not stand for the old one, which is then written in place. The
// mode is given once the contents are written (give_mode), as a write
// clears the set-user-ID and set-group-ID bits.
inline bool give_what_it_had(int fd, const struct stat& old, int old_fd, const char* old_path) {
    struct stat now {};
    if (fchown(fd, old.st_uid, old.st_gid) != 0 || fstat(fd, &now) != 0 ||
        now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        return false;
    }
    ByteBlock wanted;
    std::size_t wanted_size = 0;
    ByteBlock had;
    std::size_t had_size = 0;
    if (!read_attributes(old_fd, old_path, nullptr, wanted, wanted_size) ||
        !read_attributes(fd, nullptr, nullptr, had, had_size)) {
        return false;
    }
    for (std::size_t at = 0; at < had_size; at += std::strlen(had.get() + at) + 1) {
        const char* name = had.get() + at;
        if (!names_hold(wanted.get(), wanted_size, name) && fremovexattr(fd, name) != 0) {
            return false;
        }
    }
    for (std::size_t at = 0; at < wanted_size; at += std::strlen(wanted.get() + at) + 1) {
        const char* name = wanted.get() + at;
        ByteBlock value;
        std::size_t size = 0;
        if (!read_attributes(old_fd, old_path, name, value, size) ||
            fsetxattr(fd, name, value.get(), size, 0) != 0) {
            return false;
        }
    }
    return true;
}

// Gives the written new file all the old one's mode bits. An access control
// list keeps its mask: the old mode's group bits are that mask.
inline bool give_mode(int fd, const struct stat& old) {
    return fchmod(fd, old.st_mode & 07777) == 0;
}

#ifdef RENAME_EXCHANGE
// Puts the file under `temp`, which came out from under `target` in an
// exchange, back under the target's name, and removes the new file that
// comes back to `temp`. Should the target's name have gone meanwhile, the
// file is put back under it. It is never removed: where neither can be
// done, it keeps the name `temp` (better than lost) and the result is false.
inline bool give_back(const char* temp, const char* target) {
    if (renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
        (void)unlink(temp);
        return true;
    }
    return renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_NOREPLACE) == 0;
}
#endif

extern "C" inline void remove_temp_and_end(int signal_number) {
    // Only what is safe in a handler: unlink and raise. SA_RESETHAND has
    // put back the default action, so the signal raised again ends the
    // process as it would have ended it (with its core dump where the
    // signal makes one), once the handler returns and unblocks it.
    if (g_temp_exists != 0) {
        (void)unlink(g_temp_name);
    }
    (void)raise(signal_number);
}

// While it lives, the ending signals remove the temporary file before they
// end the process. A signal that was ignored when the process started stays
// ignored, as nohup and the shells' background jobs expect; one that the
// program catches (edit waits out SIGTERM) stays its own, and the write
// goes on to its end, where the temporary file is renamed or removed.
class TempFileGuard {
public:
    TempFileGuard() {
        (void)sigemptyset(&blocked_);
        int count = 0;
        for (const int signal_number : kEndingSignals) {
            ending_[count++] = signal_number;
        }
#ifdef SIGRTMIN
        for (int signal_number = SIGRTMIN;
             signal_number <= SIGRTMAX && count < kMostEnding; ++signal_number) {
            ending_[count++] = signal_number;
        }
#endif
        count_ = count;
        // The fault signals too: sent by another process, they would come
        // between a name's change and the mark that says what it holds. A
        // real fault in the few lines they are blocked for ends the process
        // at once, as a fault always should.
        for (int k = 0; k < count_; ++k) {
            (void)sigaddset(&blocked_, ending_[k]);
        }
        for (int k = 0; k < count_; ++k) {
            struct sigaction action {};
            action.sa_handler = remove_temp_and_end;
            action.sa_mask = blocked_;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            installed_[k] = sigaction(ending_[k], nullptr, &previous_[k]) == 0 &&
                            previous_[k].sa_handler == SIG_DFL &&
                            sigaction(ending_[k], &action, nullptr) == 0;
        }
    }

    ~TempFileGuard() {
        for (int k = 0; k < count_; ++k) {
            if (installed_[k]) {
                (void)sigaction(ending_[k], &previous_[k], nullptr);
            }
        }
    }

    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

    // Creates the new file `name`, open to its owner alone or with `mode`
    // narrowed by the umask, and marks it for removal. Returns the
    // descriptor, or -1 with errno set.
    int create(const char* name, mode_t mode) {
        const std::size_t size = std::strlen(name);
        if (size >= kTempNameRoom) {
            errno = ENAMETOOLONG;
            return -1;
        }
        block();
        std::memcpy(g_temp_name, name, size + 1);
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        const int error = errno;
        g_temp_exists = fd >= 0 ? 1 : 0;
        unblock();
        errno = error;
        return fd;
    }

    // Puts the temporary file in the target's place, where the target is
    // still `expected` (the file that was checked and approved), or, with
    // no expected file, where nothing has come to be by that name. Where the
    // system can exchange two names at once, the two are exchanged and the
    // file that comes out from under the target is looked at: the expected
    // one is removed; any other (a program put it there after the check) is
    // exchanged back and kept, the temporary file is removed, and the
    // result is -1 with errno EBUSY. Elsewhere a plain rename. Returns 0, or
    // -1 with errno set, the temporary file still marked or gone.
    int replace(const char* target, const struct stat* expected) {
        block();
        const int result = place(target, expected);
        const int error = errno;
        unblock();
        errno = error;
        return result;
    }

    // The name that holds the file which came out from under the target and
    // could not be put back; null where there is none.
    const char* left_aside() const { return left_aside_ ? g_temp_name : nullptr; }

    // Removes the temporary file where its name is still its own: after an
    // exchange that could not be undone, the name holds another file.
    void remove() {
        block();
        if (g_temp_exists != 0) {
            (void)unlink(g_temp_name);
        }
        g_temp_exists = 0;
        unblock();
    }

private:
    // The real-time signals and those of the table.
    static constexpr int kMostEnding =
        static_cast<int>(std::size(kEndingSignals)) + kMostRealTimeSignals;

    int place(const char* target, const struct stat* expected) {
#ifdef RENAME_EXCHANGE
        if (expected == nullptr) {
            if (renameat2(AT_FDCWD, g_temp_name, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
                g_temp_exists = 0;
                return 0;
            }
            if (errno == EEXIST) {
                errno = EBUSY;
                return -1;
            }
            if (errno != EINVAL && errno != ENOSYS) {
                return -1;
            }
        } else {
            if (renameat2(AT_FDCWD, g_temp_name, AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
                // The name holds the file that was the target's now: no
                // signal may remove it.
                g_temp_exists = 0;
                return took_place(target, *expected);
            }
            if (errno != EINVAL && errno != ENOSYS) {
                return -1;
            }
        }
#else
        (void)expected;
#endif
        // A file system that exchanges no names: the check stands alone.
        if (rename(g_temp_name, target) != 0) {
            return -1;
        }
        g_temp_exists = 0;
        return 0;
    }

#ifdef RENAME_EXCHANGE
    // After the exchange: the temporary name holds what the target held.
    int took_place(const char* target, const struct stat& expected) {
        struct stat out {};
        if (lstat(g_temp_name, &out) == 0 && out.st_dev == expected.st_dev &&
            out.st_ino == expected.st_ino) {
            (void)unlink(g_temp_name);
            return 0;
        }
        left_aside_ = !give_back(g_temp_name, target);
        errno = EBUSY;
        return -1;
    }
#endif

    void block() { (void)sigprocmask(SIG_BLOCK, &blocked_, &before_); }
    void unblock() { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }

    sigset_t blocked_{};
    sigset_t before_{};
    int ending_[kMostEnding] = {};
    int count_ = 0;
    struct sigaction previous_[kMostEnding] {};
    bool installed_[kMostEnding] = {};
    bool left_aside_ = false;
};

}  // namespace kestro
