// The inputs of list, check and info at the scale of an archive, end to
// end: trees walked in sorted order for MENU.DAT in any case or --name,
// lists of names by line or NUL, standard input as the list; whatever
// cannot be read named while the rest go on, the status the worst.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/e2e/e2e_support.h"
#include "views/sha256.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

std::string sha256_of(const std::string& bytes) {
    Sha256 sha;
    sha.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return sha.finish();
}

class InputsRun : public MenuToolRun {
protected:
    // A host whose one record names it, so that each listing shows its file.
    void host(const std::string& name) {
        fs::create_directories(fs::path(file(name)).parent_path());
        put(name, build_menu_file({record(fs::path(name).parent_path().filename().string())}));
    }

    // A run whose standard output is appended to a file that it reads (or
    // may read): its status and message, and the file keeps every byte.
    struct Appended {
        std::vector<std::string> args;
        std::string stdin_file;  // "": as inherited
        std::string stdout_file;
        int status;
        std::string err;
    };
    void expect_refused(const Appended& row, bool as_another_user = false) {
        const std::string before = get(row.stdout_file);
        RunOptions options;
        if (!row.stdin_file.empty()) {
            options.stdin_path = file(row.stdin_file);
        }
        options.stdout_path = file(row.stdout_file);
        options.append_stdout = true;
        options.as_another_user = as_another_user;
        const RunResult r = run(row.args, options);
        const std::string what =
            ::testing::PrintToString(row.args) + (as_another_user ? " as another user" : "");
        EXPECT_EQ(r.status, row.status) << what;
        EXPECT_BYTES(row.err, r.err) << what;
        EXPECT_BYTES(before, get(row.stdout_file)) << what;
    }
};

TEST_F(InputsRun, WalksTreesAndListsOfNames) {
    host("hosts/b/MENU.DAT");
    host("hosts/a/menu.dat");
    host("hosts/a/deep/Menu.Dat");
    host("hosts/c/OTHER.DAT");
    put("hosts/notes.txt", "not a host");
    put("list.txt", "hosts/c/OTHER.DAT\r\n\nhosts/b/MENU.DAT\nnone.dat");
    put("list0", std::string("hosts/b/MENU.DAT\0hosts/a/menu.dat\0", 34));
    const std::string a = "1\ta\t\t\t1\t\n";
    const std::string b = "1\tb\t\t\t1\t\n";
    const std::string c = "1\tc\t\t\t1\t\n";
    const std::string deep = "1\tdeep\t\t\t1\t\n";
    const std::string none = "kestro-menu: none.dat: cannot read: no such file or directory\n";
    const struct {
        std::vector<std::string> args;
        std::string stdin_file;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        // Depth first, each directory in the byte order of its names.
        {{"list", "-r", "hosts"},
         "",
         0,
         "==> " + walked("hosts", "a/deep/Menu.Dat") + " <==\n" + deep + "\n==> " +
             walked("hosts", "a/menu.dat") + " <==\n" + a + "\n==> " +
             walked("hosts", "b/MENU.DAT") + " <==\n" + b,
         ""},
        {{"list", "--recursive", "--name=*.dat", "hosts/a", "hosts/c"},
         "",
         0,
         "==> " + walked("hosts/a", "deep/Menu.Dat") + " <==\n" + deep + "\n==> " +
             walked("hosts/a", "menu.dat") + " <==\n" + a + "\n==> " +
             walked("hosts/c", "OTHER.DAT") + " <==\n" + c,
         ""},
        // A file among the operands is taken as it is named.
        {{"list", "-r", "--name=nothing", "hosts/c/OTHER.DAT"},
         "",
         0,
         "==> hosts/c/OTHER.DAT <==\n" + c,
         ""},
        // Operands first, then the list's names in its order.
        {{"list", "--files-from=list.txt", "hosts/a/menu.dat"},
         "",
         1,
         "==> hosts/a/menu.dat <==\n" + a + "\n==> hosts/c/OTHER.DAT <==\n" + c +
             "\n==> hosts/b/MENU.DAT <==\n" + b,
         none},
        {{"list", "-0", "--files-from", "-"},
         "list0",
         0,
         "==> hosts/b/MENU.DAT <==\n" + b + "\n==> hosts/a/menu.dat <==\n" + a,
         ""},
        {{"list", "--files-from=absent.txt"},
         "",
         1,
         "",
         "kestro-menu: absent.txt: cannot read: no such file or directory\n"},
        {{"list", "-r", "hosts/none"},
         "",
         1,
         "",
         "kestro-menu: hosts/none: cannot read: no such file or directory\n"},
        {{"check", "-r", "--ignore=unnamed-level", "hosts", "hosts/none"},
         "",
         2,
         "",
         "kestro-menu: hosts/none: cannot read: no such file or directory\n"},
        {{"info", "--format=csv", "--null", "--files-from=list0"},
         "",
         0,
         "file,size,sha256,records,used,tail,top,errors,warnings,notes,file_bytes,top_bytes\r\n"
         "hosts/b/MENU.DAT,64," + sha256_of(get("hosts/b/MENU.DAT")) + ",1,1,0,b,0,1,0,,\r\n" +
             "hosts/a/menu.dat,64," + sha256_of(get("hosts/a/menu.dat")) + ",1,1,0,a,0,1,0,,\r\n",
         ""},
    };
    for (const auto& row : cases) {
        RunOptions options;
        if (!row.stdin_file.empty()) {
            options.stdin_path = file(row.stdin_file);
        }
        const RunResult r = run(row.args, options);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.err, r.err) << ::testing::PrintToString(row.args);
    }
}

