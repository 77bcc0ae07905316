// kestro-menu end to end: the command line, dump and build through files,
// what a failing run leaves behind, and kestro listing what build made.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: kestro-menu dump [-o TEXT] MENU.DAT\n"
    "       kestro-menu build -o MENU.DAT TEXT\n"
    "       kestro-menu list [--tree] [--header] [--separator=S] [--indent=S] [--format=F] "
    "MENU.DAT...\n"
    "       kestro-menu check [--format=F] [--ignore=KINDS] MENU.DAT...\n"
    "       kestro-menu graph [-o DOT] MENU.DAT\n"
    "       kestro-menu --help | --version\n"
    "Writes the menu data file of a BBS host as UTF-8 text, its description,\n"
    "for reading, editing and diffs, and builds the file back from it, byte\n"
    "for byte; lists the menus as kestro does, in UTF-8 or as data; checks a\n"
    "host's menus and draws them.\n"
    "commands:\n"
    "  dump    write the description of MENU.DAT to standard output or to TEXT\n"
    "  build   write the menu data file that the description TEXT stands for\n"
    "  list    list the menus of each MENU.DAT as kestro does, in UTF-8, CSV or JSON\n"
    "  check   report what the host would mishandle in MENU.DAT, one finding a line\n"
    "  graph   write the menus of MENU.DAT as a Graphviz DOT graph\n"
    "options:\n"
    "  -o, --output FILE   the file to write, replaced only once it is complete\n"
    "      --tree          list: the tree listing from the top menu, not the flat one\n"
    "      --header        list: the header row before each listing\n"
    "      --separator=S   list: the text between two columns (default: a tab)\n"
    "      --indent=S      list: the text written once per level (default: a tab)\n"
    "      --format=F      list: text, csv or json; check: text or json\n"
    "      --ignore=KINDS  check: leave out the findings of these kinds, a,b,...\n"
    "  -h, --help          print this text and end\n"
    "  -V, --version       print the version and end\n";

const char kVersion[] =
    "kestro-menu 1.1\n"
    "Copyright (C) 2026 the kestro developers. Free to use, copy and change.\n";

// The name an argument vector gives with -o, in any of its spellings.
std::string output_name(const std::vector<std::string>& args) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--") {
            break;
        }
        const bool next =
            a == "-o" || (a.size() >= 3 && std::string("--output").rfind(a, 0) == 0);
        if (next && k + 1 < args.size()) {
            return args[k + 1];
        }
        if (a.rfind("--output=", 0) == 0) {
            return a.substr(9);
        }
        if (a.rfind("-o", 0) == 0 && a.size() > 2 && a[1] != '-') {
            return a.substr(2);
        }
    }
    return "";
}

class MenuTool : public ::testing::Test {
protected:
    // Runs kestro-menu in dir_ and checks that no file changed there but the
    // -o file: no temporary file left, no input touched.
    RunResult run(const std::vector<std::string>& args, RunOptions options = {}) {
        options.cwd = dir_.path().string();
        options.argv0 = "kestro-menu";
        options.binary = KESTRO_MENU_BINARY;
        auto before = snapshot(dir_.path());
        const RunResult result = run_kestro(args, options);
        auto after = snapshot(dir_.path());
        const std::string output = output_name(args);
        before.erase(output);
        after.erase(output);
        EXPECT_TRUE(before == after) << "files changed beside the output";
        return result;
    }

    std::string file(const std::string& name) const { return dir_.file(name); }
    void put(const std::string& name, const std::string& bytes) { write_file(file(name), bytes); }
    std::string get(const std::string& name) const { return read_file(file(name)); }

    TempDir dir_;
};

std::string sample(const std::string& name) {
    return read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/" + name);
}

