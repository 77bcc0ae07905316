// kestro-menu in Japanese: an installed tree (a fresh prefix, made by the
// catalogue_tree test) runs under the locale variables of a Japanese user
// and of the C locale, and every text is compared as bytes. kestro, beside
// it, writes the same bytes under both.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro::test {
namespace {

// Runs the installed programs as child processes and compares exit status, standard output and
// standard error with the texts written out here. The tests share one fixture: a test puts its
// input files into the fixture's temporary directory, and the runs take that directory as their
// working directory, so messages name files by short relative names. Where one fixed result is
// expected under a whole group of locales, expect() repeats the command for each of them; where
// the output is searched, measured or compared with another run, run() or run_kestro() hands back
// the single result. Shared expectations sit in tables that pair the Japanese wording with the
// English one.
const char kInstalledMenu[] = KESTRO_INSTALLED_TREE "/bin/kestro-menu";
const char kInstalledKestro[] = KESTRO_INSTALLED_TREE "/bin/kestro";

// HelpAndVersion compares the whole Japanese --help output with this text, so a new option, a
// changed wording or even a different run of spaces has to be made here as well as in the
// catalogue.
const char kUsageJa[] =
    "使い方: kestro-menu dump [--numeric] [-o TEXT] MENU.DAT\n"
    "        kestro-menu build -o MENU.DAT TEXT\n"
    "        kestro-menu edit MENU.DAT\n"
    "        kestro-menu list [OPTION]... MENU.DAT...\n"
    "        kestro-menu check [--format=F] [--ignore=KINDS] MENU.DAT...\n"
    "        kestro-menu info [--format=F] MENU.DAT...\n"
    "        kestro-menu diff [--format=F] OLD NEW\n"
    "        kestro-menu graph [-o DOT] MENU.DAT\n"
    "        kestro-menu html [--graph] [-o PAGE|DIR] MENU.DAT...\n"
    "        kestro-menu --help | --version\n"
    "BBS ホストのメニューデータファイルを、読み、編集し、差分を取るための\n"
    "UTF-8 のテキスト(記述)として書き出し、記述からファイルを 1 バイトも\n"
    "違えずに作り直す。kestro と同じ一覧を UTF-8 やデータとして出力し、\n"
    "ホストのメニューを検査し、図に描く。\n"
    "コマンド:\n"
    "  dump    MENU.DAT の記述を標準出力か TEXT に書く\n"
    "  build   記述 TEXT が表すメニューデータファイルを書く\n"
    "  edit    MENU.DAT をエディタで変える。テキストがビルドできたときに書く\n"
    "  list    各 MENU.DAT のメニューを kestro と同じ一覧にする (UTF-8、CSV、JSON)\n"
    "  check   MENU.DAT のうちホストが正しく扱えないものを一件一行で報告する\n"
    "  info    各 MENU.DAT の大きさ、SHA-256、レコード数、最上位メニュー、指摘数\n"
    "  diff    OLD から NEW への変更を一件一行で書く (データファイルでも記述でも)\n"
    "  graph   MENU.DAT のメニューを Graphviz の DOT 形式のグラフとして書く\n"
    "  html    MENU.DAT のメニューを HTML のページとして書く。多くは DIR へ\n"
    "オプション:\n"
    "  -o, --output FILE   書き込むファイル。すべて書き終えてから置き換える\n"
    "      --numeric       dump: サブメニューをすべてメニュー番号で書く\n"
    "      --tree          list: フラット表示でなく、最上位のメニューからの階層表示\n"
    "      --header        list: それぞれの一覧の前に項目名の行\n"
    "      --separator=S   list: 項目の間の文字列 (既定はタブ)\n"
    "      --indent=S      list: 一段ごとの字下げの文字列 (既定はタブ)\n"
    "      --format=F      list、info: text、csv か json。check、diff: text か json\n"
    "      --ignore=KINDS  check: これらの種類の指摘を出さない (a,b,...)\n"
    "  -r, --recursive     list、check、info: ディレクトリの下のすべての MENU.DAT\n"
    "      --name=GLOB     -r: 代わりに取るファイル名 (大文字と小文字を問わない)\n"
    "      --files-from=F  list、check、info: F が一行に一つずつ挙げるファイル\n"
    "  -0, --null          --files-from: 名前はそれぞれ NUL で終わる\n"
    "      --baseline=F    check: 前の --format=json の F にある指摘を出さない\n"
    "      --count         check: 指摘の数を重さごとに、ファイルごとに一行で\n"
    "      --graph         html: 木の下に Graphviz によるメニューの図\n"
    "  -h, --help          この説明を表示して終わる\n"
    "  -V, --version       バージョンを表示して終わる\n";

// The locale variables of a Japanese user, in the ways they are set; the
// program's character type stays "C" all the same, so Japanese that comes
// out as UTF-8 shows the catalogue is read as UTF-8 whatever the locale's
// character set.
const std::vector<std::vector<std::string>> kJapanese = {
    {"LANG=ja_JP.UTF-8"},
    {"LANGUAGE=ja", "LANG=ja_JP.UTF-8"},
    {"LC_ALL=ja_JP.UTF-8"},
    {"LC_MESSAGES=ja_JP.UTF-8", "LANG=C"},
};

// English: the C locale, whatever LANGUAGE asks for (gettext leaves it
// alone there), and no locale variable at all.
const std::vector<std::vector<std::string>> kEnglish = {
    {"LC_ALL=C"},
    {"LANGUAGE=ja", "LC_ALL=C"},
    {"LANGUAGE=ja", "LC_ALL=C", "LANG=ja_JP.UTF-8"},
    {"LC_MESSAGES=POSIX", "LANG=ja_JP.UTF-8"},
    {},
};

// googletest builds a new fixture object for each test, so dir_ is a new directory each time and a
// file put by one test is not there for the next. Within a test the files stay, and later steps
// may build on them.
class Catalogue : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so a machine without the
    // locale gives one clear message per test instead of a page of differing texts.
    void SetUp() override {
        // Without the locale the Japanese runs would speak English, and
        // fail for that reason, not the program's.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        // setlocale returns null and changes nothing when it doesn't know the name. The earlier
        // locale's name was copied into a string first, because this call may overwrite the
        // storage that the returned pointer leads to.
        const bool have = std::setlocale(LC_ALL, "ja_JP.UTF-8") != nullptr;
        // The locale belongs to the whole test process, so it is put back. This has to come before
        // the assertion, which returns from SetUp when it fails.
        std::setlocale(LC_ALL, before.c_str());
        ASSERT_TRUE(have) << "no ja_JP.UTF-8 locale: scripts/install-deps generates it";
    }

