// kestro-menu end to end: the command line, dump and build through files,
// what a failing run leaves behind, and kestro listing what build made.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "menu/menu_table.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// The --help cases compare this with standard output byte for byte, spacing and line ends
// included, so a change to the program's help text has to be made here in the same wording. The
// text ends in a line end of its own.
const char kUsage[] =
    "usage: kestro-menu dump [--numeric] [-o TEXT] MENU.DAT\n"
    "       kestro-menu build -o MENU.DAT TEXT\n"
    "       kestro-menu edit MENU.DAT\n"
    "       kestro-menu list [OPTION]... MENU.DAT...\n"
    "       kestro-menu check [--format=F] [--ignore=KINDS] MENU.DAT...\n"
    "       kestro-menu info [--format=F] MENU.DAT...\n"
    "       kestro-menu diff [--format=F] OLD NEW\n"
    "       kestro-menu graph [-o DOT] MENU.DAT\n"
    "       kestro-menu html [--graph] [-o PAGE|DIR] MENU.DAT...\n"
    "       kestro-menu --help | --version\n"
    "Writes the menu data file of a BBS host as UTF-8 text, its description,\n"
    "for reading, editing and diffs, and builds the file back from it, byte\n"
    "for byte; lists the menus as kestro does, in UTF-8 or as data; checks a\n"
    "host's menus and draws them.\n"
    "commands:\n"
    "  dump    write the description of MENU.DAT to standard output or to TEXT\n"
    "  build   write the menu data file that the description TEXT stands for\n"
    "  edit    change MENU.DAT in an editor; it is written once the text builds\n"
    "  list    list the menus of each MENU.DAT as kestro does, in UTF-8, CSV or JSON\n"
    "  check   report what the host would mishandle in MENU.DAT, one finding a line\n"
    "  info    inventory each MENU.DAT: size, SHA-256, records, top menu, findings\n"
    "  diff    write the changes from OLD to NEW, data files or descriptions alike\n"
    "  graph   write the menus of MENU.DAT as a Graphviz DOT graph\n"
    "  html    write the menus of MENU.DAT as an HTML page, or many pages into DIR\n"
    "options:\n"
    "  -o, --output FILE   the file to write, replaced only once it is complete\n"
    "      --numeric       dump: write every sub-menu as its menu number\n"
    "      --tree          list: the tree listing from the top menu, not the flat one\n"
    "      --header        list: the header row before each listing\n"
    "      --separator=S   list: the text between two columns (default: a tab)\n"
    "      --indent=S      list: the text written once per level (default: a tab)\n"
    "      --format=F      list, info: text, csv or json; check, diff: text or json\n"
    "      --ignore=KINDS  check: leave out the findings of these kinds, a,b,...\n"
    "  -r, --recursive     list, check, info: every MENU.DAT below the directories\n"
    "      --name=GLOB     -r: the file names to take instead, in any case\n"
    "      --files-from=F  list, check, info: the files that F names, a line each\n"
    "  -0, --null          --files-from: the names each end in a NUL\n"
    "      --baseline=F    check: leave out the findings in F, a check's JSON output\n"
    "      --count         check: the findings' counts by severity, a line a file\n"
    "      --graph         html: Graphviz's drawing of the menus under the tree\n"
    "  -h, --help          print this text and end\n"
    "  -V, --version       print the version and end\n";

// What follows the message of a usage error.
const char kTryHelp[] = "Try 'kestro-menu --help' for more information.\n";

// Compared whole, so a new version number or notice in the program fails the version cases until
// this text follows.
const char kVersion[] =
    "kestro-menu 1.2\n"
    "Copyright (C) 2026 the kestro developers. Free to use, copy and change.\n";

// kestro-menu run in a directory of its own.
using MenuTool = MenuToolRun;

// Reads from the source tree and not from the test's own directory. What a test expects therefore
// stays the same even where a run writes over the copy that put() made from it.
std::string sample(const std::string& name) {
    return read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/" + name);
}

#ifndef _WIN32
// The git that a shell would run, or "" where there is none.
std::string find_git() {
    // A null pointer means that PATH is unset; the search then falls back to two usual
    // directories. A PATH that is set but empty stays empty and finds nothing.
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    // The loop ends once `from` has passed the end. With "/a:/b", 5 characters long, the first
    // pass has end 2 and tries "/a/git", the second starts at 3, has end 5 and tries "/b/git", and
    // `from` becomes 6.
    while (from <= dirs.size()) {
        std::size_t end = dirs.find(':', from);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string candidate = dirs.substr(from, end - from) + "/git";
        // An empty entry, as in "/a::/b", has end equal to from and is passed over; without that
        // test the candidate would be "/git" in the root directory. X_OK asks whether this process
        // may execute the file, so a git without that right does not end the search.
        if (end > from && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        from = end + 1;
    }
    return "";
}

// The lines that a diff takes out and puts in, without its file headers.
std::vector<std::string> changed_lines(const std::string& diff) {
    // Lines are returned in the order of the diff, with their sign and without the line end.
    // Context lines, "@@" lines and the "diff" and "index" lines drop out because they begin with
    // neither sign.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < diff.size()) {
        std::size_t end = diff.find('\n', from);
        if (end == std::string::npos) {
            // A last line without a line end still counts: it runs to the end of the text.
            end = diff.size();
        }
        const std::string line = diff.substr(from, end - from);
        // An empty line is no trouble for line[0], which for a const std::string of length 0 gives
        // the NUL character. The two rfind calls with position 0 test for a prefix, which keeps
        // the "--- a/..." and "+++ b/..." headers out.
        if ((line[0] == '-' || line[0] == '+') && line.rfind("---", 0) != 0 &&
            line.rfind("+++", 0) != 0) {
            lines.push_back(line);
        }
        from = end + 1;
    }
    return lines;
}
#endif

// Help and version win over what else is on the line: "build -h -x" prints the usage though -x is
// no option, and "build -V no-such-file" ends well though that file is missing.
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
        // The text goes to standard output with status 0 and nothing on standard error, so that it
        // can be piped to a pager; a usage error, tested next, does the reverse.
        EXPECT_BYTES(c.out, r.out);
        EXPECT_EQ(r.err, "");
    }
}