// A directory that cannot be read, and a link to a directory, which is not
// walked (no loop); the others go on, and the status is the worst.
TEST_F(InputsRun, WhatCannotBeReadIsNamedAndTheRestGoOn) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine keeps no access list that could keep a directory from being read, "
                    "and makes no symbolic link";
#else
    // Run as another user where the test runs as root, whom the directory's
    // permissions do not bind.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    host("hosts/a/MENU.DAT");
    host("hosts/locked/MENU.DAT");
    host("hosts/z/MENU.DAT");
    fs::create_directory_symlink("../a", file("hosts/z/loop"));
    fs::create_symlink("../a/MENU.DAT", file("hosts/z/menu.dat"));
    ASSERT_EQ(chmod(file("hosts/locked").c_str(), 0), 0);
    RunOptions other;
    other.as_another_user = true;
    const std::string denied = "kestro-menu: hosts/locked: cannot read: permission denied\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"list", "-r", "hosts"},
         1,
         "==> hosts/a/MENU.DAT <==\n1\ta\t\t\t1\t\n"
         "\n==> hosts/z/MENU.DAT <==\n1\tz\t\t\t1\t\n"
         "\n==> hosts/z/menu.dat <==\n1\ta\t\t\t1\t\n"},
        {{"check", "-r", "--ignore=unnamed-level", "hosts"}, 2, ""},
    };
    for (const auto& row : cases) {
        const RunResult r = run(row.args, other);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(denied, r.err) << ::testing::PrintToString(row.args);
    }
    ASSERT_EQ(chmod(file("hosts/locked").c_str(), 0755), 0);
#endif
}

// What a walk takes by the kind of each entry, as the directory gives it or
// the system says of a link: a file and a link to one, and the files of a
// directory whatever its name; a link that leads nowhere is named, as find
// lists it, by why it cannot be read.
TEST_F(InputsRun, AWalkTakesFilesAndLinksToThemByTheirKind) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine makes no symbolic link";
#else
    host("hosts/a/MENU.DAT");
    host("hosts/b/MENU.DAT/deep/MENU.DAT");
    for (const char* other : {"hosts/d", "hosts/f"}) {
        fs::create_directories(file(other));
    }
    fs::create_symlink("nowhere/MENU.DAT", file("hosts/d/MENU.DAT"));
    fs::create_symlink("../a/MENU.DAT", file("hosts/f/MENU.DAT"));
    const RunResult r = run({"list", "-r", "hosts"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("==> hosts/a/MENU.DAT <==\n1\ta\t\t\t1\t\n"
                 "\n==> hosts/b/MENU.DAT/deep/MENU.DAT <==\n1\tdeep\t\t\t1\t\n"
                 "\n==> hosts/f/MENU.DAT <==\n1\ta\t\t\t1\t\n",
                 r.out);
    EXPECT_BYTES("kestro-menu: hosts/d/MENU.DAT: cannot read: no such file or directory\n",
                 r.err);
#endif
}

// A name longer than Windows' 260 units, named whole and found by a walk.
TEST_F(InputsRun, NamesOfAnyLength) {
    std::string relative = "deep";
    for (int k = 0; k < 6; ++k) {
        relative += "/" + std::string(50, static_cast<char>('a' + k));
    }
    fs::path where = dir_.path() / fs::path(relative);
#ifdef _WIN32
    // The test makes it by the extended form, which takes any length.
    where = fs::path(L"\\\\?\\" + fs::absolute(where).make_preferred().wstring());
#endif
    fs::create_directories(where);
    write_file_at(where / "MENU.DAT", build_menu_file({record("LONG")}));
    const std::string name = relative + "/MENU.DAT";
    ASSERT_GT(dir_.file(name).size(), 300u);
    RunOptions options;
    options.cwd = dir_.path().string();
    options.argv0 = "kestro-menu";
    options.binary = KESTRO_MENU_BINARY;
    options.utf8_arguments = true;
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"list", dir_.file(name)}, "1\tLONG\t\t\t1\t\n"},
        {{"list", "-r", "deep"}, "==> " + walked("deep", name.substr(5)) + " <==\n1\tLONG\t\t\t1\t\n"},
        {{"check", "--count", name}, name + ": errors 0, warnings 1, notes 0\n"},
    };
    for (const auto& row : cases) {
        const RunResult r = run_kestro(row.args, options);
        EXPECT_EQ(r.status, row.args[0] == "check" ? 1 : 0) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(row.args);
    }
}

