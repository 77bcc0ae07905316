// Runs the built kestro, or another of the project's binaries, as a separate
// process and collects its exact bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestro::test {

struct RunResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, where one did (POSIX)
    std::string out;
    std::string err;
    long peak_kib = -1;  // the most memory the process held, in KiB; -1 where unknown
};

struct RunOptions {
    std::string cwd;                   // empty: the test's own directory
    std::optional<std::string> argv0;  // element 0; default: the binary's path
    std::string stdout_path;           // where standard output goes, if not captured
    bool append_stdout = false;        // open stdout_path for appending, as ">>" does
    bool read_write_stdout = false;    // open stdout_path to read and write at its start, as "1<>" does
    std::string stderr_path;           // where standard error goes, if not captured
    bool append_stderr = false;        // open stderr_path for appending, as "2>>" does
    bool stderr_to_stdout = false;     // standard error is standard output, as "2>&1" does
    bool close_stdin = false;          // start with descriptor 0 closed (Windows: no handle)
    bool close_stdout = false;         // start with descriptor 1 closed (Windows: no handle)
    bool close_stderr = false;         // start with descriptor 2 closed (Windows: no handle)
    std::string binary;                // empty: kestro_binary()
    long file_size_limit = -1;         // bytes, as RLIMIT_FSIZE (POSIX only); -1: none
    long descriptor_limit = -1;        // open descriptors, as RLIMIT_NOFILE (POSIX only)
    std::string stdin_path;            // where standard input comes from; empty: as inherited
    // Standard input is a pipe that gives the bytes of stdin_path, as in
    // "cat F | program", not the file itself (POSIX only).
    bool pipe_stdin = false;
    // Run as the user and group nobody (65534) when the test runs as root,
    // so that file permissions apply (POSIX only); as the test's own user
    // otherwise. The binary run is then a copy where that user can reach it
    // (the checkout may be in a directory of mode 0700).
    bool as_another_user = false;
    // The words are UTF-8, given to the program through the wide command
    // line on Windows, as kestro-menu takes them; otherwise they are bytes
    // in the ANSI code page, as kestro takes them.
    bool utf8_arguments = false;
    long memory_limit = -1;            // bytes of address space, as RLIMIT_AS (POSIX only)
    // The locale variables of the run, "NAME=value" ("LANG=ja_JP.UTF-8");
    // the others of kLocaleVariables are unset, so that a run speaks English
    // whatever the environment of the tests, unless it is given a language.
    std::vector<std::string> locale;
    // More variables of the run, "NAME=value". The editor's variables
    // (kEditorVariables) are unset unless given here.
    std::vector<std::string> environment;
};

// The variables that name the user's editor.
inline constexpr const char* kEditorVariables[] = {"VISUAL", "EDITOR"};

// The variables that choose a program's language and character set.
inline constexpr const char* kLocaleVariables[] = {
    "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG",
};

// Whether run_kestro's as_another_user runs as a user other than the test's.
bool runs_as_another_user();

RunResult run_kestro(const std::vector<std::string>& args, const RunOptions& options = {});

// The path of the binary under test.
std::string kestro_binary();

}  // namespace kestro::test
