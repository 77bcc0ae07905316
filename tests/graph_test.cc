// The menus as a DOT graph: its exact text for a small host, the nodes and
// edges of the sample host, quoting that no name can break, and Graphviz's
// own dot drawing the graph of every odd file without a word of complaint.
#include "views/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <utility>
#include <regex>
#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "menu/names.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace kestro {
namespace {

using test::sj;

// A used record open to every user, with a jump name.
RecordSpec menu(const std::string& name, std::vector<std::uint8_t> children = {},
                std::uint16_t level = 0x00FF, const std::string& jump = "J") {
    // The 1 is the record's function number; of the functions used here, only 2 adds a board line
    // to a label.
    RecordSpec record_spec = test::record(name, 1, std::move(children));
    record_spec.level = level;
    record_spec.jump = jump;
    return record_spec;
}

// Nothing is checked after decoding, so a short, empty or odd file goes to the graph just as it
// decoded. The tests rely on that to draw files that no host would write.
MenuFile file_of(const std::string& bytes) {
    MenuFile file;
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return file;
}

std::string graph_of(const std::string& bytes) {
    Cp932 cp;
    return menu_graph(cp, file_of(bytes));
}

// Each pair holds a text and its whole DOT string, with the outer quotes. A quote gets one
// backslash and a backslash is doubled, so \N or \l in a name can't act as a DOT escape. An
// ampersand becomes &amp; so that dot doesn't decode an entity from a name. A newline becomes the
// visible text \x0A, whose backslash is doubled in its turn.
TEST(DotQuote, NothingInANameIsSyntax) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"", "\"\""},
        {"plain 掲示板", "\"plain 掲示板\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b\\", "\"a\\\\b\\\\\""},
        {"\\N\\G\\n\\l", "\"\\\\N\\\\G\\\\n\\\\l\""},
        {"&lt;&amp;&#45;", "\"&amp;lt;&amp;amp;&amp;#45;\""},
        {"|{}<>;[]=,-- ->", "\"|{}<>;[]=,-- ->\""},
        {"x\ny\r\x7F", "\"x\\\\x0Ay\\\\x0D\\\\x7F\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dot_quote(c.text), c.quoted) << c.text;
    }
}

