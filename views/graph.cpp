#include "views/graph.h"

#include <cstring>
#include <vector>

#include "menu/display.h"
#include "menu/links.h"
#include "menu/levels.h"
#include "menu/text.h"
#include "views/texts.h"

namespace kestro {

namespace {

namespace t = view_texts;

// A family that carries Japanese, with generic fall-backs after it: dot
// measures the text with the first it finds, and an SVG viewer reads the
// same list as a CSS font-family.
constexpr const char* kFont = "Noto Sans CJK JP, IPAexGothic, IPAGothic, sans-serif";
constexpr const char* kMuted = "#808080";
constexpr const char* kMarked = "#B22222";

std::string number(std::size_t n) {
    return std::to_string(n);
}

// Appends what stands between the quotes of dot_quote(text). The bytes
// that need no escape go in a run at a time.
void put_quoted(std::string& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto b = static_cast<unsigned char>(c);
        const bool escaped = c == '"' || c == '\\' || c == '&' || b < 0x20 || b == 0x7F;
        if (!escaped) {
            continue;
        }
        out.append(text, plain, at - plain);
        plain = at + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += "\\\\x";
            put_hex(out, b, 2);
        }
    }
    out.append(text, plain);
}

// Label lines are joined by DOT's "\n", a centred line break; the lines
// themselves are quoted, so no break comes from a name.
std::string label(const std::vector<std::string>& lines) {
    std::string out = "\"";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            out += "\\n";
        }
        put_quoted(out, lines[k]);
    }
    return out + "\"";
}

std::string record_id(std::size_t slot) {
    return "\"m" + number(slot + 1) + "\"";
}

// The node of what a reference leads to where that is no used record, by
// the menu number the reference names (its value + 1).
std::string target_id(std::uint16_t ref) {
    return "\"to" + number(ref + 1u) + "\"";
}

enum class Place { kTop, kReached, kUnreachable, kIgnored };

// The names of the access levels as the nodes show them: each converted
// once for the whole graph, not once for every node that shows it.
class LevelTexts {
public:
    explicit LevelTexts(Cp932& cp) : cp_(cp) {}

    // The text of a level's name, or nullptr when it names none.
    const std::string* find(std::uint16_t level) {
        const int k = level_index(level);
        if (k < 0) {
            return nullptr;
        }
        if (!known_[k]) {
            const char* name = kLevelNames[k].name;
            texts_[k] = name_to_text(cp_, name, std::strlen(name));
            known_[k] = true;
        }
        return &texts_[k];
    }

private:
    Cp932& cp_;
    std::string texts_[kLevelCount];
    bool known_[kLevelCount] = {};
};

// The node statement of a used record, indented for its place.
std::string record_node(Cp932& cp, LevelTexts& levels, const Catalog& texts, const MenuRecord& r,
                        std::size_t slot, Place place, bool page_links) {
    const std::string name = name_to_text(cp, r.menu_name, kMenuNameWidth);
    const std::string jump = name_to_text(cp, r.jump_name, kJumpNameWidth);
    std::vector<std::string> lines;
    lines.push_back(name.empty() ? number(slot + 1) : number(slot + 1) + " " + name);
    if (!jump.empty()) {
        lines.push_back(jump);
    }
    const std::string* level = levels.find(r.access_level);
    if (level != nullptr) {
        lines.push_back(*level);
    } else {
        lines.push_back(compose(texts.text(t::kLevel), {hex_level(r.access_level)}));
    }
    // A board by the number the listings show, so that boards and menus
    // tell apart in the picture.
    if (is_board(r)) {
        lines.push_back(compose(texts.text(t::kBoard), {std::to_string(shown_board(r))}));
    }
    std::string attributes;
    switch (place) {
    case Place::kTop:
        lines.push_back(texts.text(t::kTopMenu));
        attributes = ", style=\"rounded,filled,bold\", fillcolor=\"#E3ECFA\", penwidth=\"2\"";
        break;
    case Place::kReached:
        break;
    case Place::kUnreachable:
        lines.push_back(texts.text(t::kUnreachableMark));
        attributes = ", style=\"rounded,dashed\"";
        break;
    case Place::kIgnored:
        lines.push_back(texts.text(t::kIgnoredMark));
        attributes = ", style=\"rounded,dashed\"";
        break;
    }
    if (page_links && place != Place::kIgnored) {
        attributes += ", URL=\"#menu-" + number(slot + 1) + "\"";
    }
    std::string node = place == Place::kTop || place == Place::kReached ? "    " : "        ";
    node += record_id(slot);
    node += " [label=";
    node += label(lines);
    node += attributes;
    node += "];\n";
    return node;
}

// The node of a reference value that leads to no used record; for 0, the
// empty top menu.
std::string target_node(const Catalog& texts, const MenuFile& file, std::uint16_t ref) {
    std::vector<std::string> lines;
    lines.push_back(compose(texts.text(t::kMenu), {number(ref + 1u)}));
    if (ref >= kMaxRecords) {
        lines.push_back(compose(texts.text(t::kPastTheHostMark), {number(kMaxRecords)}));
    } else {
        lines.push_back(texts.text(link_target(file, ref) == LinkTarget::kAbsent
                                       ? t::kPastTheEndMark
                                       : t::kEmptyMark));
    }
    std::string attributes = std::string(", style=\"dashed\", color=\"") + kMarked +
                             "\", fontcolor=\"" + kMarked + "\", fontsize=\"9\"";
    if (ref == 0) {
        lines.push_back(texts.text(t::kTopMenu));
        attributes += ", penwidth=\"2\"";
    }
    return "    " + target_id(ref) + " [label=" + label(lines) + attributes + "];\n";
}

