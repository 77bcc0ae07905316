// What one subcommand of kestro-menu is given by the driver: its operands,
// the options it takes, the standard streams and the user's language, and
// the exit statuses it returns.
#pragma once

#include <span>
#include <vector>

#include "platform/catalog.h"
#include "platform/file_identity.h"
#include "platform/text_stream.h"

namespace kestro::kestro_menu {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // bad input, a file that cannot be read or written
inline constexpr int kExitUsage = 2;   // a usage error: its message, then where to read more

// check's own exit status for a file it cannot look at: 1 means findings.
inline constexpr int kCheckExitCannot = 2;

// diff's, as diff(1)'s: 1 means the files differ.
inline constexpr int kDiffExitTrouble = 2;

// What a subcommand returns for an option that does not fit, after its
// message: the driver writes where to read more after it, and the status is
// kExitUsage. (It is no status, so that check's kCheckExitCannot stays
// apart.)
inline constexpr int kRunUsage = -1;

// The options of the views (list, check, info and html), each as given; the command
// reads those it takes.
struct ViewOptions {
    bool tree = false;
    bool header = false;
    const char* separator = nullptr;  // null where not given
    const char* indent = nullptr;
    const char* format = nullptr;
    std::vector<const char*> ignore;  // each --ignore's list, in order
    bool graph = false;               // html --graph: dot's drawing on the page
    // The inputs at the scale of an archive (cli/kestro-menu/inputs.h).
    const char* files_from = nullptr;  // the list of names, "-" standard input
    bool null = false;                 // its names each end in a NUL
    bool recursive = false;            // operands that are directories are walked
    const char* name = nullptr;        // the walk's pattern; null for MENU.DAT
    const char* baseline = nullptr;    // check: the earlier findings to leave out
    bool count = false;                // check: the counts a file, not the findings
};

// What a subcommand was given and where it writes.
struct Invocation {
    const char* command;
    const char* output;  // the -o file, or null
    const char* input;   // the first operand, or the --files-from list where there is none
    std::span<char* const> inputs;  // every operand; one but for a command that takes files
    TextStream& out;
    TextStream& err;
    bool numeric;  // dump --numeric: every sub-menu by its number
    const ViewOptions& view;
    const Catalog& texts;  // the user's language
    // The file on standard input, as the run began: read once, for every
    // question of whether a name is it.
    const FileIdentity& standard_input;
};

}  // namespace kestro::kestro_menu
