#include "tests/e2e/run_kestro.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>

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

int spawn(const std::string& binary, const std::vector<std::string>& words,
          const RunOptions& options, const std::string& out_path,
          const std::string& err_path) {
    std::string command_line;
    for (const std::string& w : words) {
        command_line += (command_line.empty() ? "" : " ") + quote(w);
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto create = [&](const std::string& path, bool append) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherit, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (append) {
            (void)SetFilePointer(h, 0, nullptr, FILE_END);
        }
        return h;
    };
    HANDLE out = create(out_path, options.append_stdout);
    HANDLE err = create(err_path, false);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    // The environment without its locale variables, then those of the run;
    // a block of NUL-terminated entries that ends in an empty one.
    std::string environment;
    if (char* const all = GetEnvironmentStringsA(); all != nullptr) {
        for (const char* e = all; *e != '\0'; e += std::strlen(e) + 1) {
            if (!is_locale_entry(e)) {
                environment.append(e, std::strlen(e) + 1);
            }
        }
        FreeEnvironmentStringsA(all);
    }
    for (const std::string& entry : options.locale) {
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
        started = CreateProcessA(binary.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                 environment.data(),
                                 options.cwd.empty() ? nullptr : options.cwd.c_str(),
                                 &startup, &process);
    }
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        return -2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
}

#else

int spawn(const std::string& binary, std::vector<std::string> words,
          const RunOptions& options, const std::string& out_path,
          const std::string& err_path) {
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
        const int out = open(out_path.c_str(),
                             O_WRONLY | O_CREAT | (options.append_stdout ? O_APPEND : O_TRUNC),
                             0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) {
            _exit(126);
        }
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        if (options.close_stdin) {
            close(0);
        }
        if (options.close_stdout) {
            close(1);
        }
        if (options.close_stderr) {
            close(2);
        }
        if (options.file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(126);
            }
        }
        for (const char* name : kLocaleVariables) {
            unsetenv(name);
        }
        for (const std::string& entry : options.locale) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos ||
                setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1) != 0) {
                _exit(126);
            }
        }
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int wait_status = 0;
    if (pid < 0 || waitpid(pid, &wait_status, 0) != pid) {
        return -2;
    }
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

#endif

}  // namespace

std::string kestro_binary() {
    const char* from_env = std::getenv("KESTRO_UNDER_TEST");
    return from_env != nullptr ? from_env : KESTRO_BINARY;
}

RunResult run_kestro(const std::vector<std::string>& args, const RunOptions& options) {
    TempDir capture;
    const std::string out_path =
        options.stdout_path.empty() ? capture.file("stdout") : options.stdout_path;
    const std::string err_path = capture.file("stderr");
    const std::string binary = options.binary.empty() ? kestro_binary() : options.binary;

    std::vector<std::string> words;
    words.push_back(options.argv0.value_or(binary));
    words.insert(words.end(), args.begin(), args.end());

    RunResult result;
    result.status = spawn(binary, words, options, out_path, err_path);
    if (result.status == -2) {
        ADD_FAILURE() << "cannot run " << binary;
    }
    if (options.stdout_path.empty()) {
        result.out = read_file(out_path);
    }
    result.err = read_file(err_path);
    return result;
}

}  // namespace kestro::test
