// What keeps kestro-menu from writing over its inputs or losing its output
// beyond the -o and standard output guards: an output named as a standard
// stream, a device shared by input and output, and a description without
// dump's opening comment in the place of a data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "menu/description.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kestro::test {
namespace {

using MenuGuard = MenuToolRun;

std::string described(const std::string& name) {
    return "kestro-menu: " + name + ": this is a description; build makes a data file of it\n";
}

TEST_F(MenuGuard, ADescriptionWithoutDumpsCommentIsNoDataFile) {
    // Hand-written, or the README's own snippet: the first line that is no
    // comment and not blank is "format 2" or a record line, whatever an
    // editor did to the line ends and the byte order mark.
    const std::string snippet =
        "format 2\n"
        "1 | メインメニュー | MAIN | 0x00FF | 1 |  | CHAT\n"
        "3 | おしゃべり | CHAT | 0x00FF | 3 |  |\n";
    put("snippet.txt", snippet);
    put("crlf.txt", "\xEF\xBB\xBF" + crlf(snippet));
    put("commented.txt", "\n# my host\n  \n" + snippet);
    put("record.txt", "  12| TOP | | 0x00FF | 1 |  |\r\n");
    put("old-form.txt", "0 | TOP | | 0x00FF | 1 | 0 |\n");
    // Every spelling that build reads as `format 2`, or as a menu number.
    put("tab.txt", "format\t2\n1 | TOP | | 0x00FF | 1 |  |\n");
    put("spaces.txt", "\xEF\xBB\xBF  format  2 \r\n1 | TOP | | 0x00FF | 1 |  |\r\n");
    put("hex.txt", "0x1\t|TOP||0x00FF|1||\n");
    const struct {
        const char* command;
        int status;
    } commands[] = {{"list", 1}, {"dump", 1}, {"check", 2}, {"graph", 1}};
    for (const char* name : {"snippet.txt", "crlf.txt", "commented.txt", "record.txt",
                             "old-form.txt", "tab.txt", "spaces.txt", "hex.txt"}) {
        for (const auto& c : commands) {
            const RunResult r = run({c.command, name});
            EXPECT_EQ(r.status, c.status) << c.command << " " << name;
            EXPECT_BYTES("", r.out);
            EXPECT_BYTES(described(name), r.err);
        }
    }
    // A text whose first line is neither is read as data, as ever.
    put("notes.txt", "menu 1 | TOP\n");
    const RunResult notes = run({"dump", "notes.txt"});
    EXPECT_EQ(notes.status, 0);
    EXPECT_BYTES("", notes.err);
}

TEST_F(MenuGuard, ADumpWithoutItsFormatLineBuildsNoHostWithAnEmptyTopMenu) {
    // Every field of this dump reads in kestro-menu 1.1's form too, each
    // record one menu further down: without its `format 2` line it would
    // build a host whose top menu is empty.
    RecordSpec top = record("TOP", 1, {1});
    top.bbs = 1;
    top.level = 0xFF;
    RecordSpec sub = record("SUB", 2);
    sub.bbs = 3;
    sub.level = 0xFF;
    write_menu({top, sub});
    const RunResult dumped = run({"dump", "--numeric", "MENU.DAT"});
    ASSERT_EQ(dumped.status, 0);
    const std::string format = "format 2\n";
    std::string cut = dumped.out;
    const std::size_t at = cut.find(format);
    ASSERT_NE(at, std::string::npos);
    cut.erase(at, format.size());
    put("cut.txt", cut);
    int first = 1;  // the line of the first record
    for (std::size_t k = 0; k < at; ++k) {
        first += cut[k] == '\n' ? 1 : 0;
    }
    const std::string line = "kestro-menu: cut.txt:" + std::to_string(first) + ": ";
    const RunResult built = run({"build", "-o", "NEW.DAT", "cut.txt"});
    EXPECT_EQ(built.status, 1);
    EXPECT_BYTES(line +
                     "menu 1, the top menu, would be empty: without 'format 2' the first field "
                     "is the menu number - 1, so every record stands one menu further down; is "
                     "the 'format 2' line missing? (for a file whose top menu is empty, write "
                     "'records N')\n" +
                     line +
                     "note: no 'format 2' line: read in the form of kestro-menu 1.1, menus and "
                     "boards counted from 0; dump writes the new form\n",
                 built.err);
    EXPECT_FALSE(std::filesystem::exists(file("NEW.DAT")));
    // Said so, the file is built as that form reads it: three records, the
    // first empty.
    put("said.txt", cut + "records 3\n");
    const RunResult said = run({"build", "-o", "NEW.DAT", "said.txt"});
    EXPECT_EQ(said.status, 0);
    const std::string built_bytes = get("NEW.DAT");
    EXPECT_EQ(built_bytes.size(), 3U * 64U);
    EXPECT_BYTES(std::string(64, '\0'), built_bytes.substr(0, 64));
}

TEST_F(MenuGuard, ADumpWithoutTheTopMenusLineBuildsNoHost) {
    RecordSpec top = record("TOP", 1, {1});
    top.level = 0xFF;
    RecordSpec sub = record("SUB", 2);
    sub.bbs = 3;
    sub.level = 0xFF;
    write_menu({top, sub});
    const RunResult dumped = run({"dump", "MENU.DAT"});
    ASSERT_EQ(dumped.status, 0);
    const std::size_t at = dumped.out.find("\n1 | TOP |");
    ASSERT_NE(at, std::string::npos);
    std::string cut = dumped.out;
    cut.erase(at + 1, cut.find('\n', at + 1) - at);
    put("cut.txt", cut);
    const int line = 1 + static_cast<int>(std::count(
                             cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(at + 1), '\n'));
    const RunResult built = run({"build", "-o", "NEW.DAT", "cut.txt"});
    EXPECT_EQ(built.status, 1);
    EXPECT_BYTES("kestro-menu: cut.txt:" + std::to_string(line) +
                     ": menu 1, the top menu, is given by no line, so the host would have an "
                     "empty top menu; write its line (for a file whose top menu is empty, write "
                     "'records N')\n",
                 built.err);
    EXPECT_FALSE(std::filesystem::exists(file("NEW.DAT")));

    // A file that does begin with an empty record comes back byte for
    // byte: its dump says how many records it holds.
    const std::string empty_top = build_menu_file({{}, sub});
    put("EMPTY.DAT", empty_top);
    const RunResult empty_dump = run({"dump", "-o", "empty.txt", "EMPTY.DAT"});
    ASSERT_EQ(empty_dump.status, 0);
    EXPECT_BYTES(std::string(kDescriptionHeader) + "format 2\n"
                     "2 | SUB |  | 0x00FF | 2 | 4 |\n"
                     "records 2\n",
                 get("empty.txt"));
    const RunResult back = run({"build", "-o", "BACK.DAT", "empty.txt"});
    EXPECT_EQ(back.status, 0);
    EXPECT_BYTES("", back.err);
    EXPECT_BYTES(empty_top, get("BACK.DAT"));
}

TEST_F(MenuGuard, UsageErrorsSpareTheFilesThatTheLineNames) {
    // A usage error's text never lands in a file that an operand or an
    // option's value names; elsewhere it is written as ever, with the same
    // status.
    std::filesystem::create_directories(file("q"));
    const std::string data = build_menu_file({record("TOP")});
    put("q/MENU.DAT", data);
    put("q/l", "q/MENU.DAT\n");
    const std::string try_help = "Try 'kestro-menu --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"dump", "--bogus", "q/MENU.DAT"}, "kestro-menu: unknown option '--bogus'\n"},
        {{"list", "-", "-", "q/MENU.DAT"},
         "kestro-menu: list reads standard input once: '-' is given more than once\n"},
        {{"dump", "q/MENU.DAT", "-o"}, "kestro-menu: option '-o' requires an argument\n"},
        {{"-x", "graph", "q/MENU.DAT"}, "kestro-menu: unknown option '-x'\n"},
        {{"dump", "-oq/MENU.DAT", "-o", "x.txt", "d.txt"},
         "kestro-menu: option '-o' is given twice\n"},
        {{"graph", "--output=q/MENU.DAT"}, "kestro-menu: missing operand\n"},
        {{"dump", "--null", "--files-from=q/MENU.DAT"},
         "kestro-menu: dump takes no --files-from\n"},
        // A walk or a list reaches a file that no element names.
        {{"check", "--bogus", "-r", "q"}, "kestro-menu: unknown option '--bogus'\n"},
        {{"check", "-nr", "q"}, "kestro-menu: unknown option '-n'\n"},
        {{"list", "--recur", "q", "-x"}, "kestro-menu: unknown option '-x'\n"},
        {{"list", "--files-from=q/l", "--bogus"}, "kestro-menu: unknown option '--bogus'\n"},
    };
    const TempDir elsewhere;
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.args) + " 2>>q/MENU.DAT";
        const std::string err = elsewhere.file("err.txt");
        write_file(err, "earlier\n");
        RunOptions options;
        options.stderr_path = err;
        options.append_stderr = true;
        const RunResult told = run(c.args, options);
        EXPECT_EQ(told.status, 2) << what;
        EXPECT_BYTES("earlier\n" + c.message + try_help, read_file(err)) << what;
        options.stderr_path = file("q/MENU.DAT");
        const RunResult r = run(c.args, options);
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_BYTES(data, get("q/MENU.DAT")) << what;
    }
}