    // Makes one run under one locale and returns the result unjudged, for tests that look for
    // parts of the output or compare two runs. The defaults start kestro-menu; a caller that wants
    // kestro passes both its binary and its argv0.
    RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& locale,
                  const char* binary = kInstalledMenu, const char* argv0 = "kestro-menu") {
        RunOptions options;
        options.cwd = dir_.path().string();
        options.argv0 = argv0;
        options.binary = binary;
        options.locale = locale;
        return run_kestro(args, options);
    }

    // Runs args under every locale of `locales` and expects the same result.
    void expect(const std::vector<std::vector<std::string>>& locales,
                const std::vector<std::string>& args, int status, const std::string& out,
                const std::string& err, const RunOptions* with = nullptr) {
        // The checks in this loop are EXPECTs, so a mismatch under one locale doesn't stop the
        // others, and one test run shows which locales are affected.
        for (const std::vector<std::string>& locale : locales) {
            // The caller's options are copied and the four fields below overwritten, so `with`
            // serves for the remaining ones, such as stdin_path and stdout_path. A locale set in
            // it is lost; it has to come through `locales`.
            RunOptions options = with != nullptr ? *with : RunOptions();
            options.cwd = dir_.path().string();
            options.argv0 = "kestro-menu";
            options.binary = kInstalledMenu;
            options.locale = locale;
            const RunResult r = run_kestro(args, options);
            // The same three checks serve every case of every table, so the failing line number
            // says little; the locale and the arguments added here identify the run.
            const std::string where =
                ::testing::PrintToString(locale) + " " + ::testing::PrintToString(args);
            EXPECT_EQ(r.status, status) << where;
            EXPECT_TRUE(same_bytes(out, r.out)) << where;
            EXPECT_TRUE(same_bytes(err, r.err)) << where;
        }
    }

    // The content is a std::string and not a C string, because some inputs hold zero bytes, as the
    // menu files and the UTF-32 description do. Tests put the same name again to replace an input
    // between cases.
    void put(const std::string& name, const std::string& bytes) {
        write_file(dir_.file(name), bytes);
    }

    TempDir dir_;
};

