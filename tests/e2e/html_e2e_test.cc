// kestro-menu html end to end: one page to standard output or to -o, many
// pages and their index into a directory, never outside it and leaving its
// other files alone; and the pages as Chromium builds them: one entry per
// line of list --tree, every internal link's target there, names that look
// like markup as text, the findings beside the menus that check names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

class HtmlRun : public ::testing::Test {
protected:
    RunResult menu(const std::vector<std::string>& args, const std::string& cwd = "") {
        RunOptions options;
        options.cwd = cwd.empty() ? dir_.path().string() : cwd;
        options.argv0 = "kestro-menu";
        options.binary = KESTRO_MENU_BINARY;
        options.utf8_arguments = true;
        return run_kestro(args, options);
    }
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(dir_.file(name)).parent_path());
        write_file(dir_.file(name), bytes);
    }
    std::string get(const std::string& name) const { return read_file(dir_.file(name)); }
    TempDir dir_;
};

std::string sample_bytes() {
    return read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/MENU.DAT");
}

// Names that try to be markup, entities or comments, and bytes that are no
// character.
std::string hostile_host() {
    const std::vector<std::string> names = {
        "<script>x</script>", "</li></ul></details>", "<img src=x>", "&lt;&amp;&#60;",
        "\"'><!--", sj("<掲示板>"), "\t\x1B\\", "\x81\x20\xFF", "]]></body>",
    };
    std::vector<RecordSpec> records = {record("<b>TOP</b>", 1)};
    records[0].jump = "<i>";
    for (const std::string& name : names) {
        records[0].children.push_back(static_cast<std::uint8_t>(records.size()));
        RecordSpec r = record(name, static_cast<std::uint16_t>(records.size() % 3 + 1),
                              {static_cast<std::uint8_t>(records.size())});
        r.jump = name.substr(0, 10);
        r.level = 0x00FF;
        records.push_back(r);
    }
    records.push_back(record("<u>unreached</u>", 1, {3, 200}));
    return build_menu_file(records);
}

// Hosts of up to 40 records, dense with references, some to records that
// are empty, past the end of the file or past the host's 240.
std::vector<std::string> random_hosts(int count) {
    std::vector<std::string> hosts;
    std::uint32_t seed = 2026;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int h = 0; h < count; ++h) {
        const std::uint32_t records = 1 + next(40);
        std::vector<RecordSpec> file(records);
        for (RecordSpec& r : file) {
            r.name = sj("メニュー") + std::to_string(next(100));
            r.jump = "J" + std::to_string(next(50));
            r.function = static_cast<std::uint16_t>(next(6) == 0 ? 0 : 1 + next(3));
            r.level = next(4) == 0 ? static_cast<std::uint16_t>(next(0x10000)) : 0x00FF;
            r.bbs = static_cast<std::uint16_t>(next(5));
            const std::uint32_t references = next(16);
            for (std::uint32_t k = 0; k < references; ++k) {
                const std::uint32_t pick = next(12);
                r.children.push_back(static_cast<std::uint8_t>(pick < 9   ? next(records + 2)
                                                               : pick < 11 ? 239
                                                                           : 250));
            }
        }
        hosts.push_back(build_menu_file(file));
    }
    return hosts;
}

TEST_F(HtmlRun, OnePageToStandardOutputOrTheOutputFile) {
    put("MENU.DAT", sample_bytes());
    const RunResult to_stdout = menu({"html", "MENU.DAT"});
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_BYTES("", to_stdout.err);
    EXPECT_TRUE(to_stdout.out.starts_with("<!DOCTYPE html>\n<html lang=\"ja\">\n"));
    EXPECT_NE(to_stdout.out.find("<title>Menus of MENU.DAT</title>"), std::string::npos);
    EXPECT_TRUE(to_stdout.out.ends_with("</body>\n</html>\n"));
    // An existing file is replaced whole.
    put("page.html", "old and longer than nothing\n");
    const RunResult to_file = menu({"html", "-o", "page.html", "MENU.DAT"});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_BYTES("", to_file.out);
    EXPECT_BYTES("", to_file.err);
    EXPECT_BYTES(to_stdout.out, get("page.html"));
    // The page is the same in every run, and from standard input but for
    // the file's name.
    EXPECT_BYTES(to_stdout.out, menu({"html", "MENU.DAT"}).out);
}

