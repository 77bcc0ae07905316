#include "tests/e2e/run_kestro.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/test_support.h"

namespace kestro::test {

namespace {

#ifdef _WIN32

// Whether `entry` ("NAME=value") sets one of kLocaleVariables.
bool is_locale_entry(const char* entry) {
    for (const char* name : kLocaleVariables) {
        const std::size_t n = std::strlen(name);
        if (_strnicmp(entry, name, n) == 0 && entry[n] == '=') {
            return true;
        }
    }
    for (const char* name : kEditorVariables) {
        const std::size_t n = std::strlen(name);
        if (_strnicmp(entry, name, n) == 0 && entry[n] == '=') {
            return true;
        }
    }
    return false;
}

// One word of a command line as the C runtime splits it again: quoted when
// it is empty or holds a blank or a quote; backslashes doubled before a
// quote, quotes escaped.
std::string quote(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) {
        return word;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

int spawn(const std::string& binary, const std::vector<std::string>& words,
          const RunOptions& options, const std::string& out_path,
          const std::string& err_path, long& peak_kib, int& signal) {
    signal = 0;  // a process is not ended by a signal here
    std::string command_line;
    for (const std::string& w : words) {
        command_line += (command_line.empty() ? "" : " ") + quote(w);
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!options.stdin_path.empty()) {
        in = CreateFileA(options.stdin_path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Appending and reading-and-writing keep what the file holds; the first
    // starts at its end, the second at its start.
    const auto create = [&](const std::string& path, bool append, bool read_write) {
        const bool keep = append || read_write;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE | (read_write ? GENERIC_READ : 0),
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               keep ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (append) {
            (void)SetFilePointer(h, 0, nullptr, FILE_END);
        }
        return h;
    };
    HANDLE out = create(out_path, options.append_stdout, options.read_write_stdout);
    HANDLE err = options.stderr_to_stdout ? out : create(err_path, options.append_stderr, false);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = options.close_stdin ? nullptr : in;
    // A null handle is a standard stream that the process starts without.
    startup.hStdOutput = options.close_stdout ? nullptr : out;
    startup.hStdError = options.close_stderr ? nullptr : err;
    STARTUPINFOW wide_startup{};
    wide_startup.cb = sizeof wide_startup;
    wide_startup.dwFlags = startup.dwFlags;
    wide_startup.hStdInput = startup.hStdInput;
    wide_startup.hStdOutput = startup.hStdOutput;
    wide_startup.hStdError = startup.hStdError;
    std::wstring wide_line = widen(command_line);
    const std::wstring wide_binary = widen(binary);
    const std::wstring wide_cwd = widen(options.cwd);
    // The environment without its locale variables, then those of the run;
    // a block of NUL-terminated entries that ends in an empty one.
    std::string environment;
    // A variable of the run's own replaces the one inherited: Windows takes
    // the first of a name.
    const auto given = [&](const char* entry) {
        for (const std::string& own : options.environment) {
            const std::size_t n = own.find('=') + 1;
            if (n > 0 && _strnicmp(entry, own.c_str(), n) == 0) {
                return true;
            }
        }
        return false;
    };
    if (char* const all = GetEnvironmentStringsA(); all != nullptr) {
        for (const char* e = all; *e != '\0'; e += std::strlen(e) + 1) {
            if (!is_locale_entry(e) && !given(e)) {
                environment.append(e, std::strlen(e) + 1);
            }
        }
        FreeEnvironmentStringsA(all);
    }
    for (const std::string& entry : options.locale) {
        environment.append(entry.c_str(), entry.size() + 1);
    }
    for (const std::string& entry : options.environment) {
        environment.append(entry.c_str(), entry.size() + 1);
    }
    environment += '\0';
    PROCESS_INFORMATION process{};
    // Under Wine with many tests at once, a start fails now and then for no
    // reason of the binary's; a few more tries tell that from a real fault.
    BOOL started = FALSE;
    for (int tries = 0; tries < 5 && !started; ++tries) {
        if (tries > 0) {
            Sleep(200);
        }
        if (options.utf8_arguments) {
            started = CreateProcessW(wide_binary.c_str(), wide_line.data(), nullptr, nullptr, TRUE,
                                     0, environment.data(), options.cwd.empty() ? nullptr : wide_cwd.c_str(),
                                     &wide_startup, &process);
        } else {
            started = CreateProcessA(binary.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                     0, environment.data(),
                                     options.cwd.empty() ? nullptr : options.cwd.c_str(),
                                     &startup, &process);
        }
    }
    CloseHandle(out);
    if (err != out) {
        CloseHandle(err);
    }
    if (!options.stdin_path.empty() && in != INVALID_HANDLE_VALUE) {
        CloseHandle(in);
    }
    if (!started) {
        return -2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
        peak_kib = static_cast<long>(counters.PeakWorkingSetSize / 1024);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
}

#else

// The user and group that root's tests run as, so that permissions apply.
constexpr uid_t kNobody = 65534;

int spawn(const std::string& binary, std::vector<std::string> words,
          const RunOptions& options, const std::string& out_path,
          const std::string& err_path, long& peak_kib, int& signal) {
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
            _exit(126);
        }
        const int out_mode = options.append_stdout      ? O_WRONLY | O_APPEND
                             : options.read_write_stdout ? O_RDWR
                                                         : O_WRONLY | O_TRUNC;
        const int out = open(out_path.c_str(), out_mode | O_CREAT, 0600);
        const int err = options.stderr_to_stdout
                            ? dup(out)
                            : open(err_path.c_str(),
                                   O_WRONLY | O_CREAT | (options.append_stderr ? O_APPEND : O_TRUNC),
                                   0600);
        if (out < 0 || err < 0) {
            _exit(126);
        }
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        if (!options.stdin_path.empty()) {
            int in = open(options.stdin_path.c_str(), O_RDONLY);
            int ends[2] = {-1, -1};
            if (in >= 0 && options.pipe_stdin && pipe(ends) == 0) {
                // A writer of its own gives the file through the pipe; a
                // program that ends before it has read all ends it too.
                if (fork() == 0) {
                    close(ends[0]);
                    char piece[4096];
                    ssize_t n = 0;
                    while ((n = read(in, piece, sizeof piece)) > 0 &&
                           write(ends[1], piece, static_cast<std::size_t>(n)) == n) {
                    }
                    _exit(0);
                }
                close(in);
                close(ends[1]);
                in = ends[0];
            } else if (options.pipe_stdin) {
                _exit(126);
            }
            if (in < 0 || dup2(in, 0) < 0) {
                _exit(126);
            }
            close(in);
        }
        if (options.as_another_user && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(126);
        }
        if (options.close_stdin) {
            close(0);
        }
        if (options.close_stdout) {
            close(1);
        }
        if (options.close_stderr) {
            close(2);
        }
        const auto limit = [](int resource, long bytes) {
            const rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            if (bytes >= 0 && setrlimit(resource, &value) != 0) {
                _exit(126);
            }
        };
        // No descriptor of the test's own reaches the program: a limit of
        // descriptors counts only those a shell would pass.
        if (options.descriptor_limit >= 0) {
            (void)close_range(3, ~0U, 0);
        }
        limit(RLIMIT_FSIZE, options.file_size_limit);
        limit(RLIMIT_NOFILE, options.descriptor_limit);
        limit(RLIMIT_AS, options.memory_limit);
        for (const char* name : kLocaleVariables) {
            unsetenv(name);
        }
        for (const char* name : kEditorVariables) {
            unsetenv(name);
        }
        std::vector<std::string> entries = options.locale;
        entries.insert(entries.end(), options.environment.begin(), options.environment.end());
        for (const std::string& entry : entries) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos ||
                setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1) != 0) {
                _exit(126);
            }
        }
        // A start that the system turns down for the moment (a busy
        // machine) is tried again; one that fails says why on the run's
        // standard error, so that a test tells it from the program's own.
        int tries = 0;
        do {
            execv(binary.c_str(), argv.data());
        } while ((errno == EAGAIN || errno == ENOMEM || errno == ETXTBSY) && ++tries < 20 &&
                 usleep(50000) == 0);
        const char* why = std::strerror(errno);
        const std::string said = "run_kestro: cannot run " + binary + ": " + why + "\n";
        (void)!write(2, said.data(), said.size());
        _exit(127);
    }
    int wait_status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &wait_status, 0, &usage) != pid) {
        return -2;
    }
    peak_kib = usage.ru_maxrss;  // KiB on Linux
    signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

