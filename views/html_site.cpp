#include "views/html_site.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "menu/display.h"
#include "menu/links.h"
#include "menu/names.h"
#include "menu/text.h"
#include "views/texts.h"

namespace kestro {

namespace {

namespace t = view_texts;

// A byte that may stand in a page's file name as it is.
bool is_name_byte(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
           b == '.' || b == '-' || b == '_' || b >= 0x80;
}

// The parts of a path that name directories and the file: split at '/' and
// '\', without the empty ones, "." and ".." (a drive's colon is a byte like
// any other, which the name makes '_').
std::vector<std::string> path_parts(std::string_view path) {
    if (path == "-") {
        return {"standard-input"};
    }
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find_first_of("/\\", at);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != "." && part != "..") {
            parts.emplace_back(part);
        }
        at = end + 1;
    }
    return parts;
}

// The names that Windows keeps for its devices, whatever follows a dot.
bool is_device_name(std::string_view stem) {
    static constexpr const char* kDevices[] = {"con", "prn", "aux", "nul"};
    std::string lower;
    for (const char c : stem) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (std::find(std::begin(kDevices), std::end(kDevices), lower) != std::end(kDevices)) {
        return true;
    }
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
           lower[3] >= '1' && lower[3] <= '9';
}

std::string lower_ascii(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// The longest stem of a page's name, in bytes: far within the 255 that file
// systems give a name, with room for a number and ".html".
constexpr std::size_t kStemLimit = 160;

}  // namespace

IndexLine index_line(ListedNames& names, const HostPage& page, std::string_view page_name) {
    IndexLine line;
    line.label = std::string(page.label);
    line.page = std::string(page_name);
    const MenuFile& file = page.file;
    line.has_top = !file.records.empty() && is_used(file.records[0]);
    if (line.has_top) {
        names.append(shown_menu_name(file.records[0]), line.top);
    }
    line.records = file.records.size();
    const SeverityCounts counts = count_severities(page.findings);
    line.errors = counts.errors;
    line.warnings = counts.warnings;
    line.notes = counts.notes;
    return line;
}

std::string index_page(std::span<const IndexLine> lines, const Catalog& texts) {
    std::string out;
    put_page_head(out, texts.text(t::kIndexTitle));
    out += "<table>\n<thead><tr><th>";
    put_html_text(out, texts.text(t::kFileColumn));
    out += "</th><th>";
    put_html_text(out, texts.text(t::kTopMenu));
    out += "</th><th>";
    put_html_text(out, texts.text(t::kRecordsLabel));
    out += "</th><th>";
    put_html_text(out, texts.text(t::kFindingsColumn));
    out += "</th></tr></thead>\n<tbody>\n";
    for (const IndexLine& line : lines) {
        // The page's name as a relative URL: every byte but the plain ones
        // as %HH, so that none is read as syntax.
        std::string href;
        for (const char c : line.page) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80 && is_name_byte(b)) {
                href += c;
            } else {
                href += '%';
                put_hex(href, b, 2);
            }
        }
        out += "<tr><td><a href=\"" + href + "\">";
        put_html_text(out, line.label);
        out += "</a></td><td>";
        put_html_text(out, line.top);
        out += "</td><td class=\"n\">";
        out += std::to_string(line.records);
        out += "</td><td>";
        put_severity_counts(out, texts, SeverityCounts{line.errors, line.warnings, line.notes});
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

std::vector<std::string> page_names(std::span<const std::string> files) {
    std::vector<std::vector<std::string>> parts;
    parts.reserve(files.size());
    for (const std::string& file : files) {
        parts.push_back(path_parts(file));
    }
    const auto all = [&](auto test) { return std::all_of(parts.begin(), parts.end(), test); };
    // The file's own name where all share it ("MENU.DAT"), then the
    // directories that all begin with; every path keeps a part.
    if (!parts.empty() && all([](const auto& p) { return p.size() > 1; }) &&
        all([&](const auto& p) { return p.back() == parts[0].back(); })) {
        for (auto& p : parts) {
            p.pop_back();
        }
    }
    while (!parts.empty() && all([](const auto& p) { return p.size() > 1; }) &&
           all([&](const auto& p) { return p.front() == parts[0].front(); })) {
        for (auto& p : parts) {
            p.erase(p.begin());
        }
    }
    std::set<std::string> taken = {"index.html"};
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const auto& p : parts) {
        std::string stem;
        for (const std::string& part : p) {
            stem += stem.empty() ? "" : "_";
            // A character outside ASCII stays; a byte that is no character
            // (a directory named in Shift-JIS) is '_' like any other.
            for (std::size_t at = 0; at < part.size();) {
                const auto b = static_cast<unsigned char>(part[at]);
                std::uint32_t cp = 0;
                const std::size_t n =
                    b < 0x80 ? 1 : utf8_sequence(std::string_view(part).substr(at), cp);
                if (n == 0 || (b < 0x80 && !is_name_byte(b))) {
                    stem += '_';
                } else {
                    stem.append(part, at, n);
                }
                at += n == 0 ? 1 : n;
            }
        }
        if (stem.empty()) {
            stem = "host";
        }
        if (stem.size() > kStemLimit) {
            // Cut before a character, never inside one.
            std::size_t cut = kStemLimit;
            while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            stem.resize(cut);
        }
        // No hidden file, and no device of Windows.
        if (stem[0] == '.' || is_device_name(stem.substr(0, stem.find('.')))) {
            stem.insert(0, "_");
        }
        std::string name = stem + ".html";
        for (int n = 2; taken.contains(lower_ascii(name)); ++n) {
            name = stem + "-" + std::to_string(n) + ".html";
        }
        taken.insert(lower_ascii(name));
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace kestro
