#include "cli/kestro-menu/driver.h"

#include <getopt.h>

#ifndef _WIN32
#include <csignal>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "cli/kestro-menu/messages.h"
#include "platform/text_stream.h"
#include "views/check.h"
#include "views/data_text.h"
#include "views/graph.h"
#include "views/list.h"

namespace kestro {

namespace {

// The longest piece of a description that a message repeats.
constexpr std::size_t kEchoLimit = 64;
// No limit: a file name as the data names it.
constexpr std::size_t kWhole = std::string::npos;

int run_dump(const MenuInvocation& invocation);
int run_build(const MenuInvocation& invocation);
int run_list(const MenuInvocation& invocation);
int run_check(const MenuInvocation& invocation);
int run_graph(const MenuInvocation& invocation);

// The subcommands, in the order the usage text lists them. Another one is a
// row here and a function that takes the invocation and returns the exit
// status; its synopsis and summary go to cli/menu_messages.h, and both
// manual pages need an entry for it (tests/packaging checks).
constexpr MenuCommand kMenuCommands[] = {
    {"dump", kDumpSynopsis, kDumpSummary, kOutputOptional, 0, run_dump},
    {"build", kBuildSynopsis, kBuildSummary, kOutputRequired, 0, run_build},
    {"list", kListSynopsis, kListSummary, kOutputNone,
     kTakesFiles | kTakesTree | kTakesHeader | kTakesSeparator | kTakesIndent | kTakesFormat,
     run_list},
    {"check", kCheckSynopsis, kCheckSummary, kOutputNone,
     kTakesFiles | kTakesFormat | kTakesIgnore, run_check},
    {"graph", kGraphSynopsis, kGraphSummary, kOutputOptional, 0, run_graph},
};

// check's own exit status for a file it cannot look at: 1 means findings.
constexpr int kCheckExitCannot = 2;

// Options of every subcommand; each checks the ones it takes. A leading '-'
// returns the operands in their places (so options and operands mix in any
// order whatever POSIXLY_CORRECT says), ':' tells a missing argument from an
// unknown option.
constexpr char kShortOptions[] = "-:o:hV";
// The views' options have no letter; getopt_long returns these for them.
constexpr int kOptionTree = 0x100;
constexpr int kOptionHeader = 0x101;
constexpr int kOptionSeparator = 0x102;
constexpr int kOptionIndent = 0x103;
constexpr int kOptionFormat = 0x104;
constexpr int kOptionIgnore = 0x105;
const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"tree", no_argument, nullptr, kOptionTree},
    {"header", no_argument, nullptr, kOptionHeader},
    {"separator", required_argument, nullptr, kOptionSeparator},
    {"indent", required_argument, nullptr, kOptionIndent},
    {"format", required_argument, nullptr, kOptionFormat},
    {"ignore", required_argument, nullptr, kOptionIgnore},
    {nullptr, 0, nullptr, 0},
};

// The views' options by their kTakes bits, for the messages.
struct ViewOptionName {
    int bit;
    const char* name;
};
constexpr ViewOptionName kViewOptionNames[] = {
    {kTakesTree, "--tree"},         {kTakesHeader, "--header"}, {kTakesSeparator, "--separator"},
    {kTakesIndent, "--indent"},     {kTakesFormat, "--format"}, {kTakesIgnore, "--ignore"},
};

// Stores one of the views' options; false for any other result of
// getopt_long. A repeated option's last value counts; --ignore adds up.
bool take_view_option(int c, const char* argument, ViewOptions& view) {
    switch (c) {
    case kOptionTree:
        view.tree = true;
        view.given |= kTakesTree;
        return true;
    case kOptionHeader:
        view.header = true;
        view.given |= kTakesHeader;
        return true;
    case kOptionSeparator:
        view.separator = argument;
        view.given |= kTakesSeparator;
        return true;
    case kOptionIndent:
        view.indent = argument;
        view.given |= kTakesIndent;
        return true;
    case kOptionFormat:
        view.format = argument;
        view.given |= kTakesFormat;
        return true;
    case kOptionIgnore:
        view.ignore.push_back(argument);
        view.given |= kTakesIgnore;
        return true;
    default:
        return false;
    }
}

std::string usage_text() {
    std::string text;
    for (const MenuCommand& c : kMenuCommands) {
        text += text.empty() ? kUsageFirst : kUsageNext;
        text += c.synopsis;
        text += '\n';
    }
    text += kUsageNext;
    text += kUsageHelpSynopsis;
    text += '\n';
    text += kUsageAbout;
    for (const MenuCommand& c : kMenuCommands) {
        std::string name = c.name;
        name.resize(std::max<std::size_t>(name.size() + 1, 8), ' ');
        text += "  " + name + c.summary + "\n";
    }
    text += kUsageOptions;
    return text;
}

