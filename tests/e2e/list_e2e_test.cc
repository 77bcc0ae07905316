// kestro-menu list end to end: kestro's listings in UTF-8, byte for byte
// those of kestro converted by iconv wherever the names are text; no byte of
// a name lost wherever they are not; many files in one run; what list
// refuses and what it says. (What other programs read of its data:
// list_data_e2e_test.cc.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu/description.h"
#include "tests/e2e/list_support.h"

namespace kestro::test {
namespace {

// Whether a name is text that a listing writes with no escape: iconv takes
// it, and its text holds no control character, no backslash, and none of
// the characters that only Windows' tables give a byte (U+0080 for 0x80,
// U+F8F0 to U+F8F3 for 0xA0 and 0xFD to 0xFF).
bool is_plain_text(const std::string& name) {
    std::string utf8;
    if (!utf8_of_sj(name, utf8)) {
        return false;
    }
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '\\') {
            return false;
        }
    }
    for (const char* windows_only : {"\xC2\x80", "\xEF\xA3\xB0", "\xEF\xA3\xB1", "\xEF\xA3\xB2",
                                     "\xEF\xA3\xB3"}) {
        if (utf8.find(windows_only) != std::string::npos) {
            return false;
        }
    }
    return true;
}

bool names_are_text(const std::string& bytes) {
    for (const RawRecord& r : raw_records(bytes)) {
        if (r.function != 0 && (!is_plain_text(r.name) || !is_plain_text(r.jump))) {
            return false;
        }
    }
    return true;
}

const std::vector<std::vector<std::string>> kListings = {{}, {"-h"}, {"-i"}, {"-h", "-i"}};

std::vector<std::string> list_args(const std::vector<std::string>& kestro_args) {
    std::vector<std::string> args = {"list"};
    for (const std::string& a : kestro_args) {
        args.push_back(a == "-h" ? "--tree" : "--header");
    }
    return args;
}

// kestro's output as `iconv -f CP932 -t UTF-8 | tr -d '\r'` makes it.
std::string converted(const std::string& kestro_out, bool& whole) {
    std::string utf8;
    whole = utf8_of_sj(kestro_out, utf8);
    std::string out;
    for (const char c : utf8) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

TEST_F(ListRun, TextIsKestrosListingConvertedWhereTheNamesAreText) {
    int compared = 0;
    int tricky_compared = 0;
    for (const Host& host : hosts()) {
        put("MENU.DAT", host.bytes);
        for (const std::vector<std::string>& listing : kListings) {
            std::vector<std::string> kestro_args = listing;
            kestro_args.insert(kestro_args.end(), {"-p", dir_.path().string(), "-d", "MENU.DAT"});
            const RunResult k = kestro(kestro_args);
            std::vector<std::string> args = list_args(listing);
            args.push_back(dir_.file("MENU.DAT"));
            const RunResult m = menu(args);
            EXPECT_EQ(m.status, 0) << host.what;
            EXPECT_EQ(m.err, "") << host.what;
            if (host.bytes.empty()) {
                // kestro refuses a file of no byte; list shows its nothing.
                EXPECT_EQ(k.status, 1);
                continue;
            }
            bool whole = false;
            const std::string expected = converted(k.out, whole);
            if (!names_are_text(host.bytes)) {
                continue;
            }
            EXPECT_TRUE(whole) << host.what;
            EXPECT_EQ(k.status, 0) << host.what;
            EXPECT_BYTES(expected, m.out) << host.what << " " << ::testing::PrintToString(args);
            ++compared;
            tricky_compared += host.what == "tricky text" ? 1 : 0;
        }
    }
    // The sample, the tricky names and several odd files, in each listing.
    EXPECT_GE(compared, 4 * 6);
    EXPECT_EQ(tricky_compared, 4);
}

// The bytes that the text of a name stands for: \\ a backslash, \xHH that
// byte, every other character its Shift-JIS bytes by the test's own
// conversion.
std::string unescaped(const std::string& text) {
    std::string bytes;
    std::string run;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '\\') {
            run += text[at++];
            continue;
        }
        bytes += sj(run);
        run.clear();
        if (text.compare(at, 2, "\\\\") == 0) {
            bytes += '\\';
            at += 2;
        } else {
            EXPECT_EQ(text.compare(at, 2, "\\x"), 0) << text;
            bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
            at += 4;
        }
    }
    return bytes + sj(run);
}

