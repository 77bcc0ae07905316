// The temporary file of a write that replaces its target (kestro-menu's
// whole files, kestro's listing), on POSIX systems: created, renamed and
// removed with SIGINT, SIGTERM and SIGHUP blocked, so that those signals
// never leave it behind.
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

// The temporary file that SIGINT, SIGTERM or SIGHUP must not leave behind.
// A signal handler is handed no value, so its name is the one thing kept at
// namespace scope: written only while those signals are blocked, read only
// by the handler.
inline constexpr std::size_t kTempNameRoom = 4096 + 64;
inline char g_temp_name[kTempNameRoom];
inline volatile std::sig_atomic_t g_temp_exists = 0;

inline constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" inline void remove_temp_and_end(int signal_number) {
    // Only what is safe in a handler: unlink and raise. SA_RESETHAND has
    // put back the default action, so the signal raised again ends the
    // process as it would have ended it.
    if (g_temp_exists != 0) {
        (void)unlink(g_temp_name);
    }
    (void)raise(signal_number);
}

// While it lives, the cleaned signals remove the temporary file before they
// end the process. A signal that was ignored when the process started stays
// ignored, as nohup and the shells' background jobs expect; one that the
// program catches (edit waits out SIGTERM) stays its own, and the write
// goes on to its end, where the temporary file is renamed or removed.
class TempFileGuard {
public:
    TempFileGuard() {
        (void)sigemptyset(&cleaned_);
        for (std::size_t k = 0; k < std::size(kCleanedSignals); ++k) {
            (void)sigaddset(&cleaned_, kCleanedSignals[k]);
        }
        for (std::size_t k = 0; k < std::size(kCleanedSignals); ++k) {
            struct sigaction action {};
            action.sa_handler = remove_temp_and_end;
            action.sa_mask = cleaned_;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            installed_[k] = sigaction(kCleanedSignals[k], nullptr, &previous_[k]) == 0 &&
                            previous_[k].sa_handler == SIG_DFL &&
                            sigaction(kCleanedSignals[k], &action, nullptr) == 0;
        }
    }

    ~TempFileGuard() {
        for (std::size_t k = 0; k < std::size(kCleanedSignals); ++k) {
            if (installed_[k]) {
                (void)sigaction(kCleanedSignals[k], &previous_[k], nullptr);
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

    // Renames the temporary file over the target. Returns 0, or -1 with
    // errno set, the temporary file still marked.
    int rename_to(const char* target) {
        block();
        const int result = rename(g_temp_name, target);
        const int error = errno;
        if (result == 0) {
            g_temp_exists = 0;
        }
        unblock();
        errno = error;
        return result;
    }

    void remove() {
        block();
        (void)unlink(g_temp_name);
        g_temp_exists = 0;
        unblock();
    }

private:
    void block() { (void)sigprocmask(SIG_BLOCK, &cleaned_, &before_); }
    void unblock() { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }

    sigset_t cleaned_{};
    sigset_t before_{};
    struct sigaction previous_[std::size(kCleanedSignals)] {};
    bool installed_[std::size(kCleanedSignals)] = {};
};

}  // namespace kestro
