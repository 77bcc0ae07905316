#include "cli/kestro-menu/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "cli/kestro-menu/inputs.h"
#include "cli/kestro-menu/invocation.h"
#include "cli/kestro-menu/io.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "cli/kestro-menu/subcommands.h"
#include "cli/options.h"
#include "platform/catalog.h"
#include "platform/listing_files.h"
#include "platform/text_stream.h"
#include "platform/unicode.h"

namespace kestro::kestro_menu {

namespace {

// What else a subcommand takes, as bits: more than one file, and the
// options other than -o.
constexpr int kTakesFiles = 1 << 0;
constexpr int kTakesNumeric = 1 << 1;
constexpr int kTakesTree = 1 << 2;
constexpr int kTakesHeader = 1 << 3;
constexpr int kTakesSeparator = 1 << 4;
constexpr int kTakesIndent = 1 << 5;
constexpr int kTakesFormat = 1 << 6;
constexpr int kTakesIgnore = 1 << 7;
constexpr int kTakesGraph = 1 << 8;
constexpr int kTakesFilesFrom = 1 << 9;
constexpr int kTakesNull = 1 << 10;
constexpr int kTakesRecursive = 1 << 11;
constexpr int kTakesName = 1 << 12;
constexpr int kTakesBaseline = 1 << 13;
constexpr int kTakesCount = 1 << 14;
constexpr int kTakesTwoFiles = 1 << 15;  // exactly two operands
// The inputs of an archive: the commands that take many files take them all.
constexpr int kTakesInputs = kTakesFilesFrom | kTakesNull | kTakesRecursive | kTakesName;

// Whether a subcommand takes -o.
enum class Output {
    kNone,
    kOptional,
    kRequired,
};

// One line of the command table. The driver checks -o, the other options
// and the operands against it before `run` is called, and `run` returns the
// exit status, or kRunUsage for kTryHelp to follow its message.
struct Command {
    const char* name;
    const char* synopsis;  // the usage line after "kestro-menu "
    const char* summary;   // its line among the commands of the usage text
    Output output;
    int takes;  // the kTakes bits
    int (*run)(const Invocation& invocation);
};

// The subcommands, in the order the usage text lists them. Another one is a
// row here and a function in cli/kestro-menu/subcommands.h that takes the
// invocation and returns the exit status; its synopsis and summary go to
// cli/kestro-menu/messages.h (the summary marked for translation,
// po/README), and both manual pages need an entry for it (tests/packaging
// checks).
constexpr Command kCommands[] = {
    {"dump", kDumpSynopsis, kDumpSummary, Output::kOptional, kTakesNumeric, run_dump},
    {"build", kBuildSynopsis, kBuildSummary, Output::kRequired, 0, run_build},
    {"edit", kEditSynopsis, kEditSummary, Output::kNone, 0, run_edit},
    {"list", kListSynopsis, kListSummary, Output::kNone,
     kTakesFiles | kTakesTree | kTakesHeader | kTakesSeparator | kTakesIndent | kTakesFormat |
         kTakesInputs,
     run_list},
    {"check", kCheckSynopsis, kCheckSummary, Output::kNone,
     kTakesFiles | kTakesFormat | kTakesIgnore | kTakesInputs | kTakesBaseline | kTakesCount,
     run_check},
    {"info", kInfoSynopsis, kInfoSummary, Output::kNone,
     kTakesFiles | kTakesFormat | kTakesInputs, run_info},
    {"diff", kDiffSynopsis, kDiffSummary, Output::kNone, kTakesTwoFiles | kTakesFormat,
     run_diff},
    {"graph", kGraphSynopsis, kGraphSummary, Output::kOptional, 0, run_graph},
    {"html", kHtmlSynopsis, kHtmlSummary, Output::kOptional, kTakesFiles | kTakesGraph, run_html},
};

// Options of every subcommand; each checks the ones it takes.
constexpr char kShortOptions[] = "o:hV0r";
// The options without a letter have these codes.
constexpr int kOptionTree = 0x100;
constexpr int kOptionHeader = 0x101;
constexpr int kOptionSeparator = 0x102;
constexpr int kOptionIndent = 0x103;
constexpr int kOptionFormat = 0x104;
constexpr int kOptionIgnore = 0x105;
constexpr int kOptionGraph = 0x106;
constexpr int kOptionFilesFrom = 0x107;
constexpr int kOptionName = 0x108;
constexpr int kOptionBaseline = 0x109;
constexpr int kOptionCount = 0x10A;
constexpr LongOption kLongOptions[] = {
    {"output", true, 'o'},
    {"numeric", false, 'n'},
    {"help", false, 'h'},
    {"version", false, 'V'},
    {"tree", false, kOptionTree},
    {"header", false, kOptionHeader},
    {"separator", true, kOptionSeparator},
    {"indent", true, kOptionIndent},
    {"format", true, kOptionFormat},
    {"ignore", true, kOptionIgnore},
    {"files-from", true, kOptionFilesFrom},
    {"null", false, '0'},
    {"recursive", false, 'r'},
    {"graph", false, kOptionGraph},
    {"name", true, kOptionName},
    {"baseline", true, kOptionBaseline},
    {"count", false, kOptionCount},
};

// The options other than -o by their kTakes bits, for the messages.
struct TakenOption {
    int bit;
    const char* name;
};
constexpr TakenOption kTakenOptions[] = {
    {kTakesNumeric, "--numeric"}, {kTakesTree, "--tree"},     {kTakesHeader, "--header"},
    {kTakesSeparator, "--separator"}, {kTakesIndent, "--indent"}, {kTakesFormat, "--format"},
    {kTakesIgnore, "--ignore"}, {kTakesGraph, "--graph"}, {kTakesFilesFrom, "--files-from"},
    {kTakesNull, "--null"}, {kTakesRecursive, "--recursive"}, {kTakesName, "--name"},
    {kTakesBaseline, "--baseline"}, {kTakesCount, "--count"},
};

// Stores one of the views' options and returns its kTakes bit; 0 for any
// other option. A repeated option's last value counts; --ignore adds up.
int take_view_option(int c, const char* argument, ViewOptions& view) {
    switch (c) {
    case kOptionTree:
        view.tree = true;
        return kTakesTree;
    case kOptionHeader:
        view.header = true;
        return kTakesHeader;
    case kOptionSeparator:
        view.separator = argument;
        return kTakesSeparator;
    case kOptionIndent:
        view.indent = argument;
        return kTakesIndent;
    case kOptionFormat:
        view.format = argument;
        return kTakesFormat;
    case kOptionIgnore:
        view.ignore.push_back(argument);
        return kTakesIgnore;
    case kOptionFilesFrom:
        view.files_from = argument;
        return kTakesFilesFrom;
    case '0':
        view.null = true;
        return kTakesNull;
    case 'r':
        view.recursive = true;
        return kTakesRecursive;
    case kOptionName:
        view.name = argument;
        return kTakesName;
    case kOptionBaseline:
        view.baseline = argument;
        return kTakesBaseline;
    case kOptionCount:
        view.count = true;
        return kTakesCount;
    case kOptionGraph:
        view.graph = true;
        return kTakesGraph;
    default:
        return 0;
    }
}

// An option in a message as any text of the user's: printable, and a long
// one cut.
std::size_t show_option(const char* bytes, std::size_t n, char* shown) {
    const std::string text = printable(std::string_view(bytes, n), kEchoLimit);
    const std::size_t used = std::min(text.size(), kShownOptionSize);
    std::memcpy(shown, text.data(), used);
    return used;
}

// The scanner's messages in the user's language.
OptionTexts option_texts(const Catalog& texts) {
    return OptionTexts{
        kMenuProgram,
        texts.text(kUnknownLetter),
        texts.text(kLetterNeedsArgument),
        texts.text(kUnknownName),
        texts.text(kNameNeedsArgument),
        texts.text(kNameTakesNoArgument),
        show_option,
        texts.text(kAmbiguousName),
    };
}

std::string usage_text(const Catalog& texts) {
    std::string text;
    for (const Command& c : kCommands) {
        text += texts.text(text.empty() ? kUsageFirst : kUsageNext);
        text += c.synopsis;
        text += '\n';
    }
    text += texts.text(kUsageNext);
    text += kUsageHelpSynopsis;
    text += '\n';
    text += texts.text(kUsageAbout);
    for (const Command& c : kCommands) {
        std::string name = c.name;
        name.resize(std::max<std::size_t>(name.size() + 1, 8), ' ');
        text += "  " + name + texts.text(c.summary) + "\n";
    }
    text += texts.text(kUsageOptions);
    return text;
}

std::string version_text(const Catalog& texts) {
    return std::string(kMenuVersion) + texts.text(kMenuCopyright);
}

// --help and --version: their text on standard output, where a write that
// fails still fails the run.
int print_text(TextStream& out, TextStream& err, const Catalog& texts, std::string_view text) {
    return write_standard_output(out, err, texts, text) == 0 ? kExitOk : kExitFailed;
}

// After a message that has been written, where to read more: the whole
// usage text would bury the one line that matters.
int usage_error(TextStream& err, const Catalog& texts) {
    const std::string_view more = texts.text(kTryHelp);
    stream_write(err, more.data(), more.size());
    return kExitUsage;
}

int usage_error(TextStream& err, const Catalog& texts, const std::string& message) {
    report(err, message);
    return usage_error(err, texts);
}

// The command line as the options gave it, before the command is known.
struct GivenOptions {
    const char* output = nullptr;  // the -o file, or null
    bool numeric = false;
    ViewOptions view;
    int bits = 0;  // the kTakes bits of the options given
};

// Reads the options into `given`. Returns the exit status of a run that
// ends here (--help, --version, a usage error), or -1 to go on.
int read_options(int argc, char** argv, OptionScanner& scanner, TextStream& out,
                 TextStream& err, const Catalog& texts, GivenOptions& given) {
    for (;;) {
        const int c = scanner.next_option(argc, argv, kShortOptions, kLongOptions);
        if (c == -1) {
            return -1;
        }
        switch (c) {
        case 'o':
            if (given.output != nullptr) {
                return usage_error(err, texts, texts.text(kOutputTwice));
            }
            if (*scanner.option_argument == '\0') {
                return usage_error(err, texts, texts.text(kOutputEmpty));
            }
            given.output = scanner.option_argument;
            break;
        case 'n':
            given.numeric = true;
            given.bits |= kTakesNumeric;
            break;
        case 'h':
            return print_text(out, err, texts, usage_text(texts));
        case 'V':
            return print_text(out, err, texts, version_text(texts));
        default:
            if (const int bit = take_view_option(c, scanner.option_argument, given.view);
                bit != 0) {
                given.bits |= bit;
                break;
            }
            // The scanner has said what is wrong.
            return usage_error(err, texts);
        }
    }
}

// The row of the command table named `name`, or null.
const Command* find_command(const char* name) {
    for (const Command& c : kCommands) {
        if (std::strcmp(c.name, name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// Checks the options and the operands (the command's name first) against
// the command's row (`in` the file on standard input). Returns the exit
// status of a usage error, or -1 to go on.
int check_command_line(const Command& command, const GivenOptions& given,
                       std::span<char* const> operands, const FileIdentity& in, TextStream& err,
                       const Catalog& texts) {
    if (given.output != nullptr && command.output == Output::kNone) {
        return usage_error(err, texts, compose(texts.text(kOutputNotTaken), {command.name}));
    }
    for (const TakenOption& o : kTakenOptions) {
        if ((given.bits & o.bit) != 0 && (command.takes & o.bit) == 0) {
            return usage_error(err, texts,
                               compose(texts.text(kOptionNotTaken), {command.name, o.name}));
        }
    }
    // --null and --name say how --files-from and --recursive read: alone
    // they change nothing, and the slip that left out the other would pass
    // unsaid.
    const struct {
        int bit;
        const char* option;
        bool with;
        const char* needs;
    } pairs[] = {
        {kTakesNull, "--null", given.view.files_from != nullptr, "--files-from"},
        {kTakesName, "--name", given.view.recursive, "--recursive"},
    };
    for (const auto& pair : pairs) {
        if ((given.bits & pair.bit) != 0 && !pair.with) {
            return usage_error(err, texts,
                               compose(texts.text(kOptionNeeds), {pair.option, pair.needs}));
        }
    }
    if (given.output == nullptr && command.output == Output::kRequired) {
        return usage_error(err, texts, compose(texts.text(kOutputMissing), {command.name}));
    }
    // A list of names stands for the files.
    if (operands.size() < 2 && given.view.files_from == nullptr) {
        return usage_error(err, texts, texts.text(kMissingOperand));
    }
    if ((command.takes & kTakesTwoFiles) != 0 && operands.size() < 3) {
        return usage_error(err, texts, texts.text(kMissingOperand));
    }
    const std::size_t most = (command.takes & kTakesTwoFiles) != 0 ? 3 : 2;
    if (operands.size() > most && (command.takes & kTakesFiles) == 0) {
        return usage_error(
            err, texts, compose(texts.text(kExtraOperand), {printable(operands[most], kEchoLimit)}));
    }
    // A second "-" would read an input that the first has read to its end:
    // an operand, the list of names or the baseline. Another name of a pipe
    // or a terminal on standard input is "-" by another spelling.
    const auto reads_it = [&in](const char* name) { return reads_standard_input(name, in); };
    const auto read_from_standard_input =
        std::count_if(operands.begin() + 1, operands.end(), reads_it) +
        (reads_it(given.view.files_from) ? 1 : 0) + (reads_it(given.view.baseline) ? 1 : 0);
    if (read_from_standard_input > 1) {
        return usage_error(err, texts, compose(texts.text(kStandardInputTwice), {command.name}));
    }
    return -1;
}

// A command line read: the options, the command and its operands.
struct CommandLine {
    GivenOptions given;
    const Command* command = nullptr;
    std::span<char* const> operands;
};

// Reads the options, the command and the operands into `line`; messages go
// to `messages` (`in` the file on standard input). Returns the exit status
// of a run that ends here (--help, --version, a usage error), or -1 to go
// on.
int read_command_line(int argc, char** argv, const FileIdentity& in, TextStream& out,
                      TextStream& messages, const Catalog& texts, CommandLine& line) {
    const OptionTexts scanner_texts = option_texts(texts);
    OptionScanner scanner(messages, scanner_texts);
    if (const int status = read_options(argc, argv, scanner, out, messages, texts, line.given);
        status >= 0) {
        return status;
    }
    // The options now stand in front: the operands are the rest, in order.
    line.operands = std::span<char* const>(argv + scanner.option_index,
                                           static_cast<std::size_t>(argc - scanner.option_index));
    if (line.operands.empty()) {
        return usage_error(messages, texts, texts.text(kMissingCommand));
    }
    line.command = find_command(line.operands[0]);
    if (line.command == nullptr) {
        return usage_error(
            messages, texts,
            compose(texts.text(kUnknownCommand), {printable(line.operands[0], kEchoLimit)}));
    }
    return check_command_line(*line.command, line.given, line.operands, in, messages, texts);
}

// A usage error's message must not land in a file that the command line
// names ("kestro-menu dump --bogus M.DAT 2>> M.DAT"): standard error is
// spared where it is, or may be, the file that any element names, or the
// value that a long option takes after '=' or -o within its element.
// Whether an element of the command line may be --recursive or
// --files-from, an abbreviation of either or -r among short options: the
// line is not read past a usage error, so each element is looked at as it is.
bool may_walk_or_list(const char* element) {
    if (element[0] != '-') {
        return false;
    }
    if (element[1] == '-') {
        const char* const name = element + 2;
        const std::size_t n = std::strcspn(name, "=");
        return n > 0 && std::any_of(std::begin(kLongOptions), std::end(kLongOptions),
                                    [&](const LongOption& option) {
                                        return (option.letter == 'r' ||
                                                option.letter == kOptionFilesFrom) &&
                                               std::strncmp(option.name, name, n) == 0;
                                    });
    }
    // What follows -o within its element is its value.
    const char* const r = std::strchr(element + 1, 'r');
    const char* const o = std::strchr(element + 1, 'o');
    return r != nullptr && (o == nullptr || r < o);
}

void spare_standard_error_of_named_files(int argc, char** argv, const FileIdentity& in) {
    bool walks_or_lists = false;
    for (int k = 1; k < argc; ++k) {
        walks_or_lists = walks_or_lists || may_walk_or_list(argv[k]);
    }
    // A walk or a list may reach a file that no element names.
    if (standard_error().file != nullptr &&
        may_be_a_walked_input(walks_or_lists, standard_error().file)) {
        spare_standard_error();
        return;
    }
    for (int k = 1; k < argc; ++k) {
        const char* element = argv[k];
        spare_standard_error_of(element, in);
        const char* value = nullptr;
        if (element[0] == '-' && element[1] == '-') {
            value = std::strchr(element, '=');
        } else if (element[0] == '-') {
            value = std::strchr(element + 1, 'o');
        }
        if (value != nullptr && value[1] != '\0') {
            spare_standard_error_of(value + 1, in);
        }
    }
}

}  // namespace

int run(int argc, char** argv_as_given) {
    // Its texts are UTF-8: a Windows console is given them as characters.
    show_utf8_on_consoles();
    // In the user's language, where there is a catalogue for it.
    const Catalog texts = open_catalog(kMenuProgram);
    // Names with every character of theirs, also on Windows.
    Utf8Arguments arguments(argc, argv_as_given);
    argc = arguments.count();
    char** const argv = arguments.vector();
    TextStream& out = standard_output();
    TextStream& err = standard_error();
    // What the command line's reading says waits here until standard error
    // is known to be none of the files it names.
    TextStream held;
    held.line_ends = LineEnds::kAsIs;
    CommandLine line;
    const FileIdentity in = identity_of_stream(stdin);
    if (const int status = read_command_line(argc, argv, in, out, held, texts, line);
        status >= 0) {
        if (status == kExitUsage) {
            spare_standard_error_of_named_files(argc, argv, in);
        }
        stream_write(err, held.buffer, held.used);
        return status;
    }
    const GivenOptions& given = line.given;
    const Command* const command = line.command;
    const std::span<char* const> operands = line.operands;
    const Invocation invocation{command->name,
                                given.output,
                                operands.size() > 1 ? operands[1] : given.view.files_from,
                                operands.subspan(1),
                                out,
                                err,
                                given.numeric,
                                given.view,
                                texts,
                                in};
    spare_standard_error_of_inputs(invocation);
    const int status = command->run(invocation);
    // After the command's message of an option that does not fit.
    if (status != kRunUsage) {
        return status;
    }
    spare_standard_error_of_named_files(argc, argv, in);
    return usage_error(err, texts);
}

}  // namespace kestro::kestro_menu