// Mistakes in the command line end with status 2 and an empty standard output. No M.DAT is put
// here, though many cases name it: they still expect status 2 and not the status 1 of an
// unreadable file, so the command line has to be judged before a file is opened.
TEST_F(Catalogue, CommandLineMessagesInBothLanguages) {
    // ja and en hold just the part of the message that differs between cases. Option and command
    // names inside the quotes are the same in both languages, and an option may be named by its
    // long form: -0 is reported as '--null'.
    const struct {
        std::vector<std::string> args;
        std::string ja;
        std::string en;
    } cases[] = {
        {{}, "コマンドが指定されていない", "missing command"},
        {{"frob", "M.DAT"}, "不明なコマンド 'frob'", "unknown command 'frob'"},
        {{"dump"}, "オペランドが指定されていない", "missing operand"},
        {{"dump", "a", "b"}, "余分なオペランド 'b'", "extra operand 'b'"},
        {{"build", "t.txt"}, "build には -o FILE が必要: 出力はバイナリ",
         "build needs -o FILE: its output is binary"},
        {{"check", "-o", "x", "M.DAT"}, "check は -o を取らない", "check takes no -o"},
        {{"dump", "-o", "", "M.DAT"}, "オプション '-o' には空でないファイル名が必要",
         "option '-o' needs a file name, not an empty one"},
        {{"build", "-o", "a", "-o", "b", "t.txt"}, "オプション '-o' が二度指定された",
         "option '-o' is given twice"},
        // The option scanner's, in the program's words.
        {{"-x", "dump", "M.DAT"}, "不明なオプション '-x'", "unknown option '-x'"},
        {{"dump", "--bogus"}, "不明なオプション '--bogus'", "unknown option '--bogus'"},
        {{"dump", "M.DAT", "-o"}, "オプション '-o' には引数が必要",
         "option '-o' requires an argument"},
        {{"dump", "M.DAT", "--output"}, "オプション '--output' には引数が必要",
         "option '--output' requires an argument"},
        {{"--help=yes"}, "オプション '--help' は引数を取らない",
         "option '--help' doesn't allow an argument"},
        {{"--he", "list", "M.DAT"},
         "オプション '--he' はあいまい。候補: '--help' '--header'",
         "option '--he' is ambiguous; possibilities: '--help' '--header'"},
        {{"edit", "-"}, "edit が取るのはデータファイルで、標準入力ではない",
         "edit takes a data file, not standard input"},
        {{"list", "-0", "M.DAT"}, "オプション '--null' は '--files-from' なしには使えない",
         "option '--null' goes with '--files-from' only"},
        {{"check", "--name=*.DAT", "M.DAT"},
         "オプション '--name' は '--recursive' なしには使えない",
         "option '--name' goes with '--recursive' only"},
    };
    for (const auto& c : cases) {
        // The program name in front and the hint line behind are common to the cases and added
        // here. Each case runs nine times in all, under four Japanese settings and five English
        // ones.
        expect(kJapanese, c.args, 2, "",
               "kestro-menu: " + c.ja + "\n詳しくは 'kestro-menu --help' を実行してください。\n");
        expect(kEnglish, c.args, 2, "",
               "kestro-menu: " + c.en + "\nTry 'kestro-menu --help' for more information.\n");
    }
}

// The columns that a line of UTF-8 takes on a terminal: two for a wide
// character (CJK, kana, fullwidth forms), one for any other.
std::size_t columns(const std::string& line) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length of the character: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four. This takes the text to be well-formed UTF-8; a stray
        // continuation byte would be counted as the start of a two-byte character.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For 使, the bytes E4 BD BF, n is 3 and the lead gives 4; the loop below
        // then makes 0x13D and 0x4F7F, which is U+4F7F.
        std::uint32_t c = n == 1 ? lead : lead & (0x3Fu >> (n - 1));
        // The second condition stops at the end of the line if the last character is cut short, so
        // no byte past the string is read.
        for (std::size_t k = 1; k < n && i + k < line.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3Fu);
        }
        // U+4F7F lies in the second range and so counts two. Half-width katakana start at U+FF61,
        // between the last two ranges, and count one, as terminals show them. Characters above
        // U+FFFF are in no range here and count one too.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
        total += wide ? 2 : 1;
        // Moves on by the length that the lead byte promised. After a character cut short this may
        // pass the end of the line, which ends the loop as well.
        i += n;
    }
    return total;
}

// Width is measured in columns because bytes would mislead: a kana or kanji takes three bytes but
// two columns, so 40 of them are 120 bytes and still fit in 80 columns.
TEST_F(Catalogue, HelpLinesFitEightyColumns) {
    for (const auto& locales : {kJapanese, kEnglish}) {
        for (const std::vector<std::string>& locale : locales) {
            const RunResult r = run({"--help"}, locale);
            std::size_t from = 0;
            while (from < r.out.size()) {
                std::size_t end = r.out.find('\n', from);
                // A last line without a newline is taken up to the end of the output. from then
                // becomes one more than the size, and the outer condition ends the loop.
                end = end == std::string::npos ? r.out.size() : end;
                const std::string line = r.out.substr(from, end - from);
                EXPECT_LE(columns(line), 80u) << ::testing::PrintToString(locale) << " " << line;
                from = end + 1;
            }
        }
    }
}

TEST_F(Catalogue, HelpAndVersion) {
    expect(kJapanese, {"--help"}, 0, kUsageJa, "");
    expect(kJapanese, {"-V"}, 0,
           "kestro-menu 1.2\n"
           "Copyright (C) 2026 the kestro developers. 使用、複製、変更は自由。\n",
           "");
    expect(kEnglish, {"-V"}, 0,
           "kestro-menu 1.2\n"
           "Copyright (C) 2026 the kestro developers. Free to use, copy and change.\n",
           "");
}