TEST_F(MenuTool, HelpAndVersionGoToStandardOutput) {
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"--help"}, kUsage},
        {{"-h"}, kUsage},
        {{"dump", "--help"}, kUsage},
        // "--he" is --header too.
        {{"--hel"}, kUsage},
        {{"build", "-h", "-x"}, kUsage},
        {{"--version"}, kVersion},
        {{"-V"}, kVersion},
        {{"build", "-V", "no-such-file"}, kVersion},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.out, r.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(MenuTool, UsageErrorsGiveStatus2AndTheUsageText) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "missing command"},
        {{"frob", "M.DAT"}, "unknown command 'frob'"},
        {{"--", "-o", "M.DAT"}, "unknown command '-o'"},
        {{"dump"}, "missing operand"},
        {{"dump", "a", "b"}, "extra operand 'b'"},
        {{"build", "t.txt"}, "build needs -o FILE: its output is binary"},
        {{"dump", "-o", "", "M.DAT"}, "option '-o' needs a file name, not an empty one"},
        {{"-x", "dump", "M.DAT"}, "unknown option '-x'"},
        {{"dump", "-xV"}, "unknown option '-x'"},
        {{"dump", "--bogus", "M.DAT"}, "unknown option '--bogus'"},
        {{"dump", "--bogus=1", "M.DAT"}, "unknown option '--bogus'"},
        {{"dump", "M.DAT", "-o"}, "option '-o' requires an argument"},
        {{"dump", "M.DAT", "--output"}, "option '--output' requires an argument"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--he", "list", "M.DAT"}, "option '--he' is ambiguous"},
        {{"build", "-o", "a", "-o", "b", "t.txt"}, "option '-o' is given twice"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES("kestro-menu: " + c.message + "\n" + kUsage, r.err);
    }
    EXPECT_FALSE(fs::exists(file("a")));
}

TEST_F(MenuTool, DumpOfTheSampleIsTheSampleDescription) {
    put("MENU.DAT", sample("MENU.DAT"));
    const RunResult to_stdout = run({"dump", "MENU.DAT"});
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_BYTES(sample("sample-host.txt"), to_stdout.out);
    EXPECT_EQ(to_stdout.err, "");
    const RunResult to_file = run({"dump", "-o", "host.txt", "MENU.DAT"});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_BYTES(sample("sample-host.txt"), get("host.txt"));
}

TEST_F(MenuTool, OptionsAndOperandsInAnyOrder) {
    put("t.txt", sample("sample-host.txt"));
    put("-t.txt", sample("sample-host.txt"));
    const std::vector<std::vector<std::string>> cases = {
        {"build", "-o", "M.DAT", "t.txt"},
        {"build", "t.txt", "-o", "M.DAT"},
        {"-o", "M.DAT", "build", "t.txt"},
        {"build", "--output=M.DAT", "t.txt"},
        {"build", "--output", "M.DAT", "t.txt"},
        {"build", "--out", "M.DAT", "t.txt"},
        {"build", "-oM.DAT", "t.txt"},
        {"build", "-o", "M.DAT", "--", "-t.txt"},
    };
    for (const auto& args : cases) {
        fs::remove(file("M.DAT"));
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_BYTES(sample("MENU.DAT"), get("M.DAT"));
    }
}

TEST_F(MenuTool, AnEditedDescriptionIsListedByKestro) {
    put("MENU.DAT", sample("MENU.DAT"));
    ASSERT_EQ(run({"dump", "-o", "host.txt", "MENU.DAT"}).status, 0);
    std::string text = get("host.txt");
    const std::string line = "2 | チャット | CHAT | 0x00FE | 3 | 0 |\n";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, line.size(), "2 | おしゃべり | CHAT | 0x00FF | 3 | 0 |\n");
    put("host.txt", text);
    const RunResult built = run({"build", "-o", "MENU.DAT", "host.txt"});
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.err, "");

    RunOptions in_dir;
    in_dir.cwd = dir_.path().string();
    const RunResult listed = run_kestro({"-p", "."}, in_dir);
    EXPECT_EQ(listed.status, 0);
    const std::string expected =
        "3\t" + sj("おしゃべり") + "\tCHAT\t" + sj("制限なし") + "\t3\t\r\n";
    EXPECT_NE(listed.out.find(expected), std::string::npos) << listed.out;
}