// Most of these cases name files that were not created, and still the complaint is about the
// command line: it is judged before a file is opened. The 102 characters of the long option come
// back as the first 64 and three dots, so a message stays short however long the word.
TEST_F(MenuTool, UsageErrorsGiveStatus2AndWhereToReadMore) {
    const struct {
        std::vector<std::string> args;
        // Without the program's name and the line end; the loop puts those around it, with
        // kTryHelp after them.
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
        // The letter itself, made printable as any text of the user's.
        {{"-\t", "dump", "M.DAT"}, "unknown option '-\\x09'"},
#ifndef _WIN32
        // (A Windows command line is UTF-16: it holds no byte that is no
        // UTF-8.)
        {{"-\xFF", "dump", "M.DAT"}, "unknown option '-\\xFF'"},
#endif
        {{"dump", "--" + std::string(100, 'n')}, "unknown option '--" + std::string(62, 'n') + "...'"},
        {{"dump", "--bogus", "M.DAT"}, "unknown option '--bogus'"},
        {{"dump", "--bogus=1", "M.DAT"}, "unknown option '--bogus'"},
        {{"dump", "M.DAT", "-o"}, "option '-o' requires an argument"},
        {{"dump", "M.DAT", "--output"}, "option '--output' requires an argument"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        // An abbreviation of two options is none of them; they are named.
        {{"--he", "list", "M.DAT"},
         "option '--he' is ambiguous; possibilities: '--help' '--header'"},
        {{"check", "--i=x", "M.DAT"},
         "option '--i' is ambiguous; possibilities: '--indent' '--ignore'"},
        {{"build", "-o", "a", "-o", "b", "t.txt"}, "option '-o' is given twice"},
        {{"build", "--numeric", "-o", "a", "t.txt"}, "build takes no --numeric"},
        {{"check", "--numeric", "M.DAT"}, "check takes no --numeric"},
        {{"graph", "M.DAT", "--num"}, "graph takes no --numeric"},
        {{"dump", "--numeric=yes", "M.DAT"}, "option '--numeric' doesn't allow an argument"},
        // Standard input is read once: a second '-' would read nothing.
        {{"check", "-", "-"}, "check reads standard input once: '-' is given more than once"},
        {{"list", "-", "-"}, "list reads standard input once: '-' is given more than once"},
        {{"list", "M.DAT", "-", "M.DAT", "-"},
         "list reads standard input once: '-' is given more than once"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        // The whole of standard error is compared, so a second complaint about the same line would
        // fail the case. For "-x dump M.DAT" it is the unknown option and the hint, nothing more.
        EXPECT_BYTES("kestro-menu: " + c.message + "\n" + kTryHelp, r.err);
    }
    // "a" is the output named by the two build cases that have an -o and a further mistake. A
    // usage error must end the run before an output is created.
    EXPECT_FALSE(fs::exists(file("a")));
}

// The same description has to come out by both ways, standard output and -o, and with -o standard
// output stays empty.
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

// Two Unicode characters share one Shift-JIS code here, so build accepts both but dump can give
// back just one of them: 〜 is stored as 81 60 and comes back as ～. The text may change once on its
// way through the file; the bytes may not.
TEST_F(MenuTool, TheJisFormsBuildToTheirCodesAndDumpAsTheCodePagesOwn) {
    // As a Japanese input method on Linux or macOS types them, each with the
    // code that the host shows for it.
    const struct {
        // `typed` and `dumped` are UTF-8 text as it stands in a description; `bytes` is the
        // two-byte code that the record has to hold between "A" and "B".
        const char* typed;
        const char* bytes;
        const char* dumped;
    } cases[] = {
        {"〜", "\x81\x60", "～"}, {"‖", "\x81\x61", "∥"}, {"−", "\x81\x7C", "－"},
        {"—", "\x81\x5C", "―"}, {"¢", "\x81\x91", "￠"}, {"£", "\x81\x92", "￡"},
        {"¬", "\x81\xCA", "￢"},
    };
    for (const auto& c : cases) {
        // The checks below print no character of their own, so this names the one in hand when one
        // of them fails.
        SCOPED_TRACE(c.typed);
        put("t.txt", std::string("format 2\n1 | A") + c.typed + "B | | 0x00FF | 1 |  |\n");
        const RunResult built = run({"build", "-o", "M.DAT", "t.txt"});
        EXPECT_EQ(built.status, 0);
        EXPECT_BYTES("", built.err);
        // The expected file comes from build_menu_file and not from a dump, so a mistake that
        // build and dump make alike would still show here.
        EXPECT_BYTES(build_menu_file({RecordSpec{std::string("A") + c.bytes + "B", 0xFF, 1, {},
                                                 0, "", 0, ""}}),
                     get("M.DAT"));
        const RunResult dumped = run({"dump", "M.DAT"});
        EXPECT_EQ(dumped.status, 0);
        // The leading line end ties the match to the start of a line. The empty field between the
        // name and the level, typed as "| |", is written by dump as "|  |" with two spaces.
        const std::string line = std::string("\n1 | A") + c.dumped + "B |  | 0x00FF | 1 |  |\n";
        EXPECT_NE(dumped.out.find(line), std::string::npos) << dumped.out;
        // What dump wrote builds the same bytes again.
        put("again.txt", dumped.out);
        EXPECT_EQ(run({"build", "-o", "AGAIN.DAT", "again.txt"}).status, 0);
        // The dumped text has another character than the typed one, yet both must lead to the same
        // record.
        EXPECT_BYTES(get("M.DAT"), get("AGAIN.DAT"));
    }
}

// The expected text is made from the sample by replacing the sub-menu lists and nothing else, so a
// number written in another field, or a jump name left in a list, fails the comparison.
TEST_F(MenuTool, DumpNumericWritesEverySubMenuAsItsNumber) {
    put("MENU.DAT", sample("MENU.DAT"));
    const RunResult r = run({"dump", "--numeric", "-o", "numbers.txt", "MENU.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The sample with each jump name among the sub-menus as its number.
    std::string expected = sample("sample-host.txt");
    // The "| " before and the line end after tie a pattern to the last field of a record. "|
    // FILES\n" therefore matches the list that holds FILES alone, and neither the longer list with
    // FILES in it nor the jump name column.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"| BOARDS CHAT MAIL FILES SYSOP BYE\n", "| 2 3 4 5 6 17\n"},
             {"| ZATSU PC TETSU MEMBER DEV\n", "| 8 9 10 11 18\n"},
             {"| UP DOWN BACK\n", "| 12 13 14\n"},
             {"| USERS GUEST BOARDS\n", "| 15 16 2\n"},
             {"| FILES\n", "| 5\n"}}) {
        const std::size_t at = expected.find(from);
        // A pattern that is not found gives npos, with which replace() would throw; the assertion
        // ends the test with the pattern's text instead.
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    }
    EXPECT_BYTES(expected, get("numbers.txt"));
    // Numbers and names are two spellings of the same references, so the numeric text has to build
    // the same data file.
    EXPECT_EQ(run({"build", "-o", "back.dat", "numbers.txt"}).status, 0);
    EXPECT_BYTES(sample("MENU.DAT"), get("back.dat"));
}

// The recipe of the manual page and the README, run with git itself.
TEST_F(MenuTool, GitShowsAChangeToTheDataFileAsTheLineThatChanged) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows suite runs under Wine, which has no git to run the recipe";
#else
    const std::string git_binary = find_git();
    if (git_binary.empty()) {
        GTEST_SKIP() << "git is not installed";
    }
    // Work goes on in a repository apart from dir_, with run_kestro called directly, because git
    // makes many files of its own beside the data file.
    TempDir repo;
    RunOptions in_repo;
    in_repo.cwd = repo.path().string();
    in_repo.argv0 = "git";
    in_repo.binary = git_binary;
    // The settings go on each git command line, where they override the configuration files: a
    // commit works without a configured user, asks for no signature, and no line end is converted.
    // A failing git is reported with its arguments and its error text.
    const auto git = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"-c", "user.name=kestro", "-c", "user.email=kestro@example.org",
                                   "-c", "commit.gpgsign=false", "-c", "core.autocrlf=false"});
        // run_kestro starts whatever program the options name, here git, found by find_git and
        // working in the repository.
        const RunResult r = run_kestro(args, in_repo);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args) << "\n" << r.err;
        return r.out;
    };
    // A copy of git's options, so both programs work in the same directory and relative names mean
    // the same file to them.
    RunOptions menu_tool = in_repo;
    menu_tool.argv0 = "kestro-menu";
    menu_tool.binary = KESTRO_MENU_BINARY;
    // Edits the description of the committed file and builds it back.
    const auto edit = [&](const std::string& from, const std::string& to) {
        std::string text = run_kestro({"dump", "MENU.DAT"}, menu_tool).out;
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        // Replaces the first match only, so `from` has to hold enough of the line to be found
        // nowhere earlier.
        text.replace(at, from.size(), to);
        write_file(repo.file("host.txt"), text);
        ASSERT_EQ(run_kestro({"build", "-o", "MENU.DAT", "host.txt"}, menu_tool).status, 0);
    };

    git({"init", "-q"});
    // Ties the data file to a diff driver by name; the next command says what that driver does.
    // The name after "diff=" and the one in the configuration key have to be the same.
    write_file(repo.file(".gitattributes"), "MENU.DAT diff=kestro-menu\n");
    // Git hands the textconv command to a shell and adds the name of the file to it. The single
    // quotes keep a build path with a space in it one word, and the dump on standard output is
    // what git compares.
    git({"config", "diff.kestro-menu.textconv", "'" + std::string(KESTRO_MENU_BINARY) + "' dump"});
    write_file(repo.file("MENU.DAT"), sample("MENU.DAT"));
    git({"add", ".gitattributes", "MENU.DAT"});
    git({"commit", "-q", "-m", "the sample host"});

    edit("| チャット | CHAT |", "| おしゃべり | CHAT |");
    // One record was changed, so one line goes out and one comes in. Without textconv git would
    // see a binary file and show no lines at all.
    EXPECT_EQ(changed_lines(git({"--no-pager", "diff", "--no-color", "MENU.DAT"})),
              (std::vector<std::string>{"-3 | チャット | CHAT | 0x00FE | 3 |  |",
                                        "+3 | おしゃべり | CHAT | 0x00FE | 3 |  |"}));
    // Commits the new name, so that the next diff shows the move of a record alone.
    git({"commit", "-q", "-a", "-m", "a new name"});

    // A record moved: the references by name follow it, so the one line
    // that changes is its own, while the data file's reference changes too.
    edit("\n18 | 開発者会議室 |", "\n20 | 開発者会議室 |");
    EXPECT_EQ(changed_lines(git({"--no-pager", "diff", "--no-color", "MENU.DAT"})),
              (std::vector<std::string>{"-18 | 開発者会議室 | DEV | 0x0200 | 2 | 5 |",
                                        "+20 | 開発者会議室 | DEV | 0x0200 | 2 | 5 |"}));
    const std::string moved = read_file(repo.file("MENU.DAT"));
    const auto record_size = static_cast<std::size_t>(kRecordSize);
    // The file reaches as far as the highest menu given, now 20. The assertion also guards the
    // index below, which would be out of bounds in a shorter file.
    ASSERT_EQ(moved.size(), 20 * record_size);
    const auto children = static_cast<std::size_t>(kRecordLayout[kFieldChildren].offset);
    // Menu 2, the board menu, is the second record, and entry 4 counted from 0 is its fifth
    // sub-menu. A reference is stored as menu - 1, so 20 stands there as 19, where menu 18 was 17.
    EXPECT_EQ(moved[record_size * 1 + children + 4], 19)
        << "the board menu's fifth sub-menu is menu 20";