// Writes the whole text and makes sure it left the process.
int put(std::FILE* stream, std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
        return -1;
    }
    return std::fflush(stream) == 0 && std::ferror(stream) == 0 ? 0 : -1;
}

void report_stdout_failed(std::FILE* err) {
    report(err, std::string(kStandardOutput) + ": " + compose(kCannotWrite, {kReasonWriteFailed}));
}

// --help and --version: their text on standard output, where a write that
// fails still fails the run.
int print_text(std::FILE* out, std::FILE* err, std::string_view text) {
    if (put(out, text) != 0) {
        report_stdout_failed(err);
        return kMenuExitFailed;
    }
    return kMenuExitOk;
}

int usage_error(std::FILE* err, const std::string& message) {
    report(err, message);
    (void)put(err, usage_text());
    return kMenuExitUsage;
}

// The message for what getopt_long refused in `element`, the argument it
// was reading. Worked out from the element itself, as the C libraries
// differ in what they return for a long option that has an argument it
// does not take.
std::string option_error(int c, const char* element) {
    const std::string_view e = element;
    if (e.substr(0, 2) == "--") {
        const std::size_t eq = e.find('=');
        const std::string name = printable(e.substr(0, eq), kEchoLimit);
        const std::string_view typed = e.substr(2, eq == std::string_view::npos ? eq : eq - 2);
        int matches = 0;
        for (const option* o = kLongOptions; o->name != nullptr; ++o) {
            matches += std::string_view(o->name).substr(0, typed.size()) == typed ? 1 : 0;
        }
        if (matches > 1 && c == '?') {
            return compose(kAmbiguousOption, {name});
        }
        if (c == ':' && eq == std::string_view::npos) {
            return compose(kOptionNeedsArgument, {name});
        }
        if (eq != std::string_view::npos && optopt != 0) {
            return compose(kOptionTakesNoArgument, {name});
        }
        return compose(kUnknownOption, {name});
    }
    // Not every C library sets optopt for a '-' inside a cluster.
    const char letter = optopt > ' ' && optopt < 0x7F ? static_cast<char>(optopt) : '-';
    const std::string name = printable(std::string("-") + letter);
    return compose(c == ':' ? kOptionNeedsArgument : kUnknownOption, {name});
}

const char* file_reason(int result) {
    switch (result) {
    case kFileNotFound:
        return kReasonNotFound;
    case kFileDenied:
        return kReasonDenied;
    case kFileIsDirectory:
        return kReasonIsDirectory;
    case kFileNoSpace:
        return kReasonNoSpace;
    case kFileSizeLimit:
        return kReasonSizeLimit;
    case kFileReadFailed:
        return kReasonReadFailed;
    default:
        return kReasonWriteFailed;
    }
}

void report_file(std::FILE* err, const char* name, const std::string& text) {
    report(err, printable(name) + ": " + text);
}

// Says why read_whole_file could not read a file.
void report_read_failure(std::FILE* err, const char* name, std::size_t limit, int result) {
    const std::string why = result == kFileTooLarge
                                ? compose(kReasonTooLarge, {std::to_string(limit)})
                                : std::string(file_reason(result));
    report_file(err, name, compose(kCannotRead, {why}));
}

// Reads a file whole, or says why not.
int read_input(const char* name, std::size_t limit, std::FILE* err, std::string& bytes,
               FileIdentity& identity) {
    const int result = read_whole_file(name, limit, bytes, identity);
    if (result == kFileOk) {
        return 0;
    }
    report_read_failure(err, name, limit, result);
    return -1;
}

void report_own_input(std::FILE* err, const char* output, const char* input) {
    report_file(err, output, compose(kOutputIsInput, {printable(input)}));
}

// Said before the input is looked at, so that a mistaken command line gets
// its one clear message and not those about the input. (The write checks
// again, at the moment it writes.)
int refuse_own_input(const MenuInvocation& invocation, const FileIdentity& input) {
    if (invocation.output != nullptr && names_same_file(invocation.output, input)) {
        report_own_input(invocation.err, invocation.output, invocation.input);
        return -1;
    }
    return 0;
}

// The conversion the names need; without it every name outside ASCII would
// read as bytes that are no text.
bool have_cp932(const Cp932& cp, std::FILE* err) {
    if (!cp.ready()) {
        report(err, kNoCp932);
        return false;
    }
    return true;
}