// Failures with files give status 1, apart from the 2 of a wrong command line. The system's reason
// behind the colon is translated as well as the program's own words, so a missing file, a full
// device and a symbolic link loop are each provoked for real.
TEST_F(Catalogue, FileMessages) {
    expect(kJapanese, {"dump", "nosuch.dat"}, 1, "",
           "kestro-menu: nosuch.dat: 読めない: そのようなファイルやディレクトリはない\n");
    expect(kEnglish, {"dump", "nosuch.dat"}, 1, "",
           "kestro-menu: nosuch.dat: cannot read: no such file or directory\n");
    // The one-menu file serves the rest of the test. The refusal below must leave it whole: the
    // later dumps read it again and expect to fail at writing, not at reading.
    put("M.DAT", build_menu_file({record("TOP")}));
    expect(kJapanese, {"dump", "-o", "M.DAT", "M.DAT"}, 1, "",
           "kestro-menu: M.DAT: 拒否: 入力ファイル M.DAT を指している\n");
#ifndef _WIN32
    // On Linux a write to /dev/full fails with the error for a full device. The status 1 expected
    // below shows that a failed write to standard output, which may surface only when buffers are
    // flushed, is reported and not lost.
    RunOptions full;
    full.stdout_path = "/dev/full";
    expect(kJapanese, {"dump", "M.DAT"}, 1, "",
           "kestro-menu: 標準出力: 書き込めない: デバイスに空き領域がない\n", &full);
    expect(kEnglish, {"dump", "M.DAT"}, 1, "",
           "kestro-menu: standard output: cannot write: no space left on the device\n", &full);
    // A link that leads to itself can't be resolved, so opening it fails with the system's error
    // for too many levels of links.
    std::filesystem::create_symlink("loop", dir_.file("loop"));
    expect(kJapanese, {"dump", "-o", "loop", "M.DAT"}, 1, "",
           "kestro-menu: loop: 書き込めない: シンボリックリンクの階層が多すぎる\n");
    std::filesystem::create_directory(dir_.file("h"));
    // The pipe bears the very name that -r looks for. Opening a pipe for reading normally waits
    // for a writer, and there is none here, so list has to recognise it and skip it without such
    // an open, or the test would hang.
    ASSERT_EQ(mkfifo(dir_.file("h/MENU.DAT").c_str(), 0600), 0);
    expect(kJapanese, {"list", "-r", "h"}, 1, "",
           "kestro-menu: h/MENU.DAT: 飛ばした: 通常のファイルではない (パイプ、ソケット、デバイス)\n");
#endif
}

#ifndef _WIN32
// edit's messages, with editors that change nothing and that fail; the
// marked lines at the top of a text with errors are in the user's language
// too.
TEST_F(Catalogue, EditSaysWhatBecameOfTheFile) {
    put("M.DAT", build_menu_file({record("TOP")}));
    // TMPDIR leads here, apart from dir_, so that what edit leaves behind can be counted without
    // the test's own files among it.
    TempDir tmp;
    const std::string bad = dir_.file("bad.sh");
    // The script puts an extra field x behind the name TOP. x thus lands in the jump name's place
    // and the empty field after it in the level's, which gives the error "level: no number". It
    // writes back with cat into the same file and removes its .new copy, so that just one file can
    // remain in tmp.
    put("bad.sh", "#!/bin/sh\nsed 's/| TOP |/| TOP | x |/' \"$1\" > \"$1.new\"\n"
                  "cat \"$1.new\" > \"$1\"; rm -f \"$1.new\"\n");
    ASSERT_EQ(chmod(bad.c_str(), 0755), 0);
    // Returns a list holding one locale, the form that expect() takes, with EDITOR and TMPDIR
    // added to it: the entries are plain NAME=value settings for the child, so other variables can
    // travel with the locale's.
    const auto with = [&](const std::vector<std::string>& locale, const std::string& editor) {
        std::vector<std::vector<std::string>> runs;
        runs.push_back(locale);
        runs.back().push_back("EDITOR=" + editor);
        runs.back().push_back("TMPDIR=" + tmp.path().string());
        return runs;
    };
    // Standard input from /dev/null is at its end at once, so an edit that asked a question would
    // get no answer and could not wait for one.
    RunOptions no_terminal;
    no_terminal.stdin_path = "/dev/null";
    // true ends with status 0 without touching the text, and an unchanged text counts as success.
    // false ends with status 1, which edit takes as a failure, naming the editor and its status.
    expect(with({"LANG=ja_JP.UTF-8"}, "true"), {"edit", "M.DAT"}, 0, "",
           "kestro-menu: M.DAT: テキストは変わっていない。何も書かない\n", &no_terminal);
    expect(with({"LANG=ja_JP.UTF-8"}, "false"), {"edit", "M.DAT"}, 1, "",
           "kestro-menu: M.DAT: 書かなかった: エディタ 'false' が終了ステータス 1 で終わった\n",
           &no_terminal);
    // Neither run has edits worth keeping, so their temporary texts must be gone. This has to be
    // checked before the next run, which does leave a file here.
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    // expect() can't serve for this run: the messages contain the name of the kept text, which is
    // known only afterwards. The fields that expect() would fill in are therefore set by hand.
    RunOptions options = no_terminal;
    options.cwd = dir_.path().string();
    options.argv0 = "kestro-menu";
    options.binary = kInstalledMenu;
    options.locale = with({"LC_ALL=ja_JP.UTF-8"}, bad)[0];
    const RunResult r = run_kestro({"edit", "M.DAT"}, options);
    EXPECT_EQ(r.status, 1);
    // There must be exactly one file left. This is an ASSERT because the next statement reads the
    // first entry of the directory, which doesn't exist if nothing was kept.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()),
                            std::filesystem::directory_iterator()),
              1);
    const std::string kept = std::filesystem::directory_iterator(tmp.path())->path().string();
    EXPECT_TRUE(same_bytes("kestro-menu: " + kept + ":27: level: 数がない\n"
                           "kestro-menu: M.DAT: 書かなかった: テキストに誤りがある\n"
                           "kestro-menu: 編集したテキストは " + kept + " に残した\n",
                           r.err));
    // rfind with position 0 can match only at the very start, so the result 0 means that the kept
    // text begins with the marked lines.
    EXPECT_EQ(read_file(kept).rfind("#! kestro-menu: ビルドしなかった。#! で始まるこれらの行は"
                                    "読む前に取り除く。\n#! 27 行目: level: 数がない\n", 0),
              0u)
        << read_file(kept);
}
#endif