// The same text: the same bytes, but where a character has a duplicate code
// that converts to the same character.
bool same_text(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size()) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        std::string ua;
        std::string ub;
        if (i + 2 > a.size() || i + 2 > b.size() || !utf8_of_sj(a.substr(i, 2), ua) ||
            !utf8_of_sj(b.substr(i, 2), ub) || ua != ub) {
            return false;
        }
        i += 2;
    }
    return a.size() == b.size();
}

// No control byte but the tab between the columns and the line feed: no
// name breaks a line or hides in one. (That the rest is UTF-8 the test's
// own conversion of each name back to Shift-JIS shows.)
bool only_tabs_and_line_feeds(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\t' && c != '\n') || b == 0x7F) {
            return false;
        }
    }
    return true;
}

TEST_F(ListRun, EveryRecordIsOneLineAndNoByteOfANameIsLost) {
    for (const Host& host : hosts()) {
        put("MENU.DAT", host.bytes);
        const RunResult m = menu({"list", "MENU.DAT"});
        ASSERT_EQ(m.status, 0) << host.what;
        EXPECT_TRUE(only_tabs_and_line_feeds(m.out)) << host.what;
        std::vector<RawRecord> used;
        for (const RawRecord& r : raw_records(host.bytes)) {
            if (r.function != 0) {
                used.push_back(r);
            }
        }
        std::vector<std::string> lines = split(m.out, '\n');
        ASSERT_EQ(lines.back(), "") << host.what;
        lines.pop_back();
        ASSERT_EQ(lines.size(), used.size()) << host.what;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::vector<std::string> columns = split(lines[k], '\t');
            ASSERT_EQ(columns.size(), 6u) << host.what << ": " << lines[k];
            EXPECT_TRUE(same_text(used[k].name, unescaped(columns[1])))
                << host.what << ": " << columns[1];
            EXPECT_TRUE(same_text(used[k].jump, unescaped(columns[2])))
                << host.what << ": " << columns[2];
        }
    }
}

std::string small_host() {
    RecordSpec top = record("TOP", 1, {1, 0, 2});
    top.level = 0x00FF;
    RecordSpec board = record(sj("掲示板"), 2);
    board.jump = "BBS";
    board.bbs = 4;
    board.level = 0x0300;
    RecordSpec odd = record("A\tB\\C\x81", 1, {1});
    odd.jump = "\"q\",";
    return build_menu_file({top, board, odd});
}