TEST_F(HtmlRun, RefusalsSayWhy) {
    put("MENU.DAT", sample_bytes());
    put("OTHER.DAT", sample_bytes());
    put("file", "not a directory\n");
    put("EMPTY.TXT", "format 2\nrecords 0\n");
    // A data file where the index would be.
    put("site/index.html", sample_bytes());
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"html", "MENU.DAT", "OTHER.DAT"},
         2,
         "kestro-menu: html needs -o DIR for more than one file: a page for each and an "
         "index\n"},
        {{"html", "-o", "file", "MENU.DAT", "OTHER.DAT"},
         1,
         "kestro-menu: file: refused: it is a file, not a directory for the pages\n"},
        {{"html", "-o", "MENU.DAT", "MENU.DAT"},
         1,
         "kestro-menu: MENU.DAT: refused: it names the input file MENU.DAT\n"},
        {{"html", "-o", "none/page.html", "MENU.DAT"},
         1,
         "kestro-menu: none/page.html: cannot write: no such file or directory\n"},
        {{"html", "--tree", "MENU.DAT"}, 2, "kestro-menu: html takes no --tree\n"},
        {{"html", "-o", "site", "MENU.DAT", "site/index.html"},
         1,
         "kestro-menu: site/index.html: refused: it names the input file site/index.html\n"},
        // Standard input once, not a second time as a page of nothing.
        {{"html", "-o", "pages", "-", "MENU.DAT", "-"},
         2,
         "kestro-menu: html reads standard input once: '-' is given more than once\n"},
#ifndef _WIN32
        // A link to nothing is told as build tells it, not as a file.
        {{"html", "-o", "dangling", "MENU.DAT", "OTHER.DAT"},
         1,
         "kestro-menu: dangling: cannot write: no such file or directory: the symbolic link "
         "names nowhere/pages, which does not exist\n"},
        {{"build", "-o", "dangling", "EMPTY.TXT"},
         1,
         "kestro-menu: dangling: cannot write: no such file or directory: the symbolic link "
         "names nowhere/pages, which does not exist\n"},
#endif
    };
#ifndef _WIN32
    fs::create_symlink("nowhere/pages", dir_.file("dangling"));
#endif
    for (const auto& c : cases) {
        const auto before = snapshot(dir_.path());
        const RunResult r = menu(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_BYTES("", r.out);
        // A usage error ends with the usage text.
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_EQ(r.err.size() > c.err.size(), c.status == 2) << r.err;
        EXPECT_TRUE(before == snapshot(dir_.path())) << c.args[1] << ": files changed";
    }
}

