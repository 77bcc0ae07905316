#include "cli/kestro-menu/subcommands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kestro-menu/io.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "platform/cp932.h"
#include "platform/file_identity.h"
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
    options.file_headers = invocation.inputs.size() > 1;
    return 0;
}

}  // namespace

// check: the findings of each file in turn; the status is the worst of the
// files'.
int run_check(const Invocation& invocation) {
    ListFormat format = ListFormat::kText;
    std::vector<std::string_view> ignored;
    if (view_format(invocation, false, format) != 0 || ignored_kinds(invocation, ignored) != 0) {
        return kRunUsage;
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

// list: the listing of each file in turn. A file that cannot be read is
// named in its message and the others are still listed; the status is then
// 1.
int run_list(const Invocation& invocation) {
    ListOptions options;
    if (list_options(invocation, options) != 0) {
        return kRunUsage;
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
        const Listed read = read_listed(invocation, name, out_identity, bytes);
        if (read == Listed::kRefused) {
            return kExitFailed;
        }
        if (read == Listed::kSkipped) {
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

}  // namespace kestro::kestro_menu