#endif
}

// The old form counts menus from 0, where the present one counts from 1. Text in it must still
// give the sample's data file byte for byte, and the message is a note, so the status stays 0.
TEST_F(MenuTool, ADescriptionOfKestroMenu11BuildsAsItDidWithANote) {
    put("old.txt", read_file(std::string(KESTRO_SOURCE_DIR) + "/tests/support/sample-host-1.1.txt"));
    const RunResult r = run({"build", "-o", "MENU.DAT", "old.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("kestro-menu: old.txt:22: note: no 'format 2' line: read in the form of "
                 "kestro-menu 1.1, menus and boards counted from 0; dump writes the new form\n",
                 r.err);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
}

// References are resolved by build, and one that cannot be resolved is an error, not a warning.
// The target holds "old data" beforehand, so a run that wrote or emptied it would be seen.
TEST_F(MenuTool, BadReferencesAreErrorsAndNothingIsWritten) {
    put("MENU.DAT", "old data");
    const std::string top = "format 2\n1 | TOP | MAIN | 0x00FF | 1 |  | ";
    const std::string chat = "\n3 | チャット | CHAT | 0x00FE | 3 |  |\n";
    const struct {
        std::string text;
        std::string err;
    } cases[] = {
        {top + "CHAT TALK" + chat, "t.txt:2: sub-menus: no menu has the jump name 'TALK'"},
        {top + "CHAT" + chat + "4 | おしゃべり | CHAT | 0x00FE | 3 |  |\n",
         "t.txt:2: sub-menus: the jump name 'CHAT' is on line 3 and on line 4; write the menu "
         "number"},
        {top + "3 MAIN" + chat,
         "t.txt:2: sub-menus: 'MAIN' names menu 1, which can be no sub-menu (the file stores "
         "menu - 1, and 0 there means no entry)"},
        {top + "3 1" + chat,
         "t.txt:2: sub-menus: '1' names menu 1, which can be no sub-menu (the file stores "
         "menu - 1, and 0 there means no entry)"},
        {top + "3 257" + chat, "t.txt:2: sub-menus: 257 is out of range (2 to 256)"},
        {top + "3 FAR" + chat + "257 | 遠く | FAR | 0x00FE | 3 |  |\n",
         "t.txt:2: sub-menus: 'FAR' is menu 257, past what a reference holds (menu 2 to 256)\n"
         "kestro-menu: t.txt:4: warning: 257 records: the host reads only the first 240"},
    };
    // The limits in the range messages follow from the storage: a reference is one byte holding
    // menu - 1, and 0 means no entry, so 1 to 255 stand for menus 2 to 256. Menu 257 would need
    // 256.
    for (const auto& c : cases) {
        put("t.txt", c.text);
        const RunResult r = run({"build", "-o", "MENU.DAT", "t.txt"});
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_EQ(r.out, "");
        // The prefix is added once, for the first line. The case with two lines carries the second
        // prefix in its own text, because the error about FAR and the warning about 257 records
        // both appear.
        EXPECT_BYTES("kestro-menu: " + c.err + "\n", r.err);
        EXPECT_EQ(get("MENU.DAT"), "old data");
    }
}

TEST_F(MenuTool, InputThatIsNoDescriptionIsToldApartByItsCause) {
    // The little-endian byte order mark comes first. Since the text after it is full of NUL bytes,
    // the two cases show that the mark is recognised before a NUL byte would make the input look
    // like a data file.
    std::string utf16 = "\xFF\xFE";
    for (const char c : sample("sample-host.txt").substr(0, 200)) {
        // Adding a character, not a string literal, is what appends the NUL. A zero after each
        // byte is right for ASCII text; utf16_of further down does the full conversion.
        utf16 += std::string(1, c) + '\0';
    }
    put("utf16.txt", utf16);
    put("MENU.DAT", sample("MENU.DAT"));
    const struct {
        const char* input;
        std::string err;
    } cases[] = {
        {"utf16.txt", "kestro-menu: utf16.txt: this is UTF-16 text; save the description as UTF-8\n"},
        {"MENU.DAT",
         "kestro-menu: MENU.DAT:1: a NUL byte: this is no description (a menu data file?)\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = run({"build", "-o", "NEW.DAT", c.input});
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_BYTES(c.err, r.err);
    }
    // Neither kind of wrong input may leave an output behind, not even an empty one.
    EXPECT_FALSE(fs::exists(file("NEW.DAT")));
}

TEST_F(MenuTool, AJapaneseDescriptionInAnotherEncodingGetsOneMessage) {
    // The sample's description as an editor's "ANSI" on a Japanese Windows
    // saves it, and as an old Unix editor does: each command says so in one
    // line, with the way to UTF-8.
    put("MENU.DAT", sample("MENU.DAT"));
    // One encoding of the sample, with the two names that the messages use for it: the common name
    // and the one that iconv takes, which differ for Shift-JIS and CP932.
    struct Saved {
        const char* file;
        std::string bytes;
        const char* encoding;
        const char* iconv_name;
    };
    std::vector<Saved> saved = {{"sjis.txt", sj(sample("sample-host.txt")), "Shift-JIS", "CP932"}};
#ifndef _WIN32
    saved.push_back({"euc.txt", euc_jp(sample("sample-host.txt")), "EUC-JP", "EUC-JP"});
#endif
    for (const Saved& s : saved) {
        SCOPED_TRACE(s.file);
        put(s.file, s.bytes);
        const std::string name = s.file;
        // build expects a description, so its message speaks of the encoding alone.
        const std::string as_text = "kestro-menu: " + name + ": this is " + s.encoding +
                                    " text; save the description as UTF-8, or convert it with "
                                    "iconv -f " + s.iconv_name + " -t UTF-8\n";
        // The other commands expect a data file, so theirs says first that the input is a
        // description and then how build would take it.
        const std::string as_data = "kestro-menu: " + name + ": this is a description in " +
                                    s.encoding + "; saved as UTF-8 (iconv -f " + s.iconv_name +
                                    " -t UTF-8), build makes a data file of it\n";
        const struct {
            std::vector<std::string> args;
            int status;
            std::string err;
        } cases[] = {
            {{"build", "-o", "MENU.DAT", name}, 1, as_text},
            {{"dump", name}, 1, as_data},
            {{"graph", name}, 1, as_data},
            {{"check", name}, 2, as_data},
            {{"list", name}, 1, as_data},
        };
        for (const auto& c : cases) {
            // The build case has the existing MENU.DAT as its output, which must survive the
            // refusal; the comparison after the loop covers it. check answers with 2, its status
            // for an input that it cannot judge.
            const RunResult r = run(c.args);
            EXPECT_EQ(r.status, c.status) << c.args[0];
            EXPECT_EQ(r.out, "") << c.args[0];
            EXPECT_BYTES(c.err, r.err);
        }
        // Converted as the message says, it builds the sample again.
        std::string utf8;
        // An assertion, since after a failed conversion the build below would fail for a reason
        // that has nothing to do with the program.
        ASSERT_TRUE(utf8_of_sj(sj(sample("sample-host.txt")), utf8));
        put("converted.txt", utf8);
        EXPECT_EQ(run({"build", "-o", "again.dat", "converted.txt"}).status, 0);
        EXPECT_BYTES(sample("MENU.DAT"), get("again.dat"));
    }
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
}

TEST_F(MenuTool, ALargeBadDescriptionGetsAHundredErrorsInBoundedMemory) {
    // 16 MB of 8,000,000 lines, none of them a record.
    {
        // The inner block frees this text before the program starts, so the test's own 16 MB do
        // not count in the memory measured for the child.
        std::string text;
        // 8,000,000 lines of 2 bytes are 16,000,000 bytes, under the 16,777,216 that build reads
        // at most. A larger text would be turned away before a single line was parsed.
        text.reserve(16'000'000);
        for (int k = 0; k < 8'000'000; ++k) {
            text += "x\n";
        }
        put("bad.txt", text);
    }
    const RunResult r = run({"build", "-o", "M.DAT", "bad.txt"});
    EXPECT_EQ(r.status, 1);
    std::string expected;
    // The first hundred errors are shown one by one. The field is called "menu - 1" because a text
    // without 'format 2' is read in the old form, and the note about that comes once, right after
    // the first error.
    for (int line = 1; line <= 100; ++line) {
        expected += "kestro-menu: bad.txt:" + std::to_string(line) +
                    ": menu - 1: 'x' is not a number (decimal, or hex after 0x)\n";
        if (line == 1) {
            expected += "kestro-menu: bad.txt:1: note: no 'format 2' line: read in the form of "
                        "kestro-menu 1.1, menus and boards counted from 0; dump writes the new "
                        "form\n";
        }
    }
    // 8,000,000 errors less the 100 shown are 7,999,900. This last line names no line of the
    // input, so the file name is followed by a space.
    expected += "kestro-menu: bad.txt: 7999900 more errors not shown\n";
    EXPECT_BYTES(expected, r.err);
    EXPECT_FALSE(fs::exists(file("M.DAT")));
    // The input, read whole, and a little more: not a message per line. The
    // sanitizers' own bookkeeping takes several times that.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kLimitKib = 600 * 1024;
#else
    // One message is some 80 bytes long, so keeping 8,000,000 of them would take over 600 MB. A
    // limit of 120 MB is far below that, yet leaves room for the 16 MB input and the program.
    constexpr long kLimitKib = 120 * 1024;
#endif
    // A negative peak means that there is no measurement, and the limit is then not checked; the
    // messages above are compared either way.
    if (r.peak_kib >= 0) {
        EXPECT_LT(r.peak_kib, kLimitKib);
    }
}

TEST_F(MenuTool, ALongLineOfManyPiecesTakesLittleMoreMemoryThanItself) {
    // Lines of nearly 16 MB, each of some eight million fields or words: a
    // reader that kept a piece for each would hold ten times the text.
    const struct {
        // A case is `head`, then `piece` repeated `times` over, then a line end. The counts keep
        // the texts near 16,000,000 bytes, below the size limit of build: 5,333,000 pieces of 3
        // bytes, for example, are 15,999,000.
        const char* what;
        const char* head;
        const char* piece;  // repeated, then a line end
        std::size_t times;
        // Two of the messages give the exact number of pieces, 7999000 and 5333000. The reader has
        // to count to the end of the line, though it may not keep what it counts.
        std::string err;
    } cases[] = {
        {"bars", "format 2\n", "|", 15'999'000, "t.txt:2: menu: no number"},
        {"sub-menus", "format 2\n1 | A | | 0 | 1 | |", " 2", 7'999'000,
         "t.txt:2: sub-menus: 7999000 given; a record holds 15"},
        {"partial bytes", "format 2\npartial", " 00", 5'333'000,
         "t.txt:2: 'partial' takes 1 to 63 bytes, not 5333000"},
        {"records", "format 2\nrecords", " 1", 7'999'000,
         "t.txt:2: 'records' takes one number: the count of whole records"},
    };
    // The input, read whole, and a little more. The sanitizers' own
    // bookkeeping takes several times that.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kLimitKib = 600 * 1024;
#else
    // About three times the text. A pointer and a length for each piece, 16 bytes on a 64-bit
    // system, would come to some 128 MB for eight million pieces and fail the test.
    constexpr long kLimitKib = 48 * 1024;
#endif
    for (const auto& c : cases) {
        {
            // Gone before the run: a child is forked with the test's memory.
            const std::string piece = c.piece;
            std::string text = c.head;
            // Room for the final size at once saves the repeated copying that growth to 16 MB
            // would bring.
            text.reserve(text.size() + piece.size() * c.times + 1);
            for (std::size_t k = 0; k < c.times; ++k) {
                text += piece;
            }
            put("t.txt", text + "\n");
        }
        const RunResult r = run({"build", "-o", "M.DAT", "t.txt"});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_BYTES("kestro-menu: " + c.err + "\n", r.err) << c.what;
        EXPECT_FALSE(fs::exists(file("M.DAT"))) << c.what;
        // A peak below zero stands for no measurement here too.
        if (r.peak_kib >= 0) {
            EXPECT_LT(r.peak_kib, kLimitKib) << c.what;
        }
    }
}

// The cases differ in how the output is given and where it stands, and have to build the same
// file. "--out" works because it begins one option alone; "-t.txt" can be an operand only after
// "--", since it would otherwise be read as options.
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
        // Removed before each run, so that the comparison cannot be met by the file of the case
        // before.
        fs::remove(file("M.DAT"));
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_BYTES(sample("MENU.DAT"), get("M.DAT"));
    }
}

