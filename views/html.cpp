#include "views/html.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "listing/listing.h"
#include "menu/levels.h"
#include "menu/display.h"
#include "menu/links.h"
#include "views/texts.h"

namespace kestro {

namespace {

namespace t = view_texts;

// The look of both pages. Folding needs no script: a closed entry's <details>
// hides the list of its sub-menus that follows it, unless that list holds
// the entry a link was followed to.
// From the eighth level down a list is indented no further: a chain of
// 240 levels would leave its deepest entries a few pixels wide.
constexpr char kStyle[] = R"(<style>
:root { --line: #d0d7de; --muted: #57606a; --error: #b3261e; --warning: #8a5a00; --note: #0a58ca; }
body { font-family: "Noto Sans CJK JP", "Hiragino Sans", "Yu Gothic", Meiryo, sans-serif;
  margin: 1.5rem; line-height: 1.45; color: #1f2328; background: #fff; }
h1 { font-size: 1.35rem; margin: 0 0 .4rem; overflow-wrap: anywhere; }
h2 { font-size: 1.05rem; border-bottom: 1px solid var(--line); padding-bottom: .15rem;
  margin: 1.4rem 0 .5rem; }
.facts span { margin-right: 1.2rem; } .facts b { margin-left: .3rem; }
.legend { color: var(--muted); font-size: .8rem; margin: 0 0 .4rem; }
.legend span + span::before { content: " · "; }
ul.tree, ul.tree ul { list-style: none; margin: 0; padding: 0; }
ul.tree ul { margin-left: .5rem; padding-left: 1rem; border-left: 1px dotted var(--line); }
ul.tree ul ul ul ul ul ul ul ul { margin-left: 0; padding-left: 0; border-left: 0; }
summary { cursor: pointer; list-style: none; }
summary::-webkit-details-marker { display: none; }
.e::before { content: ""; display: inline-block; width: 1.1em; color: var(--muted); }
summary.e::before { content: "\25BE"; }
details:not([open]) > summary.e::before { content: "\25B8"; }
details:not([open]) + ul:not(:has(:target)) { display: none; }
.e { padding: .05rem .3rem .05rem 0; border-radius: .3rem; }
li:target > details > .e, li:target > .e { background: #fff3bf; }
.no { display: inline-block; min-width: 2em; text-align: right; margin-right: .5em;
  color: var(--muted); font-variant-numeric: tabular-nums; }
a.no { color: #0a58ca; }
.name { font-weight: 600; }
.jump { font-family: ui-monospace, "Noto Sans Mono CJK JP", monospace; color: #0550ae;
  margin-left: .5em; }
.level { margin-left: .5em; font-size: .8em; background: #eef1f4; border-radius: .6em;
  padding: 0 .5em; }
.hex { font-family: ui-monospace, monospace; color: var(--muted); margin-left: .3em; }
.fn, .bd { margin-left: .5em; font-size: .8em; color: var(--muted); }
.bd { color: #1a7f37; font-weight: 600; }
.r > .e { color: var(--muted); } .r .name { font-weight: 400; }
.again { margin-left: .5em; font-size: .75em; font-style: italic; }
.x { color: var(--error); } .x::before { content: ""; display: inline-block; width: 1.1em; }
.why { font-size: .8em; font-style: italic; }
.x .no { color: var(--error); }
ul.findings { list-style: none; margin: 0 0 .2rem 3.6em; padding: 0; font-size: .82em; }
ul.all { margin-left: 0; }
.error { color: var(--error); } .warning { color: var(--warning); } .note { color: var(--note); }
.sev { font-weight: 600; margin-right: .3em; } .kind { color: var(--muted); margin-left: .3em; }
.e.f-error { background: #fdecea; } .e.f-warning { background: #fff4d6; }
.e.f-note { background: #e8f0fe; }
table { border-collapse: collapse; } th, td { text-align: left; padding: .2rem .8rem .2rem 0;
  border-bottom: 1px solid var(--line); } td.n { text-align: right; }
.drawing { position: relative; } .drawing svg { display: block; width: 100%; height: auto; }
.drawing > a { position: absolute; overflow: hidden; color: transparent; font-size: 1px; }
.drawing > a:hover, .drawing > a:focus { outline: 2px solid #0a58ca; border-radius: .3rem; }
</style>
)";

// The class of a finding's severity, the same in every language.
const char* severity_class(Severity severity) {
    return severity_name(severity);
}

void put_number(std::string& out, long long value) {
    out += std::to_string(value);
}

// A text of the catalogue with its %s filled by pieces of HTML.
std::string compose_html(const char* format, std::initializer_list<std::string_view> pieces) {
    std::string escaped;
    put_html_text(escaped, format);
    return compose(escaped.c_str(), pieces);
}

std::string escaped(std::string_view text) {
    std::string out;
    put_html_text(out, text);
    return out;
}

// One frame of the tree being written: an expanded menu whose list of
// sub-menus is open, and the first of its places not yet written.
struct Frame {
    std::size_t slot;
    std::size_t next;
};

// What a page holds besides its entries, about, and an entry and a finding
// besides their texts: for the room that the page is given at once.
constexpr std::size_t kPageBytes = 8192;
constexpr std::size_t kEntryBytes = 160;
constexpr std::size_t kFindingBytes = 512;

class PageWriter {
public:
    PageWriter(ListedNames& names, const HostPage& page, const Catalog& texts)
        : names_(names),
          page_(page),
          texts_(texts),
          slots_(host_slots(page.file)),
          reached_(reached_from_top(page.file)),
          fields_(slots_),
          repeats_(slots_),
          links_(slots_),
          findings_of_(slots_ + 1) {
        const std::vector<MenuRecord>& records = page.file.records;
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            if (is_used(records[slot])) {
                fields_[slot] = fields(records[slot]);
            }
        }
        for (std::size_t k = 0; k < page.findings.size(); ++k) {
            const std::size_t menu = page.findings[k].menu;
            if (has_anchor(menu)) {
                findings_of_[menu].push_back(k);
            }
        }
    }

    std::string write() {
        // Room for a line for every reference, each as long as the longest
        // entry, so that the page is never copied while it grows.
        std::size_t lines = 1;
        std::size_t longest = 0;
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            const MenuRecord& r = page_.file.records[slot];
            lines += static_cast<std::size_t>(
                std::count_if(std::begin(r.children), std::end(r.children),
                              [](std::uint16_t ref) { return ref != 0; }));
            longest = std::max(longest, fields_[slot].size());
        }
        out_.reserve(kPageBytes + lines * (longest + kEntryBytes) +
                     page_.findings.size() * kFindingBytes + page_.graph_svg.size());
        const std::string title = compose(texts_.text(t::kPageTitle), {page_.label});
        put_page_head(out_, title);
        put_summary();
        put_tree();
        put_unreached();
        if (!page_.graph_svg.empty()) {
            out_ += "<section id=\"graph\">\n<h2>";
            put_html_text(out_, texts_.text(t::kGraphHeading));
            out_ += "</h2>\n";
            out_ += page_.graph_svg;
            if (page_.graph_svg.back() != '\n') {
                out_ += '\n';
            }
            out_ += "</section>\n";
        }
        out_ += "</body>\n</html>\n";
        return std::move(out_);
    }

private:
    // Whether menu N (from 1) has an entry with an anchor: a used record
    // that the host reads, in the tree or among those it does not reach.
    bool has_anchor(std::size_t menu) const {
        return menu >= 1 && menu <= slots_ && is_used(page_.file.records[menu - 1]);
    }

    std::string listed(std::string_view shown) {
        std::string text;
        names_.append(shown, text);
        return escaped(text);
    }

    // An entry's fields after its number, as list shows them.
    std::string fields(const MenuRecord& r) {
        // An empty name has no element: there is nothing to show.
        std::string out;
        if (const std::string name = listed(shown_menu_name(r)); !name.empty()) {
            out += " <span class=\"name\">" + name + "</span>";
        }
        if (const std::string jump = listed(shown_jump_name(r)); !jump.empty()) {
            out += " <span class=\"jump\">" + jump + "</span>";
        }
        out += " <span class=\"level\">";
        if (const char* level = find_level_name(r.access_level); level != nullptr) {
            out += "<span class=\"v\">" + listed(level) + "</span>";
        }
        out += "<span class=\"hex\">" + hex_level(r.access_level) + "</span></span>";
        const std::string function =
            "<span class=\"v\">" + std::to_string(r.function_no) + "</span>";
        out += " <span class=\"fn\">" + compose_html(texts_.text(t::kFunction), {function}) +
               "</span>";
        if (is_board(r)) {
            const std::string board =
                "<span class=\"v\">" + std::to_string(shown_board(r)) + "</span>";
            out += " <span class=\"bd\">" + compose_html(texts_.text(t::kBoard), {board}) +
                   "</span>";
        }
        return out;
    }

    // The class of the worst finding of a menu, or "".
    std::string finding_class(std::size_t menu) const {
        const std::vector<std::size_t>& found = findings_of_[menu];
        if (found.empty()) {
            return "";
        }
        Severity worst = Severity::kNote;
        for (const std::size_t k : found) {
            worst = std::max(worst, page_.findings[k].severity);
        }
        return std::string(" f-") + severity_class(worst);
    }

    // A finding as a list item, after `lead` (its menu's number, in the
    // summary).
    void put_finding(const Finding& f, std::string_view lead = {}) {
        out_ += "<li class=\"";
        out_ += severity_class(f.severity);
        out_ += "\">";
        out_ += lead;
        out_ += "<span class=\"sev\">";
        put_html_text(out_, texts_.text(severity_name(f.severity)));
        out_ += "</span> ";
        put_html_text(out_, f.message);
        out_ += " <span class=\"kind\">[";
        out_ += f.name;
        out_ += "]</span></li>\n";
    }

    void put_summary() {
        const MenuFile& file = page_.file;
        std::size_t used = 0;
        std::size_t reached = 0;
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            used += is_used(file.records[slot]) ? 1u : 0u;
            reached += reached_[slot] ? 1u : 0u;
        }
        out_ += "<p class=\"facts\">";
        const struct {
            const char* label;
            std::size_t value;
        } facts[] = {{t::kRecordsLabel, file.records.size()},
                     {t::kUsedLabel, used},
                     {t::kReachedLabel, reached}};
        for (const auto& fact : facts) {
            out_ += "<span>";
            put_html_text(out_, texts_.text(fact.label));
            out_ += "<b>";
            put_number(out_, static_cast<long long>(fact.value));
            out_ += "</b></span>";
        }
        out_ += "</p>\n<section id=\"findings\">\n<h2>";
        put_html_text(out_, texts_.text(t::kFindingsHeading));
        out_ += "</h2>\n<p class=\"counts\">";
        put_severity_counts(out_, texts_, count_severities(page_.findings));
        out_ += "</p>\n";
        if (page_.findings.empty()) {
            out_ += "<p>";
            put_html_text(out_, texts_.text(t::kNoFindings));
            out_ += "</p>\n";
        } else {
            out_ += "<ul class=\"findings all\">\n";
            for (const Finding& f : page_.findings) {
                const std::string menu = std::to_string(f.menu);
                put_finding(f, has_anchor(f.menu) ? "<a class=\"no\" href=\"#menu-" + menu +
                                                        "\">" + menu + "</a> "
                                                  : "<span class=\"no\">" + menu + "</span> ");
            }
            out_ += "</ul>\n";
        }
        out_ += "</section>\n";
    }

    // The entry of an expanded menu up to its list of sub-menus: with its
    // findings, in a <details> that folds the list, where it has either.
    // Returns whether the list is open.
    bool open_entry(std::size_t slot) {
        const MenuRecord& r = page_.file.records[slot];
        const std::string menu = std::to_string(slot + 1);
        const bool has_list =
            std::any_of(std::begin(r.children), std::end(r.children),
                        [](std::uint16_t ref) { return ref != 0; });
        const std::vector<std::size_t>& found = findings_of_[slot + 1];
        out_ += "<li class=\"m\" id=\"menu-" + menu + "\">";
        const std::string number = "<span class=\"no\">" + menu + "</span>";
        if (!has_list && found.empty()) {
            out_ += "<div class=\"e\">" + number + fields_[slot] + "</div></li>\n";
            return false;
        }
        out_ += "<details open><summary class=\"e" + finding_class(slot + 1) + "\">" + number +
                fields_[slot] + "</summary>";
        if (!found.empty()) {
            out_ += "\n<ul class=\"findings\">\n";
            for (const std::size_t k : found) {
                put_finding(page_.findings[k]);
            }
            out_ += "</ul>";
        }
        out_ += "</details>";
        if (!has_list) {
            out_ += "</li>\n";
            return false;
        }
        out_ += "\n<ul>\n";
        return true;
    }

    void close_entry() { out_ += "</ul></li>\n"; }

    // A menu met again: its line, linking to where it is expanded. Made
    // once for each menu, as most lines of a large tree are such repeats.
    void put_link_entry(std::size_t slot, bool again) {
        std::string& entry = (again ? repeats_ : links_)[slot];
        if (entry.empty()) {
            const std::string menu = std::to_string(slot + 1);
            entry = "<li class=\"m r\"><div class=\"e\"><a class=\"no\" href=\"#menu-" + menu +
                    "\">" + menu + "</a>" + fields_[slot];
            if (again) {
                entry += " <span class=\"again\">";
                put_html_text(entry, texts_.text(t::kExpandedAbove));
                entry += "</span>";
            }
            entry += "</div></li>\n";
        }
        out_ += entry;
    }

    // A reference that leads to no menu, in its place.
    void put_dangling(std::uint16_t ref) {
        const LinkTarget target = link_target(page_.file, ref);
        const char* kind = target == LinkTarget::kNoSlot   ? "x no-slot"
                           : target == LinkTarget::kAbsent ? "x absent"
                                                           : "x empty";
        const std::string why =
            target == LinkTarget::kNoSlot
                ? compose(texts_.text(t::kPastTheHostMark), {std::to_string(kMaxRecords)})
                : texts_.text(target == LinkTarget::kAbsent ? t::kPastTheEndMark : t::kEmptyMark);
        out_ += "<li class=\"";
        out_ += kind;
        out_ += "\"><span class=\"no\">" + std::to_string(ref + 1) + "</span> ";
        out_ += "<span class=\"why\">";
        put_html_text(out_, why);
        out_ += "</span></li>\n";
    }

    // Writes the places of the frame's menu from its next one that lead
    // nowhere, up to the next that leads to a menu (which is then taken),
    // or to the end.
    void advance(Frame& frame, bool to_end) {
        const MenuRecord& r = page_.file.records[frame.slot];
        for (; frame.next < static_cast<std::size_t>(kChildCount); ++frame.next) {
            const std::uint16_t ref = r.children[frame.next];
            if (ref == 0) {
                continue;
            }
            if (!to_end && leads_to_menu(page_.file.records, ref)) {
                ++frame.next;
                return;
            }
            put_dangling(ref);
        }
    }

    void put_tree() {
        out_ += "<section id=\"tree\">\n<h2>";
        put_html_text(out_, texts_.text(t::kTreeHeading));
        out_ += "</h2>\n";
        const MenuFile& file = page_.file;
        if (file.records.empty() || !is_used(file.records[0])) {
            out_ += "<p>";
            put_html_text(out_, texts_.text(t::kTreeEmpty));
            out_ += "</p>\n</section>\n";
            return;
        }
        out_ += "<p class=\"legend\">";
        for (int column = 0; column < kColumnCount; ++column) {
            out_ += "<span>" + listed(column_name(column)) + "</span>";
        }
        out_ += "</p>\n<ul class=\"tree\">\n";
        // frames_[d] is the open menu at depth d; a menu at depth d + 1 is
        // its next sub-menu, as the walk takes the places in order.
        std::vector<Frame> frames;
        frames.reserve(kMaxRecords + 1);
        walk_menu_tree(file.records, [&](int depth, std::size_t slot, bool repeat) {
            const auto level = static_cast<std::size_t>(depth);
            while (frames.size() > level) {
                advance(frames.back(), true);
                close_entry();
                frames.pop_back();
            }
            if (!frames.empty()) {
                advance(frames.back(), false);
            }
            if (repeat) {
                put_link_entry(slot, true);
            } else if (open_entry(slot)) {
                frames.push_back(Frame{slot, 0});
            }
        });
        while (!frames.empty()) {
            advance(frames.back(), true);
            close_entry();
            frames.pop_back();
        }
        out_ += "</ul>\n</section>\n";
    }

    void put_unreached() {
        const std::vector<MenuRecord>& records = page_.file.records;
        bool any = false;
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            if (!is_used(records[slot]) || reached_[slot]) {
                continue;
            }
            if (!any) {
                any = true;
                out_ += "<section id=\"unreached\">\n<h2>";
                put_html_text(out_, texts_.text(t::kUnreachableHeading));
                out_ += "</h2>\n<ul class=\"tree\">\n";
            }
            if (!open_entry(slot)) {
                continue;
            }
            for (const std::uint16_t ref : records[slot].children) {
                if (ref == 0) {
                    continue;
                }
                if (leads_to_menu(records, ref)) {
                    put_link_entry(ref, false);
                } else {
                    put_dangling(ref);
                }
            }
            close_entry();
        }
        if (any) {
            out_ += "</ul>\n</section>\n";
        }
    }

    ListedNames& names_;
    const HostPage& page_;
    const Catalog& texts_;
    std::size_t slots_;
    std::vector<bool> reached_;
    std::vector<std::string> fields_;
    // The entries of menus met again in the tree, and of references from
    // the menus it does not reach, as made.
    std::vector<std::string> repeats_;
    std::vector<std::string> links_;
    // The findings of each menu with an anchor, by their place in the list.
    std::vector<std::vector<std::size_t>> findings_of_;
    std::string out_;
};


}  // namespace

void put_html_text(std::string& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char* entity = nullptr;
        switch (text[at]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default:
            continue;
        }
        out.append(text, plain, at - plain);
        out += entity;
        plain = at + 1;
    }
    out.append(text, plain, text.size() - plain);
}

void put_page_head(std::string& out, std::string_view title) {
    out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    put_html_text(out, title);
    out += "</title>\n";
    out += kStyle;
    out += "</head>\n<body>\n<h1>";
    put_html_text(out, title);
    out += "</h1>\n";
}

SeverityCounts count_severities(const std::vector<Finding>& findings) {
    SeverityCounts counts;
    for (const Finding& f : findings) {
        switch (f.severity) {
        case Severity::kError:
            ++counts.errors;
            break;
        case Severity::kWarning:
            ++counts.warnings;
            break;
        case Severity::kNote:
            ++counts.notes;
            break;
        }
    }
    return counts;
}

void put_severity_counts(std::string& out, const Catalog& texts, const SeverityCounts& counts) {
    const struct {
        Severity severity;
        std::size_t count;
    } parts[] = {{Severity::kError, counts.errors},
                 {Severity::kWarning, counts.warnings},
                 {Severity::kNote, counts.notes}};
    bool first = true;
    for (const auto& part : parts) {
        out += first ? "" : " · ";
        first = false;
        out += "<span class=\"";
        out += severity_class(part.severity);
        out += "\">";
        put_html_text(out, texts.text(severity_name(part.severity)));
        out += ' ';
        put_number(out, static_cast<long long>(part.count));
        out += "</span>";
    }
}


std::string host_page(ListedNames& names, const HostPage& page, const Catalog& texts) {
    return PageWriter(names, page, texts).write();
}

}  // namespace kestro
