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
    long memory_limit = -1;            // bytes of address space, as RLIMIT_AS (POSIX only)
};

RunResult run_kestro(const std::vector<std::string>& args, const RunOptions& options = {});

// The path of the binary under test.
std::string kestro_binary();

}  // namespace kestro::test
