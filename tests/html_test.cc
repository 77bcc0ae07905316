// A host's page in process: the tree section of a small host exactly, names
// that try to be markup staying text, every odd file's page holding one
// entry per line of the tree listing with every link's target and a
// nesting that browsers build whole, and the names of many hosts' pages.
#include "views/html.h"
#include "views/html_site.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "platform/program.h"
#include "views/graph.h"
#include "tests/support/capture.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro {
namespace {

using test::sj;

MenuFile file_of(const std::string& bytes) {
    MenuFile file;
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return file;
}

std::string page_of(const std::string& bytes) {
    Cp932 cp;
    ListedNames names(cp);
    const MenuFile file = file_of(bytes);
    const std::vector<Finding> findings = check_menu_file(cp, file);
    return host_page(names, HostPage{file, "M.DAT", findings});
}

// The part of the page from `from` up to and with `to`.
std::string between(const std::string& page, const std::string& from, const std::string& to) {
    const std::size_t start = page.find(from);
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = page.find(to, start);
    return end == std::string::npos ? "" : page.substr(start, end + to.size() - start);
}

// What the page's tags make, read as a browser reads a page that closes all
// it opens: the names of the elements, the deepest nesting, the ids, the
// internal links, and the entries of the tree.
struct Outline {
    std::set<std::string> tags;
    std::size_t depth = 0;
    bool balanced = true;
    std::vector<std::string> ids;
    std::vector<std::string> links;
    std::size_t tree_entries = 0;
};

std::string attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = at + key.size();
    return tag.substr(start, tag.find('"', start) - start);
}

Outline outline(const std::string& page) {
    Outline o;
    std::vector<std::string> open;
    bool in_tree = false;
    bool in_style = false;
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        const std::size_t end = page.find('>', at);
        const std::string tag = page.substr(at, end - at + 1);
        if (in_style && tag != "</style>") {
            continue;
        }
        if (tag.starts_with("<!")) {
            continue;
        }
        if (tag.starts_with("</")) {
            const std::string name = tag.substr(2, tag.size() - 3);
            if (open.empty() || open.back() != name) {
                o.balanced = false;
                return o;
            }
            open.pop_back();
            in_style = false;
            if (name == "section") {
                in_tree = false;
            }
            continue;
        }
        const std::string name = tag.substr(1, tag.find_first_of(" >", 1) - 1);
        o.tags.insert(name);
        if (const std::string id = attribute(tag, "id"); !id.empty()) {
            o.ids.push_back(id);
            in_tree = in_tree || (name == "section" && id == "tree");
        }
        if (const std::string href = attribute(tag, "href"); href.starts_with("#")) {
            o.links.push_back(href.substr(1));
        }
        const std::string classes = attribute(tag, "class");
        if (in_tree && (classes == "e" || classes.starts_with("e "))) {
            ++o.tree_entries;
        }
        if (name == "meta") {
            continue;
        }
        in_style = name == "style";
        open.push_back(name);
        o.depth = std::max(o.depth, open.size());
    }
    o.balanced = open.empty();
    return o;
}