// The words level, sub-menus and records belong to the description's syntax, so a Japanese message
// leaves them as the user must type them.
TEST_F(Catalogue, DescriptionProblemsKeepTheirKeywords) {
    // Three lines have one mistake each, and build has to report all three in one run instead of
    // stopping at the first: 0x10000 is 65536, one more than a level can be; sub-menu 0 is below
    // the first menu; and records is given two numbers.
    put("t.txt",
        "format 2\n"
        "1 | TOP | | 0x10000 | 1 | |\n"
        "2 | A | | 0 | 1 | | 0\n"
        "records 2 3\n");
    expect(kJapanese, {"build", "-o", "M.DAT", "t.txt"}, 1, "",
           "kestro-menu: t.txt:2: level: 0x10000 は範囲外 (0 から 65535)\n"
           "kestro-menu: t.txt:3: sub-menus: 0 はメニュー番号ではない (メニューは 1 から数える)。"
           "空き位置には - と書く\n"
           "kestro-menu: t.txt:4: 'records' には数を一つ書く: 完全なレコードの数\n");
    expect(kEnglish, {"build", "-o", "M.DAT", "t.txt"}, 1, "",
           "kestro-menu: t.txt:2: level: 0x10000 is out of range (0 to 65535)\n"
           "kestro-menu: t.txt:3: sub-menus: 0 is no menu number (menus count from 1); "
           "write - for an empty place\n"
           "kestro-menu: t.txt:4: 'records' takes one number: the count of whole records\n");
    // Here menu 2 has function 0, which is worth a warning but no failure: the status is 0. From
    // the second locale on, build finds the M.DAT of the run before and replaces it.
    put("t.txt", "format 2\n1 | TOP | | 0 | 1 | |\n2 | OLD | | 0 | 0 | |\n");
    expect(kJapanese, {"build", "-o", "M.DAT", "t.txt"}, 0, "",
           "kestro-menu: t.txt:3: 警告: メニュー 2 は機能番号 0: ホストは表示しない\n");
}