// Children are slots counted from 0, while menus are numbered from 1. Of the top menu's children,
// 1 leads to menu 2, 5 to menu 6, which is past a file of five records, and 250 to menu 251, which
// is past the host's 240.
TEST(Graph, SmallHostExactly) {
    std::vector<RecordSpec> records = {
        menu(sj("トップ"), {1, 2, 1, 5, 250}, 0x00FF, "TOP"),
        menu("A", {0, 3}, 0x4000, ""),
        menu("B", {2, 1}, 0x0300),
        RecordSpec{},
        menu("C", {1}),
    };
    // With function 2 the label of menu 2 gains a board line.
    records[1].function = 2;
    // The board is shown as the stored number plus one in 16 bits, so 0xFFFF comes out as board 0.
    // This pins the wrap.
    records[1].bbs = 0xFFFF;
    // The order is part of the expectation: reached menus by number, the unreachable cluster, one
    // node per missing target by number, then the edges by menu and position. Child 0 of menu 2
    // draws no edge but still takes up position 1, so its edge to menu 4 is labelled 2. Menu 1
    // refers to menu 2 twice and keeps both edges, labelled 1 and 3. An empty jump name leaves its
    // line out, and a level without a name is shown in hex.
    EXPECT_BYTES(
        "digraph \"menus\" {\n"
        "    graph [newrank=\"true\", rankdir=\"LR\", fontname=\"Noto Sans CJK JP, IPAexGothic, "
        "IPAGothic, sans-serif\", fontsize=\"12\", nodesep=\"0.15\", ranksep=\"0.6\"];\n"
        "    node [shape=\"box\", style=\"rounded\", fontname=\"Noto Sans CJK JP, IPAexGothic, "
        "IPAGothic, sans-serif\", fontsize=\"11\", margin=\"0.12,0.04\"];\n"
        "    edge [fontname=\"Noto Sans CJK JP, IPAexGothic, IPAGothic, sans-serif\", "
        "fontsize=\"8\", arrowsize=\"0.7\"];\n"
        "    \"m1\" [label=\"1 トップ\\nTOP\\n制限なし\\ntop menu\", "
        "style=\"rounded,filled,bold\", fillcolor=\"#E3ECFA\", penwidth=\"2\"];\n"
        "    \"m2\" [label=\"2 A\\nシスオペのみ\\nboard 0\"];\n"
        "    \"m3\" [label=\"3 B\\nJ\\nlevel 0x0300\"];\n"
        "    subgraph \"cluster_unreachable\" {\n"
        "        graph [label=\"not reached from the top menu\", style=\"dashed\", "
        "color=\"#808080\", fontcolor=\"#808080\"];\n"
        "        \"m5\" [label=\"5 C\\nJ\\n制限なし\\nunreachable\", style=\"rounded,dashed\"];\n"
        "    }\n"
        "    \"to4\" [label=\"menu 4\\nempty\", style=\"dashed\", "
        "color=\"#B22222\", fontcolor=\"#B22222\", fontsize=\"9\"];\n"
        "    \"to6\" [label=\"menu 6\\npast the end of the file\", "
        "style=\"dashed\", color=\"#B22222\", fontcolor=\"#B22222\", fontsize=\"9\"];\n"
        "    \"to251\" [label=\"menu 251\\npast the host's 240\", style=\"dashed\", "
        "color=\"#B22222\", fontcolor=\"#B22222\", fontsize=\"9\"];\n"
        "    \"m1\" -> \"m2\" [label=\"1\"];\n"
        "    \"m1\" -> \"m3\" [label=\"2\"];\n"
        "    \"m1\" -> \"m2\" [label=\"3\"];\n"
        "    \"m1\" -> \"to6\" [label=\"4\", style=\"dashed\", color=\"#B22222\", "
        "fontcolor=\"#B22222\"];\n"
        "    \"m1\" -> \"to251\" [label=\"5\", style=\"dashed\", color=\"#B22222\", "
        "fontcolor=\"#B22222\"];\n"
        "    \"m2\" -> \"to4\" [label=\"2\", style=\"dashed\", color=\"#B22222\", "
        "fontcolor=\"#B22222\"];\n"
        "    \"m3\" -> \"m3\" [label=\"1\"];\n"
        "    \"m3\" -> \"m2\" [label=\"2\"];\n"
        "    \"m5\" -> \"m2\" [label=\"1\"];\n"
        "}\n",
        graph_of(build_menu_file(records)));
}

// The node IDs and the edges of a graph, in the order of the text.
struct Shape {
    std::vector<std::string> nodes;
    // Each edge reads "m1 -> m2 3": source, target, and the position of the reference in the
    // source menu.
    std::vector<std::string> edges;
};

// Reads the graph line by line rather than as DOT, so it depends on the layout that menu_graph
// writes: one statement to an indented line, with label as the first attribute. The text must end
// in a newline, because the next line is taken to start just after the one found.
Shape shape_of(const std::string& dot) {
    Shape shape;
    // The bracket must follow the first quoted ID directly, which keeps edges out. The defaults
    // for graph, node and edge don't match either, since those words are unquoted.
    const std::regex node("^ +\"(\\w+)\" \\[label=");
    const std::regex edge("^ +\"(\\w+)\" -> \"(\\w+)\" \\[label=\"(\\d+)\"");
    std::size_t at = 0;
    while (at < dot.size()) {
        const std::size_t end = dot.find('\n', at);
        const std::string line = dot.substr(at, end - at);
        std::smatch m;
        if (std::regex_search(line, m, node)) {
            shape.nodes.push_back(m[1]);
        } else if (std::regex_search(line, m, edge)) {
            shape.edges.push_back(m[1].str() + " -> " + m[2].str() + " " + m[3].str());
        }
        at = end + 1;
    }
    return shape;
}

