// Runs the built kestro, or another of the project's binaries, as a separate
// process and collects its exact bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestro::test {

struct RunResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string cwd;                   // empty: the test's own directory
    std::optional<std::string> argv0;  // element 0; default: the binary's path
    std::string stdout_path;           // where standard output goes, if not captured
    bool append_stdout = false;        // open stdout_path for appending, as ">>" does
    bool close_stdin = false;          // start with descriptor 0 closed (POSIX only)
    bool close_stdout = false;         // start with descriptor 1 closed (POSIX only)
    bool close_stderr = false;         // start with descriptor 2 closed (POSIX only)
    std::string binary;                // empty: kestro_binary()
    long file_size_limit = -1;         // bytes, as RLIMIT_FSIZE (POSIX only); -1: none
    // The locale variables of the run, "NAME=value" ("LANG=ja_JP.UTF-8");
    // the others of kLocaleVariables are unset, so that a run speaks English
    // whatever the environment of the tests, unless it is given a language.
    std::vector<std::string> locale;
};

// The variables that choose a program's language and character set.
inline constexpr const char* kLocaleVariables[] = {
    "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG",
};

RunResult run_kestro(const std::vector<std::string>& args, const RunOptions& options = {});

// The path of the binary under test.
std::string kestro_binary();

}  // namespace kestro::test