// The whole way round, through both programs: dump, an edit of the text, build, and the listing by
// kestro. It shows that kestro reads what kestro-menu wrote, not just that kestro-menu agrees with
// itself.
TEST_F(MenuTool, AnEditedDescriptionIsListedByKestro) {
    put("MENU.DAT", sample("MENU.DAT"));
    ASSERT_EQ(run({"dump", "-o", "host.txt", "MENU.DAT"}).status, 0);
    std::string text = get("host.txt");
    const std::string line = "3 | チャット | CHAT | 0x00FE | 3 |  |\n";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    // Two fields change, the name and the level; level 0x00FF is what the listing shows as 制限なし.
    text.replace(at, line.size(), "3 | おしゃべり | CHAT | 0x00FF | 3 |  |\n");
    put("host.txt", text);
    const RunResult built = run({"build", "-o", "MENU.DAT", "host.txt"});
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.err, "");

    // No program is named in these options, so run_kestro starts kestro itself, in the directory
    // where the new MENU.DAT lies.
    RunOptions in_dir;
    in_dir.cwd = dir_.path().string();
    const RunResult listed = run_kestro({"-p", "."}, in_dir);
    EXPECT_EQ(listed.status, 0);
    // kestro lists in Shift-JIS with tabs and CR LF, so the Japanese fields are converted before
    // the comparison; the description was UTF-8.
    const std::string expected =
        "3\t" + sj("おしゃべり") + "\tCHAT\t" + sj("制限なし") + "\t3\t\r\n";
    EXPECT_NE(listed.out.find(expected), std::string::npos) << listed.out;
}

