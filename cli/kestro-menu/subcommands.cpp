#include "cli/kestro-menu/subcommands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kestro-menu/inputs.h"
#include "cli/kestro-menu/io.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "platform/cp932.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/text_stream.h"
#include "platform/unicode.h"
#include "views/baseline.h"
#include "views/check.h"
#include "views/data_text.h"
#include "views/diff.h"
#include "views/graph.h"
#include "views/info.h"
#include "views/list.h"
#include "views/sha256.h"

namespace kestro::kestro_menu {

namespace {

// dump and graph: the data file turned into text, written to standard
// output or to the -o file.
int write_text_of_data(const Invocation& invocation,
                       std::string (*text_of)(Cp932& cp, const MenuFile& file,
                                              const Catalog& texts)) {
    MenuFile file;
    FileIdentity identity;
    if (read_data_to_write(invocation, file, identity) != 0) {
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

// The graph as graph writes it, without links to a page.
std::string graph_text(Cp932& cp, const MenuFile& file, const Catalog& texts) {
    return menu_graph(cp, file, texts);
}

}  // namespace

int run_dump(const Invocation& invocation) {
    return write_text_of_data(invocation, invocation.numeric ? dump_by_number : dump_by_name);
}

int run_graph(const Invocation& invocation) {
    return write_text_of_data(invocation, graph_text);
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

namespace {

// The format that --format names, of those a view writes; text where it is
// not given. A name that is none of them is a usage error: its message is
// written here.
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
    report(invocation.err, compose(texts.text(kBadFormat),
                                   {invocation.command,
                                    texts.text(csv_too ? kListFormats : kCheckFormats),
                                    printable(name, kEchoLimit)}));
    return -1;
}

// The kinds that --ignore names, each list split at its commas. A name that
// is no kind is a usage error: its message, written here, names them all.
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
                report(invocation.err, compose(texts.text(kUnknownKind),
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

// list: the options that shape the text format, checked against the
// format. Writes the message of a usage error and returns -1 for one that
// does not fit.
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
            report(invocation.err, compose(texts.text(kNotForFormat), {option.name, view.format}));
            return -1;
        }
        if (!is_utf8(option.text)) {
            report(invocation.err, compose(texts.text(kOptionNotUtf8), {option.name}));
            return -1;
        }
    }
    options.tree = view.tree;
    options.header = view.header;
    options.separator = view.separator != nullptr ? view.separator : "\t";
    options.indent = view.indent != nullptr ? view.indent : "\t";
    // A walk or a list may give any number of files: each is named, as
    // grep -r names them.
    options.file_headers = invocation.inputs.size() > 1 || view.recursive ||
                           view.files_from != nullptr;
    return 0;
}

}  // namespace

namespace {

// The largest baseline read: some hundred bytes a finding, for many
// thousands of hosts.
constexpr std::size_t kBaselineLimit = 256 * 1024 * 1024;

// Reads the --baseline file, an earlier check --format=json, where one is
// given. Says why not and returns -1 for a file that cannot be read or is
// no such output.
int read_baseline(const Invocation& invocation, Baseline& baseline) {
    const char* name = invocation.view.baseline;
    if (name == nullptr) {
        return 0;
    }
    std::string text;
    FileIdentity identity;
    if (read_input(invocation, name, kBaselineLimit, text, identity) != 0) {
        return -1;
    }
    if (const std::size_t bad = baseline.read(text); bad != 0) {
        report(invocation.err, shown_name(invocation.texts, name) + ":" + std::to_string(bad) +
                                   ": " + invocation.texts.text(kNoFindingLine));
        return -1;
    }
    return 0;
}

}  // namespace

// check: the findings of each file in turn; the status is the worst of the
// files'. Those of --baseline and --ignore are left out of both.
int run_check(const Invocation& invocation) {
    ListFormat format = ListFormat::kText;
    std::vector<std::string_view> ignored;
    if (view_format(invocation, false, format) != 0 || ignored_kinds(invocation, ignored) != 0) {
        return kRunUsage;
    }
    Cp932 cp;
    Baseline baseline;
    if (refuse_output_inputs(invocation) != 0 || !have_cp932(cp, invocation) ||
        read_baseline(invocation, baseline) != 0) {
        return kCheckExitCannot;
    }
    int status = kExitOk;
    bool written = true;
    const InputsRead inputs = for_each_input(invocation, [&](const char* name, Reading reading) {
        MenuFile file;
        FileIdentity identity;
        if (read_menu_data(invocation, name, file, identity, reading) != 0) {
            status = kCheckExitCannot;
            return true;
        }
        std::vector<Finding> findings = check_menu_file(cp, file, invocation.texts);
        // The baseline keys a file as the data name it.
        const std::string key_file = named_in_data(invocation, name, true);
        std::erase_if(findings, [&](const Finding& f) {
            return std::find(ignored.begin(), ignored.end(), f.name) != ignored.end() ||
                   baseline.take(finding_key(key_file, f.name, f.menu, f.jump));
        });
        // The file stands in each line as it was named, as a compiler's
        // does; JSON takes it as text.
        const bool json = format == ListFormat::kJson;
        const std::string shown = named_in_data(invocation, name, json);
        const std::string lines =
            invocation.view.count
                ? format_counts(findings, shown, json, invocation.texts.text(kCountLine))
            : json ? format_findings_json(cp, findings, shown)
                   : format_findings(findings, shown, invocation.texts);
        if (write_menu_output(invocation, nullptr, lines, identity, name) != 0) {
            written = false;
            return false;
        }
        if (findings_fail(findings)) {
            status = std::max(status, kExitFailed);
        }
        return true;
    });
    if (inputs == InputsRead::kMisused) {
        return kRunUsage;
    }
    return !written || inputs != InputsRead::kAll ? kCheckExitCannot : status;
}

namespace {

// What list and info make of each of their files.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    // Where every byte of the next file goes as it is read, or null.
    virtual PieceSink* every_byte() { return nullptr; }
    // Writes the file's record: `shown` its name, `bytes` its first bytes.
    virtual void write(const std::string& shown, const std::string& bytes) = 0;
};

// list and info: each input's first `keep` bytes read beside standard
// output and written by `writer`, in turn. A file that cannot be read is
// named in its message and the others still go on; the status is then 1.
// A file that is standard output stops the run.
int write_each_file(const Invocation& invocation, bool as_data, std::size_t keep,
                    FileWriter& writer) {
    TextStream& out = invocation.out;
    const FileIdentity out_identity = identity_of_stream(out.file);
    int status = kExitOk;
    bool refused = false;
    const InputsRead inputs = for_each_input(invocation, [&](const char* name, Reading reading) {
        std::string bytes;
        const Listed read = read_listed(invocation, name, reading, out_identity, bytes, keep,
                                        writer.every_byte());
        if (read == Listed::kRefused) {
            refused = true;
            return false;
        }
        if (read == Listed::kSkipped) {
            status = kExitFailed;
            return true;
        }
        // The data hold the name's very bytes; the text shows it printable.
        const std::string named = named_in_data(invocation, name, as_data);
        writer.write(as_data ? named : printable_name(named), bytes);
        return out.result == FileResult::kOk;
    });
    if (refused) {
        return kExitFailed;
    }
    if (inputs == InputsRead::kSomeUnread) {
        status = kExitFailed;
    }
    if (stream_flush(out) != 0) {
        report_file(invocation.err, invocation.texts, invocation.texts.text(kStandardOutput),
                    out.result, FileUse::kWrite);
        return kExitFailed;
    }
    return inputs == InputsRead::kMisused ? kRunUsage : status;
}

// list's part: the listing of the first 240 records.
class ListingWriter final : public FileWriter {
public:
    explicit ListingWriter(MenuLister& lister) : lister_(lister) {}
    void write(const std::string& shown, const std::string& bytes) override {
        lister_.list(shown, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

private:
    MenuLister& lister_;
};

// What info learns of every byte of a file as it is read: its size and its
// digest.
class Digesting final : public PieceSink {
public:
    void take(const char* bytes, std::size_t n) override {
        sha_.update(reinterpret_cast<const unsigned char*>(bytes), n);
        size_ += n;
    }
    std::uint64_t size() const { return size_; }
    std::string digest() { return sha_.finish(); }

private:
    Sha256 sha_;
    std::uint64_t size_ = 0;
};

// info's part: the inventory record, of every byte and of as much as check
// takes (one byte more tells a file too large for it).
class InventoryWriter final : public FileWriter {
public:
    InventoryWriter(Cp932& cp, InfoWriter& writer) : cp_(cp), writer_(writer) {}
    PieceSink* every_byte() override {
        all_ = Digesting();
        return &all_;
    }
    void write(const std::string& shown, const std::string& bytes) override {
        const bool checked = bytes.size() <= kMenuFileLimit;
        const FileInfo info =
            describe_file(cp_, all_.size(), all_.digest(),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          std::min(bytes.size(), kMenuFileLimit), checked);
        writer_.write(shown, info);
    }

private:
    Cp932& cp_;
    InfoWriter& writer_;
    Digesting all_;
};

}  // namespace

// list: the listing of each file in turn.
int run_list(const Invocation& invocation) {
    ListOptions options;
    if (list_options(invocation, options) != 0) {
        return kRunUsage;
    }
    Cp932 cp;
    if (refuse_output_inputs(invocation) != 0 || !have_cp932(cp, invocation)) {
        return kExitFailed;
    }
    MenuLister lister(cp, options, invocation.out);
    lister.begin();
    ListingWriter writer(lister);
    return write_each_file(invocation, options.format != ListFormat::kText, kFileBufferSize,
                           writer);
}

// info: the inventory record of each file in turn. Findings do not change
// the status: they are counted, not judged.
int run_info(const Invocation& invocation) {
    ListFormat format = ListFormat::kText;
    if (view_format(invocation, true, format) != 0) {
        return kRunUsage;
    }
    Cp932 cp;
    if (refuse_output_inputs(invocation) != 0 || !have_cp932(cp, invocation)) {
        return kExitFailed;
    }
    InfoWriter info(cp, format, invocation.out);
    info.begin();
    InventoryWriter writer(cp, info);
    return write_each_file(invocation, format != ListFormat::kText, kMenuFileLimit + 1, writer);
}

// diff: the changes from the first file to the second, data files or
// descriptions alike; the status as diff(1) gives it.
int run_diff(const Invocation& invocation) {
    ListFormat format = ListFormat::kText;
    if (view_format(invocation, false, format) != 0) {
        return kRunUsage;
    }
    Cp932 cp;
    if (!have_cp932(cp, invocation)) {
        return kDiffExitTrouble;
    }
    MenuFile before;
    MenuFile after;
    if (read_data_or_description(invocation, invocation.inputs[0], cp, before) != 0 ||
        read_data_or_description(invocation, invocation.inputs[1], cp, after) != 0) {
        return kDiffExitTrouble;
    }
    const std::vector<MenuChange> changes = diff_menu_files(before, after);
    const std::string text = format == ListFormat::kJson
                                 ? format_changes_json(cp, changes)
                                 : format_changes(cp, changes, invocation.texts);
    if (write_standard_output(invocation.out, invocation.err, invocation.texts, text) != 0) {
        return kDiffExitTrouble;
    }
    return changes.empty() ? kExitOk : kExitFailed;
}

}  // namespace kestro::kestro_menu
