#include "cli/kestro-menu/driver.h"

#include <getopt.h>

#ifndef _WIN32
#include <csignal>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cli/kestro-menu/messages.h"
#include "platform/console.h"
#include "views/check.h"
#include "views/graph.h"

namespace kestro {

namespace {

// The longest piece of a description that a message repeats.
constexpr std::size_t kEchoLimit = 64;

int run_dump(const MenuInvocation& invocation);
int run_build(const MenuInvocation& invocation);
int run_check(const MenuInvocation& invocation);
int run_graph(const MenuInvocation& invocation);

// The subcommands, in the order the usage text lists them. Another one is a
// row here and a function that takes the invocation and returns the exit
// status; its synopsis and summary go to cli/menu_messages.h, and both
// manual pages need an entry for it (tests/packaging checks).
constexpr MenuCommand kMenuCommands[] = {
    {"dump", kDumpSynopsis, kDumpSummary, kOutputOptional, run_dump},
    {"build", kBuildSynopsis, kBuildSummary, kOutputRequired, run_build},
    {"check", kCheckSynopsis, kCheckSummary, kOutputNone, run_check},
    {"graph", kGraphSynopsis, kGraphSummary, kOutputOptional, run_graph},
};

// check's own exit status for a file it cannot look at: 1 means findings.
constexpr int kCheckExitCannot = 2;

// Options of every subcommand; each checks the ones it takes. A leading '-'
// returns the operands in their places (so options and operands mix in any
// order whatever POSIXLY_CORRECT says), ':' tells a missing argument from an
// unknown option.
constexpr char kShortOptions[] = "-:o:hV";
const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"numeric", no_argument, nullptr, 'n'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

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

// Writes the whole text and makes sure it left the process. A console is
// given the text as characters, so that it shows whatever its code page.
int put(std::FILE* stream, std::string_view text) {
    if (writes_to_console(stream)) {
        return std::fflush(stream) == 0 && write_console_text(stream, text) == 0 ? 0 : -1;
    }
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
    case kFileNameTooLong:
        return kReasonNameTooLong;
    case kFileReadFailed:
        return kReasonReadFailed;
    default:
        return kReasonWriteFailed;
    }
}

// An operand "-" is standard input and "-o -" standard output, as with other
// tools; a file of that name is reached as "./-".
bool is_standard_stream(const char* name) {
    return name != nullptr && std::strcmp(name, "-") == 0;
}

// The -o file, or null for standard output.
const char* output_file(const char* name) {
    return is_standard_stream(name) ? nullptr : name;
}

// An input as messages name it.
std::string shown_input(const char* name) {
    return is_standard_stream(name) ? std::string(kStandardInput) : printable(name);
}

// Names a file of the command line; "-" here is always the input, as the
// output "-" is standard output and has messages of its own.
// The reasons of a failed write that name what they are about.
std::string write_reason(int result, const std::string& about) {
    switch (result) {
    case kFileLinkTargetMissing:
        return compose(kReasonLinkTargetMissing, {printable(about)});
    case kFileDirectoryDenied:
        return compose(kReasonDirectoryDenied, {printable(about)});
    default:
        return file_reason(result);
    }
}

void report_file(std::FILE* err, const char* name, const std::string& text) {
    report(err, shown_input(name) + ": " + text);
}

// Reads a file or standard input whole, or says why not.
int read_input(const char* name, std::size_t limit, std::FILE* err, std::string& bytes,
               FileIdentity& identity) {
    const int result = is_standard_stream(name)
                           ? read_standard_input(limit, bytes, identity)
                           : read_whole_file(name, limit, bytes, identity);
    if (result == kFileOk) {
        return 0;
    }
    const std::string why = result == kFileTooLarge
                                ? compose(kReasonTooLarge, {std::to_string(limit)})
                                : std::string(file_reason(result));
    report_file(err, name, compose(kCannotRead, {why}));
    return -1;
}

void report_own_input(std::FILE* err, const char* output, const char* input) {
    const std::string why = is_standard_stream(input)
                                ? std::string(kOutputIsStandardInput)
                                : compose(kOutputIsInput, {printable(input)});
    report(err, printable(output) + ": " + why);
}

// What dump writes begins so (after a byte order mark that an editor may
// have added): a text that does is a description, never a data file.
bool begins_as_description(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view header = kDescriptionHeader;
    const std::string_view first_line = header.substr(0, header.find('\n') + 1);
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    return bytes.substr(0, first_line.size()) == first_line;
}

// dump and graph write text. An existing file that holds a NUL byte is no
// text, and most likely the data file named in the place of the input.
int refuse_data_file_as_output(const MenuInvocation& invocation) {
    const char* file = output_file(invocation.output);
    if (file != nullptr && file_holds_nul(file)) {
        report_file(invocation.err, file, kOutputHoldsNul);
        return -1;
    }
    return 0;
}

// Said before the input is looked at, so that a mistaken command line gets
// its one clear message and not those about the input. (The write checks
// again, at the moment it writes.)
int refuse_own_input(const MenuInvocation& invocation, const FileIdentity& input) {
    const char* file = output_file(invocation.output);
    if (file != nullptr && names_file(file, input)) {
        report_own_input(invocation.err, file, invocation.input);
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
    if (refuse_own_input(invocation, identity) != 0 ||
        refuse_data_file_as_output(invocation) != 0) {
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

std::string dump_by_name(Cp932& cp, const MenuFile& file) {
    return dump_description(cp, file, SubMenuStyle::kByName);
}

std::string dump_by_number(Cp932& cp, const MenuFile& file) {
    return dump_description(cp, file, SubMenuStyle::kByNumber);
}

int run_dump(const MenuInvocation& invocation) {
    return write_text_of_data(invocation, invocation.numeric ? dump_by_number : dump_by_name);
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

int run_check(const MenuInvocation& invocation) {
    MenuFile file;
    FileIdentity identity;
    Cp932 cp;
    if (read_menu_data(invocation.input, invocation.err, file, identity) != 0 ||
        !have_cp932(cp, invocation.err)) {
        return kCheckExitCannot;
    }
    const std::vector<Finding> findings = check_menu_file(cp, file);
    // The file stands in each line as it was named, as a compiler's does.
    const std::string lines = format_findings(
        findings, is_standard_stream(invocation.input) ? kStandardInput : invocation.input);
    if (write_menu_output(nullptr, lines, identity, invocation.input, invocation.out,
                          invocation.err) != 0) {
        return kCheckExitCannot;
    }
    return findings_fail(findings) ? kMenuExitFailed : kMenuExitOk;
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
    if (begins_as_description(bytes)) {
        report_file(err, name, kInputIsDescription);
        return -1;
    }
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return 0;
}

int write_menu_output(const char* name, std::string_view bytes, const FileIdentity& input,
                      const char* input_name, std::FILE* out, std::FILE* err) {
    name = output_file(name);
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
    std::string about;
    const int result = write_whole_file(name, bytes, input, &about);
    if (result == kFileOk) {
        return 0;
    }
    if (result == kFileIsGuarded) {
        report_own_input(err, name, input_name);
    } else {
        report_file(err, name, compose(kCannotWrite, {write_reason(result, about)}));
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
        std::string where = shown_input(name);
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
    bool numeric = false;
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
        case 'n':
            numeric = true;
            break;
        case 'h':
            return print_text(out, err, usage_text());
        case 'V':
            return print_text(out, err, kMenuVersion);
        default:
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
    if (numeric && command->run != run_dump) {
        return usage_error(err, compose(kNumericNotTaken, {command->name}));
    }
    if (output == nullptr && command->output == kOutputRequired) {
        return usage_error(err, compose(kOutputMissing, {command->name}));
    }
    if (operands.size() < 2) {
        return usage_error(err, kMissingOperand);
    }
    if (operands.size() > 2) {
        return usage_error(err, compose(kExtraOperand, {printable(operands[2], kEchoLimit)}));
    }
    const MenuInvocation invocation{command->name, output, operands[1], out, err, numeric};
    return command->run(invocation);
}

}  // namespace kestro