// Standard output appended to a data file: one found by a walk or named in
// a list is refused before anything is written, as is the file on standard
// input; the data file keeps every byte.
TEST_F(InputsRun, NoDataFileIsWrittenAsStandardOutput) {
    host("t1/a/MENU.DAT");
    host("t1/z/MENU.DAT");
    put("n", "t1/a/MENU.DAT\nt1/z/MENU.DAT\n");
    const std::string holds_nul =
        "kestro-menu: standard output: refused: it holds a NUL byte, as no text file does (a "
        "menu data file?)\n";
    const std::string on_input = "kestro-menu: standard output: refused: it is the file on "
                                 "standard input\n";
    const Appended cases[] = {
        {{"list", "-r", "t1"}, "", "t1/z/MENU.DAT", 1, holds_nul},
        {{"check", "-r", "t1"}, "", "t1/z/MENU.DAT", 2, holds_nul},
        {{"info", "--recursive", "t1"}, "", "t1/z/MENU.DAT", 1, holds_nul},
        {{"list", "--files-from=n"}, "", "t1/z/MENU.DAT", 1, holds_nul},
        {{"info", "--files-from", "-"}, "n", "t1/z/MENU.DAT", 1, holds_nul},
        {{"list", "t1/a/MENU.DAT", "-"}, "t1/z/MENU.DAT", "t1/z/MENU.DAT", 1, on_input},
        {{"check", "t1/a/MENU.DAT", "-"}, "t1/z/MENU.DAT", "t1/z/MENU.DAT", 2, on_input},
        {{"info", "t1/a/MENU.DAT", "-"}, "t1/z/MENU.DAT", "t1/z/MENU.DAT", 1, on_input},
    };
    for (const auto& row : cases) {
        expect_refused(row);
    }
}

// Standard input is read once: naming it a second time, as an operand, the
// list of names or the baseline, is a usage error, and a "-" in a list read
// from it is refused.
TEST_F(InputsRun, StandardInputIsNamedOnce) {
    host("h/MENU.DAT");
    put("n", "h/MENU.DAT\n");
    put("n-", "h/MENU.DAT\n-\n");
    put("n-h", "h/MENU.DAT\n-\nh/MENU.DAT\n");
    const std::string usage = "\nTry 'kestro-menu --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string stdin_file;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"list", "--files-from=-", "-"}, "n", 2, "",
         "kestro-menu: list reads standard input once: '-' is given more than once" + usage},
        {{"info", "-", "-"}, "h/MENU.DAT", 2, "",
         "kestro-menu: info reads standard input once: '-' is given more than once" + usage},
        {{"diff", "-", "-"}, "h/MENU.DAT", 2, "",
         "kestro-menu: diff reads standard input once: '-' is given more than once" + usage},
        {{"check", "--baseline=-", "-"}, "h/MENU.DAT", 2, "",
         "kestro-menu: check reads standard input once: '-' is given more than once" + usage},
        // Found in the list as it is read: the same usage error, its files
        // before it listed.
        {{"list", "--files-from=-"}, "n-", 2, "==> h/MENU.DAT <==\n1\th\t\t\t1\t\n",
         "kestro-menu: list reads standard input once: '-' is given more than once" + usage},
        {{"info", "--files-from", "-"}, "n-", 2, "h/MENU.DAT\t64\t" + sha256_of(get("h/MENU.DAT")) +
             "\t1\t1\t0\th\t0\t1\t0\n",
         "kestro-menu: info reads standard input once: '-' is given more than once" + usage},
        {{"check", "--ignore=unnamed-level", "--files-from=-"}, "n-", 2, "",
         "kestro-menu: check reads standard input once: '-' is given more than once" + usage},
        // As any usage error, it ends the run: no file after it is read.
        {{"list", "--files-from=-"}, "n-h", 2, "==> h/MENU.DAT <==\n1\th\t\t\t1\t\n",
         "kestro-menu: list reads standard input once: '-' is given more than once" + usage},
    };
    for (const auto& row : cases) {
        RunOptions options;
        options.stdin_path = file(row.stdin_file);
        const RunResult r = run(row.args, options);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.err, r.err) << ::testing::PrintToString(row.args);
    }
}