// The lines of kestro-menu's list --tree of the file.
std::size_t tree_lines(const std::string& bytes) {
    Cp932 cp;
    test::Capture capture;
    capture.stream().line_ends = LineEnds::kAsIs;
    ListOptions options;
    options.tree = true;
    MenuLister lister(cp, options, capture.stream());
    lister.list("f", reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const std::string text = capture.bytes();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HtmlText, EveryMarkupCharacterIsAReference) {
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"", ""},
        {"plain 掲示板", "plain 掲示板"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a&b&amp;", "a&amp;b&amp;amp;"},
        {"\"q\" 'a'", "&quot;q&quot; &#39;a&#39;"},
        {"<!-- -->]]>", "&lt;!-- --&gt;]]&gt;"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        put_html_text(out, c.text);
        EXPECT_EQ(out, std::string("x") + c.html) << c.text;
    }
}

// A small host with each kind of line: a shared menu expanded once and
// linked to after, references to an empty record, past the end of the file
// and past the host's 240, findings beside their menus, a board, levels
// without a name, and a menu that the top menu does not reach.
TEST(HostPage, TreeOfASmallHostExactly) {
    std::vector<RecordSpec> records = {
        test::record("TOP", 1, {1, 2, 1}),
        test::record("A", 2, {3, 9, 250}),
        test::record("B", 1, {1}),
        RecordSpec{},
        test::record("U", 1, {2, 3}),
    };
    records[4].level = 0x00FF;
    records[0].level = 0x00FF;
    records[0].jump = "T";
    records[1].bbs = 4;
    records[1].level = 0x0300;
    const std::string page = page_of(build_menu_file(records));
    // What follows the menu number: the fields that a name or a level
    // name leaves out where it is empty.
    const std::string top = " <span class=\"name\">TOP</span> <span class=\"jump\">T</span> <span "
                            "class=\"level\"><span class=\"v\">制限なし</span><span class=\"hex\">"
                            "0x00FF</span></span> <span class=\"fn\">function <span class=\"v\">1"
                            "</span></span>";
    const std::string a = " <span class=\"name\">A</span> <span class=\"level\"><span "
                          "class=\"hex\">0x0300</span></span> <span class=\"fn\">function "
                          "<span class=\"v\">2</span></span> <span class=\"bd\">board <span "
                          "class=\"v\">5</span></span>";
    const std::string b = " <span class=\"name\">B</span> <span class=\"level\"><span "
                          "class=\"hex\">0x0000</span></span> <span class=\"fn\">function "
                          "<span class=\"v\">1</span></span>";
    const std::string u = " <span class=\"name\">U</span> <span class=\"level\"><span class=\"v\">"
                          "制限なし</span><span class=\"hex\">0x00FF</span></span> <span "
                          "class=\"fn\">function <span class=\"v\">1</span></span>";
    const std::string unnamed_level =
        "which names none of the ten levels; the listing shows no level name <span "
        "class=\"kind\">[unnamed-level]</span></li>\n";
    const std::string again = " <span class=\"again\">expanded above</span></div></li>\n";
    EXPECT_BYTES(
        "<ul class=\"tree\">\n"
        "<li class=\"m\" id=\"menu-1\"><details open><summary class=\"e\"><span class=\"no\">1"
        "</span>" + top + "</summary></details>\n"
        "<ul>\n"
        "<li class=\"m\" id=\"menu-2\"><details open><summary class=\"e f-error\"><span "
        "class=\"no\">2</span>" + a + "</summary>\n"
        "<ul class=\"findings\">\n"
        "<li class=\"warning\"><span class=\"sev\">warning</span> menu 2 (A) refers to empty "
        "menu 4 in position 1 <span class=\"kind\">[empty-reference]</span></li>\n"
        "<li class=\"warning\"><span class=\"sev\">warning</span> menu 2 (A) refers to menu 10 in "
        "position 2, past the end of the file, whose last menu is 5 <span class=\"kind\">"
        "[absent-reference]</span></li>\n"
        "<li class=\"error\"><span class=\"sev\">error</span> menu 2 (A) refers to menu 251 in "
        "position 3, past the 240 menus that the host has (a reference leads to menu 2 to 240) "
        "<span class=\"kind\">[no-slot-reference]</span></li>\n"
        "<li class=\"warning\"><span class=\"sev\">warning</span> menu 2 (A) has access level "
        "0x0300, " + unnamed_level +
        "</ul></details>\n"
        "<ul>\n"
        "<li class=\"x empty\"><span class=\"no\">4</span> <span class=\"why\">empty</span></li>\n"
        "<li class=\"x absent\"><span class=\"no\">10</span> <span class=\"why\">past the end of "
        "the file</span></li>\n"
        "<li class=\"x no-slot\"><span class=\"no\">251</span> <span class=\"why\">past the "
        "host&#39;s 240</span></li>\n"
        "</ul></li>\n"
        "<li class=\"m\" id=\"menu-3\"><details open><summary class=\"e f-warning\"><span "
        "class=\"no\">3</span>" + b + "</summary>\n"
        "<ul class=\"findings\">\n"
        "<li class=\"warning\"><span class=\"sev\">warning</span> menu 3 (B) has access level "
        "0x0000, " + unnamed_level +
        "</ul></details>\n"
        "<ul>\n"
        "<li class=\"m r\"><div class=\"e\"><a class=\"no\" href=\"#menu-2\">2</a>" + a + again +
        "</ul></li>\n"
        "<li class=\"m r\"><div class=\"e\"><a class=\"no\" href=\"#menu-2\">2</a>" + a + again +
        "</ul></li>\n"
        "</ul>\n"
        "</section>\n"
        "<section id=\"unreached\">\n"
        "<h2>Menus not reached from the top menu</h2>\n"
        "<ul class=\"tree\">\n"
        "<li class=\"m\" id=\"menu-5\"><details open><summary class=\"e f-warning\"><span "
        "class=\"no\">5</span>" + u + "</summary>\n"
        "<ul class=\"findings\">\n"
        "<li class=\"warning\"><span class=\"sev\">warning</span> menu 5 (U) is not reached by any "
        "chain of references from the top menu; the tree listing leaves it out <span "
        "class=\"kind\">[unreachable]</span></li>\n"
        "<li class=\"warning\"><span class=\"sev\">warning</span> menu 5 (U) refers to empty "
        "menu 4 in position 2 <span class=\"kind\">[empty-reference]</span></li>\n"
        "</ul></details>\n"
        "<ul>\n"
        "<li class=\"m r\"><div class=\"e\"><a class=\"no\" href=\"#menu-3\">3</a>" + b +
        "</div></li>\n"
        "<li class=\"x empty\"><span class=\"no\">4</span> <span class=\"why\">empty</span></li>\n"
        "</ul></li>\n"
        "</ul>\n"
        "</section>\n</body>",
        between(page, "<ul class=\"tree\">", "</section>\n</body>"));
    // The summary at the top: the counts, and each finding linking to its
    // menu's entry.
    EXPECT_NE(page.find("<p class=\"counts\"><span class=\"error\">error 1</span> · <span "
                        "class=\"warning\">warning 6</span> · <span class=\"note\">note 0</span>"
                        "</p>"),
              std::string::npos);
    EXPECT_NE(page.find("<li class=\"error\"><a class=\"no\" href=\"#menu-2\">2</a> <span "
                        "class=\"sev\">error</span> menu 2 (A) refers to menu 251"),
              std::string::npos);
}

// The elements that the page is made of: no name adds one.
const std::set<std::string> kPageTags = {
    "html", "head", "meta", "title", "style", "body", "h1", "h2", "p", "span", "b", "section",
    "ul", "li", "details", "summary", "div", "a",
};

TEST(HostPage, NamesThatLookLikeMarkupStayText) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
        {"</li></ul><a href=#", "&lt;/li&gt;&lt;/ul&gt;&lt;a href=#"},
        {"a&b\"c'd", "a&amp;b&quot;c&#39;d"},
        {"&#60;img&#62;", "&amp;#60;img&amp;#62;"},
        {"<!--", "&lt;!--"},
        {sj("<掲示板>"), "&lt;掲示板&gt;"},
        // Bytes that are no character, as list shows them.
        {"\t\x1B\\", "\\x09\\x1B\\\\"},
        {"\x81\x20\xFF", "\\x81 \\xFF"},
        {"\x85\x40", "\\x85\\x40"},
    };
    std::vector<RecordSpec> records = {test::record("TOP", 1, {1})};
    for (const auto& c : cases) {
        records.back().children.push_back(static_cast<std::uint8_t>(records.size()));
        RecordSpec r = test::record(c.name, 1);
        r.jump = "<i>j</i>";
        records.push_back(r);
    }
    const std::string page = page_of(build_menu_file(records));
    for (const auto& c : cases) {
        EXPECT_NE(page.find("<span class=\"name\">" + c.shown + "</span>"), std::string::npos)
            << c.shown;
    }
    EXPECT_NE(page.find("<span class=\"jump\">&lt;i&gt;j&lt;/i&gt;</span>"), std::string::npos);
    const Outline o = outline(page);
    ASSERT_TRUE(o.balanced);
    for (const std::string& tag : o.tags) {
        EXPECT_TRUE(kPageTags.contains(tag)) << tag;
    }
}

