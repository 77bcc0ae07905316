// The editor on POSIX systems: /bin/sh -c runs it as the user's shell would,
// the signals of the terminal's keys left to it while it runs.
#include "platform/editor.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace kestro {

namespace {

// sh's statuses for a command it could not run, and for one that a signal
// ended (128 + the signal), where it did not give its own place to it.
constexpr int kShellNotFound = 127;
constexpr int kShellCannotRun = 126;
constexpr int kShellSignalled = 128;
constexpr int kHighestSignal = 64;

// A value of the environment, or "" where it is unset.
std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Does nothing: its being called interrupts the read of an answer.
void interrupted(int) {}

// The signals that ask the process to end while an edit is open.
constexpr int kTerminations[] = {SIGTERM, SIGHUP};

// The termination signal that came while TerminationRequests lived, or 0.
// A signal handler can safely reach nothing but a variable of this type
// with static storage: this one is that handler's alone.
volatile std::sig_atomic_t termination_received = 0;

void note_termination(int signal_number) {
    termination_received = signal_number;
}

// The termination signals blocked; `old` gets the mask as it was.
void block_terminations(sigset_t& old) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal_number : kTerminations) {
        sigaddset(&blocked, signal_number);
    }
    (void)sigprocmask(SIG_BLOCK, &blocked, &old);
}

}  // namespace

std::string editor_command() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        std::string value = environment_value(name);
        if (!value.empty()) {
            return value;
        }
    }
    return "vi";
}

EditorRun run_editor(const std::string& command, const std::string& path) {
    // The command is the script; "$@" gives it the path as a word of its
    // own, whatever characters the path holds. $0 names it in sh's messages.
    std::string script = command + " \"$@\"";
    std::string shell = "/bin/sh";
    std::string dash_c = "-c";
    std::string name = command;
    std::string file = path;
    char* const argv[] = {shell.data(), dash_c.data(), script.data(), name.data(), file.data(),
                          nullptr};
    // Ctrl-C and Ctrl-\ in the editor reach the whole foreground process
    // group: they are the editor's to act on (vi takes Ctrl-C as a key), and
    // must not end this process while the user's text is open.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int {};
    struct sigaction old_quit {};
    (void)sigaction(SIGINT, &ignore, &old_int);
    (void)sigaction(SIGQUIT, &ignore, &old_quit);
    // An ignored SIGCHLD, which a parent may leave to this process, would
    // have the system reap the editor unasked, and the wait fail.
    struct sigaction standard_child {};
    standard_child.sa_handler = SIG_DFL;
    sigemptyset(&standard_child.sa_mask);
    struct sigaction old_child {};
    (void)sigaction(SIGCHLD, &standard_child, &old_child);
    const pid_t pid = fork();
    if (pid == 0) {
        // The editor starts with the signals as the user's shell gives them;
        // an ignored signal would stay ignored across exec.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        for (const int signal_number : {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE, SIGCHLD}) {
            (void)sigaction(signal_number, &standard, nullptr);
        }
        execv(argv[0], argv);
        _exit(errno == ENOENT ? kShellNotFound : kShellCannotRun);
    }
    EditorRun run;
    int status = 0;
    pid_t waited = -1;
    if (pid > 0) {
        do {
            waited = waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
    }
    (void)sigaction(SIGINT, &old_int, nullptr);
    (void)sigaction(SIGQUIT, &old_quit, nullptr);
    (void)sigaction(SIGCHLD, &old_child, nullptr);
    if (pid < 0 || waited != pid) {
        run.end = EditorEnd::kCannotRun;
    } else if (WIFSIGNALED(status)) {
        run.end = EditorEnd::kSignal;
        run.detail = WTERMSIG(status);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        const int code = WEXITSTATUS(status);
        run.end = code == kShellNotFound   ? EditorEnd::kNotFound
                  : code == kShellCannotRun ? EditorEnd::kCannotRun
                  : code > kShellSignalled && code <= kShellSignalled + kHighestSignal
                      ? EditorEnd::kSignal
                      : EditorEnd::kFailed;
        run.detail = run.end == EditorEnd::kSignal ? code - kShellSignalled : code;
    }
    return run;
}

bool standard_input_is_terminal() {
    return isatty(0) == 1;
}

bool read_standard_input_line(std::string& line) {
    line.clear();
    // Ctrl-C at the question is an answer, to stop: the read is interrupted
    // (no SA_RESTART) and the caller goes on to say where the text is kept,
    // instead of the process ending without a word.
    struct sigaction answer {};
    answer.sa_handler = interrupted;
    sigemptyset(&answer.sa_mask);
    struct sigaction old_int {};
    (void)sigaction(SIGINT, &answer, &old_int);
    // A termination request is let in only while the read waits, by
    // pselect, so that one that comes just before the wait ends it too.
    sigset_t open_mask;
    block_terminations(open_mask);
    bool whole = false;
    for (bool any = false;;) {
        if (termination_received != 0) {
            break;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(0, &readable);
        if (pselect(1, &readable, nullptr, nullptr, nullptr, &open_mask) < 0) {
            break;
        }
        char c = 0;
        const ssize_t n = read(0, &c, 1);
        if (n <= 0) {
            whole = any && n == 0;
            break;
        }
        any = true;
        if (c == '\n') {
            whole = true;
            break;
        }
        line += c;
    }
    (void)sigprocmask(SIG_SETMASK, &open_mask, nullptr);
    (void)sigaction(SIGINT, &old_int, nullptr);
    return whole;
}

TerminationRequests::TerminationRequests() {
    struct sigaction note {};
    note.sa_handler = note_termination;
    sigemptyset(&note.sa_mask);
    for (const int signal_number : kTerminations) {
        struct sigaction old {};
        (void)sigaction(signal_number, &note, &old);
        // A signal the user's shell ignores (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) {
            (void)sigaction(signal_number, &old, nullptr);
        }
    }
}

TerminationRequests::~TerminationRequests() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int signal_number : kTerminations) {
        struct sigaction now {};
        if (sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == note_termination) {
            (void)sigaction(signal_number, &standard, nullptr);
        }
    }
}

int TerminationRequests::received() const {
    return termination_received;
}

void TerminationRequests::end_where_received() const {
    const int signal_number = termination_received;
    if (signal_number == 0) {
        return;
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    (void)sigaction(signal_number, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    (void)sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)raise(signal_number);
}

FileResult write_private_temp_file(std::string_view stem, std::string_view suffix,
                                   std::string_view bytes, std::string& path) {
    std::string directory = environment_value("TMPDIR");
    if (directory.empty()) {
        directory = "/tmp";
    }
    const std::string shown = directory;
    if (directory.back() != '/') {
        directory += '/';
    }
    std::string name = directory;
    name.append(stem);
    name += "XXXXXX";
    name.append(suffix);
    // mkstemps makes the file with O_EXCL and mode 0600: no one else can
    // have it open or read what the user writes.
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        const int error = errno;
        path = shown;
        return write_failure(error);
    }
    FileResult result = write_fd(fd, bytes);
    if (close(fd) != 0 && result == FileResult::kOk) {
        result = write_failure(errno);
    }
    if (result != FileResult::kOk) {
        (void)unlink(name.c_str());
        path = shown;
        return result;
    }
    path = name;
    return FileResult::kOk;
}

bool remove_file(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

}  // namespace kestro