// The hints of build for what is likely a slip, each in both languages.
TEST_F(Catalogue, DescriptionHintsInBothLanguages) {
    // ja and en are the whole of standard error here, since a case may bring several lines, errors
    // along with warnings or notes. The UTF-32 text gives its length, 8, because a string made
    // from the literal alone would end at the first zero byte. For board -1 the hint works out
    // 65536 - 1 = 65535.
    const struct {
        std::string text;
        std::string ja;
        std::string en;
    } cases[] = {
        {std::string("\xFF\xFE\0\0f\0\0\0", 8),
         "kestro-menu: t.txt: これは UTF-32 のテキストである。記述は UTF-8 で保存する\n",
         "kestro-menu: t.txt: this is UTF-32 text; save the description as UTF-8\n"},
        {sj("format 2\n1 | 掲示板 | | 1 | 1 | |\n"),
         "kestro-menu: t.txt: これは Shift-JIS のテキストである。記述は UTF-8 で保存するか、"
         "iconv -f CP932 -t UTF-8 で変換する\n",
         "kestro-menu: t.txt: this is Shift-JIS text; save the description as UTF-8, or convert "
         "it with iconv -f CP932 -t UTF-8\n"},
        {"format 2\n1 | 100¥ | | 1 | 1 | |\n",
         "kestro-menu: t.txt:2: menu name: コードページ 932 に U+00A5 '¥' はない。全角の '￥' "
         "(U+FFE5) か、バイト 0x5C の \\\\ と書く (0x5C は日本語のフォントでは ¥ と表示され、"
         "バックスラッシュでもある)\n",
         "kestro-menu: t.txt:2: menu name: code page 932 has no U+00A5 '¥'; write the full-width "
         "'￥' (U+FFE5), or \\\\ for the byte 0x5C, which Japanese fonts show as ¥ and which is "
         "also the backslash\n"},
        {"0 | A | | 1 | 1 | 0 | 0\n",
         "kestro-menu: t.txt:1: sub-menus: 0 は参照なしを表す ('format 2' がなければサブメニュー"
         "はメニュー番号 - 1 で、1 から 255)。空き位置には - と書く\n"
         "kestro-menu: t.txt:1: 注記: 'format 2' の行がない: kestro-menu 1.1 の形式 (メニューと"
         "掲示板を 0 から数える) として読んだ。dump は新しい形式で書く\n",
         "kestro-menu: t.txt:1: sub-menus: 0 means no entry (without 'format 2' a sub-menu is "
         "its menu number - 1, 1 to 255); write - for an empty place\n"
         "kestro-menu: t.txt:1: note: no 'format 2' line: read in the form of kestro-menu 1.1, "
         "menus and boards counted from 0; dump writes the new form\n"},
        {"format 2\n1 | A | | 1 | 1 | | OLD\n2 | B | OLD | 1 | 0 | |\n",
         "kestro-menu: t.txt:2: sub-menus: メニュー 2 は空 (機能番号 0) で、ジャンプ名 'OLD' を"
         "持つのはそれだけ\n"
         "kestro-menu: t.txt:3: 警告: メニュー 2 は機能番号 0: ホストは表示しない\n",
         "kestro-menu: t.txt:2: sub-menus: only menu 2, which is empty (function 0), has the "
         "jump name 'OLD'\n"
         "kestro-menu: t.txt:3: warning: menu 2 has function 0: the host never shows it\n"},
        {"format 2\n1 | A | | 1 | 1 | | OLD\n2 | B | OLD | 1 | 0 | |\n3 | C | OLD | 1 | 0 | |\n",
         "kestro-menu: t.txt:2: sub-menus: ジャンプ名 'OLD' を持つのは空 (機能番号 0) の"
         "メニューだけ。最初はメニュー 2\n"
         "kestro-menu: t.txt:3: 警告: メニュー 2 は機能番号 0: ホストは表示しない\n"
         "kestro-menu: t.txt:4: 警告: メニュー 3 は機能番号 0: ホストは表示しない\n",
         "kestro-menu: t.txt:2: sub-menus: only empty menus (function 0) have the jump name "
         "'OLD', the first menu 2\n"
         "kestro-menu: t.txt:3: warning: menu 2 has function 0: the host never shows it\n"
         "kestro-menu: t.txt:4: warning: menu 3 has function 0: the host never shows it\n"},
        {"format 2\n2 | B | B | 0x00FF | 1 | |\n",
         "kestro-menu: t.txt:2: トップメニューのメニュー 1 の行がないので、ホストのトップメニューが"
         "空になる。その行を書く (トップメニューが空のファイルなら 'records N' と書く)\n",
         "kestro-menu: t.txt:2: menu 1, the top menu, is given by no line, so the host would "
         "have an empty top menu; write its line (for a file whose top menu is empty, write "
         "'records N')\n"},
        {"format 2\n1 | A | | 1 | 1 | -1 |\n",
         "kestro-menu: t.txt:2: board: '-1' は数ではない。一覧で -N と表示される掲示板は "
         "65536-N と書く。ここでは 65535\n",
         "kestro-menu: t.txt:2: board: '-1' is not a number; a board that the listing shows as "
         "-N is written as 65536-N, here 65535\n"},
        {"2 | B | B | 0x00FF | 1 | 1 | MAIN\n",
         "kestro-menu: t.txt:1: sub-menus: 'MAIN' は数でも - でもない (ジャンプ名を使うには "
         "'format 2' が必要)\n"
         "kestro-menu: t.txt:1: 注記: この行は dump が書く形式になっている。'format 2' の行が"
         "ないのでは?\n"
         "kestro-menu: t.txt:1: 注記: 'format 2' の行がない: kestro-menu 1.1 の形式 (メニューと"
         "掲示板を 0 から数える) として読んだ。dump は新しい形式で書く\n",
         "kestro-menu: t.txt:1: sub-menus: 'MAIN' is not a number or - (jump names need "
         "'format 2')\n"
         "kestro-menu: t.txt:1: note: this line has the form that dump writes; no 'format 2' "
         "line?\n"
         "kestro-menu: t.txt:1: note: no 'format 2' line: read in the form of kestro-menu 1.1, "
         "menus and boards counted from 0; dump writes the new form\n"},
    };
    for (const auto& c : cases) {
        // Each case replaces the description of the one before. Every one of them holds at least
        // one error, so the status is 1 even where warnings or notes stand beside it.
        put("t.txt", c.text);
        expect(kJapanese, {"build", "-o", "M.DAT", "t.txt"}, 1, "", c.ja);
        expect(kEnglish, {"build", "-o", "M.DAT", "t.txt"}, 1, "", c.en);
    }
}

// One file with a finding of most kinds, and the graph of it.
std::string odd_host() {
    // References are stored as the menu number less one. 2 leads to menu 3, an empty record; 250
    // to menu 251, past the host's 240; 7 to menu 8, past the last record, 6; 4 to menu 5, the
    // deleted OLD; and 1 to menu 2, the only good one.
    RecordSpec top = record("TOP", 1, {2, 250, 7, 4, 1});
    top.level = 0x00FF;
    // The tab is byte 2 of the name, and 0x1234 is none of the named levels, so this menu brings
    // two findings while still being reached from the top.
    RecordSpec tab = record("A\tB");
    tab.level = 0x1234;
    // No reference leads to this menu, which makes it unreachable. Its board is stored counted
    // from 0, so 5 is shown as board 6.
    RecordSpec lost = record("LOST", 2);
    lost.level = 0x00FF;
    lost.bbs = 5;
    // A copy of lost with another name has the same board, so check reports the duplicate at the
    // later of the two menus and names the earlier.
    RecordSpec dup = lost;
    dup.name = "DUP";
    // The order here fixes the menu numbers in the expected texts: TOP is 1, the tab menu 2, the
    // empty record 3, LOST 4, OLD 5 and DUP 6. The three bytes at the end are too few for a record
    // and become the partial menu 7.
    return build_menu_file({top, tab, {}, lost, record("OLD", 0), dup}) + "\x01\x02\x03";
}