TEST_F(MenuTool, AFailedBuildWritesNothing) {
    put("MENU.DAT", "old data");
    put("t.txt", "# c\n0 | A | | 1 | 1 | 1 |\n1 | B | | 0x1G | 1 | 1 |\n0 | C | | 1 | 1 | 1 |\n");
    for (const char* target : {"MENU.DAT", "NEW.DAT"}) {
        const RunResult r = run({"build", "-o", target, "t.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(
            "kestro-menu: t.txt:3: level: '0x1G' is not a number (decimal, or hex after 0x)\n"
            "kestro-menu: t.txt:4: slot 0 is given twice (first on line 2)\n",
            r.err);
    }
    EXPECT_EQ(get("MENU.DAT"), "old data");
    EXPECT_FALSE(fs::exists(file("NEW.DAT")));
}

TEST_F(MenuTool, WarningsAreShownAndTheFileIsBuilt) {
    put("t.txt", "0 | OLD | | 0x00FF | 0 | 0 |\n");
    const RunResult r = run({"build", "-o", "M.DAT", "t.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("kestro-menu: t.txt:1: warning: slot 0 has function 0: the host never shows it\n",
                 r.err);
    EXPECT_EQ(get("M.DAT").size(), 64u);
}

TEST_F(MenuTool, InputsThatCannotBeRead) {
    fs::create_directory(file("adir"));
    put("big.dat", std::string(1024 * 1024 + 1, '\0'));
    put("big.txt", std::string(16 * 1024 * 1024 + 1, '\n'));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"dump", "none.dat"}, "kestro-menu: none.dat: cannot read: no such file or directory\n"},
        {{"dump", "no/none.dat"},
         "kestro-menu: no/none.dat: cannot read: no such file or directory\n"},
        {{"dump", "adir"}, "kestro-menu: adir: cannot read: it is a directory\n"},
        {{"dump", "big.dat"}, "kestro-menu: big.dat: cannot read: larger than 1048576 bytes\n"},
        {{"build", "-o", "M.DAT", "adir"}, "kestro-menu: adir: cannot read: it is a directory\n"},
        {{"build", "-o", "M.DAT", "big.txt"},
         "kestro-menu: big.txt: cannot read: larger than 16777216 bytes\n"},
        {{"build", "-o", "M.DAT", "none.txt"},
         "kestro-menu: none.txt: cannot read: no such file or directory\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(c.err, r.err);
    }
    EXPECT_FALSE(fs::exists(file("M.DAT")));
}

TEST_F(MenuTool, CheckSaysWhatItFoundByItsStatus) {
    // Open to every user, so that no level finding stands in the way.
    const auto open = [](const std::string& name, std::uint16_t function = 1,
                         std::vector<std::uint8_t> children = {}) {
        RecordSpec r = record(name, function, std::move(children));
        r.level = 0x00FF;
        return r;
    };
    put("clean.dat", build_menu_file({open("TOP", 1, {1}), open("SUB")}));
    put("notes.dat", build_menu_file({open("TOP", 1, {1, 2}), open("A", 2), open("B", 2)}));
    put("lost.dat", build_menu_file({open("TOP"), open("LOST")}));
    put("empty.dat", "");
    put("partial.dat", "abc");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"check", "clean.dat"}, 0, "", ""},
        // Notes alone pass; the file stands as it was named.
        {{"check", "./notes.dat"}, 0,
         "./notes.dat:3: note: menu 3 (B) has board number 1 (stored as 0), as menu 2 (A) "
         "has [duplicate-board]\n",
         ""},
        {{"check", "lost.dat"}, 1,
         "lost.dat:2: warning: menu 2 (LOST) is not reached by any chain of references from "
         "the top menu; the tree listing leaves it out [unreachable]\n",
         ""},
        {{"check", "empty.dat"}, 1,
         "empty.dat:1: error: the file holds no whole record, so there is no top menu "
         "(menu 1) and the tree listing is empty [empty-top]\n",
         ""},
        // A partial record is menu 1 when it is all there is.
        {{"check", "partial.dat"}, 1,
         "partial.dat:1: error: the file holds no whole record, so there is no top menu "
         "(menu 1) and the tree listing is empty [empty-top]\n"
         "partial.dat:1: warning: the file ends in a partial record of 3 bytes (menu 1), "
         "which the host ignores [partial-record]\n",
         ""},
        {{"check"}, 2, "", "kestro-menu: missing operand\n" + std::string(kUsage)},
        {{"check", "none.dat"}, 2, "",
         "kestro-menu: none.dat: cannot read: no such file or directory\n"},
        {{"check", "-o", "x", "clean.dat"}, 2, "",
         "kestro-menu: check takes no -o\n" + std::string(kUsage)},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.out, r.out);
        EXPECT_BYTES(c.err, r.err);
    }
}

