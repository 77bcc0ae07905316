// kestro-menu edit end to end, with scripted editors: each script makes one
// kind of change to the text it is given, and the test compares the exact
// messages, the status, the data file and the text kept for the user.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

// Two menus: the top menu and a board below it.
std::vector<RecordSpec> two_menus(const std::string& board_name = "掲示板") {
    return {
        RecordSpec{sj("メイン"), 0xFF, 1, {1}, 0, "MAIN", 0, ""},
        RecordSpec{sj(board_name), 0xFF, 2, {}, 0, "BOARD", 0, ""},
    };
}

#ifndef _WIN32
// The board's record line that dump writes for two_menus().
constexpr char kBoardLine[] = "2 | 掲示板 | BOARD | 0x00FF | 2 | 1 |\n";

// What a text saved as Shift-JIS is told.
constexpr char kShiftJisText[] =
    "this is Shift-JIS text; save the description as UTF-8, or convert it with iconv -f CP932 "
    "-t UTF-8";

// The first line of the text with errors, above its messages.
constexpr char kMarkedHead[] =
    "#! kestro-menu: not built; these lines that begin with #! are taken out again.\n";

// The whole text with `from` replaced once by `to`; the test fails where it
// is not there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A shell function for the scripts: `change SED-SCRIPT` changes the text,
// the last argument, in place (the file stays the one that was given, as
// most editors keep it).
constexpr char kChange[] =
    "for f; do :; done\n"
    "change() { sed \"$1\" \"$f\" > \"$f.new\" && cat \"$f.new\" > \"$f\" && rm -f \"$f.new\"; }\n";

class Edit : public ::testing::Test {
protected:
    void SetUp() override {
        put_menu(two_menus());
        // The description as dump writes it, before any edit.
        RunOptions options;
        options.cwd = dir_.path().string();
        options.binary = KESTRO_MENU_BINARY;
        options.argv0 = "kestro-menu";
        const RunResult r = run_kestro({"dump", "MENU.DAT"}, options);
        ASSERT_EQ(r.status, 0) << r.err;
        dump_ = r.out;
        ASSERT_NE(dump_.find(kBoardLine), std::string::npos) << dump_;
    }

    void put_menu(const std::vector<RecordSpec>& records) {
        write_file(dir_.file("MENU.DAT"), build_menu_file(records));
    }

    // An editor script in the test's directory; returns its path.
    std::string script(const std::string& name, const std::string& body) {
        const std::string path = dir_.file(name);
        write_file(path, "#!/bin/sh\n" + std::string(kChange) + body);
        EXPECT_EQ(chmod(path.c_str(), 0755), 0);
        return path;
    }

    // Runs edit in the test's directory with EDITOR set to `editor` and the
    // temporary files in a directory of their own.
    RunResult edit(const std::string& editor, RunOptions options = {},
                   const std::string& data = "MENU.DAT", const fs::path& tmp = {}) {
        options.cwd = dir_.path().string();
        if (options.binary.empty()) {
            options.binary = KESTRO_MENU_BINARY;
        }
        options.argv0 = "kestro-menu";
        options.utf8_arguments = true;
        options.environment.push_back("EDITOR=" + editor);
        options.environment.push_back("TMPDIR=" + (tmp.empty() ? tmp_.path() : tmp).string());
        if (options.stdin_path.empty()) {
            options.stdin_path = "/dev/null";
        }
        return run_kestro({"edit", data}, options);
    }

    // The names of the files left in the temporary directory.
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(tmp_.path())) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    // The one text kept, which the test expects, and its path; "" where
    // there is not exactly one.
    std::string kept_path() const {
        const std::vector<std::string> names = left();
        if (names.size() != 1) {
            ADD_FAILURE() << names.size() << " files left in the temporary directory";
            return "";
        }
        EXPECT_TRUE(names[0].rfind("kestro-menu-", 0) == 0 &&
                    names[0].size() > 4 && names[0].substr(names[0].size() - 4) == ".txt")
            << names[0];
        return tmp_.file(names[0]);
    }

    std::string data() const { return read_file(dir_.file("MENU.DAT")); }

    TempDir dir_;
    TempDir tmp_;
    std::string dump_;
};

