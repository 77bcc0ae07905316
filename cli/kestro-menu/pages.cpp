// kestro-menu html: the page of a data file, on standard output or in the
// -o file, or the pages of many and their index in the -o directory.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kestro-menu/io.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "cli/kestro-menu/subcommands.h"
#include "menu/menu_file.h"
#include "platform/cp932.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/output_guard.h"
#include "platform/program.h"
#include "views/check.h"
#include "views/graph.h"
#include "views/html.h"
#include "views/html_site.h"
#include "views/list.h"

namespace kestro::kestro_menu {

namespace {

// No limit: a file name as the data names it.
constexpr std::size_t kWhole = std::string::npos;

// html --graph: dot's drawing of the graph, its boxes linking to the
// entries, or "" where there is none; a dot that cannot be run or that
// fails is said to, and the run's status becomes 1, but the page is still
// written without it.
std::string page_drawing(const Invocation& invocation, Cp932& cp, const MenuFile& file,
                         int& status) {
    if (!invocation.view.graph) {
        return "";
    }
    const Catalog& texts = invocation.texts;
    static constexpr const char* kDot[] = {"dot", "-Tsvg"};
    const FilterRun run = run_filter("dot", kDot, menu_graph(cp, file, texts, true));
    std::string drawing = run.status == 0 ? inline_svg(run.output) : "";
    if (!run.started) {
        report(invocation.err, texts.text(kNoDot));
    } else if (drawing.empty()) {
        const std::string said = printable(run.errors.substr(0, run.errors.find('\n')), kEchoLimit);
        if (!said.empty()) {
            report(invocation.err, compose(texts.text(kDotFailed), {said}));
        } else if (run.status > 0) {
            report(invocation.err,
                   compose(texts.text(kDotFailedSilently), {std::to_string(run.status)}));
        } else {
            report(invocation.err, texts.text(kDotNoDrawing));
        }
    }
    if (drawing.empty()) {
        status = kExitFailed;
    }
    return drawing;
}

// html: one page of one file, to standard output or the -o file.
int write_one_page(const Invocation& invocation, Cp932& cp) {
    MenuFile file;
    FileIdentity identity;
    if (read_data_to_write(invocation, file, identity) != 0) {
        return kExitFailed;
    }
    ListedNames names(cp);
    const std::vector<Finding> findings = check_menu_file(cp, file, invocation.texts);
    const std::string label = printable(named_in_data(invocation, invocation.input, false), kWhole);
    int status = kExitOk;
    const std::string drawing = page_drawing(invocation, cp, file, status);
    const std::string page =
        host_page(names, HostPage{file, label, findings, drawing}, invocation.texts);
    return write_menu_output(invocation, invocation.output, page, identity) == 0 ? status
                                                                              : kExitFailed;
}

// html -o DIR: a page for each file that can be read, and the index of
// them; the other files of the directory stay as they are. A file that
// cannot be read is named in its message and the others still get their
// pages; the status is then 1.
int write_pages(const Invocation& invocation, Cp932& cp, const char* dir) {
    const Catalog& texts = invocation.texts;
    std::string made_about;
    const FileResult made = make_directory(dir, &made_about);
    if (made == FileResult::kIsGuarded) {
        report(invocation.err, printable(dir) + ": " + texts.text(kOutputNotDirectory));
        return kExitFailed;
    }
    if (made != FileResult::kOk) {
        report_file(invocation.err, texts, dir, made, FileUse::kWrite, 0, {}, made_about);
        return kExitFailed;
    }
    const std::string_view d = dir;
    const std::string prefix =
        d.ends_with('/') || d.ends_with('\\') ? std::string(d) : std::string(d) + "/";
    const std::vector<std::string> files(invocation.inputs.begin(), invocation.inputs.end());
    const std::vector<std::string> pages = page_names(files);
    std::vector<std::string> paths;
    for (const std::string& page : pages) {
        paths.push_back(prefix + page);
    }
    paths.push_back(prefix + "index.html");
    // No page nor the index may be an input, by whatever name it was given:
    // asked of them all before the first is written, and of each again as
    // it is written, with the identity of the file that was read. Nor may
    // one be a symbolic link, which would have the page written wherever a
    // link planted in a shared directory leads, or hold a NUL byte, as a
    // data file copied there does and no page.
    std::vector<FileIdentity> inputs;
    for (const char* name : invocation.inputs) {
        inputs.push_back(is_standard_stream(name) ? FileIdentity{} : identity_of_name(name));
    }
    const OutputGuard guard(inputs);
    for (const std::string& path : paths) {
        if (const std::size_t k = guard.input_of(identity_of_name(path.c_str()));
            k != OutputGuard::kNoInput) {
            report_file(invocation.err, texts, path, FileResult::kIsGuarded, FileUse::kWrite, 0,
                        invocation.inputs[k]);
            return kExitFailed;
        }
        if (is_symbolic_link(path.c_str())) {
            report(invocation.err, printable(path) + ": " + texts.text(kPageIsLink));
            return kExitFailed;
        }
        if (file_holds_nul(path.c_str())) {
            report(invocation.err, printable(path) + ": " + texts.text(kOutputHoldsNul));
            return kExitFailed;
        }
    }
    const auto write_page = [&](std::size_t k, const std::string& bytes,
                                std::string_view input_name) {
        std::string about;
        const FileResult result = write_whole_file(paths[k].c_str(), bytes, guard, &about);
        if (result != FileResult::kOk) {
            report_file(invocation.err, texts, paths[k], result, FileUse::kWrite, 0, input_name,
                        about);
            return -1;
        }
        return 0;
    };
    ListedNames names(cp);
    std::vector<IndexLine> lines;
    int status = kExitOk;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const char* name = invocation.inputs[k];
        MenuFile file;
        if (read_menu_data(invocation, name, file, inputs[k]) != 0) {
            status = kExitFailed;
            continue;
        }
        const std::vector<Finding> findings = check_menu_file(cp, file, texts);
        const std::string label = printable(named_in_data(invocation, name, false), kWhole);
        const std::string drawing = page_drawing(invocation, cp, file, status);
        const HostPage page{file, label, findings, drawing};
        if (write_page(k, host_page(names, page, texts), name) != 0) {
            status = kExitFailed;
            continue;
        }
        lines.push_back(index_line(names, page, pages[k]));
    }
    // The index is written last, so that it links to pages that are there.
    if (write_page(files.size(), index_page(lines, texts), {}) != 0) {
        return kExitFailed;
    }
    return status;
}

}  // namespace

int run_html(const Invocation& invocation) {
    Cp932 cp;
    if (!have_cp932(cp, invocation)) {
        return kExitFailed;
    }
    const char* target = is_standard_stream(invocation.output) ? nullptr : invocation.output;
    const std::string_view named = target == nullptr ? "" : target;
    const bool to_directory = invocation.inputs.size() > 1 || named.ends_with('/') ||
                              named.ends_with('\\') ||
                              (target != nullptr && is_directory(target));
    if (!to_directory) {
        return write_one_page(invocation, cp);
    }
    if (target == nullptr) {
        report(invocation.err,
               compose(invocation.texts.text(kNeedsDirectory), {invocation.command}));
        return kRunUsage;
    }
    // Standard input is read once: a second "-" would be a page of nothing.
    if (std::count_if(invocation.inputs.begin(), invocation.inputs.end(),
                      [](const char* name) { return is_standard_stream(name); }) > 1) {
        report(invocation.err,
               compose(invocation.texts.text(kStandardInputTwice), {invocation.command}));
        return kRunUsage;
    }
    return write_pages(invocation, cp, target);
}

}  // namespace kestro::kestro_menu
