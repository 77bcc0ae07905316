#include "cli/kestro-menu/driver.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "cli/options.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "platform/cp932.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/output_guard.h"
#include "platform/text_stream.h"
#include "platform/unicode.h"
#include "views/check.h"
#include "views/data_text.h"
#include "views/graph.h"
#include "views/list.h"

namespace kestro::kestro_menu {

namespace {

// No limit: a file name as the data names it.
constexpr std::size_t kWhole = std::string::npos;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // bad input, a file that cannot be read or written
constexpr int kExitUsage = 2;   // a usage error: its message, then kTryHelp

// check's own exit status for a file it cannot look at: 1 means findings.
constexpr int kCheckExitCannot = 2;

// What a subcommand was given and where it writes.
// The options of the views (list and check), each as given; the command
// reads those it takes.
struct ViewOptions {
    bool tree = false;
    bool header = false;
    const char* separator = nullptr;  // null where not given
    const char* indent = nullptr;
    const char* format = nullptr;
    std::vector<const char*> ignore;  // each --ignore's list, in order
};

// What a subcommand was given and where it writes.
struct Invocation {
    const char* command;
    const char* output;  // the -o file, or null
    const char* input;   // the first operand
    std::span<char* const> inputs;  // every operand; one but for kTakesFiles
    TextStream& out;
    TextStream& err;
    bool numeric;  // dump --numeric: every sub-menu by its number
    const ViewOptions& view;
    const Catalog& texts;  // the user's language
};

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

// Whether a subcommand takes -o.
enum class Output {
    kNone,
    kOptional,
    kRequired,
};

// One line of the command table. The driver checks -o, the other options
// and the operands against it before `run` is called, and `run` returns the
// exit status.
struct Command {
    const char* name;
    const char* synopsis;  // the usage line after "kestro-menu "
    const char* summary;   // its line among the commands of the usage text
    Output output;
    int takes;  // the kTakes bits
    int (*run)(const Invocation& invocation);
};

int run_dump(const Invocation& invocation);
int run_build(const Invocation& invocation);
int run_list(const Invocation& invocation);
int run_check(const Invocation& invocation);
int run_graph(const Invocation& invocation);

// The subcommands, in the order the usage text lists them. Another one is a
// row here and a function that takes the invocation and returns the exit
// status; its synopsis and summary go to cli/kestro-menu/messages.h (the
// summary marked for translation, po/README), and both manual pages need an
// entry for it (tests/packaging checks).
constexpr Command kCommands[] = {
    {"dump", kDumpSynopsis, kDumpSummary, Output::kOptional, kTakesNumeric, run_dump},
    {"build", kBuildSynopsis, kBuildSummary, Output::kRequired, 0, run_build},
    {"list", kListSynopsis, kListSummary, Output::kNone,
     kTakesFiles | kTakesTree | kTakesHeader | kTakesSeparator | kTakesIndent | kTakesFormat,
     run_list},
    {"check", kCheckSynopsis, kCheckSummary, Output::kNone,
     kTakesFiles | kTakesFormat | kTakesIgnore, run_check},
    {"graph", kGraphSynopsis, kGraphSummary, Output::kOptional, 0, run_graph},
};

// Options of every subcommand; each checks the ones it takes.
constexpr char kShortOptions[] = "o:hV";
// The options without a letter have these codes.
constexpr int kOptionTree = 0x100;
constexpr int kOptionHeader = 0x101;
constexpr int kOptionSeparator = 0x102;
constexpr int kOptionIndent = 0x103;
constexpr int kOptionFormat = 0x104;
constexpr int kOptionIgnore = 0x105;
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
};

// The options other than -o by their kTakes bits, for the messages.
struct TakenOption {
    int bit;
    const char* name;
};
constexpr TakenOption kTakenOptions[] = {
    {kTakesNumeric, "--numeric"}, {kTakesTree, "--tree"},     {kTakesHeader, "--header"},
    {kTakesSeparator, "--separator"}, {kTakesIndent, "--indent"}, {kTakesFormat, "--format"},
    {kTakesIgnore, "--ignore"},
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

// Writes the whole text to standard output and hands it to the system; a
// write that fails is reported by its reason.
int write_standard_output(TextStream& out, TextStream& err, const Catalog& texts,
                          std::string_view text) {
    stream_write(out, text.data(), text.size());
    if (stream_flush(out) != 0) {
        report_file(err, texts, texts.text(kStandardOutput), out.result, FileUse::kWrite);
        return -1;
    }
    return 0;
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

// An operand "-" is standard input and "-o -" standard output, as with other
// tools; a file of that name is reached as "./-".
bool is_standard_stream(const char* name) {
    return name != nullptr && std::strcmp(name, "-") == 0;
}

// The -o file, or null for standard output.
const char* output_file(const char* name) {
    return is_standard_stream(name) ? nullptr : name;
}

// Reads a file, or standard input for "-", whole.
FileResult read_named(const char* name, std::size_t limit, std::string& bytes,
                      FileIdentity& identity) {
    return is_standard_stream(name) ? read_standard_input(limit, bytes, identity)
                                    : read_whole_file(name, limit, bytes, identity);
}

// Reads a file or standard input whole, or says why not.
int read_input(const Invocation& invocation, const char* name, std::size_t limit,
               std::string& bytes, FileIdentity& identity) {
    const FileResult result = read_named(name, limit, bytes, identity);
    if (result != FileResult::kOk) {
        report_file(invocation.err, invocation.texts, name, result, FileUse::kRead, limit);
        return -1;
    }
    return 0;
}

// What dump writes begins so: a text that does is a description, never a
// data file. An editor may have added a byte order mark, ended the line in
// CR LF, or saved the text as UTF-16 (with its mark; the line is ASCII, so
// each of its characters is one unit).
bool begins_as_description(std::string_view bytes) {
    const std::string_view header = kDescriptionHeader;
    const std::string_view line = header.substr(0, header.find('\n'));
    const auto begins_with_line = [line](std::string_view text) {
        if (text.substr(0, line.size()) != line) {
            return false;
        }
        text.remove_prefix(line.size());
        return text.substr(0, 1) == "\n" || text.substr(0, 2) == "\r\n";
    };
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return begins_with_line(bytes.substr(kUtf8Mark.size()));
    }
    for (const bool big_endian : {false, true}) {
        if (bytes.substr(0, 2) != (big_endian ? "\xFE\xFF" : "\xFF\xFE")) {
            continue;
        }
        std::string ascii;
        for (std::size_t at = 2; at + 1 < bytes.size() && ascii.size() < line.size() + 2; at += 2) {
            const char high = bytes[big_endian ? at : at + 1];
            const char low = bytes[big_endian ? at + 1 : at];
            if (high != '\0' || (low & 0x80) != 0) {
                break;
            }
            ascii += low;
        }
        return begins_with_line(ascii);
    }
    return begins_with_line(bytes);
}

// Reads the data file `name` whole, up to kMenuFileLimit bytes, into `file`.
int read_menu_data(const Invocation& invocation, const char* name, MenuFile& file,
                   FileIdentity& identity) {
    std::string bytes;
    if (read_input(invocation, name, kMenuFileLimit, bytes, identity) != 0) {
        return -1;
    }
    if (begins_as_description(bytes)) {
        report(invocation.err,
               shown_name(invocation.texts, name) + ": " + invocation.texts.text(kInputIsDescription));
        return -1;
    }
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return 0;
}

// Writes `bytes` to the output file, replacing it whole (platform/files.h),
// or to standard output when name is null. Refuses a file that is `input`.
int write_menu_output(const Invocation& invocation, const char* name, std::string_view bytes,
                      const FileIdentity& input) {
    name = output_file(name);
    if (name == nullptr) {
        // The shell opened it: "kestro-menu dump M.DAT >> M.DAT" would add
        // the text to the data file itself. A disk file whose identity the
        // system cannot read whole is refused where it may be the input.
        if (OutputGuard(input).refuses_stream(invocation.out.file)) {
            report_file(invocation.err, invocation.texts, invocation.texts.text(kStandardOutput),
                        FileResult::kIsGuarded, FileUse::kWrite, 0, invocation.input);
            return -1;
        }
        return write_standard_output(invocation.out, invocation.err, invocation.texts, bytes);
    }
    std::string about;
    const FileResult result = write_whole_file(name, bytes, OutputGuard(input), &about);
    if (result != FileResult::kOk) {
        report_file(invocation.err, invocation.texts, name, result, FileUse::kWrite, 0,
                    invocation.input, about);
        return -1;
    }
    return 0;
}

// Said before the input is looked at, so that a mistaken command line gets
// its one clear message and not those about the input. (The write checks
// again, at the moment it writes.)
int refuse_own_input(const Invocation& invocation, const FileIdentity& input) {
    const char* file = output_file(invocation.output);
    if (file != nullptr && OutputGuard(input).refuses(identity_of_name(file))) {
        report_file(invocation.err, invocation.texts, file, FileResult::kIsGuarded,
                    FileUse::kWrite, 0, invocation.input);
        return -1;
    }
    return 0;
}

// dump and graph write text. An existing file that holds a NUL byte is no
// text, and most likely the data file named in the place of the input.
int refuse_data_file_as_output(const Invocation& invocation) {
    const char* file = output_file(invocation.output);
    if (file != nullptr && file_holds_nul(file)) {
        report(invocation.err, printable(file) + ": " + invocation.texts.text(kOutputHoldsNul));
        return -1;
    }
    return 0;
}

// The conversion the names need; without it every name outside ASCII would
// read as bytes that are no text.
bool have_cp932(const Cp932& cp, const Invocation& invocation) {
    if (!cp.ready()) {
        report(invocation.err, invocation.texts.text(kNoCp932));
        return false;
    }
    return true;
}

// dump and graph: the data file turned into text, written to standard
// output or to the -o file.
int write_text_of_data(const Invocation& invocation,
                       std::string (*text_of)(Cp932& cp, const MenuFile& file,
                                              const Catalog& texts)) {
    MenuFile file;
    FileIdentity identity;
    if (read_menu_data(invocation, invocation.input, file, identity) != 0) {
        return kExitFailed;
    }
    if (refuse_own_input(invocation, identity) != 0 ||
        refuse_data_file_as_output(invocation) != 0) {
        return kExitFailed;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation)) {
        return kExitFailed;
    }
    return write_menu_output(invocation, invocation.output, text_of(cp, file, invocation.texts),
                             identity) == 0
               ? kExitOk
               : kExitFailed;
}

// The description is the same bytes in every language.
std::string dump_by_name(Cp932& cp, const MenuFile& file, const Catalog&) {
    return dump_description(cp, file, SubMenuStyle::kByName);
}

std::string dump_by_number(Cp932& cp, const MenuFile& file, const Catalog&) {
    return dump_description(cp, file, SubMenuStyle::kByNumber);
}

int run_dump(const Invocation& invocation) {
    return write_text_of_data(invocation, invocation.numeric ? dump_by_number : dump_by_name);
}

int run_build(const Invocation& invocation) {
    std::string text;
    FileIdentity identity;
    if (read_input(invocation, invocation.input, kDescriptionLimit, text, identity) != 0) {
        return kExitFailed;
    }
    if (refuse_own_input(invocation, identity) != 0) {
        return kExitFailed;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation)) {
        return kExitFailed;
    }
    MenuFile file;
    std::vector<DescriptionProblem> problems;
    const int parsed = parse_description(cp, text, file, problems);
    report_problems(invocation.err, invocation.texts, invocation.input, problems);
    if (parsed != 0) {
        return kExitFailed;
    }
    return write_menu_output(invocation, invocation.output, encode_menu_file(file), identity) == 0
               ? kExitOk
               : kExitFailed;
}