TEST_F(Edit, EachKindOfChangeEndsAsItShould) {
    const std::string renamed_line = "2 | 掲示板〜雑談 | BOARD | 0x00FF | 2 | 1 |\n";
    const std::string renamed_dump = replaced(dump_, kBoardLine, renamed_line);
    const std::string error_line = "2 | 掲示板 | BOARD | 0x1G | 2 | 1 |\n";
    const std::string error_dump = replaced(dump_, kBoardLine, error_line);
    const std::string original = data();
    // The wave dash that an input method types is written as code page
    // 932's 0x8160.
    const std::string renamed = build_menu_file(two_menus("掲示板～雑談"));
    const struct {
        const char* what;
        std::string body;      // of the editor script
        int status;
        std::string err;       // "@" stands for the kept text's path
        std::string data;      // the data file afterwards
        std::string kept;      // the text kept; "" for none
    } cases[] = {
        {"unchanged", "exit 0\n", 0,
         "kestro-menu: MENU.DAT: the text is unchanged; nothing is written\n", original, ""},
        {"a rename that builds", "change 's/| 掲示板 |/| 掲示板〜雑談 |/'\n", 0,
         "kestro-menu: MENU.DAT: written\n", renamed, ""},
        {"a comment and a blank line only", "echo '# a note' >> \"$f\"; echo >> \"$f\"\n", 0,
         "kestro-menu: MENU.DAT: the text changed, its menus did not; nothing is written\n",
         original, ""},
        {"the marks of a round with errors left in", "change '1i\\\n#! line 9: old\n'\n", 0,
         "kestro-menu: MENU.DAT: the text is unchanged; nothing is written\n", original, ""},
        {"an error, without a terminal", "change 's/| 0x00FF | 2 |/| 0x1G | 2 |/'\n", 1,
         "kestro-menu: @:" + std::to_string(2 + 26) +
             ": level: '0x1G' is not a number (decimal, or hex after 0x)\n"
             "kestro-menu: MENU.DAT: not written: the text has errors\n"
             "kestro-menu: the edited text is kept in @\n",
         original,
         std::string(kMarkedHead) +
             "#! line 28: level: '0x1G' is not a number (decimal, or hex after 0x)\n" +
             error_dump},
        {"saved as Shift-JIS",
         "iconv -f UTF-8 -t CP932 \"$f\" > \"$f.new\" && cat \"$f.new\" > \"$f\";\n"
         "rm -f \"$f.new\"\n",
         1,
         "kestro-menu: @: " + std::string(kShiftJisText) + "\n"
         "kestro-menu: MENU.DAT: not written: the text has errors\n"
         "kestro-menu: the edited text is kept in @\n",
         original, std::string(kMarkedHead) + "#! " + kShiftJisText + "\n" + sj(dump_)},
        {"the host wrote the data file meanwhile",
         "change 's/| 掲示板 |/| 掲示板〜雑談 |/'\nprintf 'HOST' > MENU.DAT\n", 1,
         "kestro-menu: MENU.DAT: not written: the file changed on disk while it was edited\n"
         "kestro-menu: the edited text is kept in @\n",
         "HOST", renamed_dump},
        {"an editor that fails after an edit",
         "change 's/| 掲示板 |/| 掲示板〜雑談 |/'\nexit 3\n", 1,
         "kestro-menu: MENU.DAT: not written: the editor '@E' ended with status 3\n"
         "kestro-menu: the edited text is kept in @\n",
         original, renamed_dump},
        {"an editor that fails before any edit", "exit 3\n", 1,
         "kestro-menu: MENU.DAT: not written: the editor '@E' ended with status 3\n", original,
         ""},
        // An editor that deletes its file leaves nothing to keep.
        {"an editor that removes the text", "rm -f \"$f\"\n", 1,
         "kestro-menu: MENU.DAT: not written: the editor removed the text; nothing is kept\n",
         original, ""},
        {"an editor that removes the text and fails", "rm -f \"$f\"\nexit 3\n", 1,
         "kestro-menu: MENU.DAT: not written: the editor '@E' ended with status 3\n"
         "kestro-menu: MENU.DAT: not written: the editor removed the text; nothing is kept\n",
         original, ""},
        {"an editor ended by a signal after an edit",
         "change 's/| 掲示板 |/| 掲示板〜雑談 |/'\nkill -TERM $$\n", 1,
         "kestro-menu: MENU.DAT: not written: the editor '@E' was ended by signal 15\n"
         "kestro-menu: the edited text is kept in @\n",
         original, renamed_dump},
    };
    ASSERT_NE(error_dump.find(error_line), std::string::npos);
    // The board's line in the text as dumped is 26; two marked lines
    // stand above it once it has an error.
    ASSERT_EQ(std::count(dump_.begin(),
                         dump_.begin() + static_cast<std::ptrdiff_t>(dump_.find(kBoardLine)),
                         '\n'),
              25);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_menu(two_menus());
        // A replaced file keeps its mode, as build's output does.
        ASSERT_EQ(chmod(dir_.file("MENU.DAT").c_str(), 0640), 0);
        const std::string editor = script("editor" + std::to_string(n++) + ".sh", c.body);
        const RunResult r = edit(editor);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        std::string kept_text;
        std::string path;
        if (!c.kept.empty()) {
            path = kept_path();
            kept_text = read_file(path);
            struct stat st {};
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        } else {
            EXPECT_TRUE(left().empty()) << left().size() << " files left";
        }
        std::string expected_err = c.err;
        for (std::size_t at; (at = expected_err.find("@E")) != std::string::npos;) {
            expected_err.replace(at, 2, editor);
        }
        for (std::size_t at; (at = expected_err.find('@')) != std::string::npos;) {
            expected_err.replace(at, 1, path);
        }
        // The shell says on its own line that a signal ended the editor.
        std::string err = r.err;
        const std::size_t own = err.find("kestro-menu: ");
        if (own != std::string::npos && c.body.find("kill") != std::string::npos) {
            err.erase(0, own);
        }
        EXPECT_BYTES(expected_err, err);
        EXPECT_BYTES(c.data, data());
        struct stat data_stat {};
        ASSERT_EQ(stat(dir_.file("MENU.DAT").c_str(), &data_stat), 0);
        EXPECT_EQ(data_stat.st_mode & 07777, 0640u);
        EXPECT_BYTES(c.kept, kept_text);
        for (const std::string& name : left()) {
            fs::remove(tmp_.path() / name);
        }
    }
}

