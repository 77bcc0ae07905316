// kestro-menu, the companion command: writes a menu data file as its
// description and builds the file back from one. The driver reads the
// command line with getopt_long, runs one subcommand from its table and
// returns the exit status; the pieces that every subcommand needs (reading
// a data file whole, writing the output, reporting) are here for all.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menu/description.h"
#include "menu/menu_file.h"
#include "platform/files.h"

namespace kestro {

inline constexpr int kMenuExitOk = 0;
inline constexpr int kMenuExitFailed = 1;  // bad input, a file that cannot be read or written
inline constexpr int kMenuExitUsage = 2;   // the usage text follows the message

// The options of the views (list and check), each as given; the command
// reads those it takes.
struct ViewOptions {
    bool tree = false;
    bool header = false;
    const char* separator = nullptr;  // null where not given
    const char* indent = nullptr;
    const char* format = nullptr;
    std::vector<const char*> ignore;  // each --ignore's list, in order
    int given = 0;                    // the kTakes bits of the options given
};

// What a subcommand was given and where it writes.
struct MenuInvocation {
    const char* command;
    const char* output;  // the -o file, or null
    const char* input;   // the first operand
    std::FILE* out;
    std::FILE* err;
    std::span<const char* const> inputs;  // every operand; one but for kTakesFiles
    const ViewOptions* view;
};

// Whether a subcommand takes -o.
inline constexpr int kOutputNone = 0;
inline constexpr int kOutputOptional = 1;
inline constexpr int kOutputRequired = 2;

// What else a subcommand takes, as bits: one or more files, and the
// options of the views.
inline constexpr int kTakesFiles = 1 << 0;
inline constexpr int kTakesTree = 1 << 1;
inline constexpr int kTakesHeader = 1 << 2;
inline constexpr int kTakesSeparator = 1 << 3;
inline constexpr int kTakesIndent = 1 << 4;
inline constexpr int kTakesFormat = 1 << 5;
inline constexpr int kTakesIgnore = 1 << 6;

// One line of the command table. The driver checks -o, the options and the
// operands against it before `run` is called, and `run` returns the exit
// status.
struct MenuCommand {
    const char* name;
    const char* synopsis;  // the usage line after "kestro-menu "
    const char* summary;   // its line among the commands of the usage text
    int output;
    int takes;
    int (*run)(const MenuInvocation& invocation);
};

// Runs kestro-menu once with its argument vector and returns the exit
// status. Writes to out and err only.
int run_menu_tool(int argc, char** argv, std::FILE* out, std::FILE* err);

// Reads the data file `name` whole, up to kMenuFileLimit bytes, into `file`.
// On failure writes "kestro-menu: NAME: cannot read: why" to err and
// returns -1; the caller chooses the exit status.
int read_menu_data(const char* name, std::FILE* err, MenuFile& file, FileIdentity& identity);

// Writes `bytes` to the output file, replacing it whole (platform/files.h),
// or to `out` when name is null. Refuses a file that is `input`. On failure
// writes the message to err and returns -1.
int write_menu_output(const char* name, std::string_view bytes, const FileIdentity& input,
                      const char* input_name, std::FILE* out, std::FILE* err);

// The message of one problem of a description, without the prefix.
std::string problem_text(const DescriptionProblem& problem);

// Writes every problem as "kestro-menu: NAME:LINE: text".
void report_problems(std::FILE* err, const char* name,
                     const std::vector<DescriptionProblem>& problems);

// Writes "kestro-menu: text" with a line end, the text as it stands.
void report(std::FILE* err, std::string_view text);

// `text` as it may stand in a message: UTF-8 characters that print stay,
// every other byte becomes \xHH; more than `limit` bytes are cut at a
// character and end in "...".
std::string printable(std::string_view text, std::size_t limit = 4096);

// `format` with each "%s" replaced by the next of args, in turn.
std::string compose(const char* format, std::initializer_list<std::string_view> args = {});

}  // namespace kestro