TEST_F(MenuGuard, AUsageErrorSparesStandardErrorWhereANamedFileCannotBeExamined) {
#ifdef _WIN32
    GTEST_SKIP() << "a directory that may not be searched and a loop of links are POSIX's";
#else
    // A name that cannot be examined may be any file: a shell with rights
    // of its own may have opened the data file behind it as standard error,
    // with or without a NUL in it. A usage error's text is then not written
    // to a regular file, though nothing is read; the status still tells.
    const TempDir elsewhere;
    const std::string locked = elsewhere.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string data = build_menu_file({record("TOP")});
    write_file(locked + "/MENU.DAT", data);
    write_file(locked + "/E.DAT", "");
    ASSERT_EQ(symlink("loop.dat", file("loop.dat").c_str()), 0);
    put("d.dat", data);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(elsewhere.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const struct {
        std::vector<std::string> args;
        std::string data_file;  // in `locked`, where a name there is one
    } cases[] = {
        {{"dump", "--bogus", locked + "/MENU.DAT"}, "MENU.DAT"},
        {{"dump", "--bogus", locked + "/E.DAT"}, "E.DAT"},
        {{"dump", "-o", locked + "/x.txt", "-x", "d.dat"}, ""},
        {{"list", "--bogus", "loop.dat"}, ""},
    };
    for (const auto& c : cases) {
        const bool in_locked = c.args[2].rfind(locked, 0) == 0 || c.args[1] == "-o";
        for (const bool as_another_user : {false, true}) {
            // Root is kept from a directory by nobody's permissions alone.
            if (in_locked && !as_another_user && runs_as_another_user()) {
                continue;
            }
            const std::string what = ::testing::PrintToString(c.args);
            std::vector<std::string> errs = {elsewhere.file("err.log")};
            // Only root opens the data file for the run of another user.
            if (!c.data_file.empty() && as_another_user && runs_as_another_user()) {
                errs.push_back(locked + "/" + c.data_file);
            }
            for (const std::string& err : errs) {
                const bool is_data = err != errs[0];
                for (const bool holds_nul : {false, true}) {
                    if (is_data && holds_nul) {
                        continue;
                    }
                    const std::string before = is_data ? (c.data_file == "MENU.DAT" ? data : "")
                                               : holds_nul ? data
                                                           : std::string("earlier\n");
                    if (!is_data) {
                        write_file(err, before);
                        ASSERT_EQ(chmod(err.c_str(), 0666), 0);
                    }
                    RunOptions options;
                    options.as_another_user = as_another_user;
                    options.stderr_path = err;
                    options.append_stderr = true;
                    const RunResult r = run(c.args, options);
                    EXPECT_EQ(r.status, 2) << what;
                    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
                    EXPECT_BYTES(before, read_file(err)) << what << ": " << err;
                    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
                }
            }
        }
    }
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
#endif
}

TEST_F(MenuGuard, WildcardsStandForTheNamesTheyMatch) {
#ifndef _WIN32
    GTEST_SKIP() << "a POSIX shell expands wildcards before the program starts";
#else
    // cmd.exe and PowerShell leave them to the program, which expands them
    // as the C runtime does; a word that matches nothing stays as it is.
    write_menu({record("TOP")}, "A1.DAT");
    const RunResult named = run({"list", "A1.DAT"});
    ASSERT_EQ(named.status, 0);
    const RunResult matched = run({"list", "A*.DAT"});
    EXPECT_EQ(matched.status, 0);
    EXPECT_BYTES("", matched.err);
    EXPECT_BYTES(named.out, matched.out);
    const RunResult unmatched = run({"list", "x*.NONE"});
    EXPECT_EQ(unmatched.status, 1);
    EXPECT_BYTES("kestro-menu: x*.NONE: cannot read: no such file or directory\n",
                 unmatched.err);
#endif
}

#ifdef _WIN32
TEST_F(MenuGuard, AStandardStreamNamedAsTheOutputIsWrittenInPlace) {
    GTEST_SKIP() << "Windows has no names for the standard streams";
}

TEST_F(MenuGuard, ADeviceSharedByInputAndOutputIsNoFile) {
    GTEST_SKIP() << "a Windows device has no identity, and is never taken for an input";
}
#else
std::string sample(const std::string& name) {
    return read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/" + name);
}

TEST_F(MenuGuard, AStandardStreamNamedAsTheOutputIsWrittenInPlace) {
    // -o /dev/stdout (and its other spellings, and /dev/stderr) is written
    // through that stream, after what the shell put there
    // ("kestro-menu dump -o /dev/stdout M >> log.txt"); where the stream
    // was closed, the run fails and says so.
    put("MENU.DAT", sample("MENU.DAT"));
    put("host.txt", sample("sample-host.txt"));
    const RunResult page = run({"html", "MENU.DAT"});
    ASSERT_EQ(page.status, 0);
    const struct {
        std::vector<std::string> args;  // the output comes last
        std::string bytes;
    } commands[] = {
        {{"dump", "MENU.DAT", "-o"}, sample("sample-host.txt")},
        {{"graph", "MENU.DAT", "-o"}, sample("sample-host.dot")},
        {{"build", "host.txt", "-o"}, sample("MENU.DAT")},
        // The page that it writes to standard output without -o.
        {{"html", "MENU.DAT", "-o"}, page.out},
    };
    const struct {
        std::string name;
        int stream;  // 1 or 2
    } spellings[] = {
        {"/dev/stdout", 1}, {"/dev/fd/1", 1}, {"/proc/self/fd/1", 1},
        {"/dev/stderr", 2}, {"/dev/fd/2", 2},
    };
    const TempDir elsewhere;
    const std::string log = elsewhere.file("log.txt");
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    for (const auto& c : commands) {
        for (const auto& s : spellings) {
            for (const bool as_another_user : {false, true}) {
                std::vector<std::string> args = c.args;
                args.push_back(s.name);
                const std::string shown = ::testing::PrintToString(args);
                write_file(log, "earlier\n");
                RunOptions open;
                open.as_another_user = as_another_user;
                (s.stream == 1 ? open.stdout_path : open.stderr_path) = log;
                (s.stream == 1 ? open.append_stdout : open.append_stderr) = true;
                const RunResult r = run(args, open);
                EXPECT_EQ(r.status, 0) << shown;
                EXPECT_BYTES("", s.stream == 1 ? r.err : r.out);
                EXPECT_BYTES("earlier\n" + c.bytes, read_file(log)) << shown;

                RunOptions closed;
                closed.as_another_user = as_another_user;
                closed.close_stdout = s.stream == 1;
                closed.close_stderr = s.stream == 2;
                const RunResult lost = run(args, closed);
                EXPECT_EQ(lost.status, 1) << shown << " closed";
                const std::string told = "kestro-menu: " + s.name + ": cannot write: write error\n";
                EXPECT_BYTES(s.stream == 1 ? told : "", s.stream == 1 ? lost.err : lost.out);
            }
        }
    }
    EXPECT_BYTES(sample("MENU.DAT"), get("MENU.DAT"));
}

TEST_F(MenuGuard, ADeviceSharedByInputAndOutputIsNoFile) {
    // "kestro-menu dump - </dev/null >/dev/null": the null device is no
    // file that a write harms, and no data file to guard.
    const struct {
        std::vector<std::string> args;
        int status;  // an empty data file: check finds its top menu missing
    } cases[] = {
        {{"dump", "-"}, 0},
        {{"list", "-"}, 0},
        {{"graph", "-"}, 0},
        {{"check", "-"}, 1},
    };
    for (const auto& c : cases) {
        RunOptions null;
        null.stdin_path = "/dev/null";
        null.stdout_path = "/dev/null";
        const RunResult r = run(c.args, null);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_BYTES("", r.err);
    }
}

TEST_F(MenuGuard, AnInputThatCannotBeExaminedMayBeStandardError) {
    // Where an input can be neither read nor examined for another reason
    // than that nothing is there, it may be any file: standard error that
    // is a file gets no message, even where it is that input by a name
    // that kestro-menu cannot tell ("2>>locked.dat", a link to it), and
    // standard error that is the input by its own name gets none either.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    if (const std::string reason = closed_to_nobody(dir_.path()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const TempDir elsewhere;
    const std::string locked = elsewhere.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(file("sub").c_str(), 0755), 0);
    const std::string data = build_menu_file({record("TOP")});
    write_file(locked + "/MENU.DAT", data);
    make_hard_link(locked + "/MENU.DAT", file("locked.dat"));
    put("MENU.DAT", data);
    // A path of more bytes than the system takes, to a file that is there.
    std::string long_path = dir_.path().string();
    while (long_path.size() <= 5000) {
        long_path += "/sub/..";
    }
    long_path += "/MENU.DAT";
    ASSERT_EQ(symlink("loop.dat", file("loop.dat").c_str()), 0);
    put("err.txt", "earlier\n");
    put("out.txt", "earlier\n");
    for (const char* name : {"err.txt", "out.txt", "locked.dat", "MENU.DAT"}) {
        ASSERT_EQ(chmod(file(name).c_str(), 0666), 0);
    }
    ASSERT_EQ(chmod(elsewhere.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const struct {
        const char* cause;
        std::string data;         // the input that cannot be examined
        std::string stderr_file;  // appended to
    } causes[] = {
        {"no permission on its directory", locked + "/MENU.DAT", "locked.dat"},
        {"a path longer than the system takes", long_path, "MENU.DAT"},
        {"a loop of links", "loop.dat", "err.txt"},
    };
    // Each with the status of an input that cannot be read.
    const struct {
        std::vector<std::string> before;  // the words before the input
        int status;
    } commands[] = {
        {{"dump", "-o", "out.txt"}, 1},
        {{"graph"}, 1},
        {{"list"}, 1},
        {{"check"}, 2},
        {{"info"}, 1},
        {{"diff", "MENU.DAT"}, 2},
        {{"edit"}, 1},
    };
    for (const auto& c : causes) {
        for (const auto& command : commands) {
            for (const bool as_another_user : {false, true}) {
                // Root is kept from a directory by nobody's permissions alone.
                if (c.data.rfind(locked, 0) == 0 && !as_another_user &&
                    runs_as_another_user()) {
                    continue;
                }
                std::vector<std::string> args = command.before;
                args.push_back(c.data);
                const std::string shown = command.before[0] + ": " + c.cause;
                RunOptions options;
                options.as_another_user = as_another_user;
                options.stderr_path = file(c.stderr_file);
                options.append_stderr = true;
                const auto before = snapshot(dir_.path());
                const RunResult r = run(args, options);
                EXPECT_EQ(r.status, command.status) << shown;
                EXPECT_EQ(r.out, "") << shown;
                EXPECT_TRUE(snapshot(dir_.path()) == before) << shown << ": a file changed";
            }
        }
    }
    // Standard error that is the input by its own name.
    RunOptions options;
    options.stderr_path = file("MENU.DAT");
    options.append_stderr = true;
    const RunResult r = run({"dump", "-o", "sub/none/out.txt", "MENU.DAT"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(data, get("MENU.DAT"));
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
    EXPECT_BYTES(data, read_file(locked + "/MENU.DAT"));
}
#endif

}  // namespace
}  // namespace kestro::test