#endif

}  // namespace

bool runs_as_another_user() {
#ifdef _WIN32
    return false;
#else
    return geteuid() == 0;
#endif
}

std::string kestro_binary() {
    const char* from_env = std::getenv("KESTRO_UNDER_TEST");
    return from_env != nullptr ? from_env : KESTRO_BINARY;
}

RunResult run_kestro(const std::vector<std::string>& args, const RunOptions& options) {
    TempDir capture;
    const std::string out_path =
        options.stdout_path.empty() ? capture.file("stdout") : options.stdout_path;
    const std::string err_path =
        options.stderr_path.empty() ? capture.file("stderr") : options.stderr_path;
    std::string binary = options.binary.empty() ? kestro_binary() : options.binary;

    std::vector<std::string> words;
    words.push_back(options.argv0.value_or(binary));
#ifndef _WIN32
    // The build tree may lie where nobody may enter (a checkout in root's
    // home, or in a directory made by mktemp -d): the other user runs a copy
    // in a directory of its own that anyone may enter, beside the tests'
    // temporary directories. Element 0 stays the binary's own path.
    TempDir reachable;
    if (options.as_another_user && runs_as_another_user()) {
        const std::string copy = reachable.file(std::filesystem::path(binary).filename().string());
        std::error_code error;
        std::filesystem::copy_file(binary, copy, error);
        if (error || chmod(copy.c_str(), 0755) != 0 ||
            chmod(reachable.path().c_str(), 0755) != 0) {
            ADD_FAILURE() << "cannot copy " << binary << " for another user";
        }
        binary = copy;
    }
#endif
    words.insert(words.end(), args.begin(), args.end());

    RunResult result;
    result.status = spawn(binary, words, options, out_path, err_path, result.peak_kib,
                          result.signal);
    if (result.status == -2) {
        ADD_FAILURE() << "cannot run " << binary;
    }
    if (options.stdout_path.empty()) {
        result.out = read_file(out_path);
    }
    if (options.stderr_path.empty() && !options.stderr_to_stdout) {
        result.err = read_file(err_path);
    }
    return result;
}

}  // namespace kestro::test