TEST_F(ListRun, SmallHostInEveryFormat) {
    put("M.DAT", small_host());
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"list", "--header", "M.DAT"},
         std::string(kHeaderRow) +
             "1\tTOP\t\t制限なし\t1\t\n"
             "2\t掲示板\tBBS\t\t2\t5\n"
             "3\tA\\x09B\\\\C\\x81\t\"q\",\t\t1\t\n"},
        {{"list", "--tree", "--indent=→", "--separator=│", "M.DAT"},
         "1│TOP││制限なし│1│\n"
         "→2│掲示板│BBS││2│5\n"
         "→3│A\\x09B\\\\C\\x81│\"q\",││1│\n"
         "→→2│掲示板│BBS││2│5\n"},
        // The data hold each name as its text, with no escape of the
        // listing's; a name that its text does not give back (here a lead
        // byte with nothing after it, U+FFFD) has its bytes beside it.
        {{"list", "--format=csv", "M.DAT"},
         "file,menu,name,jump,level,level_name,function,board,file_bytes,name_bytes,"
         "jump_bytes\r\n"
         "M.DAT,1,TOP,,255,制限なし,1,,,,\r\n"
         "M.DAT,2,掲示板,BBS,768,,2,5,,,\r\n"
         "M.DAT,3,A\tB\\C\uFFFD,\"\"\"q\"\",\",0,,1,,,4109425C4381,\r\n"},
        {{"list", "--format=csv", "--tree", "--header", "M.DAT"},
         "file,menu,name,jump,level,level_name,function,board,depth,repeat,file_bytes,"
         "name_bytes,jump_bytes\r\n"
         "M.DAT,1,TOP,,255,制限なし,1,,0,false,,,\r\n"
         "M.DAT,2,掲示板,BBS,768,,2,5,1,false,,,\r\n"
         "M.DAT,3,A\tB\\C\uFFFD,\"\"\"q\"\",\",0,,1,,1,false,,4109425C4381,\r\n"
         "M.DAT,2,掲示板,BBS,768,,2,5,2,true,,,\r\n"},
        {{"list", "--format=json", "M.DAT"},
         "{\"file\":\"M.DAT\",\"menu\":1,\"name\":\"TOP\",\"jump\":\"\",\"level\":255,"
         "\"level_name\":\"制限なし\",\"function\":1,\"board\":null,\"submenus\":[2,null,3]}\n"
         "{\"file\":\"M.DAT\",\"menu\":2,\"name\":\"掲示板\",\"jump\":\"BBS\",\"level\":768,"
         "\"level_name\":null,\"function\":2,\"board\":5,\"submenus\":[]}\n"
         "{\"file\":\"M.DAT\",\"menu\":3,\"name\":\"A\\tB\\\\C\uFFFD\","
         "\"jump\":\"\\\"q\\\",\",\"level\":0,\"level_name\":null,\"function\":1,"
         "\"board\":null,\"submenus\":[2],\"name_bytes\":\"4109425C4381\"}\n"},
        {{"list", "--format=json", "--tree", "M.DAT"},
         "{\"file\":\"M.DAT\",\"menu\":1,\"name\":\"TOP\",\"jump\":\"\",\"level\":255,"
         "\"level_name\":\"制限なし\",\"function\":1,\"board\":null,\"submenus\":[2,null,3],"
         "\"depth\":0,\"repeat\":false}\n"
         "{\"file\":\"M.DAT\",\"menu\":2,\"name\":\"掲示板\",\"jump\":\"BBS\",\"level\":768,"
         "\"level_name\":null,\"function\":2,\"board\":5,\"submenus\":[],\"depth\":1,"
         "\"repeat\":false}\n"
         "{\"file\":\"M.DAT\",\"menu\":3,\"name\":\"A\\tB\\\\C\uFFFD\","
         "\"jump\":\"\\\"q\\\",\",\"level\":0,\"level_name\":null,\"function\":1,"
         "\"board\":null,\"submenus\":[2],\"depth\":1,\"repeat\":false,"
         "\"name_bytes\":\"4109425C4381\"}\n"
         "{\"file\":\"M.DAT\",\"menu\":2,\"name\":\"掲示板\",\"jump\":\"BBS\",\"level\":768,"
         "\"level_name\":null,\"function\":2,\"board\":5,\"submenus\":[],\"depth\":2,"
         "\"repeat\":true}\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = menu(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.out, r.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(ListRun, ManyFilesInOneRun) {
    put("a.dat", build_menu_file({record("A", 1, {1}), record("A2")}));
    put("b.dat", build_menu_file({record("B")}));
    put("empty.dat", "");
    const RunResult text = menu({"list", "--tree", "a.dat", "none.dat", "empty.dat", "b.dat"});
    EXPECT_EQ(text.status, 1);
    EXPECT_BYTES("==> a.dat <==\n1\tA\t\t\t1\t\n\t2\tA2\t\t\t1\t\n"
                 "\n==> empty.dat <==\n"
                 "\n==> b.dat <==\n1\tB\t\t\t1\t\n",
                 text.out);
    EXPECT_BYTES("kestro-menu: none.dat: cannot read: no such file or directory\n", text.err);

    // One file alone has no line naming it.
    EXPECT_BYTES("1\tB\t\t\t1\t\n", menu({"list", "b.dat"}).out);

    const RunResult csv = menu({"list", "--format=csv", "b.dat", "a.dat"});
    EXPECT_EQ(csv.status, 0);
    EXPECT_BYTES("file,menu,name,jump,level,level_name,function,board,file_bytes,name_bytes,"
                 "jump_bytes\r\n"
                 "b.dat,1,B,,0,,1,,,,\r\n"
                 "a.dat,1,A,,0,,1,,,,\r\n"
                 "a.dat,2,A2,,0,,1,,,,\r\n",
                 csv.out);
    const RunResult json = menu({"list", "--format=json", "b.dat", "none.dat"});
    EXPECT_EQ(json.status, 1);
    EXPECT_BYTES("{\"file\":\"b.dat\",\"menu\":1,\"name\":\"B\",\"jump\":\"\",\"level\":0,"
                 "\"level_name\":null,\"function\":1,\"board\":null,\"submenus\":[]}\n",
                 json.out);
}

// A file named with a byte that is no UTF-8 and one named with the four
// characters of that byte's escape are two files in every output: the data
// hold the name's text and, where the text does not give the name back, its
// bytes; the line before a listing writes a backslash that would read as an
// escape as one.
TEST_F(ListRun, TwoFileNamesNeverLookAlike) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows file name is UTF-16, taken as UTF-8: no byte of it is no text "
                    "there";