TEST_F(InputsRun, OnlyTheCommandsOfManyFilesTakeThem) {
    host("M/MENU.DAT");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"dump", "-r", "M/MENU.DAT"}, "dump takes no --recursive"},
        {{"graph", "--files-from=x", "M/MENU.DAT"}, "graph takes no --files-from"},
        {{"build", "-o", "N.DAT", "-0", "t.txt"}, "build takes no --null"},
        {{"dump", "--name=*.DAT", "M/MENU.DAT"}, "dump takes no --name"},
        {{"list", "-r"}, "missing operand"},
        // Each shapes what the other reads: alone it would change nothing.
        {{"list", "-0", "M/MENU.DAT"}, "option '--null' goes with '--files-from' only"},
        {{"info", "--null", "-r", "M"}, "option '--null' goes with '--files-from' only"},
        {{"check", "--name=*.DAT", "M/MENU.DAT"}, "option '--name' goes with '--recursive' only"},
        {{"list", "--name=x", "--files-from=n"}, "option '--name' goes with '--recursive' only"},
        // No command of a list of names or a baseline writes a -o file
        // that could be one.
        {{"info", "-o", "n", "--files-from=n"}, "info takes no -o"},
        {{"check", "-o", "b", "--baseline=b", "M/MENU.DAT"}, "check takes no -o"},
    };
    for (const auto& row : cases) {
        const RunResult r = run(row.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(row.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES("kestro-menu: " + row.message + "\nTry 'kestro-menu --help' for more information.\n", r.err);
    }
}

// The list of names and the baseline are inputs as the files are: standard
// output that is one of them is refused before anything is written, as
// root and as another user, and the file keeps every byte.
TEST_F(InputsRun, NoListOfNamesOrBaselineIsWrittenAsStandardOutput) {
#ifndef _WIN32
    // The other user writes the files that the shell would open for it.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
#endif
    host("h/MENU.DAT");
    const RunResult earlier = run({"check", "--format=json", "h/MENU.DAT"});
    ASSERT_EQ(earlier.status, 1);
    const Appended cases[] = {
        {{"info", "--files-from=n"}, "", "n", 1,
         "kestro-menu: standard output: refused: it names the input file n\n"},
        // A list of NUL-ended names holds a NUL, as no text written here does.
        {{"list", "-0", "--files-from", "n0"}, "", "n0", 1,
         "kestro-menu: standard output: refused: it holds a NUL byte, as no text file does (a "
         "menu data file?)\n"},
        {{"check", "--files-from=n"}, "", "n", 2,
         "kestro-menu: standard output: refused: it names the input file n\n"},
        {{"check", "--baseline=base.json", "h/MENU.DAT"}, "", "base.json", 2,
         "kestro-menu: standard output: refused: it names the input file base.json\n"},
        {{"info", "--files-from=-"}, "n", "n", 1,
         "kestro-menu: standard output: refused: it is the file on standard input\n"},
        {{"check", "--baseline=-", "h/MENU.DAT"}, "base.json", "base.json", 2,
         "kestro-menu: standard output: refused: it is the file on standard input\n"},
    };
    for (const bool as_another_user : {false, true}) {
        for (const auto& row : cases) {
            put("n", "h/MENU.DAT\n");
            put("n0", std::string("h/MENU.DAT\0", 11));
            put("base.json", earlier.out);
#ifndef _WIN32
            for (const char* name : {"n", "n0", "base.json"}) {
                ASSERT_EQ(chmod(file(name).c_str(), 0666), 0);
            }
#endif
            expect_refused(row, as_another_user);
        }
    }
}

// A walked file or a listed one that is standard output is named as
// itself, not as the directory or the list it came from.
TEST_F(InputsRun, AFileRefusedAsStandardOutputIsNamed) {
    // An empty data file holds no NUL: it is known only once it is read.
    fs::create_directories(file("h/a"));
    put("h/a/MENU.DAT", "");
    host("h/b/MENU.DAT");
    put("n", "h/a/MENU.DAT\n");
    const std::string refused = "kestro-menu: standard output: refused: it names the input file ";
    const std::string named = refused + "h/a/MENU.DAT\n";
    const std::string found = refused + walked("h", "a/MENU.DAT") + "\n";
    const Appended cases[] = {
        {{"check", "-r", "h"}, "", "h/a/MENU.DAT", 2, found},
        {{"check", "--files-from=n"}, "", "h/a/MENU.DAT", 2, named},
        {{"list", "-r", "h"}, "", "h/a/MENU.DAT", 1, found},
        {{"info", "--files-from=n"}, "", "h/a/MENU.DAT", 1, named},
    };
    for (const auto& row : cases) {
        expect_refused(row);
    }
    EXPECT_BYTES("", get("h/a/MENU.DAT"));
}

// A walk never opens what is no regular file (a pipe would keep it
// waiting for a writer): it names it, and the rest go on.
TEST_F(InputsRun, AWalkNamesWhatIsNoRegularFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows makes no named pipe, socket or device in a directory";
#else
    host("h/a/MENU.DAT");
    fs::create_directories(file("h/b"));
    ASSERT_EQ(mkfifo(file("h/b/MENU.DAT").c_str(), 0600), 0);
    fs::create_directories(file("h/c"));
    fs::create_symlink("/dev/null", file("h/c/menu.dat"));
    fs::create_symlink("../b/MENU.DAT", file("h/c/Menu.Dat"));
    host("h/d/MENU.DAT");
    const std::string passed = ": passed over: not a regular file (a pipe, a socket or a device)\n";
    const std::string err = "kestro-menu: h/b/MENU.DAT" + passed + "kestro-menu: h/c/Menu.Dat" +
                            passed + "kestro-menu: h/c/menu.dat" + passed;
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"list", "-r", "h"},
         1,
         "==> h/a/MENU.DAT <==\n1\ta\t\t\t1\t\n\n==> h/d/MENU.DAT <==\n1\td\t\t\t1\t\n"},
        {{"check", "-r", "--ignore=unnamed-level", "h"}, 2, ""},
        {{"info", "-r", "--format=csv", "h"},
         1,
         "file,size,sha256,records,used,tail,top,errors,warnings,notes,file_bytes,top_bytes\r\n"
         "h/a/MENU.DAT,64," + sha256_of(get("h/a/MENU.DAT")) + ",1,1,0,a,0,1,0,,\r\n"
         "h/d/MENU.DAT,64," + sha256_of(get("h/d/MENU.DAT")) + ",1,1,0,d,0,1,0,,\r\n"},
    };
    for (const auto& row : cases) {
        const RunResult r = run(row.args);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(err, r.err) << ::testing::PrintToString(row.args);
    }
