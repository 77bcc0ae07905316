// The temporary file of a write that replaces its target (kestro-menu's
// whole files, kestro's listing), on POSIX systems: created, renamed and
// removed with the signals that would end the process blocked, and removed
// by any such signal that comes while it lives, so that no ending by a
// signal leaves it behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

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

// Those that a fault of the process itself raises: they are caught but
// never blocked, as a fault while they are blocked ends the process at once.
inline bool is_fault_signal(int signal_number) {
    return signal_number == SIGILL || signal_number == SIGTRAP || signal_number == SIGBUS ||
           signal_number == SIGFPE || signal_number == SIGSEGV || signal_number == SIGSYS;
}

// Whether a regular file `old` (by the name `target`, links followed) is
// replaced by a new file beside it, or written in place (cut, then
// written), for both programs. A new file cannot be what the old one is
// where its directory takes no new file, where the old file has more than
// one name (the other names would keep the old contents), where its owner
// or group is one that the process cannot give a file it makes, and where
// it has a set-user-ID, set-group-ID or sticky bit, which a new file is not
// given. There it is written in place, as an ordinary write would; a write
// that fails then leaves it cut.
inline bool replaces_beside(const char* target, const struct stat& old) {
    if (old.st_nlink > 1 || (old.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) != 0) {
        return false;
    }
    const uid_t me = geteuid();
    if (me != 0) {
        if (old.st_uid != me) {
            return false;
        }
        bool in_group = old.st_gid == getegid();
        gid_t groups[256];
        const int count = in_group ? 0 : getgroups(static_cast<int>(std::size(groups)), groups);
        for (int k = 0; k < count && !in_group; ++k) {
            in_group = groups[k] == old.st_gid;
        }
        if (!in_group) {
            return false;
        }
    }
    char directory[kTempNameRoom];
    const char* slash = std::strrchr(target, '/');
    const std::size_t size = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target);
    if (size >= sizeof directory) {
        return false;
    }
    if (slash == nullptr) {
        directory[0] = '.';
        directory[1] = '\0';
    } else if (size == 0) {
        directory[0] = '/';
        directory[1] = '\0';
    } else {
        std::memcpy(directory, target, size);
        directory[size] = '\0';
    }
    return faccessat(AT_FDCWD, directory, W_OK | X_OK, AT_EACCESS) == 0;
}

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
        for (int k = 0; k < count_; ++k) {
            if (!is_fault_signal(ending_[k])) {
                (void)sigaddset(&blocked_, ending_[k]);
            }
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
            g_temp_exists = 0;
            return 0;
        }
        // Another file: it goes back under the target's name, and the new
        // file, which comes back to the temporary name, is removed. Should
        // the target's name have gone meanwhile, the other file is put back
        // under it; it is never removed.
        if (renameat2(AT_FDCWD, g_temp_name, AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
            (void)unlink(g_temp_name);
        } else if (renameat2(AT_FDCWD, g_temp_name, AT_FDCWD, target, RENAME_NOREPLACE) != 0) {
            // The other file keeps the temporary name: better than lost.
        }
        g_temp_exists = 0;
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
};

}  // namespace kestro
