#include "tests/e2e/run_kestro.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/test_support.h"

extern char** environ;

namespace kestro::test {

std::string kestro_binary() {
    const char* from_env = std::getenv("KESTRO_UNDER_TEST");
    return from_env != nullptr ? from_env : KESTRO_BINARY;
}

RunResult run_kestro(const std::vector<std::string>& args, const RunOptions& options) {
    TempDir capture;
    const std::string out_path =
        options.stdout_path.empty() ? capture.file("stdout") : options.stdout_path;
    const std::string err_path = capture.file("stderr");
    const std::string binary = kestro_binary();

    std::vector<std::string> words;
    words.push_back(options.argv0.value_or(binary));
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> env_words;
    for (char** e = environ; *e != nullptr; ++e) {
        env_words.emplace_back(*e);
    }
    env_words.insert(env_words.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    for (std::string& e : env_words) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
            _exit(126);
        }
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) {
            _exit(126);
        }
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        if (options.close_stdout) {
            close(1);
        }
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    RunResult result;
    int wait_status = 0;
    if (pid < 0 || waitpid(pid, &wait_status, 0) != pid) {
        ADD_FAILURE() << "cannot run " << binary;
        return result;
    }
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    if (options.stdout_path.empty()) {
        result.out = read_file(out_path);
    }
    result.err = read_file(err_path);
    return result;
}

}  // namespace kestro::test