TEST(Graph, SampleHostNodesAndEdges) {
    const std::string source = KESTRO_SOURCE_DIR;
    const Shape shape = shape_of(graph_of(test::read_file(source + "/examples/MENU.DAT")));
    const std::vector<std::string> nodes = {
        "m1",  "m2",  "m3",  "m4",  "m5",  "m6",  "m8",  "m9",  "m10",
        "m11", "m12", "m13", "m14", "m15", "m16", "m17", "m18", "to7",
    };
    // Shared menus (2 and 5) and the loop between 5 and 14 are drawn once,
    // with every edge that leads to them.
    const std::vector<std::string> edges = {
        "m1 -> m2 1",  "m1 -> m3 2",  "m1 -> m4 3",  "m1 -> m5 4",     "m1 -> m6 5",
        "m1 -> m17 6", "m2 -> m8 1",  "m2 -> m9 2",  "m2 -> m10 3",    "m2 -> m11 4",
        "m2 -> m18 5", "m5 -> m12 1", "m5 -> m13 2", "m5 -> m14 3",    "m6 -> m15 1",
        "m6 -> m16 2", "m6 -> m2 3",  "m14 -> m5 1", "m16 -> to7 1",
    };
    EXPECT_EQ(shape.nodes, nodes);
    EXPECT_EQ(shape.edges, edges);
}

TEST(Graph, CommittedPictureOfTheSampleIsCurrent) {
    // scripts/make-picture makes both files; the SVG is dot's drawing of this.
    const std::string source = KESTRO_SOURCE_DIR;
    // The comparison is byte for byte, so a change to the graph's text, even in spacing or a
    // colour, needs the committed file made again. Only the DOT text is compared here, not the
    // SVG.
    EXPECT_BYTES(test::read_file(source + "/examples/sample-host.dot"),
                 graph_of(test::read_file(source + "/examples/MENU.DAT")));
}

// Names that would end a DOT string, start an escape or an entity, or
// break a line, each converted as dump converts it and then quoted.
std::vector<RecordSpec> hostile_records() {
    // The top menu's children 1 to 4 are menus 2 to 5, so all of them are reached and none falls
    // into the unreachable cluster. In the last jump name, 0x82 would open a two-byte character,
    // but a quote can't be its second byte. The byte is therefore written as \x82 and the quote
    // remains a quote to escape.
    return {
        menu("a\"b\\c", {1, 2, 3, 4}, 0x00FF, "\"};\\"),
        menu("|{x}|<y>", {}, 0x00FF, "<p>&lt;"),
        menu("line\nfeed\r", {}, 0x00FF, "\\N\\G\\l"),
        menu("\" -> \"m1", {}, 0x00FF, "]//#"),
        menu(sj("掲示板") + "&#45;", {}, 0x0300, "\x82\"\\"),
    };
}