#else
    const std::string bytes_name = "x\x81y.dat";
    const std::string escape_name = "x\\x81y.dat";
    put(bytes_name, build_menu_file({record("X")}));
    put(escape_name, build_menu_file({record("X")}));
    const std::string tail =
        ",\"menu\":1,\"name\":\"X\",\"jump\":\"\",\"level\":0,\"level_name\":null,"
        "\"function\":1,\"board\":null,\"submenus\":[]";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"list", "--format=json", bytes_name, escape_name},
         "{\"file\":\"x\uFFFDy.dat\"" + tail + ",\"file_bytes\":\"7881792E646174\"}\n" +
             "{\"file\":\"x\\\\x81y.dat\"" + tail + "}\n"},
        {{"list", "--format=csv", bytes_name, escape_name},
         "file,menu,name,jump,level,level_name,function,board,file_bytes,name_bytes,"
         "jump_bytes\r\n"
         "x\uFFFDy.dat,1,X,,0,,1,,7881792E646174,,\r\n"
         "x\\x81y.dat,1,X,,0,,1,,,,\r\n"},
        {{"list", bytes_name, escape_name},
         "==> x\\x81y.dat <==\n1\tX\t\t\t1\t\n\n==> x\\x5Cx81y.dat <==\n1\tX\t\t\t1\t\n"},
        {{"check", "--format=json", "--ignore=unnamed-level", bytes_name, escape_name}, ""},
    };
    for (const auto& c : cases) {
        const RunResult r = menu(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.out, r.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "");
    }
    // check's JSON names the file as list's does.
    put(bytes_name, build_menu_file({record("TOP"), record("LOST")}));
    const RunResult check = menu({"check", "--format=json", "--ignore=unnamed-level", bytes_name});
    EXPECT_EQ(check.status, 1);
    EXPECT_BYTES("{\"file\":\"x\uFFFDy.dat\",\"menu\":2,\"jump\":null,\"severity\":\"warning\","
                 "\"kind\":\"unreachable\",\"message\":\"menu 2 (LOST) is not reached by any "
                 "chain of references from the top menu; the tree listing leaves it out\","
                 "\"file_bytes\":\"7881792E646174\"}\n",
                 check.out);
#endif
}