TEST_F(MenuTool, AFailedBuildWritesNothing) {
    put("MENU.DAT", "old data");
    put("t.txt",
        "# c\nformat 2\n1 | A | | 1 | 1 | 1 |\n2 | B | | 0x1G | 1 | 1 |\n1 | C | | 1 | 1 | 1 |\n");
    // One target exists and the other does not: the first must keep its content, and the second
    // must not come into being.
    for (const char* target : {"MENU.DAT", "NEW.DAT"}) {
        const RunResult r = run({"build", "-o", target, "t.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(
            "kestro-menu: t.txt:4: level: '0x1G' is not a number (decimal, or hex after 0x)\n"
            "kestro-menu: t.txt:5: menu 1 is given twice (first on line 3)\n",
            r.err);
    }
    EXPECT_EQ(get("MENU.DAT"), "old data");
    EXPECT_FALSE(fs::exists(file("NEW.DAT")));
}

// A warning goes to standard error like an error, but leaves the status at 0 and the file is made:
// one record, 64 bytes.
TEST_F(MenuTool, WarningsAreShownAndTheFileIsBuilt) {
    put("t.txt", "format 2\n1 | OLD | | 0x00FF | 0 |  |\n");
    const RunResult r = run({"build", "-o", "M.DAT", "t.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("kestro-menu: t.txt:2: warning: menu 1 has function 0: the host never shows it\n",
                 r.err);
    EXPECT_EQ(get("M.DAT").size(), 64u);
}

// The reasons are told apart in the messages: a missing file, a directory and a file over the size
// limit. dump reads up to 1,048,576 bytes and build up to 16,777,216.
TEST_F(MenuTool, InputsThatCannotBeRead) {
    fs::create_directory(file("adir"));
    // One byte more than dump takes, which tests the limit at its edge; big.txt does the same for
    // build.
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
    // The build cases name this output, and an input that cannot be read must not bring it into
    // being.
    EXPECT_FALSE(fs::exists(file("M.DAT")));
}

// The status is 0 for a file without findings or with notes alone, 1 where there is a warning or
// an error, and 2 where the check could not be made. Findings go to standard output, and reasons
// for not checking go to standard error.
TEST_F(MenuTool, CheckSaysWhatItFoundByItsStatus) {
    // Open to every user, so that no level finding stands in the way.
    const auto open = [](const std::string& name, std::uint16_t function = 1,
                         std::vector<std::uint8_t> children = {}) {
        // Children are given as the file stores them, menu - 1: {1} makes menu 2 a sub-menu, and
        // {1, 2} makes it menus 2 and 3.
        RecordSpec r = record(name, function, std::move(children));
        r.level = 0x00FF;
        return r;
    };
    // Three small hosts, each for one outcome. In clean.dat the second menu is reached from the
    // first; in notes.dat two menus of function 2 keep the same board number; in lost.dat the top
    // menu refers to nothing, so menu 2 is out of reach.
    put("clean.dat", build_menu_file({open("TOP", 1, {1}), open("SUB")}));
    put("notes.dat", build_menu_file({open("TOP", 1, {1, 2}), open("A", 2), open("B", 2)}));
    put("lost.dat", build_menu_file({open("TOP"), open("LOST")}));
    put("empty.dat", "");
    // Three bytes are less than one record of 64, so the file has no top menu and a partial record
    // as well, and both findings are expected.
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
         "./notes.dat:3: note: menu 3 (B) has board number 1, as menu 2 (A) "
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
        {{"check"}, 2, "", "kestro-menu: missing operand\n" + std::string(kTryHelp)},
        {{"check", "none.dat"}, 2, "",
         "kestro-menu: none.dat: cannot read: no such file or directory\n"},
        {{"check", "-o", "x", "clean.dat"}, 2, "",
         "kestro-menu: check takes no -o\n" + std::string(kTryHelp)},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        // Both streams are compared in full, so a finding too many, or one on the wrong stream,
        // fails the case as a missing one does.
        EXPECT_BYTES(c.out, r.out);
        EXPECT_BYTES(c.err, r.err);
    }
}

// graph follows the same rules for its output as dump: standard output by default, -o for a file,
// and a refusal where the output is the input.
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
    // Naming the data file as its own output must leave it whole, which the comparison after the
    // status shows.
    const RunResult own = run({"graph", "-o", "MENU.DAT", "MENU.DAT"});
    EXPECT_EQ(own.status, 1);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    const RunResult missing = run({"graph", "none.dat"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_BYTES("kestro-menu: none.dat: cannot read: no such file or directory\n", missing.err);
}

// A failing output gives status 1 and a message with the name as it was typed, followed by the
// system's reason in words.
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
    // build makes no directories on the way to its output: "no/dir" was missing, and not even its
    // first part may be there now.
    EXPECT_FALSE(fs::exists(file("no")));
}

// The refusal goes by which file a name leads to, not by its spelling: "./", "d/..", a full path,
// hard links and symbolic links all reach the same file. The message repeats both names as they
// were typed.
TEST_F(MenuTool, AnOutputThatIsItsOwnInputIsRefused) {
    put("t.txt", sample("sample-host.txt"));
    put("MENU.DAT", sample("MENU.DAT"));
    fs::create_directory(file("d"));
    // A hard link is a second name with nothing to follow, so resolving paths would not show that
    // the two are one; the identity of the file has to be compared.
    fs::create_hard_link(file("t.txt"), file("hard.txt"));
    fs::create_hard_link(file("MENU.DAT"), file("hard.dat"));
    // With an error code the call does not throw where symbolic links cannot be made, as for an
    // ordinary user on Windows. The cases that need the link are then left out.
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
    // On Windows a backslash separates too, and names that differ in case mean the same file
    // there.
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
        // Checked after each run, because the cases share these two files and damage by one would
        // spoil the inputs of the next.
        EXPECT_BYTES(sample("sample-host.txt"), get("t.txt"));
        EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    }
}

// The same rule as for -o, with the output opened by the shell and not by the program. It must be
// noticed from the open stream, since no argument names the output.
TEST_F(MenuTool, StandardOutputThatIsTheInputGetsNothing) {
    put("MENU.DAT", sample("MENU.DAT"));
    // check's status for a file it cannot look at is 2; 1 means findings.
    const struct {
        const char* command;
        int status;
    } cases[] = {{"dump", 1}, {"check", 2}, {"graph", 1}};
    for (const auto& c : cases) {
        RunOptions appended;
        appended.stdout_path = file("MENU.DAT");
        // Appending stands for ">>". A plain ">" empties the file before the program starts, and
        // there would be nothing left for it to spare.
        appended.append_stdout = true;
        const RunResult r = run({c.command, "MENU.DAT"}, appended);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_BYTES("kestro-menu: standard output: refused: it names the input file MENU.DAT\n",
                     r.err);
        EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    }
}