// Two layers of escaping add up. The name a"b\c leaves name_to_text as a"b\\c, and dot_quote then
// doubles both backslashes and escapes the quote, giving a\"b\\\\c. A single \n in an expected
// line is the break between two lines of a label, not part of a name.
TEST(Graph, HostileNamesStayInsideTheirLabels) {
    const std::string dot = graph_of(build_menu_file(hostile_records()));
    // Each name as name_to_text writes it, then quoted for DOT.
    const char* lines[] = {
        R"(    "m1" [label="1 a\"b\\\\c\n\"};\\\\\n制限なし\ntop menu", )",
        R"(    "m2" [label="2 \\|{x}\\|<y>\n<p>&amp;lt;\n制限なし"];)",
        R"(    "m3" [label="3 line\\x0Afeed\\x0D\n\\\\N\\\\G\\\\l\n制限なし"];)",
        R"(    "m4" [label="4 \" -> \"m1\n]//#\n制限なし"];)",
        R"(    "m5" [label="5 掲示板&amp;#45;\n\\x82\"\\\\\nlevel 0x0300"];)",
    };
    for (const char* line : lines) {
        // The newline in front ties the match to the start of a line, so the same text inside
        // another label wouldn't count.
        EXPECT_NE(dot.find(std::string("\n") + line), std::string::npos) << line << "\n" << dot;
    }
    // Finding the five lines doesn't rule out extra statements; these exact lists do. The name of
    // menu 4, for one, would look like an edge to m1 if its quotes got through.
    const Shape shape = shape_of(dot);
    EXPECT_EQ(shape.nodes, (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(shape.edges,
              (std::vector<std::string>{"m1 -> m2 1", "m1 -> m3 2", "m1 -> m4 3", "m1 -> m5 4"}));
}

// --- Drawing with Graphviz's dot -----------------------------------------

struct DotRun {
    // Stays at -1 unless dot was run through a shell that exited normally, so a run that never
    // happened can't pass for success.
    int status = -1;
    std::string svg;
    std::string errors;
};

// Goes through files in a temporary directory, and reads them back before returning. Standard
// input comes from /dev/null so that dot can't wait for a terminal. On Windows nothing is run and
// the result keeps its defaults.
DotRun run_dot(const std::string& graph) {
    DotRun result;
#ifndef _WIN32
    test::TempDir dir;
    const std::string in = dir.file("menus.dot");
    const std::string out = dir.file("menus.svg");
    const std::string err = dir.file("errors");
    test::write_file(in, graph);
    const std::string command = std::string("'") + KESTRO_DOT + "' -Tsvg '" + in + "' -o '" + out +
                                "' </dev/null 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status here, not the exit code, so it has to be unpacked before
    // it is compared with 0.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.svg = test::read_file(out);
    result.errors = test::read_file(err);
#else
    (void)graph;
#endif
    return result;
}

// The characters of an SVG text element: its five named entities and
// numeric character references decoded.
std::string svg_text(const std::string& xml) {
    std::string out;
    for (std::size_t at = 0; at < xml.size();) {
        // Bytes outside an entity are copied as they are, which keeps UTF-8 text whole.
        if (xml[at] != '&') {
            out += xml[at++];
            continue;
        }
        const std::size_t end = xml.find(';', at);
        const std::string entity = xml.substr(at + 1, end - at - 1);
        // Moving past the semicolon before decoding means that a decoded character is never read
        // again: &amp;#45; gives the text &#45;, not a hyphen. The hostile names depend on this.
        at = end + 1;
        if (entity == "amp") {
            out += '&';
        } else if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            // Only decimal references below 0x80 are decoded, since those fit in one byte of
            // UTF-8: &#45; becomes a hyphen. A larger one fails the test instead of being cut to a
            // wrong byte.
            out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#' && std::stoul(entity.substr(1)) < 0x80) {
            out += static_cast<char>(std::stoul(entity.substr(1)));
        } else {
            ADD_FAILURE() << "unexpected entity &" << entity << ";";
        }
    }
    return out;
}

// Gives the text elements in document order, one string for each. dot writes every line of a label
// as its own element, so a menu's name and its jump name arrive as separate strings.
std::vector<std::string> svg_texts(const std::string& svg) {
    std::vector<std::string> texts;
    const std::regex text("<text[^>]*>([^<]*)</text>");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
        texts.push_back(svg_text((*it)[1]));
    }
    return texts;
}

class GraphDrawn : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so run_dot is never called without a
    // program.
    void SetUp() override {
        if (std::string(KESTRO_DOT).empty()) {
            GTEST_SKIP() << KESTRO_DOT_MISSING;
        }
    }
};

// The most edges of an odd file that dot is given to draw.
constexpr std::size_t kEdgesDrawn = 300;

// Counts the arrows in the text, including any inside a label, so the result can be higher than
// the number of edges but not lower. For its one use, as a limit, that can only leave a file out.
std::size_t edge_count(const std::string& dot) {
    std::size_t count = 0;
    for (std::size_t at = dot.find(" -> "); at != std::string::npos; at = dot.find(" -> ", at + 4)) {
        ++count;
    }
    return count;
}

// Slot k refers to slot k + 1, so the last record refers to one past the end: chain(3) ends in a
// reference to menu 4. The child is a single byte, so a length above 255 would wrap back to slot
// 0.
std::vector<RecordSpec> chain(std::size_t length) {
    std::vector<RecordSpec> records;
    for (std::size_t k = 0; k < length; ++k) {
        records.push_back(menu("N", {static_cast<std::uint8_t>(k + 1)}));
    }
    return records;
}