// The archivist's run: hosts named by relative paths, one up the tree and
// one by an absolute path, into a directory that has files of its own.
TEST_F(HtmlRun, ManyHostsIntoADirectoryAndNowhereElse) {
    const std::vector<std::string> hosts = random_hosts(3);
    put("work/hosts/alpha/MENU.DAT", sample_bytes());
    put("work/hosts/beta/MENU.DAT", hosts[0]);
    put("up/MENU.DAT", hosts[1]);
    put("far/MENU.DAT", hosts[2]);
    put("work/site/keep.txt", "mine\n");
    put("work/site/hosts_alpha.html", "an old page\n");
    const std::string absolute = dir_.file("far/MENU.DAT");
    const std::string cwd = dir_.file("work");
    const std::vector<std::string> args = {
        "html", "-o", "site", "hosts/alpha/MENU.DAT", "hosts/beta/MENU.DAT", "../up/MENU.DAT",
        absolute, "hosts/missing/MENU.DAT"};
    // Where a page would go there is a data file, or a link that leads out
    // of the directory, to a data file or to any file: refused before any
    // page is written or any file read.
    put("KEEP.DAT", sample_bytes());
    put("victim.txt", "not a page\n");
    const struct {
        std::string page;
        std::string bytes;  // what is put there; empty: a link to `link`
        std::string link;
        std::string err;
    } planted[] = {
        {"hosts_beta.html", sample_bytes(), "",
         "kestro-menu: site/hosts_beta.html: refused: it holds a NUL byte, as no text file does "
         "(a menu data file?)\n"},
        {"hosts_beta.html", "", "../../KEEP.DAT",
         "kestro-menu: site/hosts_beta.html: refused: it is a symbolic link; a page replaces "
         "only a file of the directory's own\n"},
        {"up.html", "", "../../victim.txt",
         "kestro-menu: site/up.html: refused: it is a symbolic link; a page replaces only a "
         "file of the directory's own\n"},
    };
    for (const auto& c : planted) {
        const std::string at = dir_.file("work/site/" + c.page);
        if (c.link.empty()) {
            put("work/site/" + c.page, c.bytes);
        } else {
            std::error_code error;
            fs::create_symlink(c.link, at, error);
            if (error) {
                // Windows gives only some users links.
                std::printf("no symbolic link to %s here: %s\n", c.link.c_str(),
                            error.message().c_str());
                continue;
            }
        }
        const auto before = snapshot(dir_.path());
        const RunResult refused = menu(args, cwd);
        EXPECT_EQ(refused.status, 1) << c.page << " " << c.link;
        EXPECT_BYTES("", refused.out);
        EXPECT_BYTES(c.err, refused.err);
        EXPECT_TRUE(before == snapshot(dir_.path())) << c.page << " " << c.link << ": files changed";
        fs::remove(at);
    }
    fs::remove(dir_.file("KEEP.DAT"));
    fs::remove(dir_.file("victim.txt"));
    const RunResult r = menu(args, cwd);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("", r.out);
    EXPECT_BYTES("kestro-menu: hosts/missing/MENU.DAT: cannot read: no such file or directory\n",
                 r.err);
    std::map<std::string, std::string> files = snapshot(dir_.path());
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) {
        if (!fs::is_directory(dir_.path() / utf8_path(name))) {
            names.insert(name);
        }
    }
    // The absolute path's parts after the common start of all the paths
    // name its page, whatever the directory of the test.
    std::string far_page;
    for (const std::string& name : names) {
        if (name.starts_with("work/site/") && name.ends_with("far.html")) {
            far_page = name;
        }
    }
    ASSERT_NE(far_page, "") << "no page of the absolute path";
    EXPECT_EQ(names, (std::set<std::string>{
                         "far/MENU.DAT", "up/MENU.DAT", "work/hosts/alpha/MENU.DAT",
                         "work/hosts/beta/MENU.DAT", "work/site/keep.txt",
                         "work/site/index.html", "work/site/hosts_alpha.html",
                         "work/site/hosts_beta.html", "work/site/up.html", far_page}));
    EXPECT_BYTES("mine\n", files["work/site/keep.txt"]);
    // Each page is the page that html writes of its file alone.
    EXPECT_BYTES(menu({"html", "hosts/alpha/MENU.DAT"}, cwd).out,
                 files["work/site/hosts_alpha.html"]);
    const std::string index = files["work/site/index.html"];
    for (const char* line :
         {"<tr><td><a href=\"hosts_alpha.html\">hosts/alpha/MENU.DAT</a></td><td>メインメニュー"
          "</td><td class=\"n\">18</td><td><span class=\"error\">error 0</span> · <span "
          "class=\"warning\">warning 1</span> · <span class=\"note\">note 0</span></td></tr>\n",
          "<a href=\"hosts_beta.html\">hosts/beta/MENU.DAT</a>",
          "<a href=\"up.html\">../up/MENU.DAT</a>"}) {
        EXPECT_NE(index.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(index.find("missing"), std::string::npos);
}

// Where dot cannot be run, or fails, or gives no drawing, html --graph
// says so and ends with status 1, and the page is written all the same,
// the page without --graph. On Windows no dot is ever started.
TEST_F(HtmlRun, WithoutADrawingFromDotThePageIsWrittenWithoutIt) {
    put("MENU.DAT", sample_bytes());
    const std::string plain = menu({"html", "MENU.DAT"}).out;
    const std::string no_dot =
        "kestro-menu: cannot run Graphviz's dot; the page is written without the drawing\n";
    const struct {
        std::string script;  // the fake dot; empty: none on PATH
        std::string err;
    } cases[] = {
        {"", no_dot},
        {"echo 'Error: <stdin>: syntax error in line 1' >&2\necho more >&2\nexit 1\n",
         "kestro-menu: Graphviz's dot failed (Error: <stdin>: syntax error in line 1); the page "
         "is written without the drawing\n"},
        {"exit 3\n",
         "kestro-menu: Graphviz's dot failed with exit status 3 and said nothing; the page is "
         "written without the drawing\n"},
        {"echo '<p>no drawing</p>'\n",
         "kestro-menu: Graphviz's dot gave no drawing and said nothing; the page is written "
         "without the drawing\n"},
        {"kill -9 $$\n",
         "kestro-menu: Graphviz's dot gave no drawing and said nothing; the page is written "
         "without the drawing\n"},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string bin = "bin" + std::to_string(k++);
        fs::create_directories(dir_.file(bin));
        if (!c.script.empty()) {
            put(bin + "/dot", "#!/bin/sh\n" + c.script);
            fs::permissions(dir_.file(bin + "/dot"), fs::perms::owner_all);
        }
        RunOptions options;
        options.cwd = dir_.path().string();
        options.argv0 = "kestro-menu";
        options.binary = KESTRO_MENU_BINARY;
        options.environment = {"PATH=" + dir_.file(bin)};
        const RunResult r = run_kestro({"html", "--graph", "-o", "page.html", "MENU.DAT"}, options);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_BYTES("", r.out);
#ifdef _WIN32
        EXPECT_BYTES(no_dot, r.err);
#else
        EXPECT_BYTES(c.err, r.err);
#endif
        EXPECT_BYTES(plain, get("page.html"));
    }
}

// The elements of the pages, and the test's own script: no name adds one.
const std::set<std::string> kPageTags = {
    "html", "head", "meta", "title", "style", "body", "h1", "h2", "p", "span", "b", "section",
    "ul", "li", "details", "summary", "div", "a", "script",
};
const std::set<std::string> kIndexTags = {
    "html", "head", "meta", "title", "style", "body", "h1", "table", "thead", "tbody", "tr",
    "th", "td", "a", "span", "script",
};

// Chromium, where it is installed, reads the pages as a browser does.
class PageInBrowser : public HtmlRun {
protected:
    void SetUp() override {
        if (std::string(KESTRO_CHROMIUM).empty()) {
            GTEST_SKIP() << KESTRO_CHROMIUM_MISSING;
        }
    }

    // What page_probe.js makes of the page `name` in dir_, as Chromium
    // builds it.
    struct Probe {
        std::string lines;  // the entries of the tree, as list --tree lines
        std::vector<std::string> missing;
        std::vector<std::string> tags;
        std::vector<std::string> findings;
        std::vector<std::string> wrapped;
    };
    Probe probe(const std::string& name) {
        Probe p;
        std::istringstream said(probe_text(name));
        for (std::string line; std::getline(said, line);) {
            const std::string rest = line.substr(std::min<std::size_t>(2, line.size()));
            switch (line[0]) {
            case 'L':
                p.lines += rest + "\n";
                break;
            case 'M':
                p.missing.push_back(rest);
                break;
            case 'T':
                for (std::istringstream words(rest); words >> line;) {
                    p.tags.push_back(line);
                }
                break;
            case 'F':
                p.findings.push_back(rest);
                break;
            case 'W':
                p.wrapped.push_back(rest);
                break;
            default:
                ADD_FAILURE() << line;
            }
        }
        return p;
    }

    std::string probe_text(const std::string& name) {
        std::string page = get(name);
        const std::string script =
            read_file(std::string(KESTRO_SOURCE_DIR) + "/tests/e2e/page_probe.js");
        const std::size_t body_end = page.rfind("</body>");
        EXPECT_NE(body_end, std::string::npos);
        page.insert(body_end, "<script>\n" + script + "</script>\n");
        put("probe.html", page);
        TempDir profile;
        std::vector<std::string> args = {
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile.path().string()};
#ifndef _WIN32
        // Chromium refuses to run as root with its sandbox.
        if (geteuid() == 0) {
            args.push_back("--no-sandbox");
        }
#endif
        // A window of a common desktop's width, where an entry is to keep
        // its line at any depth.
        args.push_back("--window-size=1280,900");
        args.push_back("--dump-dom");
        args.push_back("file://" + fs::absolute(dir_.file("probe.html")).generic_string());
        RunOptions options;
        options.binary = KESTRO_CHROMIUM;
        options.argv0 = "chromium";
        const RunResult r = run_kestro(args, options);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string open = "<pre id=\"kestro-result\">";
        const std::size_t start = r.out.find(open);
        const std::size_t end = r.out.find("</pre>", start);
        if (start == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "no result in the DOM of " << name;
            return "";
        }
        std::string encoded = r.out.substr(start + open.size(), end - start - open.size());
        std::string decoded;
        for (std::size_t at = 0; at < encoded.size(); ++at) {
            if (encoded[at] == '%' && at + 2 < encoded.size()) {
                decoded += static_cast<char>(std::stoi(encoded.substr(at + 1, 2), nullptr, 16));
                at += 2;
            } else {
                decoded += encoded[at];
            }
        }
        return decoded;
    }

    // Checks the page of the data file `data` (in dir_) against list
    // --tree and check of the same file.
    void expect_page(const std::string& data, const std::string& page) {
        SCOPED_TRACE(data);
        const RunResult tree = menu({"list", "--tree", data});
        const RunResult check = menu({"check", data});
        const std::string& expected = tree.out;
        // A finding stands beside its menu where the menu has an entry: a
        // used one among the 240 that the host reads.
        const std::string bytes = get(data);
        std::vector<std::string> beside;
        std::istringstream found(check.out);
        for (std::string line; std::getline(found, line);) {
            const std::size_t colon = line.find(':', data.size() + 1);
            const std::size_t menu_number = std::stoul(line.substr(data.size() + 1, colon));
            const std::size_t at = (menu_number - 1) * 64;
            const bool used = menu_number <= 240 && at + 64 <= bytes.size() &&
                              (bytes[at + 22] != '\0' || bytes[at + 23] != '\0');
            if (used) {
                beside.push_back("menu-" + std::to_string(menu_number) + " " +
                                 line.substr(line.rfind(" [") + 1));
            }
        }
        const Probe p = probe(page);
        EXPECT_BYTES(expected, p.lines);
        EXPECT_EQ(p.missing, std::vector<std::string>{});
        // Every entry on a line of its own, at any depth.
        EXPECT_EQ(p.wrapped, std::vector<std::string>{});
        for (const std::string& tag : p.tags) {
            EXPECT_TRUE(kPageTags.contains(tag)) << tag;
        }
        // The menus in the order of the tree, the findings of one menu in
        // check's order.
        std::vector<std::string> shown = p.findings;
        const auto by_menu = [](const std::string& a, const std::string& b) {
            return std::stoul(a.substr(5)) < std::stoul(b.substr(5));
        };
        std::stable_sort(shown.begin(), shown.end(), by_menu);
        EXPECT_EQ(shown, beside);
    }
};

TEST_F(PageInBrowser, TheSampleHostHostileNamesAndTheDeepestChain) {
    put("MENU.DAT", sample_bytes());
    put("HOSTILE.DAT", hostile_host());
    // The deepest tree a host can have: 240 levels, the last back to the top.
    std::vector<RecordSpec> chain;
    for (int k = 0; k < 240; ++k) {
        chain.push_back(record("C" + std::to_string(k), 1,
                               {static_cast<std::uint8_t>((k + 1) % 240), 1}));
    }
    put("CHAIN.DAT", build_menu_file(chain));
    for (const char* data : {"MENU.DAT", "HOSTILE.DAT", "CHAIN.DAT"}) {
        const std::string page = std::string(data) + ".html";
        ASSERT_EQ(menu({"html", "-o", page, data}).status, 0);
        expect_page(data, page);
    }
}

// With --graph, dot's drawing under the tree, each box of a menu linking to
// the menu's entry.
TEST_F(PageInBrowser, TheDrawingLinksToTheEntries) {
    if (std::string(KESTRO_DOT).empty()) {
        GTEST_SKIP() << KESTRO_DOT_MISSING;
    }
    put("MENU.DAT", sample_bytes());
    const RunResult r = menu({"html", "--graph", "-o", "page.html", "MENU.DAT"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_BYTES("", r.err);
    const std::string page = get("page.html");
    const std::size_t graph =
        page.find("<section id=\"graph\">\n<h2>Graph</h2>\n<div class=\"drawing\">\n<svg");
    ASSERT_NE(graph, std::string::npos);
    const std::string drawing = page.substr(graph);
    // Every used menu of the sample but the empty menu 7, by an HTML link
    // laid over its box, after the drawing; none left in the SVG.
    const std::size_t svg_end = drawing.find("</svg>\n");
    ASSERT_NE(svg_end, std::string::npos);
    EXPECT_EQ(drawing.substr(0, svg_end).find("<a "), std::string::npos);
    for (int menu = 1; menu <= 18; ++menu) {
        const std::string link = "<a href=\"#menu-" + std::to_string(menu) + "\" style=\"left:";
        EXPECT_EQ(drawing.find(link) > svg_end && drawing.find(link) != std::string::npos,
                  menu != 7)
            << link;
    }
    // The page is still the page without the drawing, up to it.
    const std::string plain = menu({"html", "MENU.DAT"}).out;
    EXPECT_BYTES(plain.substr(0, plain.rfind("</body>")), page.substr(0, graph));
    const Probe p = probe("page.html");
    EXPECT_BYTES(menu({"list", "--tree", "MENU.DAT"}).out, p.lines);
    EXPECT_EQ(p.missing, std::vector<std::string>{});
}

TEST_F(PageInBrowser, RandomHostsAndTheirIndex) {
    const std::vector<std::string> hosts = random_hosts(6);
    std::vector<std::string> args = {"html", "-o", "site"};
    for (std::size_t k = 0; k < hosts.size(); ++k) {
        const std::string name = "h" + std::to_string(k) + "/MENU.DAT";
        put(name, hosts[k]);
        args.push_back(name);
    }
    ASSERT_EQ(menu(args).status, 0);
    for (std::size_t k = 0; k < hosts.size(); ++k) {
        expect_page("h" + std::to_string(k) + "/MENU.DAT",
                    "site/h" + std::to_string(k) + ".html");
    }
    const Probe index = probe("site/index.html");
    EXPECT_EQ(index.missing, std::vector<std::string>{});
    for (const std::string& tag : index.tags) {
        EXPECT_TRUE(kIndexTags.contains(tag)) << tag;
    }
}

}  // namespace
}  // namespace kestro::test