// Severities and messages are translated, but the kinds in brackets are not: they are what
// --ignore takes. The order counts as well: findings go by menu, and those of menu 1 are grouped
// by kind, so position 4 comes before positions 3 and 2.
TEST_F(Catalogue, CheckSpeaksJapaneseButKeepsTheKindNames) {
    put("M.DAT", odd_host());
    expect(kJapanese, {"check", "M.DAT"}, 1,
           "M.DAT:1: 警告: メニュー 1 (TOP) は空のメニュー 3 を参照している (位置 1) "
           "[empty-reference]\n"
           "M.DAT:1: 警告: メニュー 1 (TOP) は空のメニュー 5 を参照している (位置 4) "
           "[empty-reference]\n"
           "M.DAT:1: 警告: メニュー 1 (TOP) はメニュー 8 を参照している (位置 3)。"
           "そのメニューはファイルの終わりより先 (最後のメニューは 6) [absent-reference]\n"
           "M.DAT:1: エラー: メニュー 1 (TOP) はメニュー 251 を参照している (位置 2)。"
           "そのメニューはホストが持つ 240 個のメニューより先 (参照が指すのはメニュー 2 から 240) "
           "[no-slot-reference]\n"
           "M.DAT:2: 警告: メニュー 2 (A\\x09B) のアクセスレベル 0x1234 は十のレベルのどれにも"
           "当たらない。一覧にはレベル名が出ない [unnamed-level]\n"
           "M.DAT:2: 警告: メニュー 2 (A\\x09B) に制御バイト 0x09 (タブ) がある: "
           "メニュー名の 2 バイト目 [control-byte]\n"
           "M.DAT:4: 警告: メニュー 4 (LOST) へは最上位のメニューから参照をどうたどっても"
           "到達できない。階層表示には出ない [unreachable]\n"
           "M.DAT:5: 注記: メニュー 5 (OLD) は空 (機能番号 0) だが、バイトがすべて 0 ではない: "
           "削除したメニューの残り [deleted-leftovers]\n"
           "M.DAT:6: 警告: メニュー 6 (DUP) へは最上位のメニューから参照をどうたどっても"
           "到達できない。階層表示には出ない [unreachable]\n"
           "M.DAT:6: 注記: メニュー 6 (DUP) の BBS 番号 6 はメニュー 4 (LOST) と同じ "
           "[duplicate-board]\n"
           "M.DAT:7: 警告: ファイルは 3 バイトの不完全なレコード (メニュー 7) で終わる。"
           "ホストはこれを無視する [partial-record]\n",
           "");
    expect(kEnglish, {"check", "M.DAT"}, 1,
           "M.DAT:1: warning: menu 1 (TOP) refers to empty menu 3 in position 1 "
           "[empty-reference]\n"
           "M.DAT:1: warning: menu 1 (TOP) refers to empty menu 5 in position 4 "
           "[empty-reference]\n"
           "M.DAT:1: warning: menu 1 (TOP) refers to menu 8 in position 3, past the end "
           "of the file, whose last menu is 6 [absent-reference]\n"
           "M.DAT:1: error: menu 1 (TOP) refers to menu 251 in position 2, past the 240 menus "
           "that the host has (a reference leads to menu 2 to 240) [no-slot-reference]\n"
           "M.DAT:2: warning: menu 2 (A\\x09B) has access level 0x1234, which names none of the "
           "ten levels; the listing shows no level name [unnamed-level]\n"
           "M.DAT:2: warning: menu 2 (A\\x09B) has control byte 0x09 (tab) in its menu name at "
           "byte 2 [control-byte]\n"
           "M.DAT:4: warning: menu 4 (LOST) is not reached by any chain of references from the "
           "top menu; the tree listing leaves it out [unreachable]\n"
           "M.DAT:5: note: menu 5 (OLD) is empty (function 0) but its bytes are not all zero: "
           "the leftovers of a deleted menu [deleted-leftovers]\n"
           "M.DAT:6: warning: menu 6 (DUP) is not reached by any chain of references from the "
           "top menu; the tree listing leaves it out [unreachable]\n"
           "M.DAT:6: note: menu 6 (DUP) has board number 6, as menu 4 (LOST) has "
           "[duplicate-board]\n"
           "M.DAT:7: warning: the file ends in a partial record of 3 bytes (menu 7), which the "
           "host ignores [partial-record]\n",
           "");
}