// Every odd file, and a chain 240 menus deep with a loop back to its top.
std::vector<test::OddFile> every_file() {
    std::vector<test::OddFile> files = test::odd_files();
    std::vector<RecordSpec> chain;
    for (int k = 0; k < kMaxRecords; ++k) {
        chain.push_back(test::record("C" + std::to_string(k), 1,
                                     {static_cast<std::uint8_t>((k + 1) % kMaxRecords), 1}));
    }
    files.push_back({"a chain 240 deep", build_menu_file(chain)});
    return files;
}

// One entry per line of the tree listing, every link to an anchor of the
// page, each anchor once, and a nesting that stays below the 512 elements
// that a browser builds before it lays the rest flat.
TEST(HostPage, EveryFileGivesOneEntryPerTreeLine) {
    for (const test::OddFile& f : every_file()) {
        const std::string page = page_of(f.bytes);
        const Outline o = outline(page);
        ASSERT_TRUE(o.balanced) << f.what;
        EXPECT_LT(o.depth, 512u) << f.what;
        EXPECT_EQ(o.tree_entries, tree_lines(f.bytes)) << f.what;
        const std::set<std::string> ids(o.ids.begin(), o.ids.end());
        EXPECT_EQ(ids.size(), o.ids.size()) << f.what;
        for (const std::string& link : o.links) {
            EXPECT_TRUE(ids.contains(link)) << f.what << ": #" << link;
        }
        for (const std::string& tag : o.tags) {
            EXPECT_TRUE(kPageTags.contains(tag)) << f.what << ": " << tag;
        }
    }
}