TEST_F(MenuTool, GraphGoesToStandardOutputOrAFile) {
    put("MENU.DAT", sample("MENU.DAT"));
    const RunResult shown = run({"graph", "MENU.DAT"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_BYTES(sample("sample-host.dot"), shown.out);
    const RunResult written = run({"graph", "-o", "menus.dot", "MENU.DAT"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_BYTES(shown.out, get("menus.dot"));
    const RunResult own = run({"graph", "-o", "MENU.DAT", "MENU.DAT"});
    EXPECT_EQ(own.status, 1);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    const RunResult missing = run({"graph", "none.dat"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_BYTES("kestro-menu: none.dat: cannot read: no such file or directory\n", missing.err);
}

TEST_F(MenuTool, OutputsThatCannotBeWritten) {
    put("MENU.DAT", sample("MENU.DAT"));
    put("t.txt", sample("sample-host.txt"));
    fs::create_directory(file("adir"));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"build", "-o", "no/dir/M.DAT", "t.txt"},
         "kestro-menu: no/dir/M.DAT: cannot write: no such file or directory\n"},
        {{"build", "-o", "adir", "t.txt"}, "kestro-menu: adir: cannot write: it is a directory\n"},
        {{"dump", "-o", "adir", "MENU.DAT"},
         "kestro-menu: adir: cannot write: it is a directory\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.err, r.err);
    }
    EXPECT_TRUE(fs::is_directory(file("adir")));
    EXPECT_FALSE(fs::exists(file("no")));
}

TEST_F(MenuTool, AnOutputThatIsItsOwnInputIsRefused) {
    put("t.txt", sample("sample-host.txt"));
    put("MENU.DAT", sample("MENU.DAT"));
    fs::create_directory(file("d"));
    fs::create_hard_link(file("t.txt"), file("hard.txt"));
    fs::create_hard_link(file("MENU.DAT"), file("hard.dat"));
    std::error_code no_symlinks;
    fs::create_symlink("t.txt", file("soft.txt"), no_symlinks);
    struct Case {
        std::vector<std::string> args;
        std::string output;
        std::string input;
    };
    std::vector<Case> cases = {
        {{"build", "-o", "t.txt", "t.txt"}, "t.txt", "t.txt"},
        {{"build", "-o", "./t.txt", "t.txt"}, "./t.txt", "t.txt"},
        {{"build", "-o", "d/../t.txt", "t.txt"}, "d/../t.txt", "t.txt"},
        {{"build", "-o", file("t.txt"), "t.txt"}, file("t.txt"), "t.txt"},
        {{"build", "-o", "hard.txt", "t.txt"}, "hard.txt", "t.txt"},
        {{"dump", "-o", "MENU.DAT", "MENU.DAT"}, "MENU.DAT", "MENU.DAT"},
        {{"dump", "-o", "hard.dat", "./MENU.DAT"}, "hard.dat", "./MENU.DAT"},
    };
    if (!no_symlinks) {
        cases.push_back({{"build", "-o", "soft.txt", "t.txt"}, "soft.txt", "t.txt"});
        cases.push_back({{"build", "-o", "t.txt", "soft.txt"}, "t.txt", "soft.txt"});
    }
#ifdef _WIN32
    cases.push_back({{"build", "-o", ".\\t.txt", "t.txt"}, ".\\t.txt", "t.txt"});
    cases.push_back({{"build", "-o", "T.TXT", "t.txt"}, "T.TXT", "t.txt"});
#endif
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES("kestro-menu: " + c.output + ": refused: it names the input file " + c.input +
                         "\n",
                     r.err);
        EXPECT_BYTES(sample("sample-host.txt"), get("t.txt"));
        EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    }
}

TEST_F(MenuTool, StandardOutputThatIsTheInputGetsNothing) {
    put("MENU.DAT", sample("MENU.DAT"));
    for (const std::string command : {"dump", "check", "graph"}) {
        RunOptions appended;
        appended.stdout_path = file("MENU.DAT");
        appended.append_stdout = true;
        const RunResult r = run({command, "MENU.DAT"}, appended);
        EXPECT_NE(r.status, 0) << command;
        EXPECT_BYTES("kestro-menu: standard output: refused: it names the input file MENU.DAT\n",
                     r.err);
        EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    }
}

TEST_F(MenuTool, AWriteThatFailsPartWayLeavesTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit to set for a process";
#else
    // 40 records: 2,560 bytes of data file and more of text, against a limit
    // of 1,024 bytes for every file the process writes.
    std::string text;
    std::vector<RecordSpec> records;
    for (int slot = 0; slot < 40; ++slot) {
        text += std::to_string(slot) + " | NAME" + std::to_string(slot) + " | J | 1 | 1 | 1 |\n";
        RecordSpec r = record("NAME" + std::to_string(slot));
        r.jump = "J";
        r.level = 1;
        r.bbs = 1;
        records.push_back(r);
    }
    put("t.txt", text);
    put("MENU.DAT", build_menu_file({record("OLD")}));
    put("host.txt", "old text");
    RunOptions limited;
    limited.file_size_limit = 1024;
    const RunResult built = run({"build", "-o", "MENU.DAT", "t.txt"}, limited);
    EXPECT_EQ(built.status, 1);
    EXPECT_BYTES("kestro-menu: MENU.DAT: cannot write: the file size limit was reached\n",
                 built.err);
    EXPECT_BYTES(build_menu_file({record("OLD")}), get("MENU.DAT"));

    put("big.dat", build_menu_file(records));
    const RunResult dumped = run({"dump", "-o", "host.txt", "big.dat"}, limited);
    EXPECT_EQ(dumped.status, 1);
    EXPECT_BYTES("kestro-menu: host.txt: cannot write: the file size limit was reached\n",
                 dumped.err);
    EXPECT_EQ(get("host.txt"), "old text");

    // The check that nothing else changed has seen no temporary file; and
    // without the limit the same runs succeed.
    EXPECT_EQ(run({"build", "-o", "MENU.DAT", "t.txt"}).status, 0);
    EXPECT_BYTES(build_menu_file(records), get("MENU.DAT"));
#endif
}

TEST_F(MenuTool, FullDevicesAndClosedOutputsAreReported) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/full and no closed standard output to start with";
#else
    put("MENU.DAT", sample("MENU.DAT"));
    put("t.txt", sample("sample-host.txt"));
    const std::string full = "kestro-menu: /dev/full: cannot write: no space left on the device\n";
    const std::string out_failed = "kestro-menu: standard output: cannot write: write error\n";
    RunOptions to_full;
    to_full.stdout_path = "/dev/full";
    RunOptions closed;
    closed.close_stdout = true;
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        int status;
        std::string err;
    } cases[] = {
        {{"dump", "-o", "/dev/full", "MENU.DAT"}, {}, 1, full},
        {{"build", "-o", "/dev/full", "t.txt"}, {}, 1, full},
        {{"build", "-o", "/dev/null", "t.txt"}, {}, 0, ""},
        {{"dump", "MENU.DAT"}, to_full, 1, out_failed},
        {{"dump", "MENU.DAT"}, closed, 1, out_failed},
        {{"--help"}, to_full, 1, out_failed},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args, c.options);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.err, r.err);
    }
#endif
}

TEST_F(MenuTool, AReplacedFileKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no POSIX permissions";
#else
    put("t.txt", sample("sample-host.txt"));
    put("MENU.DAT", "old");
    ASSERT_EQ(chmod(file("MENU.DAT").c_str(), 0640), 0);
    EXPECT_EQ(run({"build", "-o", "MENU.DAT", "t.txt"}).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(file("MENU.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(file("MENU.DAT").c_str(), 0444), 0);
        const RunResult r = run({"build", "-o", "MENU.DAT", "t.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES("kestro-menu: MENU.DAT: cannot write: permission denied\n", r.err);
    }
#endif
}

TEST_F(MenuTool, MessagesAreUtf8WhateverTheFileName) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine with the C locale does not pass non-ASCII argument bytes "
                    "through unchanged";
#else
    const RunResult r = run({"dump", "\xFF" "a\tb.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro-menu: \\xFFa\\x09b.dat: cannot read: no such file or directory\n", r.err);
#endif
}

}  // namespace
}  // namespace kestro::test