TEST_F(Catalogue, GraphLabelsInJapanese) {
    put("M.DAT", odd_host());
    const std::string font = "\"Noto Sans CJK JP, IPAexGothic, IPAGothic, sans-serif\"";
    // The ending of the node for a target that can't be shown. The edges to such nodes end in the
    // same way but without a font size, since theirs comes from the edge defaults.
    const std::string marked =
        ", style=\"dashed\", color=\"#B22222\", fontcolor=\"#B22222\", fontsize=\"9\"];\n";
    const std::string nowhere = ", style=\"dashed\", color=\"#B22222\", fontcolor=\"#B22222\"];\n";
    expect(kJapanese, {"graph", "M.DAT"}, 0,
           "digraph \"menus\" {\n"
           "    graph [newrank=\"true\", rankdir=\"LR\", fontname=" + font +
               ", fontsize=\"12\", nodesep=\"0.15\", ranksep=\"0.6\"];\n"
           "    node [shape=\"box\", style=\"rounded\", fontname=" + font +
               ", fontsize=\"11\", margin=\"0.12,0.04\"];\n"
           "    edge [fontname=" + font + ", fontsize=\"8\", arrowsize=\"0.7\"];\n"
           "    \"m1\" [label=\"1 TOP\\n制限なし\\n最上位のメニュー\", "
               "style=\"rounded,filled,bold\", fillcolor=\"#E3ECFA\", penwidth=\"2\"];\n"
           "    \"m2\" [label=\"2 A\\\\x09B\\nレベル 0x1234\"];\n"
           "    subgraph \"cluster_unreachable\" {\n"
           "        graph [label=\"最上位のメニューから到達できない\", style=\"dashed\", "
               "color=\"#808080\", fontcolor=\"#808080\"];\n"
           "        \"m4\" [label=\"4 LOST\\n制限なし\\n掲示板 6\\n到達できない\", "
               "style=\"rounded,dashed\"];\n"
           "        \"m6\" [label=\"6 DUP\\n制限なし\\n掲示板 6\\n到達できない\", "
               "style=\"rounded,dashed\"];\n"
           "    }\n"
           "    \"to3\" [label=\"メニュー 3\\n空\"" + marked +
           "    \"to5\" [label=\"メニュー 5\\n空\"" + marked +
           "    \"to8\" [label=\"メニュー 8\\nファイルの終わりより先\"" + marked +
           "    \"to251\" [label=\"メニュー 251\\nホストの 240 個より先\"" + marked +
           "    \"m1\" -> \"to3\" [label=\"1\"" + nowhere +
           "    \"m1\" -> \"to251\" [label=\"2\"" + nowhere +
           "    \"m1\" -> \"to8\" [label=\"3\"" + nowhere +
           "    \"m1\" -> \"to5\" [label=\"4\"" + nowhere +
           "    \"m1\" -> \"m2\" [label=\"5\"];\n"
           "}\n",
           "");
}

TEST_F(Catalogue, TheGraphOfAnEmptyTopAndOfIgnoredRecords) {
    // The 241 records start out empty. Index 240 is menu 241, the first one past the 240 that the
    // host reads, so LATE is in use and yet ignored, while menu 1 stays an empty top menu.
    std::vector<RecordSpec> records(241);
    records[240] = record("LATE");
    put("M.DAT", build_menu_file(records));
    const RunResult ja = run({"graph", "M.DAT"}, kJapanese[0]);
    EXPECT_EQ(ja.status, 0);
    EXPECT_NE(ja.out.find("\"to1\" [label=\"メニュー 1\\n空\\n最上位のメニュー\""),
              std::string::npos)
        << ja.out;
    EXPECT_NE(ja.out.find("graph [label=\"メニュー 240 より後: ホストが無視する\""),
              std::string::npos)
        << ja.out;
    EXPECT_NE(ja.out.find("\"m241\" [label=\"241 LATE\\nレベル 0x0000\\nホストが無視する\""),
              std::string::npos)
        << ja.out;
    // The whole output is compared, so there must be just these two findings: the other empty
    // records bring none, and LATE is reported as ignored but not also as unreachable.
    const RunResult check = run({"check", "M.DAT"}, kJapanese[0]);
    EXPECT_BYTES("M.DAT:1: エラー: 最上位のメニュー (メニュー 1) が空 (機能番号 0) なので、"
                 "階層表示は空になる [empty-top]\n"
                 "M.DAT:241: 警告: ホストは最初の 240 レコードだけを読み (ファイルの完全なレコード"
                 "は 241 個)、使用中のメニュー 241 を無視する [ignored-records]\n",
                 check.out);
}

// kestro's own texts are the same bytes in every locale: it reads no
// catalogue and never sets its locale.
TEST_F(Catalogue, KestroIsTheSameUnderEveryLocale) {
    put("MENU.DAT", build_menu_file({record("TOP")}));
    // The first element names its type because the compiler takes the list's element type from it;
    // the bare braces that follow could not supply one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-x"}, {"-V"}, {"-i"}, {"-d", "NONE.DAT"}}) {
        // The run under the C locale is the measure for the others. No fixed text is expected, so
        // a change in kestro's wording doesn't touch this test; only a difference between locales
        // fails it.
        const RunResult c = run(args, {"LC_ALL=C"}, kInstalledKestro, "kestro");
        for (const std::vector<std::string>& locale : kJapanese) {
            const RunResult ja = run(args, locale, kInstalledKestro, "kestro");
            EXPECT_EQ(ja.status, c.status) << ::testing::PrintToString(args);
            EXPECT_BYTES(c.out, ja.out);
            EXPECT_BYTES(c.err, ja.err);
        }
    }
}

}  // namespace
}  // namespace kestro::test