TEST_F(GraphDrawn, OddFilesDrawWithoutAnErrorOrAWarning) {
    const std::string source = KESTRO_SOURCE_DIR;
    RecordSpec leftover;
    leftover.name = "old";
    leftover.children = {1, 2};
    // The names fill their fields to the last byte, 20 for the name and 10 for the jump name,
    // leaving no room for a terminator.
    RecordSpec strange = menu(std::string(20, '\xFF'), {1}, 0xFFFF, std::string(10, '\x81'));
    strange.function = 0x8000;
    std::vector<RecordSpec> past_limit = chain(3);
    // Slots 3 to 299 become default records, so the chain's last reference now leads to an empty
    // menu instead of past the end. Slot 250 is then filled as menu 251, beyond the 240 that the
    // host has.
    past_limit.resize(300);
    past_limit[250] = menu("PAST", {1, 250, 251});
    // As many whole records as the size limit allows, nearly all of them empty. The used slots are
    // 1000 apart, so children 1, 2 and 239 lead to empty records.
    std::vector<RecordSpec> largest(kMenuFileLimit / kRecordSize);
    for (std::size_t slot = 0; slot < largest.size(); slot += 1000) {
        largest[slot] = menu("M" + std::to_string(slot), {1, 2, 239});
    }
    std::vector<std::uint8_t> no_slots;
    // Slot 239 is the last that a host has, so these fifteen values all lead past it. 255 is
    // covered by the second record of the case that uses them.
    for (int v = 240; v < 255; ++v) {
        no_slots.push_back(static_cast<std::uint8_t>(v));
    }
    const struct {
        const char* title;
        std::string bytes;
    } cases[] = {
        {"sample host", test::read_file(source + "/examples/MENU.DAT")},
        {"empty file", ""},
        {"partial record alone", "\x01\x02\x03"},
        {"partial record after the records",
         build_menu_file({menu("TOP", {1}), menu("A")}) + std::string(63, '\x7F')},
        {"records past 240", build_menu_file(past_limit)},
        {"references 240 to 255",
         build_menu_file({menu("TOP", no_slots), menu("A", {255, 254, 1})})},
        {"empty and absent slots", build_menu_file({menu("TOP", {2, 3, 9, 239, 2}), RecordSpec{},
                                                    RecordSpec{}, menu("A", {0, 0, 0, 7})})},
        {"function 0 leftovers", build_menu_file({menu("TOP", {1}), leftover, leftover})},
        {"empty top", build_menu_file({leftover, menu("A", {1}), menu("B", {1})})},
        {"invalid bytes and control bytes",
         build_menu_file({menu("\x82", {1, 2}), strange, menu("\t\n\r\x1A\x1B\x7F\x80\xA0", {2})})},
        {"hostile names", build_menu_file(hostile_records())},
        {"240-level chain", build_menu_file(chain(240))},
        {"the largest file taken whole", build_menu_file(largest)},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& c : cases) {
        files.emplace_back(c.title, c.bytes);
    }
    // The odd files that dump and build must take whole. dot lays out a
    // dense graph for minutes (noise makes a thousand edges of a hundred
    // records), so those are left to the fuzz target, which checks the text.
    for (const test::OddFile& odd : test::odd_files()) {
        if (edge_count(graph_of(odd.bytes)) <= kEdgesDrawn) {
            files.emplace_back(std::string("odd file: ") + odd.what, odd.bytes);
        }
    }
    // And the files of the seeds of the fuzz target that checks the graph's
    // text, behind the byte that chooses its views.
    const std::filesystem::path seeds = source + "/fuzz/corpus/check_graph";
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        const std::string seed = test::read_file(entry.path().string());
        // An empty seed has no first byte to drop, and substr(1) on it would throw.
        ASSERT_FALSE(seed.empty()) << entry.path();
        files.emplace_back("seed " + entry.path().filename().string(), seed.substr(1));
    }
    // More files than the table holds means that the odd files or the seeds added at least one.
    ASSERT_GT(files.size(), std::size(cases));
    for (const auto& [title, bytes] : files) {
        const DotRun run = run_dot(graph_of(bytes));
        EXPECT_EQ(run.status, 0) << title;
        // dot can warn and still exit with 0, so the error output has to be empty as well.
        EXPECT_BYTES("", run.errors) << title;
        EXPECT_NE(run.svg.find("</svg>"), std::string::npos) << title;
    }
}