// dump and graph: the data file turned into text, written to standard
// output or to the -o file.
int write_text_of_data(const MenuInvocation& invocation,
                       std::string (*text_of)(Cp932& cp, const MenuFile& file)) {
    MenuFile file;
    FileIdentity identity;
    if (read_menu_data(invocation.input, invocation.err, file, identity) != 0) {
        return kMenuExitFailed;
    }
    if (refuse_own_input(invocation, identity) != 0) {
        return kMenuExitFailed;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation.err)) {
        return kMenuExitFailed;
    }
    return write_menu_output(invocation.output, text_of(cp, file), identity, invocation.input,
                             invocation.out, invocation.err) == 0
               ? kMenuExitOk
               : kMenuExitFailed;
}

int run_dump(const MenuInvocation& invocation) {
    return write_text_of_data(invocation, dump_description);
}

int run_build(const MenuInvocation& invocation) {
    std::string text;
    FileIdentity identity;
    if (read_input(invocation.input, kDescriptionLimit, invocation.err, text, identity) != 0) {
        return kMenuExitFailed;
    }
    if (refuse_own_input(invocation, identity) != 0) {
        return kMenuExitFailed;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation.err)) {
        return kMenuExitFailed;
    }
    MenuFile file;
    std::vector<DescriptionProblem> problems;
    const int parsed = parse_description(cp, text, file, problems);
    report_problems(invocation.err, invocation.input, problems);
    if (parsed != 0) {
        return kMenuExitFailed;
    }
    return write_menu_output(invocation.output, encode_menu_file(file), identity,
                             invocation.input, invocation.out, invocation.err) == 0
               ? kMenuExitOk
               : kMenuExitFailed;
}

// Refuses a run whose standard output is one of its input files, as in
// "kestro-menu list M.DAT >> M.DAT", before anything is written.
int refuse_output_inputs(const MenuInvocation& invocation) {
    const FileIdentity out = identity_of_stream(invocation.out);
    for (const char* name : invocation.inputs) {
        if (names_same_file(name, out)) {
            report_own_input(invocation.err, kStandardOutput, name);
            return -1;
        }
    }
    return 0;
}

// The format that --format names, of those a view writes; text where it is
// not given. A name that is none of them is a usage error, written here.
int view_format(const MenuInvocation& invocation, bool csv_too, ListFormat& format) {
    const char* name = invocation.view->format;
    format = ListFormat::kText;
    if (name == nullptr || std::strcmp(name, "text") == 0) {
        return 0;
    }
    if (std::strcmp(name, "json") == 0) {
        format = ListFormat::kJson;
        return 0;
    }
    if (csv_too && std::strcmp(name, "csv") == 0) {
        format = ListFormat::kCsv;
        return 0;
    }
    (void)usage_error(invocation.err,
                      compose(kBadFormat, {invocation.command, csv_too ? kListFormats : kCheckFormats,
                                           printable(name, kEchoLimit)}));
    return -1;
}

// The kinds that --ignore names, each list split at its commas. A name that
// is no kind is a usage error, written here with the names of all.
int ignored_kinds(const MenuInvocation& invocation, std::vector<std::string_view>& kinds) {
    for (const char* list : invocation.view->ignore) {
        std::string_view rest = list;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view kind = rest.substr(0, comma);
            const std::span<const CheckKind> known = check_kinds();
            if (std::none_of(known.begin(), known.end(),
                             [&](const CheckKind& k) { return kind == k.name; })) {
                std::string names;
                for (const CheckKind& k : known) {
                    names += names.empty() ? "" : ", ";
                    names += k.name;
                }
                (void)usage_error(invocation.err,
                                  compose(kUnknownKind, {printable(kind, kEchoLimit), names}));
                return -1;
            }
            kinds.push_back(kind);
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    return 0;
}

// check: the findings of each file in turn; the status is the worst of the
// files'.
int run_check(const MenuInvocation& invocation) {
    ListFormat format = ListFormat::kText;
    std::vector<std::string_view> ignored;
    if (view_format(invocation, false, format) != 0 || ignored_kinds(invocation, ignored) != 0) {
        return kMenuExitUsage;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation.err) || refuse_output_inputs(invocation) != 0) {
        return kCheckExitCannot;
    }
    int status = kMenuExitOk;
    for (const char* name : invocation.inputs) {
        MenuFile file;
        FileIdentity identity;
        if (read_menu_data(name, invocation.err, file, identity) != 0) {
            status = kCheckExitCannot;
            continue;
        }
        std::vector<Finding> findings = check_menu_file(cp, file);
        std::erase_if(findings, [&](const Finding& f) {
            return std::find(ignored.begin(), ignored.end(), f.name) != ignored.end();
        });
        // The file stands in each line as it was named, as a compiler's
        // does; JSON takes it as text.
        const std::string lines = format == ListFormat::kJson
                                      ? format_findings_json(findings, printable(name, kWhole))
                                      : format_findings(findings, name);
        if (write_menu_output(nullptr, lines, identity, name, invocation.out, invocation.err) !=
            0) {
            return kCheckExitCannot;
        }
        if (findings_fail(findings)) {
            status = std::max(status, kMenuExitFailed);
        }
    }
    return status;
}