#endif
}

// Standard input by another name is "-": a pipe named twice is a usage
// error, as "- -" is; a regular file on standard input reads the same
// twice, and is read twice.
TEST_F(InputsRun, StandardInputByAnotherNameIsNamedOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no name for the stream on standard input, and a pipe there "
                    "has no identity to know it by (under Wine, /dev/stdin is a Unix name "
                    "that the program cannot tell from another file)";
#else
    host("h/MENU.DAT");
    put("n", "h/MENU.DAT\n/dev/stdin\n");
    fs::create_symlink("/dev/stdin", file("in"));
    const std::string listed = "1\th\t\t\t1\t\n";
    const std::string twice = "reads standard input once: '-' is given more than once";
    const std::string usage = "\nTry 'kestro-menu --help' for more information.\n";
    for (const std::string spelling : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0", "in"}) {
        const struct {
            std::vector<std::string> args;
            std::string stdin_file;
            bool file_too;           // also with a regular file on standard input
            std::string read_twice;  // what that run then writes
        } cases[] = {
            {{"list", "-", spelling},
             "h/MENU.DAT",
             true,
             "==> standard input <==\n" + listed + "\n==> " + spelling + " <==\n" + listed},
            {{"diff", spelling, "-"}, "h/MENU.DAT", true, ""},
            {{"list", spelling, "--files-from=-"}, "n", false, ""},
            {{"check", "--baseline=" + spelling, "-"}, "h/MENU.DAT", false, ""},
        };
        for (const auto& row : cases) {
            for (const bool pipe : {true, false}) {
                if (!pipe && !row.file_too) {
                    continue;
                }
                RunOptions options;
                options.stdin_path = file(row.stdin_file);
                options.pipe_stdin = pipe;
                const RunResult r = run(row.args, options);
                const std::string what =
                    ::testing::PrintToString(row.args) + (pipe ? " from a pipe" : " from a file");
                EXPECT_EQ(r.status, pipe ? 2 : 0) << what;
                EXPECT_BYTES(pipe ? "" : row.read_twice, r.out) << what;
                EXPECT_BYTES(pipe ? "kestro-menu: " + row.args[0] + " " + twice + usage : "",
                             r.err)
                    << what;
            }
        }
    }
    // A name in a list read from a pipe that is the pipe again.
    RunOptions piped;
    piped.stdin_path = file("n");
    piped.pipe_stdin = true;
    const RunResult r = run({"list", "--files-from=-"}, piped);
    EXPECT_EQ(r.status, 2);
    EXPECT_BYTES("==> h/MENU.DAT <==\n" + listed, r.out);
    EXPECT_BYTES("kestro-menu: list " + twice + usage, r.err);
#endif
}