// Random hosts as dot's classic ranking mishandled them: up to 20 records,
// dense with references, many of them to the slots that lead nowhere (239,
// 240, 255), and an unreachable cluster in most. dot takes several graphs
// in one input, and warns about each by its edges.
std::vector<std::string> random_graphs(int count) {
    std::vector<std::string> graphs;
    // The fixed seed gives the same graphs on every run, so a failure can be repeated. Adding,
    // removing or reordering a call to next changes the rest of the sequence.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken.
        return (seed >> 8) % n;
    };
    for (int g = 0; g < count; ++g) {
        const std::uint32_t records = 1 + next(20);
        std::vector<RecordSpec> file(records);
        for (RecordSpec& r : file) {
            r.name = "M" + std::to_string(next(100));
            // About one record in five gets function 0; the rest get 1 to 3.
            r.function = static_cast<std::uint16_t>(next(5) == 0 ? 0 : 1 + next(3));
            r.bbs = static_cast<std::uint16_t>(next(5));
            const std::uint32_t references = next(16);
            for (std::uint32_t k = 0; k < references; ++k) {
                // Half of the references fall in 0 to records + 1, the last two of which are just
                // past the end. The other half are split 2 to 2 to 1 between 239, 240 and 255.
                // With at most 20 records, 239 is a slot the host has but the file doesn't.
                const std::uint32_t pick = next(10);
                const std::uint32_t ref = pick < 5 ? next(records + 2)
                                          : pick < 7 ? 239
                                          : pick < 9 ? 240
                                                     : 255;
                r.children.push_back(static_cast<std::uint8_t>(ref));
            }
        }
        graphs.push_back(graph_of(build_menu_file(file)));
    }
    return graphs;
}

TEST_F(GraphDrawn, RandomFilesDrawWithoutAnErrorOrAWarning) {
    const std::vector<std::string> graphs = random_graphs(240);
    constexpr std::size_t kPerRun = 24;
    // The 240 graphs go to dot in ten runs of 24, which saves starting it for each one. A failure
    // names the first graph of its batch, not the one at fault.
    for (std::size_t first = 0; first < graphs.size(); first += kPerRun) {
        std::string batch;
        for (std::size_t k = first; k < first + kPerRun && k < graphs.size(); ++k) {
            batch += graphs[k];
        }
        const DotRun run = run_dot(batch);
        EXPECT_EQ(run.status, 0) << "graphs " << first << " on";
        EXPECT_BYTES("", run.errors) << "graphs " << first << " on";
    }
}

// What dot draws is the names' text as dump writes it, character for
// character: the quoting hides nothing and adds nothing.
TEST_F(GraphDrawn, HostileNamesAreDrawnAsTheirText) {
    Cp932 cp;
    const std::string bytes = build_menu_file(hostile_records());
    const DotRun run = run_dot(graph_of(bytes));
    // Without a finished drawing there is no text to search, and every name would be reported as
    // missing.
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> texts = svg_texts(run.svg);
    const MenuFile file = file_of(bytes);
    for (std::size_t slot = 0; slot < file.records.size(); ++slot) {
        const MenuRecord& r = file.records[slot];
        // The expected text takes only name_to_text's escaping, not dot_quote's, because dot
        // undoes the quoting when it draws. The number and space in front are how a label's first
        // line begins.
        const std::string name = std::to_string(slot + 1) + " " + name_to_text(cp, r.menu_name, 20);
        const std::string jump = name_to_text(cp, r.jump_name, 10);
        for (const std::string& line : {name, jump}) {
            // Whole strings are compared, so a name drawn with a character too many or too few
            // isn't found.
            EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end())
                << "not drawn: " << line;
        }
    }
}

}  // namespace
}  // namespace kestro