// list: the options that shape the text format, checked against the
// format. Writes the usage error and returns -1 for one that does not fit.
int list_options(const MenuInvocation& invocation, ListOptions& options) {
    const ViewOptions& view = *invocation.view;
    if (view_format(invocation, true, options.format) != 0) {
        return -1;
    }
    const struct {
        const char* name;
        const char* text;
        bool takes;
    } shaping[] = {
        {"--separator", view.separator, options.format == ListFormat::kText},
        {"--indent", view.indent, options.format == ListFormat::kText},
        // CSV has its header line always.
        {"--header", view.header ? "" : nullptr, options.format != ListFormat::kJson},
    };
    for (const auto& option : shaping) {
        if (option.text == nullptr) {
            continue;
        }
        if (!option.takes) {
            (void)usage_error(invocation.err,
                              compose(kNotForFormat, {option.name, invocation.view->format}));
            return -1;
        }
        if (!is_utf8(option.text)) {
            (void)usage_error(invocation.err, compose(kOptionNotUtf8, {option.name}));
            return -1;
        }
    }
    options.tree = view.tree;
    options.header = view.header;
    options.separator = view.separator != nullptr ? view.separator : "\t";
    options.indent = view.indent != nullptr ? view.indent : "\t";
    options.file_headers = invocation.inputs.size() > 1;
    return 0;
}

// list: the listing of each file in turn. A file that cannot be read is
// named in its message and the others are still listed; the status is then
// 1.
int run_list(const MenuInvocation& invocation) {
    ListOptions options;
    if (list_options(invocation, options) != 0) {
        return kMenuExitUsage;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation.err) || refuse_output_inputs(invocation) != 0) {
        return kMenuExitFailed;
    }
    const FileIdentity out_identity = identity_of_stream(invocation.out);
    // Its buffer is filled before it is read.
    const auto out = std::make_unique_for_overwrite<TextStream>();
    out->file = invocation.out;
    out->line_ends = LineEnds::kAsIs;
    MenuLister lister(cp, options, *out);
    lister.begin();
    int status = kMenuExitOk;
    for (const char* name : invocation.inputs) {
        std::string bytes;
        FileIdentity identity;
        const int result = read_whole_file(name, kMenuFileLimit, bytes, identity);
        if (result != kFileOk) {
            // What was listed before comes out before the message.
            (void)stream_flush(*out);
            report_read_failure(invocation.err, name, kMenuFileLimit, result);
            status = kMenuExitFailed;
            continue;
        }
        if (same_file(out_identity, identity)) {
            (void)stream_flush(*out);
            report_own_input(invocation.err, kStandardOutput, name);
            return kMenuExitFailed;
        }
        lister.list(printable(name, kWhole), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size());
        if (out->failed) {
            break;
        }
    }
    if (stream_flush(*out) != 0) {
        report_stdout_failed(invocation.err);
        return kMenuExitFailed;
    }
    return status;
}

int run_graph(const MenuInvocation& invocation) {
    return write_text_of_data(invocation, menu_graph);
}

}  // namespace

int read_menu_data(const char* name, std::FILE* err, MenuFile& file, FileIdentity& identity) {
    std::string bytes;
    if (read_input(name, kMenuFileLimit, err, bytes, identity) != 0) {
        return -1;
    }
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return 0;
}

int write_menu_output(const char* name, std::string_view bytes, const FileIdentity& input,
                      const char* input_name, std::FILE* out, std::FILE* err) {
    if (name == nullptr) {
        // The shell opened it: "kestro-menu dump M.DAT >> M.DAT" would add
        // the text to the data file itself.
        if (same_file(identity_of_stream(out), input)) {
            report_own_input(err, kStandardOutput, input_name);
            return -1;
        }
        if (put(out, bytes) != 0) {
            report_stdout_failed(err);
            return -1;
        }
        return 0;
    }
    const int result = write_whole_file(name, bytes, input);
    if (result == kFileOk) {
        return 0;
    }
    if (result == kFileIsGuarded) {
        report_own_input(err, name, input_name);
    } else {
        report_file(err, name, compose(kCannotWrite, {file_reason(result)}));
    }
    return -1;
}