// list reads what kestro reads, the first 240 records, of a file of any
// size, from a file and from standard input; dump keeps its limit.
TEST_F(ListRun, ListsTheFirstRecordsOfAFileOfAnySize) {
    std::vector<RecordSpec> records;
    for (int k = 0; k < 300; ++k) {
        records.push_back(record("M" + std::to_string(k + 1), 1));
    }
    std::string bytes = build_menu_file(records);
    bytes += std::string(2 * 1024 * 1024, '\x01');
    put("BIG.DAT", bytes);
    const RunResult k = kestro({"-p", dir_.path().string(), "-d", "BIG.DAT"});
    ASSERT_EQ(k.status, 0);
    bool whole = false;
    const std::string expected = converted(k.out, whole);
    ASSERT_TRUE(whole);
    const RunResult r = menu({"list", "BIG.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(expected, r.out);
    EXPECT_EQ(r.err, "");

    RunOptions options;
    options.cwd = dir_.path().string();
    options.argv0 = "kestro-menu";
    options.binary = KESTRO_MENU_BINARY;
    options.utf8_arguments = true;
    options.stdin_path = dir_.file("BIG.DAT");
    const RunResult piped = run_kestro({"list", "-"}, options);
    EXPECT_EQ(piped.status, 0);
    EXPECT_BYTES(expected, piped.out);

    const RunResult dump = menu({"dump", "BIG.DAT"});
    EXPECT_EQ(dump.status, 1);
    EXPECT_BYTES("kestro-menu: BIG.DAT: cannot read: larger than 1048576 bytes\n", dump.err);
}

TEST_F(ListRun, UsageErrors) {
    put("M.DAT", small_host());
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::vector<Case> cases = {
        {{"list"}, "missing operand"},
        {{"list", "--format=xml", "M.DAT"}, "list --format takes text, csv or json, not 'xml'"},
        {{"check", "--format=csv", "M.DAT"}, "check --format takes text or json, not 'csv'"},
        {{"list", "--format=csv", "--separator=;", "M.DAT"},
         "option '--separator' does not apply to --format=csv"},
        {{"list", "--format=json", "--indent=.", "M.DAT"},
         "option '--indent' does not apply to --format=json"},
        {{"list", "--format=json", "--header", "M.DAT"},
         "option '--header' does not apply to --format=json"},
        {{"list", "-o", "out.txt", "M.DAT"}, "list takes no -o"},
        {{"dump", "--tree", "M.DAT"}, "dump takes no --tree"},
        {{"graph", "--format=json", "M.DAT"}, "graph takes no --format"},
        {{"list", "--ignore=unreachable", "M.DAT"}, "list takes no --ignore"},
        {{"check", "--tree", "M.DAT"}, "check takes no --tree"},
        {{"dump", "M.DAT", "M.DAT"}, "extra operand 'M.DAT'"},
        {{"list", "--tree=yes", "M.DAT"}, "option '--tree' doesn't allow an argument"},
        {{"check", "--ignore=unreachable,frob", "M.DAT"},
         "unknown kind 'frob' for --ignore; the kinds are empty-top, unreachable, "
         "empty-reference, absent-reference, no-slot-reference, unnamed-level, bad-shift-jis, "
         "control-byte, hidden-bytes, duplicate-board, deleted-leftovers, ignored-records, "
         "partial-record"},
        {{"check", "--ignore=", "M.DAT"},
         "unknown kind '' for --ignore; the kinds are empty-top, unreachable, "
         "empty-reference, absent-reference, no-slot-reference, unnamed-level, bad-shift-jis, "
         "control-byte, hidden-bytes, duplicate-board, deleted-leftovers, ignored-records, "
         "partial-record"},
    };
#ifndef _WIN32
    // (A Windows command line is UTF-16: it holds no byte that is no UTF-8.)
    cases.push_back({{"list", "--separator=\x81", "M.DAT"}, "option '--separator' takes UTF-8 text"});
#endif
    for (const auto& c : cases) {
        const RunResult r = menu(c.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES("kestro-menu: " + c.message +
                         "\nTry 'kestro-menu --help' for more information.\n",
                     r.err);
    }
}

TEST_F(ListRun, StandardOutputThatIsAnInputGetsNothing) {
    const std::string data = small_host();
    put("M.DAT", data);
    put("other.dat", data);
    for (const std::string command : {"list", "check"}) {
        RunOptions options;
        options.cwd = dir_.path().string();
        options.argv0 = "kestro-menu";
        options.binary = KESTRO_MENU_BINARY;
        options.utf8_arguments = true;  // as kestro-menu takes its words
        options.stdout_path = dir_.file("M.DAT");
        options.append_stdout = true;
        const RunResult r = run_kestro({command, "other.dat", "M.DAT"}, options);
        EXPECT_EQ(r.status, command == "list" ? 1 : 2);
        EXPECT_BYTES("kestro-menu: standard output: refused: it names the input file M.DAT\n",
                     r.err);
        EXPECT_BYTES(data, read_file(dir_.file("M.DAT")));
    }
}

TEST_F(ListRun, AFailedWriteIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/full";
#else
    put("M.DAT", small_host());
    RunOptions options;
    options.argv0 = "kestro-menu";
    options.binary = KESTRO_MENU_BINARY;
    options.utf8_arguments = true;  // as kestro-menu takes its words
    options.cwd = dir_.path().string();
    options.stdout_path = "/dev/full";
    const RunResult r = run_kestro({"list", "M.DAT", "M.DAT"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro-menu: standard output: cannot write: no space left on the device\n",
                 r.err);
#endif
}

TEST_F(ListRun, ADescriptionIsNoDataFileAndStandardInputIsDashInTheData) {
    put("M.DAT", build_menu_file({record("TOP")}));
    put("d.txt", std::string(kDescriptionHeader) + "format 2\n1 | TOP | | 0 | 1 | |\n");
    // A description in the place of a data file is named, and the others
    // are still listed.
    const RunResult r = menu({"list", "d.txt", "M.DAT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("==> M.DAT <==\n1\tTOP\t\t\t1\t\n", r.out);
    EXPECT_BYTES("kestro-menu: d.txt: this is a description; build makes a data file of it\n",
                 r.err);
    // In the data, "-" stands for standard input as given, in every language.
    RunOptions options;
    options.cwd = dir_.path().string();
    options.argv0 = "kestro-menu";
    options.binary = KESTRO_MENU_BINARY;
    options.utf8_arguments = true;
    options.stdin_path = dir_.file("M.DAT");
    const RunResult json = run_kestro({"list", "--format=json", "-"}, options);
    EXPECT_EQ(json.status, 0);
    EXPECT_BYTES("{\"file\":\"-\",\"menu\":1,\"name\":\"TOP\",\"jump\":\"\",\"level\":0,"
                 "\"level_name\":null,\"function\":1,\"board\":null,\"submenus\":[]}\n",
                 json.out);
}

}  // namespace
}  // namespace kestro::test