// The old file must survive a write that breaks off in the middle, so the new content may take its
// place only once it is complete. Both outputs are tried, data by build and text by dump.
TEST_F(MenuTool, AWriteThatFailsPartWayLeavesTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit to set for a process";
#else
    // 40 records: 2,560 bytes of data file and more of text, against a limit
    // of 1,024 bytes for every file the process writes.
    std::string text = "format 2\n";
    std::vector<RecordSpec> records;
    // Text and records are made side by side, so `records` is what the text has to build. The
    // board number is 2 in the text and 1 in bbs, as the file counts boards from 0.
    for (int slot = 0; slot < 40; ++slot) {
        text += std::to_string(slot + 1) + " | NAME" + std::to_string(slot) + " | J | 1 | 1 | 2 |\n";
        RecordSpec r = record("NAME" + std::to_string(slot));
        r.jump = "J";
        r.level = 1;
        r.bbs = 1;
        records.push_back(r);
    }
    put("t.txt", text);
    put("MENU.DAT", build_menu_file({record("OLD")}));
    put("host.txt", "old text");
    // Going over this limit sends the process a signal that ends it by default on POSIX systems.
    // The expected status 1 and message show that the program gets to report the failure instead.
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

// A write can fail when the output is opened, when it is written or when it is closed; whichever
// it is, the run may not end with status 0 and lost output.
TEST_F(MenuTool, FullDevicesAndClosedOutputsAreReported) {
    put("MENU.DAT", sample("MENU.DAT"));
    put("t.txt", sample("sample-host.txt"));
    // The same reason for the device, whether named or the shell's doing.
    const std::string full = "kestro-menu: /dev/full: cannot write: no space left on the device\n";
    // Without a named file the message speaks of "standard output", but the reason is the same as
    // for the device named by -o.
    const std::string out_full =
        "kestro-menu: standard output: cannot write: no space left on the device\n";
    // A closed stream has no device to blame, so the reason is the general "write error".
    const std::string out_failed = "kestro-menu: standard output: cannot write: write error\n";
    // /dev/full takes the opening and fails writes for lack of space, which gives a full disk
    // without filling one. --help and --version are tried on it as well, since their text can be
    // lost in the same way.
    RunOptions to_full;
    to_full.stdout_path = "/dev/full";
    RunOptions closed;
    closed.close_stdout = true;
    struct Case {
        std::vector<std::string> args;
        RunOptions options;
        int status;
        std::string err;
    };
    // Windows has no device that is always full: the null device and a
    // process started without standard output stand for it there.
    std::vector<Case> cases = {
        {{"dump", "MENU.DAT"}, closed, 1, out_failed},
        {{"build", "-o", "-", "t.txt"}, closed, 1, out_failed},
#ifdef _WIN32
        {{"build", "-o", "NUL", "t.txt"}, {}, 0, ""},
        {{"dump", "-o", "NUL", "MENU.DAT"}, {}, 0, ""},
#else
        {{"dump", "-o", "/dev/full", "MENU.DAT"}, {}, 1, full},
        {{"build", "-o", "/dev/full", "t.txt"}, {}, 1, full},
        {{"build", "-o", "/dev/null", "t.txt"}, {}, 0, ""},
        {{"dump", "MENU.DAT"}, to_full, 1, out_full},
        {{"graph", "MENU.DAT"}, to_full, 1, out_full},
        {{"check", "MENU.DAT"}, to_full, 2, out_full},
        {{"build", "-o", "-", "t.txt"}, to_full, 1, out_full},
        {{"--help"}, to_full, 1, out_full},
        {{"--version"}, to_full, 1, out_full},
#endif
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args, c.options);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.err, r.err);
    }
}

// Running out of memory has to end in the message and status 3 that kestro has for it, with no
// part of the output written before.
TEST_F(MenuTool, RunningOutOfMemoryEndsAsKestroDoes) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no limit on a process's address space to set at its start; "
                    "the unit test StartProcessDeathTest.OperatorNewWithoutMemoryEndsAbnormally "
                    "covers the same end there";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than the limit";
#else
    // A megabyte of noise, whose text escapes nearly every byte: megabytes
    // more than the 9 MB of address space allowed, in which the program
    // itself starts and prints its version.
    std::string noise;
    // A fixed start value gives the same noise in each run. The multiplication wraps around at 32
    // bits, which is defined for unsigned numbers, and the top 8 bits are taken because the low
    // ones of such a generator repeat quickly.
    std::uint32_t seed = 16;
    // 1,048,576 bytes is exactly the most that dump reads, so the input is accepted and the memory
    // runs out later, not the size check.
    for (std::size_t k = 0; k < 1024 * 1024; ++k) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    put("noise.dat", noise);
    RunOptions limited;
    limited.memory_limit = 9 * 1000 * 1024;
    // Asserted first: if the program could not even start within the limit, the failures below
    // would say nothing about how it handles its input.
    const RunResult version = run({"--version"}, limited);
    ASSERT_EQ(version.status, 0) << version.err;
    for (const char* command : {"dump", "graph"}) {
        const RunResult r = run({command, "noise.dat"}, limited);
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES("\r\nAbnormal program termination\r\n", r.err);
    }
#endif
}