// Refuses a run whose standard output is one of its input files, as in
// "kestro-menu list M.DAT >> M.DAT", before anything is written.
int refuse_output_inputs(const Invocation& invocation) {
    const FileIdentity out = identity_of_stream(invocation.out.file);
    for (const char* name : invocation.inputs) {
        if (!is_standard_stream(name) &&
            OutputGuard(out, Tolerance::kPartialIdentity).refuses(identity_of_path(name))) {
            report_file(invocation.err, invocation.texts, invocation.texts.text(kStandardOutput),
                        FileResult::kIsGuarded, FileUse::kWrite, 0, name);
            return -1;
        }
    }
    return 0;
}

// The format that --format names, of those a view writes; text where it is
// not given. A name that is none of them is a usage error, written here.
int view_format(const Invocation& invocation, bool csv_too, ListFormat& format) {
    const char* name = invocation.view.format;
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
    const Catalog& texts = invocation.texts;
    (void)usage_error(invocation.err, texts,
                      compose(texts.text(kBadFormat),
                              {invocation.command,
                               texts.text(csv_too ? kListFormats : kCheckFormats),
                               printable(name, kEchoLimit)}));
    return -1;
}

// The kinds that --ignore names, each list split at its commas. A name that
// is no kind is a usage error, written here with the names of all.
int ignored_kinds(const Invocation& invocation, std::vector<std::string_view>& kinds) {
    const std::span<const CheckKind> known = check_kinds();
    for (const char* list : invocation.view.ignore) {
        std::string_view rest = list;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view kind = rest.substr(0, comma);
            if (std::none_of(known.begin(), known.end(),
                             [&](const CheckKind& k) { return kind == k.name; })) {
                std::string names;
                for (const CheckKind& k : known) {
                    names += names.empty() ? "" : ", ";
                    names += k.name;
                }
                const Catalog& texts = invocation.texts;
                (void)usage_error(invocation.err, texts,
                                  compose(texts.text(kUnknownKind),
                                          {printable(kind, kEchoLimit), names}));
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

// A file as the findings and the listings name it: byte for byte as given,
// or "standard input" for "-" in the user's language; in data (JSON, CSV),
// which a program reads, "-" as given, the same in every language.
std::string named_in_data(const Invocation& invocation, const char* name, bool as_data) {
    return is_standard_stream(name) && !as_data
               ? std::string(invocation.texts.text(kStandardInput))
               : std::string(name);
}

// check: the findings of each file in turn; the status is the worst of the
// files'.
int run_check(const Invocation& invocation) {
    ListFormat format = ListFormat::kText;
    std::vector<std::string_view> ignored;
    if (view_format(invocation, false, format) != 0 || ignored_kinds(invocation, ignored) != 0) {
        return kExitUsage;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation) || refuse_output_inputs(invocation) != 0) {
        return kCheckExitCannot;
    }
    int status = kExitOk;
    for (const char* name : invocation.inputs) {
        MenuFile file;
        FileIdentity identity;
        if (read_menu_data(invocation, name, file, identity) != 0) {
            status = kCheckExitCannot;
            continue;
        }
        std::vector<Finding> findings = check_menu_file(cp, file, invocation.texts);
        std::erase_if(findings, [&](const Finding& f) {
            return std::find(ignored.begin(), ignored.end(), f.name) != ignored.end();
        });
        // The file stands in each line as it was named, as a compiler's
        // does; JSON takes it as text.
        const std::string shown = named_in_data(invocation, name, format == ListFormat::kJson);
        const std::string lines =
            format == ListFormat::kJson
                ? format_findings_json(findings, printable(shown, kWhole))
                : format_findings(findings, shown, invocation.texts);
        if (write_menu_output(invocation, nullptr, lines, identity) != 0) {
            return kCheckExitCannot;
        }
        if (findings_fail(findings)) {
            status = std::max(status, kExitFailed);
        }
    }
    return status;
}

// list: the options that shape the text format, checked against the
// format. Writes the usage error and returns -1 for one that does not fit.
int list_options(const Invocation& invocation, ListOptions& options) {
    const ViewOptions& view = invocation.view;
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
    const Catalog& texts = invocation.texts;
    for (const auto& option : shaping) {
        if (option.text == nullptr) {
            continue;
        }
        if (!option.takes) {
            (void)usage_error(invocation.err, texts,
                              compose(texts.text(kNotForFormat), {option.name, view.format}));
            return -1;
        }
        if (!is_utf8(option.text)) {
            (void)usage_error(invocation.err, texts,
                              compose(texts.text(kOptionNotUtf8), {option.name}));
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
int run_list(const Invocation& invocation) {
    ListOptions options;
    if (list_options(invocation, options) != 0) {
        return kExitUsage;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation) || refuse_output_inputs(invocation) != 0) {
        return kExitFailed;
    }
    TextStream& out = invocation.out;
    const FileIdentity out_identity = identity_of_stream(out.file);
    MenuLister lister(cp, options, out);
    lister.begin();
    int status = kExitOk;
    for (const char* name : invocation.inputs) {
        std::string bytes;
        FileIdentity identity;
        const FileResult result = read_named(name, kMenuFileLimit, bytes, identity);
        if (result != FileResult::kOk) {
            // What was listed before comes out before the message.
            (void)stream_flush(out);
            report_file(invocation.err, invocation.texts, name, result, FileUse::kRead,
                        kMenuFileLimit);
            status = kExitFailed;
            continue;
        }
        if (OutputGuard(identity, Tolerance::kPartialIdentity).refuses(out_identity)) {
            (void)stream_flush(out);
            report_file(invocation.err, invocation.texts, invocation.texts.text(kStandardOutput),
                        FileResult::kIsGuarded, FileUse::kWrite, 0, name);
            return kExitFailed;
        }
        if (begins_as_description(bytes)) {
            (void)stream_flush(out);
            report(invocation.err, shown_name(invocation.texts, name) + ": " +
                                       invocation.texts.text(kInputIsDescription));
            status = kExitFailed;
            continue;
        }
        const bool as_data = options.format != ListFormat::kText;
        lister.list(printable(named_in_data(invocation, name, as_data), kWhole),
                    reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (out.result != FileResult::kOk) {
            break;
        }
    }
    if (stream_flush(out) != 0) {
        report_file(invocation.err, invocation.texts, invocation.texts.text(kStandardOutput),
                    out.result, FileUse::kWrite);
        return kExitFailed;
    }
    return status;
}

int run_graph(const Invocation& invocation) {
    return write_text_of_data(invocation, menu_graph);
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
    const OptionTexts scanner_texts = option_texts(texts);
    OptionScanner scanner(err, scanner_texts);
    const char* output = nullptr;
    bool numeric = false;
    ViewOptions view;
    int given = 0;  // the kTakes bits of the options given
    for (;;) {
        const int c = scanner.next_option(argc, argv, kShortOptions, kLongOptions);
        if (c == -1) {
            break;
        }
        switch (c) {
        case 'o':
            if (output != nullptr) {
                return usage_error(err, texts, texts.text(kOutputTwice));
            }
            if (*scanner.option_argument == '\0') {
                return usage_error(err, texts, texts.text(kOutputEmpty));
            }
            output = scanner.option_argument;
            break;
        case 'n':
            numeric = true;
            given |= kTakesNumeric;
            break;
        case 'h':
            return print_text(out, err, texts, usage_text(texts));
        case 'V':
            return print_text(out, err, texts, version_text(texts));
        default:
            if (const int bit = take_view_option(c, scanner.option_argument, view); bit != 0) {
                given |= bit;
                break;
            }
            // The scanner has said what is wrong.
            return usage_error(err, texts);
        }
    }
    // The options now stand in front: the operands are the rest, in order.
    char** const operands = argv + scanner.option_index;
    const int operand_count = argc - scanner.option_index;
    if (operand_count == 0) {
        return usage_error(err, texts, texts.text(kMissingCommand));
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (std::strcmp(c.name, operands[0]) == 0) {
            command = &c;
        }
    }
    if (command == nullptr) {
        return usage_error(err, texts,
                           compose(texts.text(kUnknownCommand),
                                   {printable(operands[0], kEchoLimit)}));
    }
    if (output != nullptr && command->output == Output::kNone) {
        return usage_error(err, texts, compose(texts.text(kOutputNotTaken), {command->name}));
    }
    for (const TakenOption& o : kTakenOptions) {
        if ((given & o.bit) != 0 && (command->takes & o.bit) == 0) {
            return usage_error(err, texts,
                               compose(texts.text(kOptionNotTaken), {command->name, o.name}));
        }
    }
    if (output == nullptr && command->output == Output::kRequired) {
        return usage_error(err, texts, compose(texts.text(kOutputMissing), {command->name}));
    }
    if (operand_count < 2) {
        return usage_error(err, texts, texts.text(kMissingOperand));
    }
    if (operand_count > 2 && (command->takes & kTakesFiles) == 0) {
        return usage_error(err, texts,
                           compose(texts.text(kExtraOperand),
                                   {printable(operands[2], kEchoLimit)}));
    }
    const Invocation invocation{command->name,
                                output,
                                operands[1],
                                std::span<char* const>(operands + 1,
                                                       static_cast<std::size_t>(operand_count - 1)),
                                out,
                                err,
                                numeric,
                                view,
                                texts};
    return command->run(invocation);
}

}  // namespace kestro::kestro_menu