std::string cluster(const char* id, const char* title, const std::string& nodes) {
    if (nodes.empty()) {
        return "";
    }
    return "    subgraph " + dot_quote(id) + " {\n        graph [label=" + dot_quote(title) +
           ", style=\"dashed\", color=\"" + kMuted + "\", fontcolor=\"" + kMuted + "\"];\n" +
           nodes + "    }\n";
}

}  // namespace

std::string dot_quote(std::string_view text) {
    std::string out = "\"";
    put_quoted(out, text);
    return out + "\"";
}

std::string menu_graph(Cp932& cp, const MenuFile& file, const Catalog& texts, bool page_links) {
    const std::vector<bool> reached = reached_from_top(file);
    const std::size_t count = file.records.size();

    const std::string font = dot_quote(kFont);
    std::string out = "digraph \"menus\" {\n";
    // Each edge's label is a node of its own in dot's ranking, half a rank
    // between its ends. dot's classic ranking ranks a cluster apart from the
    // rest and then fits it in, and with label nodes on the edges that leave
    // the cluster of unreachable menus (most of all the many that meet at a
    // shared node of a slot that leads nowhere) it fails: "trouble in
    // init_rank", or rank boxes that the spline routing cannot reclaim
    // ("Unable to reclaim box space"). newrank ranks every node in one pass,
    // clusters included, and draws a graph without a cluster as before.
    out += "    graph [newrank=\"true\", rankdir=\"LR\", fontname=" + font +
           ", fontsize=\"12\", nodesep=\"0.15\", ranksep=\"0.6\"];\n";
    out += "    node [shape=\"box\", style=\"rounded\", fontname=" + font +
           ", fontsize=\"11\", margin=\"0.12,0.04\"];\n";
    out += "    edge [fontname=" + font + ", fontsize=\"8\", arrowsize=\"0.7\"];\n";

    // The top menu first, then what it reaches, in slot order.
    LevelTexts levels(cp);
    if (count > 0 && is_used(file.records[0])) {
        out += record_node(cp, levels, texts, file.records[0], 0, Place::kTop, page_links);
    } else {
        out += target_node(texts, file, 0);
    }
    std::string unreachable;
    std::string ignored;
    for (std::size_t slot = 1; slot < count; ++slot) {
        const MenuRecord& r = file.records[slot];
        if (!is_used(r)) {
            continue;
        }
        if (slot >= static_cast<std::size_t>(kMaxRecords)) {
            ignored += record_node(cp, levels, texts, r, slot, Place::kIgnored, page_links);
        } else if (!reached[slot]) {
            unreachable += record_node(cp, levels, texts, r, slot, Place::kUnreachable, page_links);
        } else {
            out += record_node(cp, levels, texts, r, slot, Place::kReached, page_links);
        }
    }
    out += cluster("cluster_unreachable", texts.text(t::kUnreachableCluster), unreachable);
    out += cluster("cluster_ignored", texts.text(t::kIgnoredCluster), ignored);

    // One node for each value that some reference leads nowhere with, in
    // value order.
    bool leads_nowhere[256] = {};
    for (const MenuRecord& r : file.records) {
        if (!is_used(r)) {
            continue;
        }
        for (const std::uint16_t child : r.children) {
            const std::uint8_t ref = static_cast<std::uint8_t>(child);
            if (ref != 0 && link_target(file, ref) != LinkTarget::kUsed) {
                leads_nowhere[ref] = true;
            }
        }
    }
    for (std::uint16_t ref = 1; ref < 256; ++ref) {
        if (leads_nowhere[ref]) {
            out += target_node(texts, file, ref);
        }
    }

    // The edges in reference order: by slot, then by position, each with
    // its position as the label at its tail.
    for (std::size_t slot = 0; slot < count; ++slot) {
        const MenuRecord& r = file.records[slot];
        if (!is_used(r)) {
            continue;
        }
        for (std::size_t k = 0; k < kChildCount; ++k) {
            const std::uint8_t ref = static_cast<std::uint8_t>(r.children[k]);
            if (ref == 0) {
                continue;
            }
            // Piece by piece onto the text: no line is made apart first.
            out += "    ";
            out += record_id(slot);
            out += " -> ";
            const bool used = link_target(file, ref) == LinkTarget::kUsed;
            out += used ? record_id(ref) : target_id(ref);
            out += " [label=\"";
            out += number(k + 1);
            if (used) {
                out += "\"];\n";
            } else {
                out += "\", style=\"dashed\", color=\"";
                out += kMarked;
                out += "\", fontcolor=\"";
                out += kMarked;
                out += "\"];\n";
            }
        }
    }
    out += "}\n";
    return out;
}

}  // namespace kestro