// HTML Tidy has neither an error nor a warning for any page.
TEST(HostPage, TidyHasNothingToSay) {
    if (std::string(KESTRO_TIDY).empty()) {
        GTEST_SKIP() << KESTRO_TIDY_MISSING;
    }
    test::TempDir dir;
    const std::string name = dir.file("page.html");
    const std::string said = dir.file("tidy.txt");
    for (const test::OddFile& f : every_file()) {
        test::write_file(name, page_of(f.bytes));
        const std::string command = std::string("'") + KESTRO_TIDY + "' -errors -q '" + name +
                                    "' > '" + said + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << f.what;
        EXPECT_EQ(test::read_file(said), "") << f.what;
    }
    // With dot's drawing and the links over its boxes, where dot is there.
    if (std::string(KESTRO_DOT).empty()) {
        std::printf("no page with a drawing read: %s\n", KESTRO_DOT_MISSING);
        return;
    }
    const std::vector<test::OddFile> files = every_file();
    const struct {
        std::string what;
        std::string bytes;
    } drawn[] = {
        {"the sample host", test::read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/MENU.DAT")},
        // Names that look like markup; a drawing of the 240 would take dot
        // minutes.
        {files[0].what, files[0].bytes},
    };
    for (const auto& d : drawn) {
        Cp932 cp;
        ListedNames names(cp);
        const MenuFile file = file_of(d.bytes);
        const std::vector<Finding> findings = check_menu_file(cp, file);
        static constexpr const char* kDot[] = {KESTRO_DOT, "-Tsvg"};
        const FilterRun run = run_filter(KESTRO_DOT, kDot, menu_graph(cp, file, Catalog(), true));
        ASSERT_EQ(run.status, 0) << d.what << ": " << run.errors;
        const std::string drawing = inline_svg(run.output);
        ASSERT_NE(drawing, "") << d.what;
        test::write_file(name, host_page(names, HostPage{file, "M.DAT", findings, drawing}));
        const std::string command = std::string("'") + KESTRO_TIDY + "' -errors -q '" + name +
                                    "' > '" + said + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << d.what;
        EXPECT_EQ(test::read_file(said), "") << d.what;
    }
}

// Findings about what has no entry (an empty record with leftovers, the
// records past the 240, a partial record) stand in the summary alone, by a
// number that links nowhere.
TEST(HostPage, FindingsOfWhatHasNoEntryStandInTheSummary) {
    std::vector<RecordSpec> records(241);
    records[0] = test::record("TOP", 1);
    records[0].level = 0x00FF;
    records[5].aux_byte = 1;
    records[240] = test::record("FAR", 1);
    records[240].level = 0x00FF;
    const std::string page = page_of(build_menu_file(records) + "xyz");
    for (const std::string number : {"6", "241", "242"}) {
        EXPECT_NE(page.find("\"><span class=\"no\">" + number + "</span> <span class=\"sev\">"),
                  std::string::npos)
            << number;
        EXPECT_EQ(page.find("#menu-" + number + "\""), std::string::npos) << number;
    }
    // Nothing beside a menu: the top menu has no finding.
    EXPECT_EQ(page.find("<ul class=\"findings\">"), std::string::npos);
}

TEST(HostPage, CommittedPageOfTheSampleIsCurrent) {
    // scripts/make-picture makes it, and the picture of it in the README.
    const std::string source = KESTRO_SOURCE_DIR;
    Cp932 cp;
    ListedNames names(cp);
    const MenuFile file = file_of(test::read_file(source + "/examples/MENU.DAT"));
    const std::vector<Finding> findings = check_menu_file(cp, file);
    EXPECT_BYTES(test::read_file(source + "/examples/sample-host.html"),
                 host_page(names, HostPage{file, "examples/MENU.DAT", findings}));
}

TEST(PageNames, FromThePathsWithinTheDirectory) {
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> names;
    } cases[] = {
        {{"hosts/alpha/MENU.DAT", "hosts/beta/MENU.DAT"}, {"alpha.html", "beta.html"}},
        {{"MENU.DAT"}, {"MENU.DAT.html"}},
        {{"hosts/alpha/MENU.DAT"}, {"alpha.html"}},
        {{"a/MENU.DAT", "b/MENU.BAK"}, {"a_MENU.DAT.html", "b_MENU.BAK.html"}},
        {{"MENU.DAT", "x/MENU.DAT"}, {"MENU.DAT.html", "x_MENU.DAT.html"}},
        // Nothing leads out of the directory.
        {{"../x/MENU.DAT", "/abs/y/MENU.DAT"}, {"x.html", "abs_y.html"}},
        {{"../../MENU.DAT", "./MENU.DAT"}, {"MENU.DAT.html", "MENU.DAT-2.html"}},
        {{"C:\\hosts\\a\\MENU.DAT", "C:\\hosts\\b\\MENU.DAT"}, {"a.html", "b.html"}},
        {{"..", "/"}, {"host.html", "host-2.html"}},
        {{"-", "x/M"}, {"standard-input.html", "x_M.html"}},
        // Told apart where they would be one file, also but for case.
        {{"a_b/M", "a/b_M", "A_B/M"}, {"a_b_M.html", "a_b_M-2.html", "A_B_M-3.html"}},
        {{"index", "x/index"}, {"index-2.html", "x_index.html"}},
        {{"q/index/M", "q/INDEX/M"}, {"index-2.html", "INDEX-3.html"}},
        // Hidden files, Windows devices, characters that mean something.
        {{".hidden/M", "con/M"}, {"_.hidden.html", "_con.html"}},
        {{"a b/M", "c:d*e?/M"}, {"a_b.html", "c_d_e_.html"}},
        {{"ホスト/MENU.DAT", "掲示板/MENU.DAT"}, {"ホスト.html", "掲示板.html"}},
        // Bytes that are no UTF-8 (a directory named in Shift-JIS, a cut
        // sequence, an overlong one, a surrogate) are no part of a name.
        {{"\x83\x7A\x83\x58\x83\x67/MENU.DAT", "a\xE3\x81/MENU.DAT"},
         {"_z_X_g.html", "a__.html"}},
        {{"\xC0\xAF\xED\xA0\x80x/M", "\xFF\xFE/M"}, {"_____x.html", "__.html"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_names(c.files), c.names) << c.files[0];
    }
    // A long path is cut before a character, never inside one.
    std::string long_name;
    for (int k = 0; k < 100; ++k) {
        long_name += "あ";
    }
    const std::vector<std::string> names = page_names(std::vector<std::string>{long_name});
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], long_name.substr(0, 159) + ".html");
}

}  // namespace
}  // namespace kestro
