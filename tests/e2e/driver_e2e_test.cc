// The command line end to end: usage errors, the banner, the output and the
// data file, and what a failing run leaves behind.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "tests/e2e/e2e_support.h"

namespace kestro::test {
namespace {

const char kBanner[] =
    "kestro 1.1\r\n"
    "Copyright (C) 2026 the kestro developers. Free to use, copy and change.\r\n";

// The listing of the fixture menu that most tests here load.
const char kTopLine[] = "1\tTOP\t\t\t1\t\r\n";

class DriverTest : public KestroRun {
protected:
    void SetUp() override { write_menu({record("TOP")}); }
};

struct UsageCase {
    std::vector<std::string> args;
    const char* message;  // what comes before the usage text
};

TEST_F(DriverTest, UsageErrorsEndWithTheUsageText) {
    const UsageCase cases[] = {
        {{}, ""},
        {{"-x"}, "kestro: unrecognized option '-x'\r\n"},
        {{"-x", "-V"}, "kestro: unrecognized option '-x'\r\n"},
        {{"-i", "-q", "-h"}, "kestro: unrecognized option '-q'\r\n"},
        {{"-o"}, "kestro: option '-o' requires an argument\r\n"},
        {{"-i", "-s"}, "kestro: option '-s' requires an argument\r\n"},
        {{"-i", "extra"}, ""},
        {{"extra", "-i"}, ""},
        {{"--", "extra"}, ""},
        {{"-"}, ""},
    };
    for (const UsageCase& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(c.message + usage_bytes(), r.err);
    }
}

TEST_F(DriverTest, VersionBannerEndsTheRunAtOnce) {
    for (const auto& args : {std::vector<std::string>{"-V"},
                             std::vector<std::string>{"-V", "-x"},
                             std::vector<std::string>{"-i", "-V", "extra"},
                             std::vector<std::string>{"-o", "never", "-V"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(kBanner, r.err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.file("never")));
}

TEST_F(DriverTest, DoubleDashAloneIsARunWithEveryDefault) {
    const RunResult r = run({"--"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(kTopLine, r.out);
    EXPECT_EQ(r.err, "");
}

TEST_F(DriverTest, LastOfARepeatedOptionWins) {
    const RunResult r = run({"-s", "A", "-s", "B"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("1BTOPBBB1B\r\n", r.out);
}

TEST_F(DriverTest, DataPathIsBuiltFromDirectoryAndName) {
    std::filesystem::create_directories(dir_.path() / "dat" / "sub");
    write_file(dir_.file("dat/sub/M.DAT"), build_menu_file({record("SUB")}));
    const RunResult r = run({"-p", "dat", "-d", "sub\\M.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("1\tSUB\t\t\t1\t\r\n", r.out);
    const RunResult again = run({"-pdat\\", "-dsub/M.DAT"});
    EXPECT_BYTES("1\tSUB\t\t\t1\t\r\n", again.out);
}

TEST_F(DriverTest, AbsoluteDataDirectoryAsTheSystemSpellsIt) {
    // On Windows a path such as C:\users\...\Temp\kestro-test-1, with its
    // backslashes; elsewhere /tmp/kestro-test-XXXXXX.
    const std::string dir = dir_.path().string();
    for (const std::string& given : {dir, dir + (dir.back() == '/' ? "" : "/")}) {
        const RunResult r = run({"-p", given});
        EXPECT_EQ(r.status, 0) << given;
        EXPECT_BYTES(kTopLine, r.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(DriverTest, DriveLettersAreJoinedAsOnMsDos) {
    // No such drive or file on either system: the message shows the join.
    const struct {
        std::string dir;
        std::string path;
    } cases[] = {
        {"Q:", "Q:MENU.DAT"},
        {"Q:\\NO\\DAT", "Q:/NO/DAT/MENU.DAT"},
        {"Q:\\NO\\DAT\\", "Q:/NO/DAT/MENU.DAT"},
    };
    for (const auto& c : cases) {
        const RunResult r = run({"-p", c.dir});
        EXPECT_EQ(r.status, 1) << c.dir;
        EXPECT_BYTES(data_error(c.path), r.err);
    }
}

TEST_F(DriverTest, DirectoryEndingInADoubleByteCharacter) {
#ifdef _WIN32
    // Names are bytes in the ANSI code page; only in code page 932 is 表
    // a character whose second byte is no backslash.
    if (GetACP() != 932) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP()
                     << ", not 932: the test e2e_japanese_locale runs this in a Japanese "
                        "locale (or says there why it cannot)";
    }
#endif
    // 表 is 0x95 0x5C: its second byte is no backslash, so the directory gets
    // its slash and the file inside it is read.
    const std::string dir = sj("表");
#ifdef _WIN32
    // As the tool names it, in the ANSI code page: std::filesystem would
    // read the bytes another way.
    ASSERT_TRUE(CreateDirectoryA(dir_.file(dir).c_str(), nullptr));
#else
    std::filesystem::create_directories(dir_.path() / dir);
#endif
    write_file(dir_.file(dir + "/MENU.DAT"), build_menu_file({record(sj("表"))}));
    const RunResult r = run({"-p", dir});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("1\t" + sj("表") + "\t\t\t1\t\r\n", r.out);
    const RunResult missing = run({"-p", dir, "-d", sj("無い\\表.DAT")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_BYTES(data_error(sj("表") + "/" + sj("無い/表.DAT")), missing.err);
}

TEST_F(DriverTest, DataFileThatCannotBeProcessed) {
    std::filesystem::create_directories(dir_.path() / "adir");
    write_file(dir_.file("empty.dat"), "");
    const struct {
        std::vector<std::string> args;
        std::string path;
    } cases[] = {
        {{"-p", "missing"}, "missing/MENU.DAT"},
        {{"-d", "empty.dat"}, "empty.dat"},
        {{"-d", "adir"}, "adir"},
        {{"-p", "a\\b", "-d", "c\\d"}, "a/b/c/d"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(data_error(c.path), r.err);
    }
}

TEST_F(DriverTest, UnreadableDataFile) {
    write_file(dir_.file("locked.dat"), build_menu_file({record("X")}));
#ifdef _WIN32
    // Windows keeps a file from being read by a handle that shares nothing;
    // Wine has no access lists to take reading away.
    HANDLE lock = CreateFileA(dir_.file("locked.dat").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const RunResult r = run({"-d", "locked.dat"});
    CloseHandle(lock);
#else
    // As another user where the test runs as root, whom permissions do not
    // bind.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    if (const std::string reason = closed_to_nobody(dir_.path()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    ASSERT_EQ(chmod(dir_.file("locked.dat").c_str(), 0), 0);
    RunOptions other;
    other.as_another_user = true;
    const RunResult r = run({"-d", "locked.dat"}, other);
#endif
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(data_error("locked.dat"), r.err);
}

TEST_F(DriverTest, ShortFilesLoadAsEmptyTables) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{63}}) {
        write_file(dir_.file("short.dat"), std::string(size, '\x01'));
        const RunResult r = run({"-i", "-d", "short.dat"});
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(crlf(sj(kHeaderRow)), r.out);
    }
}

TEST_F(DriverTest, OutputFileGetsTheListing) {
    write_file(dir_.file("out.txt"), "old contents that are longer");
    const RunResult r = run({"-o", "out.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_BYTES(kTopLine, read_file(dir_.file("out.txt")));
}

TEST_F(DriverTest, OutputInAMissingDirectory) {
    // Reported before the data file is looked at, missing or not.
    for (const auto& args : {std::vector<std::string>{"-o", "no/such/dir/out.txt"},
                             std::vector<std::string>{"-o", "no/such/dir/out.txt", "-p", "no"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(open_error("no/such/dir/out.txt") + usage_bytes(), r.err);
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "no"));
    }
}

TEST_F(DriverTest, FailedLoadLeavesAnExistingOutputAsItWas) {
    write_file(dir_.file("old.txt"), "yesterday's listing\r\n");
    const RunResult kept = run({"-o", "old.txt", "-p", "missing"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_BYTES(data_error("missing/MENU.DAT"), kept.err);
    EXPECT_BYTES("yesterday's listing\r\n", read_file(dir_.file("old.txt")));

    const RunResult created = run({"-o", "new.txt", "-p", "missing"});
    EXPECT_EQ(created.status, 1);
    EXPECT_BYTES(data_error("missing/MENU.DAT"), created.err);
    EXPECT_TRUE(std::filesystem::exists(dir_.file("new.txt")));
    EXPECT_EQ(read_file(dir_.file("new.txt")), "");
}

TEST_F(KestroRun, OutputNamingADataFileThatDidNotExist) {
    // Nothing to harm: the output is made, and the load then finds it empty.
    std::filesystem::create_directories(dir_.path() / "d");
    const struct {
        std::vector<std::string> args;
        std::string output;
        std::string path;
    } cases[] = {
        {{"-o", "MENU.DAT"}, "MENU.DAT", "MENU.DAT"},
        {{"-d", "x.dat", "-o", "x.dat"}, "x.dat", "x.dat"},
        {{"-o", "d/M.DAT", "-p", "d", "-d", "M.DAT"}, "d/M.DAT", "d/M.DAT"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.output;
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(data_error(c.path), r.err);
        EXPECT_TRUE(std::filesystem::exists(dir_.file(c.output))) << c.output;
        EXPECT_EQ(read_file(dir_.file(c.output)), "");
    }
}

TEST_F(DriverTest, StandardOutputThatIsTheDataFileGetsNothing) {
    const std::string data = read_file(dir_.file("MENU.DAT"));
    std::filesystem::create_directories(dir_.path() / "dat");
    write_file(dir_.file("dat/MENU.DAT"), data);
    std::filesystem::create_hard_link(dir_.path() / "MENU.DAT", dir_.path() / "hard.dat");
    const struct {
        std::vector<std::string> args;
        std::string stdout_name;
    } cases[] = {
        {{"--"}, "MENU.DAT"},
        {{"-p", "dat"}, "dat/MENU.DAT"},
        {{"-i", "-h"}, "hard.dat"},
    };
    for (const auto& c : cases) {
        RunOptions appended;
        appended.stdout_path = dir_.file(c.stdout_name);
        appended.append_stdout = true;
        const RunResult r = run(c.args, appended);
        EXPECT_EQ(r.status, 1) << c.stdout_name;
        EXPECT_BYTES(sj("kestro: Error: 標準出力に書き込めません\r\n"), r.err);
        EXPECT_BYTES(data, read_file(dir_.file(c.stdout_name)));
    }
    // Any other file or device takes the listing as before.
#ifdef _WIN32
    const std::string null_device = "NUL";
#else
    const std::string null_device = "/dev/null";
#endif
    const TempDir elsewhere;
    for (const std::string& other : {elsewhere.file("list.txt"), null_device}) {
        RunOptions to_other;
        to_other.stdout_path = other;
        const RunResult r = run({"--"}, to_other);
        EXPECT_EQ(r.status, 0) << other;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_BYTES(kTopLine, read_file(elsewhere.file("list.txt")));
}

TEST_F(DriverTest, ClosedStandardDescriptorsAreNotTakenByTheOutput) {
    // On Windows the process starts without the standard handles.
    const struct {
        bool stdin_closed;
        bool stderr_closed;
        std::vector<std::string> args;
        int status;
        std::string output;
    } cases[] = {
        // Without the guard the message would land inside the output file,
        // which takes the lowest free descriptor.
        {false, true, {"-o", "out.txt", "-p", "missing"}, 1, ""},
        {true, true, {"-o", "out.txt", "-p", "missing"}, 1, ""},
        {false, true, {"-o", "out.txt"}, 0, kTopLine},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir_.file("out.txt"));
        RunOptions closed;
        closed.close_stdin = c.stdin_closed;
        closed.close_stderr = c.stderr_closed;
        const RunResult r = run(c.args, closed);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, "");
        EXPECT_BYTES(c.output, read_file(dir_.file("out.txt")));
    }
}

TEST_F(DriverTest, OutputNamingTheDataFileIsRefused) {
    const std::string data = read_file(dir_.file("MENU.DAT"));
    std::filesystem::create_directories(dir_.path() / "d");
    std::filesystem::create_hard_link(dir_.path() / "MENU.DAT", dir_.path() / "hard.dat");
    std::error_code no_symlinks;
    std::filesystem::create_symlink("MENU.DAT", dir_.path() / "soft.dat", no_symlinks);
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    // A name outside ASCII must meet the same guard: it goes through the
    // same conversion as the open. On Windows Š (0x8A in the ANSI code page)
    // is no Latin-1 byte, so a check that read the name another way would
    // miss it, and š (0x9A) is its other letter case.
    const std::string accented = "\x8AT\x8A.DAT";
    write_file(dir_.file(accented), data);
    make_hard_link(dir_.file(accented), dir_.file("\x8Ahard.dat"));
    std::vector<Case> cases = {
        {{"-o", "MENU.DAT"}, "MENU.DAT"},
        {{"-d", accented, "-o", accented}, accented},
        {{"-d", accented, "-o", "\x8Ahard.dat"}, "\x8Ahard.dat"},
        {{"-o", "./MENU.DAT"}, "./MENU.DAT"},
        {{"-o", "d/../MENU.DAT"}, "d/../MENU.DAT"},
        {{"-o", dir_.file("MENU.DAT")}, dir_.file("MENU.DAT")},
        {{"-o", "hard.dat"}, "hard.dat"},
        {{"-o", "MENU.DAT", "-p", "d\\.."}, "MENU.DAT"},
    };
    if (!no_symlinks) {
        cases.push_back({{"-o", "soft.dat"}, "soft.dat"});
    }
#ifdef _WIN32
    cases.push_back({{"-o", ".\\MENU.DAT"}, ".\\MENU.DAT"});
    cases.push_back({{"-o", "menu.dat"}, "menu.dat"});
    cases.push_back({{"-d", accented, "-o", ".\\" + accented}, ".\\" + accented});
    cases.push_back({{"-d", accented, "-o", "\x9At\x9A.dat"}, "\x9At\x9A.dat"});
#endif
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(open_error(c.name) + usage_bytes(), r.err);
        EXPECT_BYTES(data, read_file(dir_.file("MENU.DAT")));
        EXPECT_BYTES(data, read_file(dir_.file(accented)));
    }
}

TEST_F(DriverTest, FailedWritesAreReported) {
#ifndef _WIN32
    // Windows has no device that is always full; a standard output that the
    // process starts without is the failed write there.
    const RunResult to_file = run({"-o", "/dev/full"});
    EXPECT_EQ(to_file.status, 1);
    EXPECT_BYTES(sj("kestro: Error: ファイル /dev/full に書き込めません\r\n"), to_file.err);

    RunOptions full;
    full.stdout_path = "/dev/full";
    const RunResult redirected = run({"--"}, full);
    EXPECT_EQ(redirected.status, 1);
    EXPECT_BYTES(sj("kestro: Error: 標準出力に書き込めません\r\n"), redirected.err);
#endif

    RunOptions closed;
    closed.close_stdout = true;
    const RunResult no_stdout = run({"--"}, closed);
    EXPECT_EQ(no_stdout.status, 1);
    EXPECT_BYTES(sj("kestro: Error: 標準出力に書き込めません\r\n"), no_stdout.err);
}

TEST_F(DriverTest, AFileSizeLimitFailsTheWriteAsAFullDeviceDoes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit to set for a process";
#else
    // Each line is over 10,000 bytes with these separators, against a limit
    // of 1,024 bytes: the limit ends the write, never the process.
    RunOptions limited;
    limited.file_size_limit = 1024;
    const std::string wide(2000, ' ');
    const RunResult to_file = run({"-h", "-s", wide, "-o", "out.txt"}, limited);
    EXPECT_EQ(to_file.status, 1);
    EXPECT_EQ(to_file.out, "");
    EXPECT_BYTES(sj("kestro: Error: ファイル out.txt に書き込めません\r\n"), to_file.err);

    const TempDir elsewhere;
    limited.stdout_path = elsewhere.file("list.txt");
    const RunResult to_stdout = run({"-s", wide}, limited);
    EXPECT_EQ(to_stdout.status, 1);
    EXPECT_BYTES(sj("kestro: Error: 標準出力に書き込めません\r\n"), to_stdout.err);
#endif
}

TEST_F(DriverTest, LongArgumentsWorkWhole) {
#ifdef _WIN32
    // A Windows command line holds at most 32,767 characters.
    const std::size_t dir_length = 30000;
    const std::size_t count = 10000;
#else
    const std::size_t dir_length = 70000;
    const std::size_t count = 100000;
#endif
    // A data directory of 70,000 bytes (30,000 on Windows): the path is
    // built whole, and the message names it whole.
    const std::string long_dir(dir_length, 'd');
    const RunResult r = run({"-p", long_dir});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(data_error(long_dir + "/MENU.DAT"), r.err);

    // 100,000 arguments (10,000), all options.
    std::vector<std::string> many(count, "-i");
    many.back() = "-h";
    const RunResult m = run(many);
    EXPECT_EQ(m.status, 0);
    EXPECT_BYTES(crlf(sj(kHeaderRow)) + kTopLine, m.out);
    EXPECT_EQ(m.err, "");
}

TEST_F(DriverTest, ManyOperandsBehindOptionsAreAUsageError) {
#ifdef _WIN32
    const std::size_t count = 10000;  // a command line holds 32,767 characters
#else
    const std::size_t count = 50000;
#endif
    std::vector<std::string> many(count, "x");
    many.push_back("-i");
    const RunResult r = run(many);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(usage_bytes(), r.err);
}

TEST_F(DriverTest, EmptyElementZeroStartsMessagesWithTheColon) {
    RunOptions options;
    options.argv0 = "";
    const RunResult r = run({"-z"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(": unrecognized option '-z'\r\n" + usage_bytes(), r.err);
}

}  // namespace
}  // namespace kestro::test