// build replaces the target with a new file, so what belonged to the old one besides its content
// has to be carried over. A file that is write-protected is refused, although replacing it would
// need rights on the directory alone.
TEST_F(MenuTool, AReplacedFileKeepsItsPermissions) {
    put("t.txt", sample("sample-host.txt"));
    put("MENU.DAT", "old");
#ifdef _WIN32
    // The attributes, which a replacing move would lose; read-only is
    // refused as a write-protected file is elsewhere.
    const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesA(file("MENU.DAT").c_str(), hidden));
    EXPECT_EQ(run({"build", "-o", "MENU.DAT", "t.txt"}).status, 0);
    // Masked, because the system may set other attributes, such as the archive bit, on a file that
    // was written.
    EXPECT_EQ(GetFileAttributesA(file("MENU.DAT").c_str()) & hidden, hidden);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    ASSERT_TRUE(SetFileAttributesA(file("MENU.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
#else
    ASSERT_EQ(chmod(file("MENU.DAT").c_str(), 0640), 0);
    EXPECT_EQ(run({"build", "-o", "MENU.DAT", "t.txt"}).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(file("MENU.DAT").c_str(), &st), 0);
    // Mode 0640 is unlike what a new file usually gets, so permissions that were not carried over
    // would show. The mask leaves out the bits for the type of the file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Refused whoever runs: as root too, whom access() would let write.
    ASSERT_EQ(chmod(file("MENU.DAT").c_str(), 0444), 0);
#endif
    // Another description than before, so that a write which went through after all would change
    // the content compared below.
    put("t.txt", "format 2\n1 | NEW | | 1 | 1 | |\n");
    const RunResult r = run({"build", "-o", "MENU.DAT", "t.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro-menu: MENU.DAT: cannot write: permission denied\n", r.err);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
#ifdef _WIN32
    (void)SetFileAttributesA(file("MENU.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

TEST_F(MenuTool, AReplacedFileKeepsItsOwner) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine keeps no owner and no access list (ReplaceFileW keeps the access "
                    "list on Windows); AReplacedFileKeepsItsPermissions keeps the attributes";
#else
    // Giving a file away needs root's rights on the usual systems, so chown below would fail for
    // another user.
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user; CI runs as root, and "
                        "Files.AReplacedFileKeepsWhatItHad gives the group as a user";
    }
    // The host's own user keeps its data file: root rebuilding it leaves
    // it as it was, not root's.
    put("t.txt", sample("sample-host.txt"));
    put("MENU.DAT", "old");
    // An id that is not root's, for user and group. A new file made by root would belong to root
    // unless the owner is carried over.
    ASSERT_EQ(chown(file("MENU.DAT").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file("MENU.DAT").c_str(), 0600), 0);
    EXPECT_EQ(run({"build", "-o", "MENU.DAT", "t.txt"}).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(file("MENU.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The wider mask also takes in the set-user-ID, set-group-ID and sticky bits, so a change of
    // owner may not bring any of them along.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
#endif
}

// A UTF-8 text as an editor saves it for "Unicode": UTF-16 after its byte
// order mark, little or big endian.
std::string utf16_of(const std::string& utf8, bool big_endian) {
    // The mark is the code U+FEFF in the byte order of the text, which is how a reader tells the
    // two orders apart. The input has to be well-formed UTF-8: lengths are taken from the lead
    // bytes and the bytes after them are not checked.
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // Appends one 16-bit unit, high byte first for big endian. U+30E1 becomes 30 E1, or E1 30 in
    // little endian.
    const auto unit = [&](std::uint32_t u) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // else four.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t cp = lead;
        if (n > 1) {
            // Keeps the data bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four. One byte is left alone, as the same shift would take a bit from ASCII. For メ,
            // E3 83 A1, it gives 3; the loop then makes 0xC3 and 0x30E1.
            cp &= 0x7Fu >> n;
        }
        for (std::size_t k = 1; k < n; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        }
        at += n;
        // A code past 16 bits becomes two surrogates of 10 bits each. U+1F600 less 0x10000 is
        // 0xF600, whose upper part 0x3D gives D83D and whose lower part 0x200 gives DE00.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

TEST_F(MenuTool, ASlipOfTheCommandHarmsNoDataFile) {
    // dump and graph, given the data file as the output and the description
    // as the input, would write text over the data file.
    put("MENU.DAT", sample("MENU.DAT"));
    // The same description follows in several forms: with a byte order mark, written by hand
    // without dump's comment, with CR LF and as UTF-16 in both orders. It has to be recognised in
    // each, or its text would be read as records.
    put("host.txt", sample("sample-host.txt"));
    put("bom.txt", "\xEF\xBB\xBF" + sample("sample-host.txt"));
    put("hand.txt", "0 | TOP | | 0x00FF | 1 | 0 |\n");
    // The same bytes in a different file. The check for output and input being one file does not
    // apply to it, so the NUL byte in the output has to be what stops the run.
    put("copy.dat", sample("MENU.DAT"));
    put("old.txt", "an old description\n");
    put("empty.txt", "");
    // Saved by an editor on Windows: CR LF, and UTF-16.
    put("crlf.txt", crlf(sample("sample-host.txt")));
    put("utf16le.txt", utf16_of(crlf(sample("sample-host.txt")), false));
    put("utf16be.txt", utf16_of(sample("sample-host.txt"), true));
    const std::string described =
        "kestro-menu: host.txt: this is a description; build makes a data file of it\n";
    const auto described_as = [](const std::string& name) {
        return "kestro-menu: " + name + ": this is a description; build makes a data file of it\n";
    };
    const std::string not_text =
        "kestro-menu: MENU.DAT: refused: it holds a NUL byte, as no text file does (a menu data "
        "file?)\n";
    // The expected messages also fix an order. A description as the input is named first, though
    // MENU.DAT as the output would be refused too; and ./MENU.DAT is refused as the input's own
    // name before its NUL bytes are mentioned.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"dump", "-o", "MENU.DAT", "host.txt"}, 1, described},
        {{"dump", "host.txt"}, 1, described},
        {{"dump", "-o", "MENU.DAT", "bom.txt"}, 1,
         "kestro-menu: bom.txt: this is a description; build makes a data file of it\n"},
        {{"graph", "host.txt"}, 1, described},
        {{"check", "host.txt"}, 2, described},
        {{"check", "crlf.txt"}, 2, described_as("crlf.txt")},
        {{"check", "utf16le.txt"}, 2, described_as("utf16le.txt")},
        {{"check", "utf16be.txt"}, 2, described_as("utf16be.txt")},
        {{"dump", "utf16le.txt"}, 1, described_as("utf16le.txt")},
        {{"dump", "-o", "MENU.DAT", "utf16be.txt"}, 1, described_as("utf16be.txt")},
        {{"graph", "crlf.txt"}, 1, described_as("crlf.txt")},
        // A description not made by dump is one all the same.
        {{"dump", "-o", "MENU.DAT", "hand.txt"}, 1, described_as("hand.txt")},
        {{"graph", "-o", "MENU.DAT", "hand.txt"}, 1, described_as("hand.txt")},
        // Another data file as the input: the output still holds NUL bytes.
        {{"dump", "-o", "MENU.DAT", "copy.dat"}, 1, not_text},
        {{"graph", "-o", "MENU.DAT", "copy.dat"}, 1, not_text},
        {{"graph", "-o", "MENU.DAT", "./MENU.DAT"}, 1,
         "kestro-menu: MENU.DAT: refused: it names the input file ./MENU.DAT\n"},
        // Text files are replaced as always.
        {{"dump", "-o", "old.txt", "MENU.DAT"}, 0, ""},
        {{"graph", "-o", "empty.txt", "MENU.DAT"}, 0, ""},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(c.err, r.err);
        // Compared after each case, including those that succeed, since MENU.DAT is the output in
        // some and the input in others.
        EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
    }
    // An old description and an empty file hold no NUL byte, so they may be replaced; these two
    // show that the guard does not stop ordinary use.
    EXPECT_BYTES(sample("sample-host.txt"), get("old.txt"));
    EXPECT_BYTES(sample("sample-host.dot"), get("empty.txt"));
}

// "-" means standard input as an operand and standard output after -o. Messages then say "standard
// input" in the place of a file name.
TEST_F(MenuTool, DashIsTheStandardStreams) {
    put("MENU.DAT", sample("MENU.DAT"));
    put("host.txt", sample("sample-host.txt"));
    put("bad.txt", "format 2\nx | A | | 1 | 1 | |\n");
    put("big.dat", std::string(1024 * 1024 + 1, '\0'));
    // A real file of that name lies in the way on purpose. Where standard input is host.txt,
    // bad.txt or big.dat, reading this file instead would give another result than the one
    // expected.
    put("-", sample("MENU.DAT"));
    // Options with a file of the test's directory as standard input, as the shell's "<" would give
    // it.
    const auto from = [&](const std::string& name) {
        RunOptions options;
        options.stdin_path = file(name);
        return options;
    };
    // Begins after the file's name, so that it can follow both "standard input" and "./-". Menu 16
    // is record 16, which is the number after the colon.
    const std::string finding =
        ":16: warning: menu 16 (ゲスト案内) refers to empty menu 7 in position 1 "
        "[empty-reference]\n";
    const struct {
        std::vector<std::string> args;
        RunOptions options;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"dump", "-"}, from("MENU.DAT"), 0, sample("sample-host.txt"), ""},
        {{"dump", "--", "-"}, from("MENU.DAT"), 0, sample("sample-host.txt"), ""},
        {{"dump", "-o", "-", "MENU.DAT"}, {}, 0, sample("sample-host.txt"), ""},
        {{"graph", "-o", "-", "-"}, from("MENU.DAT"), 0, sample("sample-host.dot"), ""},
        {{"check", "-"}, from("MENU.DAT"), 1, "standard input" + finding, ""},
        // build writes the data file's bytes to standard output.
        {{"build", "-o", "-", "host.txt"}, {}, 0, sample("MENU.DAT"), ""},
        {{"build", "-o", "-", "-"}, from("host.txt"), 0, sample("MENU.DAT"), ""},
        {{"build", "-o", "-", "-"}, from("bad.txt"), 1, "",
         "kestro-menu: standard input:2: menu: 'x' is not a number (decimal, or hex after "
         "0x)\n"},
        {{"dump", "-"}, from("big.dat"), 1, "",
         "kestro-menu: standard input: cannot read: larger than 1048576 bytes\n"},
        {{"dump", "-"}, from("host.txt"), 1, "",
         "kestro-menu: standard input: this is a description; build makes a data file of it\n"},
        // An output that is the file on standard input is refused.
        {{"build", "-o", "MENU.DAT", "-"}, from("MENU.DAT"), 1, "",
         "kestro-menu: MENU.DAT: refused: it is the file on standard input\n"},
        // A file named "-" is reached as "./-".
        {{"check", "./-"}, {}, 1, "./-" + finding, ""},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args, c.options);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.out, r.out);
        EXPECT_BYTES(c.err, r.err);
    }
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));

    // Removed first because it is a copy of the data file: dump refuses to replace a file that
    // holds NUL bytes, and the next run would fail for that reason.
    fs::remove(file("-"));
    const RunResult named = run({"dump", "-o", "./-", "MENU.DAT"});
    EXPECT_EQ(named.status, 0);
    EXPECT_BYTES(sample("sample-host.txt"), get("-"));

    // The dash can be the input while -o names an ordinary file, so the two meanings do not depend
    // on each other.
    const RunResult built = run({"build", "-o", "M.DAT", "-"}, from("host.txt"));
    EXPECT_EQ(built.status, 0);
    EXPECT_BYTES(sample("MENU.DAT"), get("M.DAT"));

    // Standard output that is the file on standard input gets nothing.
    RunOptions both = from("MENU.DAT");
    // Input and output are now the same file by the shell's doing and no argument names it. It is
    // opened for appending, so it is still whole when the program starts.
    both.stdout_path = file("MENU.DAT");
    both.append_stdout = true;
    const RunResult same = run({"dump", "-o", "-", "-"}, both);
    EXPECT_EQ(same.status, 1);
    EXPECT_BYTES("kestro-menu: standard output: refused: it is the file on standard input\n",
                 same.err);
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
}

// The reason in a message has to be the one that the user can act on, not a general failure or the
// failure of some later step.
TEST_F(MenuTool, MessagesNameTheRealCause) {
    put("MENU.DAT", sample("MENU.DAT"));
    put("t.txt", sample("sample-host.txt"));
    // Longer than the 255 that common file systems allow for one name, so the system itself turns
    // it away.
    const std::string long_name(300, 'n');
    struct Case {
        std::vector<std::string> args;
        std::string err;
        // Standard error on a pipe: a file there may be the input that
        // cannot be examined, and gets no message.
        bool err_on_pipe = false;
    };
    std::vector<Case> cases = {
        {{"check", long_name}, "kestro-menu: " + long_name + ": cannot read: file name too long\n"},
        {{"build", "-o", long_name, "t.txt"},
         "kestro-menu: " + long_name + ": cannot write: file name too long\n"},
    };
#ifndef _WIN32
    // The link is there and its target's directory is not. "No such file" alone would puzzle a
    // user who sees the link, so the message also names where it leads.
    fs::create_symlink("gone/MENU.DAT", file("dangling"));
    cases.push_back({{"build", "-o", "dangling", "t.txt"},
                     "kestro-menu: dangling: cannot write: no such file or directory: the "
                     "symbolic link names gone/MENU.DAT, which does not exist\n"});
    // A link to itself can be followed without end; the system gives up, and its reason is
    // expected for writing and for reading.
    fs::create_symlink("loop", file("loop"));
    cases.push_back({{"build", "-o", "loop", "t.txt"},
                     "kestro-menu: loop: cannot write: too many levels of symbolic links\n"});
    cases.push_back({{"check", "loop"},
                     "kestro-menu: loop: cannot read: too many levels of symbolic links\n",
                     true});
#else
    // The host, or any program, that has the data file open and shares no
    // deletion keeps it from being replaced.
    put("held.dat", "old");
    // The sharing flags let others read and write but not delete, and a file opened this way
    // cannot be replaced. The handle has to stay open until the cases have run.
    HANDLE held = CreateFileA(file("held.dat").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    cases.push_back({{"build", "-o", "held.dat", "t.txt"},
                     "kestro-menu: held.dat: cannot write: the file is held open by another "
                     "program\n"});
#endif
    for (const Case& c : cases) {
        RunResult r;
        if (c.err_on_pipe) {
#ifndef _WIN32
            RunOptions in_dir;
            in_dir.cwd = dir_.path().string();
            in_dir.argv0 = "kestro-menu";
            in_dir.binary = KESTRO_MENU_BINARY;
            in_dir.utf8_arguments = true;
            // The pipe lies outside dir_, where it cannot appear as a change between the two
            // snapshots.
            const TempDir beside;
            // This run is started without run(), so the comparison of the directory before and
            // after is made here by hand.
            const auto before = snapshot(dir_.path());
            r = run_with_error_on_pipe(c.args, in_dir, beside.file("err.fifo"));
            EXPECT_TRUE(snapshot(dir_.path()) == before) << "a file changed";
#endif
        } else {
            r = run(c.args);
        }
        // check has 2 for an input that it cannot read, while build ends with 1.
        EXPECT_EQ(r.status, c.args[0] == "check" ? 2 : 1) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.err, r.err);
    }
#ifdef _WIN32
    (void)CloseHandle(held);
    // The refused build left the held file as it was.
    EXPECT_EQ(get("held.dat"), "old");
#endif
}

TEST_F(MenuTool, ADirectoryThatTakesNoNewFileIsNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine keeps no access list that could keep a directory from taking a new "
                    "file, and runs as root in CI, whom directory permissions do not bind";
#else
    // Run as another user where the test runs as root, whom the directory's
    // permissions do not bind.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    // A reason that is not empty means that the other user could not reach the directory even so;
    // the test is then skipped, not failed.
    if (const std::string reason = closed_to_nobody(dir_.path()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    put("t.txt", sample("sample-host.txt"));
    fs::create_directory(file("ro"));
    put("ro/MENU.DAT", "old");
    // The file may be written by anyone, while the directory, at 0555, takes no new entry and
    // gives up none. A new file can thus not be made beside it, but the old one can be opened for
    // writing.
    ASSERT_EQ(chmod(file("ro/MENU.DAT").c_str(), 0666), 0);
    ASSERT_EQ(chmod(file("ro").c_str(), 0555), 0);
    RunOptions other;
    other.as_another_user = true;
    // The name is new, so the directory itself is the obstacle, and the message says which one it
    // is.
    const RunResult r = run({"build", "-o", "ro/NEW.DAT", "t.txt"}, other);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro-menu: ro/NEW.DAT: cannot write: permission denied: no new file may be "
                 "made in the directory ro\n",
                 r.err);
    // A file there that may be written is cut and written in place.
    const RunResult in_place = run({"build", "-o", "ro/MENU.DAT", "t.txt"}, other);
    EXPECT_EQ(in_place.status, 0);
    EXPECT_BYTES("", in_place.err);
    EXPECT_EQ(get("ro/MENU.DAT"), sample("MENU.DAT"));
    EXPECT_FALSE(fs::exists(file("ro/NEW.DAT")));
    // Gives back the right to remove entries, without which an ordinary user could not delete the
    // test's directory afterwards.
    ASSERT_EQ(chmod(file("ro").c_str(), 0755), 0);
#endif
}

// Bytes that are no UTF-8 and control characters are shown as escapes, other characters as
// themselves. In the first name the literal is split after \xFF because the "a" that follows would
// otherwise be taken for another hex digit.
TEST_F(MenuTool, MessagesAreUtf8WhateverTheFileName) {
#ifndef _WIN32
    // A Windows name is UTF-16: it has no bytes that are no UTF-8.
    const RunResult r = run({"dump", "\xFF" "a\tb.dat"});
    EXPECT_EQ(r.status, 1);
    // The byte FF and the tab come out as the visible texts \xFF and \x09, so the message stays
    // one line of valid UTF-8.
    EXPECT_BYTES("kestro-menu: \\xFFa\\x09b.dat: cannot read: no such file or directory\n", r.err);
#endif
    // Names of any characters are opened and shown as they are, also on
    // Windows, whatever its ANSI code page holds.
    const RunResult missing = run({"dump", "ﾃｱ.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_BYTES("kestro-menu: ﾃｱ.txt: cannot read: no such file or directory\n", missing.err);

    // The path is made from UTF-8 explicitly, because on Windows a narrow string would be read in
    // the ANSI code page, which may lack these characters.
    write_file_at(dir_.path() / utf8_path("한국.DAT"), sample("MENU.DAT"));
    const RunResult checked = run({"check", "한국.DAT"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_BYTES("한국.DAT:16: warning: menu 16 (ゲスト案内) refers to empty menu 7 in "
                 "position 1 [empty-reference]\n",
                 checked.out);
    EXPECT_EQ(checked.err, "");

    // The output has such a name too, with a space in it, so names are carried through for writing
    // as they are for reading.
    const RunResult built = run({"dump", "-o", "説明 Ω.txt", "한국.DAT"});
    EXPECT_EQ(built.status, 0);
    EXPECT_BYTES(sample("sample-host.txt"), read_file_at(dir_.path() / utf8_path("説明 Ω.txt")));

    // Builds the data file again from the text just dumped, over the file that the text came from,
    // and must give the same bytes.
    const RunResult own = run({"build", "-o", "한국.DAT", "説明 Ω.txt"});
    EXPECT_EQ(own.status, 0);
    EXPECT_BYTES(sample("MENU.DAT"), read_file_at(dir_.path() / utf8_path("한국.DAT")));
    // The comparison of input and output holds for these names as well, and the message shows both
    // unchanged.
    const RunResult refused = run({"build", "-o", "説明 Ω.txt", "説明 Ω.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_BYTES("kestro-menu: 説明 Ω.txt: refused: it names the input file 説明 Ω.txt\n",
                 refused.err);
}

}  // namespace
}  // namespace kestro::test