// Standard error that is a data file which a walk or a list of names will
// reach, or may reach, gets no message, even of the files before it: one
// that holds a NUL byte is spared from the start, and any other as the walk
// reaches it. The status and standard output are what they are where
// standard error is a file of its own, which gets the message.
TEST_F(InputsRun, StandardErrorThatAWalkReachesGetsNoMessage) {
#ifndef _WIN32
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
#endif
    host("q/MENU.DAT");
    // Walked first, and no data file: said so, and passed over.
    fs::create_directories(file("q/0"));
    put("q/0/MENU.DAT", "format 2\n1 | TOP | | 0x00FF | 1 |  |\n");
    fs::create_directories(file("q/e"));
    put("q/e/MENU.DAT", "");  // holds no NUL: known only as it is reached
    put("l", "q/none.DAT\nq/MENU.DAT\n");
    put("l0", std::string("q/none.DAT\0q/MENU.DAT\0", 22));
    put("le", "q/e/MENU.DAT\nq/none.DAT\n");
    const struct {
        std::vector<std::string> inputs;
        std::string stderr_file;
    } sources[] = {
        {{"--files-from=l"}, "q/MENU.DAT"},
        {{"-0", "--files-from", "l0"}, "q/MENU.DAT"},
        {{"-r", "q"}, "q/MENU.DAT"},
        {{"--files-from=le"}, "q/e/MENU.DAT"},
    };
    const struct {
        const char* command;
        int status;
    } commands[] = {{"list", 1}, {"check", 2}, {"info", 1}};
    const bool nobody_can_enter = closed_to_nobody(dir_.path()).empty();
    for (const auto& source : sources) {
        for (const auto& command : commands) {
            for (const bool as_another_user : {false, true}) {
                if (as_another_user && !nobody_can_enter) {
                    continue;
                }
                std::vector<std::string> args = {command.command};
                args.insert(args.end(), source.inputs.begin(), source.inputs.end());
                const std::string what = ::testing::PrintToString(args) + " 2>>" +
                                         source.stderr_file +
                                         (as_another_user ? " as another user" : "");
                RunOptions options;
                options.as_another_user = as_another_user;
                const RunResult told = run(args, options);
                EXPECT_EQ(told.status, command.status) << what;
                EXPECT_NE(told.err, "") << what;
                const std::string before = get(source.stderr_file);
                options.stderr_path = file(source.stderr_file);
                options.append_stderr = true;
                const RunResult r = run(args, options);
                EXPECT_EQ(r.status, told.status) << what;
                EXPECT_BYTES(told.out, r.out) << what;
                EXPECT_BYTES(before, get(source.stderr_file)) << what;
            }
        }
    }
}

}  // namespace
}  // namespace kestro::test