TEST_F(Edit, WarningsNameTheLineAsTheTextWasSaved) {
    // The marks of a round with errors left at the top, and more records
    // than the host reads: built, with the warning at its line in the file.
    const std::string editor =
        script("warn.sh",
               "printf '%s' \"$f\" > \"$0.path\"\n"
               "change '1i\\\n#! kestro-menu: old\\\n#! line 9: old\n'\n"
               "echo 'records 241' >> \"$f\"\n");
    const RunResult r = edit(editor);
    EXPECT_EQ(r.status, 0);
    const auto line = std::count(dump_.begin(), dump_.end(), '\n') + 2 + 1;
    EXPECT_BYTES("kestro-menu: " + read_file(editor + ".path") + ":" + std::to_string(line) +
                     ": warning: 241 records: the host reads only the first 240\n"
                     "kestro-menu: MENU.DAT: written\n",
                 r.err);
    std::vector<RecordSpec> records = two_menus();
    records.resize(241);
    EXPECT_BYTES(build_menu_file(records), data());
    EXPECT_TRUE(left().empty());
}

TEST_F(Edit, AnEditorThatIsNotThereLeavesEverythingAsItWas) {
    const std::string original = data();
    const RunResult r = edit(dir_.file("no-such-editor"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The shell's own message comes first, in its own words.
    const std::string ours = "kestro-menu: MENU.DAT: not written: no editor '" +
                             dir_.file("no-such-editor") +
                             "' was found (VISUAL or EDITOR names it)\n";
    ASSERT_GE(r.err.size(), ours.size());
    EXPECT_BYTES(ours, r.err.substr(r.err.size() - ours.size()));
    EXPECT_BYTES(original, data());
    EXPECT_TRUE(left().empty());
}

TEST_F(Edit, ATemporaryDirectoryThatTakesNoFileIsNamed) {
    const std::string original = data();
    write_file(tmp_.file("a-file"), "");
    const struct {
        const char* what;
        fs::path tmp;
        std::string why;
    } cases[] = {
        {"missing", tmp_.path() / "missing", "cannot write: no such file or directory"},
        {"a file", tmp_.path() / "a-file", "cannot write: no such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = edit(script("never.sh", "exit 9\n"), {}, "MENU.DAT", c.tmp);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES("kestro-menu: cannot make the file to edit in " + c.tmp.string() + ": " +
                         c.why + "\n",
                     r.err);
        EXPECT_BYTES(original, data());
    }
}

TEST_F(Edit, TheEditorIsSplitAsAShellWouldAndGetsTheFileAsOneWord) {
    // VISUAL before EDITOR; the command's own words, and a temporary
    // directory whose name a command string would take apart.
    const fs::path odd = tmp_.path() / "a dir 'with' $HOME; ls";
    fs::create_directory(odd);
    const std::string editor = script(
        "visual.sh",
        "printf '%s|' \"$@\" > \"$0.args\"\nchange 's/| 掲示板 |/| 掲示板〜雑談 |/'\n");
    RunOptions options;
    options.environment.push_back("VISUAL=" + editor + " --first 'two words'");
    const RunResult r = edit(script("unused.sh", "exit 9\n"), options, "MENU.DAT", odd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_BYTES("kestro-menu: MENU.DAT: written\n", r.err);
    EXPECT_BYTES(build_menu_file(two_menus("掲示板～雑談")), data());
    const std::string args = read_file(editor + ".args");
    const std::string prefix = "--first|two words|" + odd.string() + "/kestro-menu-";
    EXPECT_EQ(args.rfind(prefix, 0), 0u) << args;
    EXPECT_TRUE(fs::is_empty(odd));
}

TEST_F(Edit, AWriteProtectedDataFileIsRefusedBeforeTheEditorOpens) {
    // Found out before the user's work, not after it: the editor never runs.
    const std::string original = data();
    ASSERT_EQ(chmod(dir_.file("MENU.DAT").c_str(), 0444), 0);
    const std::string editor =
        script("rename.sh", "touch \"$0.ran\"\nchange 's/| 掲示板 |/| 掲示板〜雑談 |/'\n");
    const RunResult r = edit(editor);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro-menu: MENU.DAT: cannot write: permission denied\n", r.err);
    EXPECT_BYTES(original, data());
    EXPECT_FALSE(fs::exists(editor + ".ran"));
    EXPECT_TRUE(left().empty());
}

TEST_F(Edit, StandardInputIsNoDataFileToEdit) {
    const RunResult r = edit(script("never.sh", "exit 0\n"), {}, "-");
    EXPECT_EQ(r.status, 2);
    EXPECT_BYTES("kestro-menu: edit takes a data file, not standard input\n"
                 "Try 'kestro-menu --help' for more information.\n",
                 r.err);
    EXPECT_TRUE(left().empty());
}

TEST_F(Edit, TheSampleIsRenamedInOneCommand) {
    write_file(dir_.file("MENU.DAT"),
               read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/MENU.DAT"));
    const RunResult r =
        edit(script("rename.sh", "change 's/^2 | 掲示板 | BOARDS |/2 | 伝言板 | BOARDS |/'\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("kestro-menu: MENU.DAT: written\n", r.err);
    RunOptions options;
    options.cwd = dir_.path().string();
    options.binary = KESTRO_MENU_BINARY;
    options.argv0 = "kestro-menu";
    const RunResult dumped = run_kestro({"dump", "MENU.DAT"}, options);
    const std::string sample =
        read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/sample-host.txt");
    EXPECT_BYTES(replaced(sample, "2 | 掲示板 | BOARDS |", "2 | 伝言板 | BOARDS |"), dumped.out);
}

TEST_F(Edit, AsAnotherUserTheOwnersFilesStayTheirs) {
    if (!runs_as_another_user()) {
        GTEST_SKIP() << "runs as another user only where the test runs as root";
    }
    // What nobody runs must be where nobody can reach it: the program and
    // the scripts in a directory open to all, whatever the build tree's
    // directory allows; the temporary directories too, where they stand.
    for (fs::path up = dir_.path().parent_path(); !up.empty() && up != up.root_path();
         up = up.parent_path()) {
        struct stat st {};
        if (stat(up.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
            GTEST_SKIP() << up.string()
                         << " is closed to other users: the user nobody cannot reach the "
                            "test's files";
        }
    }
    TempDir open_dir;
    ASSERT_EQ(chmod(open_dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tmp_.path().c_str(), 01777), 0);
    const std::string program = open_dir.file("kestro-menu");
    fs::copy_file(KESTRO_MENU_BINARY, program);
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const std::string editor = open_dir.file("rename.sh");
    write_file(editor, "#!/bin/sh\n" + std::string(kChange) +
                           "change 's/| 掲示板 |/| 掲示板〜雑談 |/'\n");
    ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
    RunOptions other;
    other.as_another_user = true;
    other.binary = program;
    // root's data file, which nobody may read but not write: refused before
    // the editor opens, which never sees a text.
    const std::string original = data();
    ASSERT_EQ(chmod(dir_.file("MENU.DAT").c_str(), 0644), 0);
    RunResult r = edit(editor, other, "MENU.DAT");
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro-menu: MENU.DAT: cannot write: permission denied\n", r.err);
    EXPECT_BYTES(original, read_file(dir_.file("MENU.DAT")));
    EXPECT_TRUE(left().empty());
    struct stat st {};
    // nobody's own in root's directory, which takes no new file from
    // nobody: written in place, and still nobody's.
    write_file(dir_.file("OWN.DAT"), original);
    ASSERT_EQ(chown(dir_.file("OWN.DAT").c_str(), 65534, 65534), 0);
    r = edit(editor, other, "OWN.DAT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_BYTES("kestro-menu: OWN.DAT: written\n", r.err);
    EXPECT_BYTES(build_menu_file(two_menus("掲示板～雑談")), read_file(dir_.file("OWN.DAT")));
    ASSERT_EQ(stat(dir_.file("OWN.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_TRUE(left().empty());
    // nobody's own data file, in a directory nobody may write: replaced,
    // and still nobody's.
    fs::create_directory(dir_.path() / "nobody");
    ASSERT_EQ(chown((dir_.path() / "nobody").c_str(), 65534, 65534), 0);
    write_file(dir_.file("nobody/MENU.DAT"), original);
    ASSERT_EQ(chown(dir_.file("nobody/MENU.DAT").c_str(), 65534, 65534), 0);
    r = edit(editor, other, "nobody/MENU.DAT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_BYTES("kestro-menu: nobody/MENU.DAT: written\n", r.err);
    EXPECT_BYTES(build_menu_file(two_menus("掲示板～雑談")), read_file(dir_.file("nobody/MENU.DAT")));
    ASSERT_EQ(stat(dir_.file("nobody/MENU.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_TRUE(left().empty());
}

// A terminal for standard input whose answers are typed in advance: the
// line discipline keeps each line until it is read.
class Terminal {
public:
    Terminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        const char* name = ptsname(master_);
        if (name != nullptr) {
            slave_name_ = name;
        }
    }
    ~Terminal() {
        if (master_ >= 0) {
            close(master_);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool ready() const { return !slave_name_.empty(); }
    const std::string& name() const { return slave_name_; }
    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

private:
    int master_ = -1;
    std::string slave_name_;
};

TEST_F(Edit, OnATerminalTheErrorsAreMarkedAndTheTextEditedAgain) {
    Terminal terminal;
    if (!terminal.ready()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here";
    }
    // The first round makes an error; the second keeps what it was shown,
    // mends it and renames the board.
    const std::string editor = script(
        "twice.sh",
        "if [ -e \"$0.seen\" ]; then cat \"$f\" > \"$0.second\";\n"
        "  change 's/| 掲示板 | BOARD | 0x1G |/| 掲示板〜雑談 | BOARD | 0x00FF |/'\n"
        "else touch \"$0.seen\"; change 's/| 0x00FF | 2 |/| 0x1G | 2 |/'; fi\n");
    // An answer that is neither is asked again.
    terminal.type("what\ne\n");
    RunOptions options;
    options.stdin_path = terminal.name();
    const RunResult r = edit(editor, options);
    EXPECT_EQ(r.status, 0);
    const std::string prompt = "kestro-menu: edit again (e) or quit and keep the text (q)? ";
    // The path is gone with the text once it is written; it stands in the
    // message as the second round was given it.
    const std::string shown = r.err.substr(r.err.find("kestro-menu: ") + 13);
    const std::string path = shown.substr(0, shown.find(':'));
    EXPECT_BYTES("kestro-menu: " + path +
                     ":28: level: '0x1G' is not a number (decimal, or hex after 0x)\n"
                     "kestro-menu: MENU.DAT: not written: the text has errors\n" +
                     prompt + prompt + "kestro-menu: MENU.DAT: written\n",
                 r.err);
    EXPECT_BYTES(std::string(kMarkedHead) +
                     "#! line 28: level: '0x1G' is not a number (decimal, or hex after 0x)\n" +
                     replaced(dump_, kBoardLine, "2 | 掲示板 | BOARD | 0x1G | 2 | 1 |\n"),
                 read_file(editor + ".second"));
    EXPECT_BYTES(build_menu_file(two_menus("掲示板～雑談")), data());
    EXPECT_TRUE(left().empty());
}

TEST_F(Edit, OnATerminalQuittingKeepsTheText) {
    Terminal terminal;
    if (!terminal.ready()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here";
    }
    const std::string original = data();
    terminal.type("q\n");
    RunOptions options;
    options.stdin_path = terminal.name();
    const RunResult r = edit(script("bad.sh", "change 's/^2 | /2x | /'\n"), options);
    EXPECT_EQ(r.status, 1);
    const std::string path = kept_path();
    EXPECT_BYTES("kestro-menu: " + path +
                     ":28: menu: '2x' is not a number (decimal, or hex after 0x)\n"
                     "kestro-menu: MENU.DAT: not written: the text has errors\n"
                     "kestro-menu: edit again (e) or quit and keep the text (q)? "
                     "kestro-menu: the edited text is kept in " + path + "\n",
                 r.err);
    EXPECT_BYTES(original, data());
    // The kept text builds as soon as it is mended: its marks are comments.
    EXPECT_BYTES(std::string(kMarkedHead) +
                     "#! line 28: menu: '2x' is not a number (decimal, or hex after 0x)\n" +
                     replaced(dump_, "\n2 | ", "\n2x | "),
                 read_file(path));
}
// A shell function for the scripts: `menu_pid` says the process number of
// the kestro-menu above the script, however many shells stand between.
constexpr char kMenuPid[] =
    "menu_pid() { p=$$; while [ \"$p\" -gt 1 ]; do p=$(cut -d' ' -f4 /proc/$p/stat);\n"
    "  [ \"$(cat /proc/$p/comm)\" = kestro-menu ] && { echo $p; return; }; done; }\n";

// kestro-menu started with SIGCHLD ignored, as a parent may leave it to its
// children: an ignored signal stays ignored across exec. (sh's trap '' CHLD
// does not ignore it; perl's does.)
std::string ignoring_sigchld(const TempDir& dir) {
    const std::string path = dir.file("run.pl");
    write_file(path, "#!/usr/bin/perl\n$SIG{CHLD} = 'IGNORE';\nexec {'" +
                         std::string(KESTRO_MENU_BINARY) + "'} 'kestro-menu', @ARGV;\n");
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
}

TEST_F(Edit, ASignalToEndWaitsForTheEditorAndKeepsTheText) {
    if (!fs::exists("/proc/self/stat")) {
        GTEST_SKIP() << "the editor scripts find kestro-menu's process in /proc, which is not here";
    }
    Terminal terminal;
    if (!terminal.ready()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here";
    }
    const std::string original = data();
    const std::string renamed_dump =
        replaced(dump_, kBoardLine, "2 | 掲示板〜雑談 | BOARD | 0x00FF | 2 | 1 |\n");
    const std::string error_dump = replaced(dump_, "\n2 | ", "\n2x | ");
    const std::string prompt = "kestro-menu: edit again (e) or quit and keep the text (q)? ";
    const struct {
        const char* what;
        int number;
        std::string body;   // of the editor script
        std::string err;    // "@" stands for the kept text's path
        std::string kept;
    } cases[] = {
        // The editor goes on after the signal, and its edit is kept.
        {"TERM while the editor runs", 15,
         "kill -TERM $(menu_pid)\nchange 's/| 掲示板 |/| 掲示板〜雑談 |/'\n",
         "kestro-menu: MENU.DAT: not written: kestro-menu was ended by signal 15\n"
         "kestro-menu: the edited text is kept in @\n",
         renamed_dump},
        {"HUP while the editor runs", 1,
         "kill -HUP $(menu_pid)\nchange 's/| 掲示板 |/| 掲示板〜雑談 |/'\n",
         "kestro-menu: MENU.DAT: not written: kestro-menu was ended by signal 1\n"
         "kestro-menu: the edited text is kept in @\n",
         renamed_dump},
        // The signal comes once the editor has ended and the errors are
        // marked in the text: at the question, or just before it, which
        // ends the question as well.
        {"TERM at the question", 15,
         "m=$(menu_pid); change 's/^2 | /2x | /'\n"
         "(until grep -q '^#! ' \"$f\"; do sleep 0.05; done; kill -TERM $m) >/dev/null 2>&1 &\n",
         "kestro-menu: @:28: menu: '2x' is not a number (decimal, or hex after 0x)\n"
         "kestro-menu: MENU.DAT: not written: the text has errors\n" +
             prompt + "\nkestro-menu: MENU.DAT: not written: kestro-menu was ended by signal 15\n"
             "kestro-menu: the edited text is kept in @\n",
         std::string(kMarkedHead) +
             "#! line 28: menu: '2x' is not a number (decimal, or hex after 0x)\n" + error_dump},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_menu(two_menus());
        RunOptions options;
        options.stdin_path = terminal.name();
        const RunResult r =
            edit(script("ending" + std::to_string(n++) + ".sh", std::string(kMenuPid) + c.body),
                 options);
        // Ended by the signal itself, as a shell sees it: status 128 + n.
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.signal, c.number);
        EXPECT_EQ(r.out, "");
        const std::string path = kept_path();
        std::string expected_err = c.err;
        for (std::size_t at; (at = expected_err.find('@')) != std::string::npos;) {
            expected_err.replace(at, 1, path);
        }
        EXPECT_BYTES(expected_err, r.err);
        EXPECT_BYTES(original, data());
        EXPECT_BYTES(c.kept, read_file(path));
        for (const std::string& name : left()) {
            fs::remove(tmp_.path() / name);
        }
    }
}

TEST_F(Edit, AnIgnoredSigchldLeftByTheParentDoesNotLoseTheEditor) {
    if (!fs::exists("/usr/bin/perl")) {
        GTEST_SKIP() << "the parent that ignores SIGCHLD is a perl script, and there is no perl";
    }
    RunOptions options;
    options.binary = ignoring_sigchld(dir_);
    const RunResult r = edit(script("rename.sh", "change 's/| 掲示板 |/| 掲示板〜雑談 |/'\n"),
                             options);
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("kestro-menu: MENU.DAT: written\n", r.err);
    EXPECT_BYTES(build_menu_file(two_menus("掲示板～雑談")), data());
    EXPECT_TRUE(left().empty());
}
#else

// Under Windows (and Wine) the editor is a program of the tests', given
// the change to make as its first word: the command line is split as
// CreateProcess splits it, the file quoted after it.
TEST(EditOnWindows, EachKindOfChangeEndsAsItShould) {
    TempDir dir;
    TempDir tmp;
    const std::string original = build_menu_file(two_menus());
    const std::string renamed = build_menu_file(two_menus("掲示板～雑談"));
    const struct {
        const char* change;
        int status;
        std::string err;  // "@" stands for the kept text's path
        std::string data;
        bool kept;
    } cases[] = {
        {"keep", 0, "kestro-menu: MENU.DAT: the text is unchanged; nothing is written\n",
         original, false},
        {"rename", 0, "kestro-menu: MENU.DAT: written\n", renamed, false},
        {"error", 1,
         "kestro-menu: @:28: level: '0x1G' is not a number (decimal, or hex after 0x)\n"
         "kestro-menu: MENU.DAT: not written: the text has errors\n"
         "kestro-menu: the edited text is kept in @\n",
         original, true},
        {"not found", 1,
         "kestro-menu: MENU.DAT: not written: no editor 'no-such-editor.exe' was found (VISUAL "
         "or EDITOR names it)\n",
         original, false},
        {"fail", 1,
         "kestro-menu: MENU.DAT: not written: the editor '\"" KESTRO_SCRIPTED_EDITOR
         "\" fail' ended with status 3\n"
         "kestro-menu: the edited text is kept in @\n",
         original, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        write_file(dir.file("MENU.DAT"), original);
        RunOptions options;
        options.cwd = dir.path().string();
        options.binary = KESTRO_MENU_BINARY;
        options.argv0 = "kestro-menu";
        options.utf8_arguments = true;
        const std::string editor =
            std::string(c.change) == "not found"
                ? std::string("no-such-editor.exe")
                : std::string("\"") + KESTRO_SCRIPTED_EDITOR + "\" " + c.change;
        options.environment = {
            "EDITOR=" + editor,
            "TMP=" + tmp.path().string(), "TEMP=" + tmp.path().string()};
        const RunResult r = run_kestro({"edit", "MENU.DAT"}, options);
        EXPECT_EQ(r.status, c.status);
        std::vector<fs::path> left;
        for (const fs::directory_entry& e : fs::directory_iterator(tmp.path())) {
            left.push_back(e.path());
        }
        ASSERT_EQ(left.size(), c.kept ? 1u : 0u) << r.err;
        std::string err = c.err;
        const std::string path = c.kept ? left[0].string() : "";
        for (std::size_t at; (at = err.find('@')) != std::string::npos;) {
            err.replace(at, 1, path);
        }
        EXPECT_BYTES(err, r.err);
        EXPECT_BYTES(c.data, read_file(dir.file("MENU.DAT")));
        for (const fs::path& p : left) {
            fs::remove(p);
        }
    }
}
#endif

}  // namespace
}  // namespace kestro::test