std::string problem_text(const DescriptionProblem& problem) {
    if (problem.issue < 0 || problem.issue >= kIssueCount) {
        return std::string();
    }
    return compose(kIssueTexts[problem.issue],
                   {printable(problem.args[0], kEchoLimit), printable(problem.args[1], kEchoLimit),
                    printable(problem.args[2], kEchoLimit)});
}

void report_problems(std::FILE* err, const char* name,
                     const std::vector<DescriptionProblem>& problems) {
    for (const DescriptionProblem& p : problems) {
        std::string where = printable(name);
        if (p.line > 0) {
            where += ':';
            where += std::to_string(p.line);
        }
        report(err, where + ": " + problem_text(p));
    }
}

void report(std::FILE* err, std::string_view text) {
    std::string line = kMenuProgram;
    line += ": ";
    line += text;
    line += '\n';
    (void)put(err, line);
}

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        const auto b0 = static_cast<unsigned char>(text[at]);
        std::size_t n = 0;
        if (b0 >= 0x20 && b0 < 0x7F) {
            n = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xF4) {
            // A whole, shortest, in-range sequence that is no C1 control.
            n = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
            std::uint32_t cp = b0 & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
            bool ok = at + n <= text.size();
            for (std::size_t k = 1; ok && k < n; ++k) {
                const auto b = static_cast<unsigned char>(text[at + k]);
                ok = (b & 0xC0) == 0x80;
                cp = (cp << 6) | (b & 0x3Fu);
            }
            const std::uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
            ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                 !(cp >= 0x80 && cp <= 0x9F);
            if (!ok) {
                n = 0;
            }
        }
        if (n == 0) {
            put_escape(out, b0);
            ++at;
            continue;
        }
        out.append(text.substr(at, n));
        at += n;
    }
    return out;
}

std::string compose(const char* format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next != args.end()) {
                out += *next++;
            }
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int run_menu_tool(int argc, char** argv, std::FILE* out, std::FILE* err) {
#ifndef _WIN32
    // A file size limit then fails the write instead of ending the process,
    // so that the temporary file can still be removed.
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<const char*> operands;
    const char* output = nullptr;
    ViewOptions view;
    opterr = 0;  // the messages are ours, the same on every system
    optind = 0;  // a fresh start, also for a second run in one process
    for (;;) {
        const int element = optind == 0 ? 1 : optind;
        const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (c == -1) {
            break;
        }
        switch (c) {
        case 1:
            operands.push_back(optarg);
            break;
        case 'o':
            if (output != nullptr) {
                return usage_error(err, kOutputTwice);
            }
            if (*optarg == '\0') {
                return usage_error(err, kOutputEmpty);
            }
            output = optarg;
            break;
        case 'h':
            return print_text(out, err, usage_text());
        case 'V':
            return print_text(out, err, kMenuVersion);
        default:
            if (take_view_option(c, optarg, view)) {
                break;
            }
            return usage_error(err, option_error(c, element < argc ? argv[element] : ""));
        }
    }
    for (int k = optind; k < argc; ++k) {
        operands.push_back(argv[k]);
    }
    if (operands.empty()) {
        return usage_error(err, kMissingCommand);
    }
    const MenuCommand* command = nullptr;
    for (const MenuCommand& c : kMenuCommands) {
        if (std::strcmp(c.name, operands[0]) == 0) {
            command = &c;
        }
    }
    if (command == nullptr) {
        return usage_error(err, compose(kUnknownCommand, {printable(operands[0], kEchoLimit)}));
    }
    if (output != nullptr && command->output == kOutputNone) {
        return usage_error(err, compose(kOutputNotTaken, {command->name}));
    }
    if (output == nullptr && command->output == kOutputRequired) {
        return usage_error(err, compose(kOutputMissing, {command->name}));
    }
    for (const ViewOptionName& o : kViewOptionNames) {
        if ((view.given & o.bit) != 0 && (command->takes & o.bit) == 0) {
            return usage_error(err, compose(kOptionNotTaken, {command->name, o.name}));
        }
    }
    if (operands.size() < 2) {
        return usage_error(err, kMissingOperand);
    }
    if (operands.size() > 2 && (command->takes & kTakesFiles) == 0) {
        return usage_error(err, compose(kExtraOperand, {printable(operands[2], kEchoLimit)}));
    }
    const MenuInvocation invocation{command->name,
                                    output,
                                    operands[1],
                                    out,
                                    err,
                                    std::span<const char* const>(operands).subspan(1),
                                    &view};
    return command->run(invocation);
}

}  // namespace kestro
