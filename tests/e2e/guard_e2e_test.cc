// What keeps kestro off its data file and an earlier output beyond the -o
// and standard output guards: standard error that is one of them, and a
// program that replaces the data file while kestro runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#ifdef __linux__
#include <sys/mount.h>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

#include "tests/e2e/e2e_support.h"

namespace kestro::test {
namespace {

const char kTopLine[] = "1\tTOP\t\t\t1\t\r\n";

std::string stdout_error() {
    return sj("kestro: Error: 標準出力に書き込めません\r\n");
}

class GuardTest : public KestroRun {
protected:
    void SetUp() override {
        write_menu({record("TOP")});
        make_hard_link(dir_.file("MENU.DAT"), dir_.file("hard.dat"));
        write_file(dir_.file("old.txt"), "yesterday's listing\r\n");
        write_file(dir_.file("empty.dat"), "");
    }
};

// Where standard output and standard error go, as a shell sets them up.
struct Redirection {
    std::string stdout_file;  // appended to, or read and written; empty: captured
    bool stdout_read_write = false;
    std::string stderr_file;  // appended to; empty: captured, or standard output
    bool stderr_to_stdout = false;
};

struct SparedCase {
    const char* shell;  // the command line that the row stands for
    std::vector<std::string> args;
    Redirection to;
    int status;
};

TEST_F(GuardTest, StandardErrorThatIsTheDataFileOrTheOutputGetsNoMessage) {
    std::vector<SparedCase> cases = {
        {"kestro -- >>MENU.DAT 2>&1", {"--"}, {"MENU.DAT", false, "", true}, 1},
        {"kestro -- 1<>MENU.DAT 2>&1", {"--"}, {"MENU.DAT", true, "", true}, 1},
        {"kestro -i -h >>hard.dat 2>>MENU.DAT", {"-i", "-h"}, {"hard.dat", false, "MENU.DAT"}, 1},
        {"kestro -o MENU.DAT 2>>MENU.DAT", {"-o", "MENU.DAT"}, {"", false, "MENU.DAT"}, 1},
        {"kestro -o hard.dat 2>>MENU.DAT", {"-o", "hard.dat"}, {"", false, "MENU.DAT"}, 1},
        {"kestro -o old.txt -d nope 2>>old.txt", {"-o", "old.txt", "-d", "nope"},
         {"", false, "old.txt"}, 1},
        {"kestro -d empty.dat 2>>empty.dat", {"-d", "empty.dat"}, {"", false, "empty.dat"}, 1},
        {"kestro -o old.txt -d empty.dat 2>>empty.dat", {"-o", "old.txt", "-d", "empty.dat"},
         {"", false, "empty.dat"}, 1},
    };
#ifndef _WIN32
    // A write that fails at the end has its message spared too.
    cases.push_back({"kestro -o /dev/full 2>>MENU.DAT", {"-o", "/dev/full"},
                     {"", false, "MENU.DAT"}, 1});
    cases.push_back({"kestro -- >/dev/full 2>>MENU.DAT", {"--"},
                     {"/dev/full", false, "MENU.DAT"}, 1});
#endif
    for (const SparedCase& c : cases) {
        RunOptions options;
        if (!c.to.stdout_file.empty()) {
            options.stdout_path = c.to.stdout_file[0] == '/' ? c.to.stdout_file
                                                             : dir_.file(c.to.stdout_file);
            options.append_stdout = !c.to.stdout_read_write;
            options.read_write_stdout = c.to.stdout_read_write;
        }
        if (!c.to.stderr_file.empty()) {
            options.stderr_path = dir_.file(c.to.stderr_file);
            options.append_stderr = true;
        }
        options.stderr_to_stdout = c.to.stderr_to_stdout;
        // Every file as it was, the -o file included.
        const auto before = snapshot(dir_.path());
        const RunResult r = run(c.args, options);
        EXPECT_EQ(r.status, c.status) << c.shell;
        EXPECT_EQ(r.out, "") << c.shell;
        EXPECT_TRUE(snapshot(dir_.path()) == before) << c.shell << ": a file changed";
    }
}

TEST_F(GuardTest, MessagesReachEveryOtherStandardError) {
    const TempDir elsewhere;
    const std::string err = elsewhere.file("err.txt");
    const struct {
        std::vector<std::string> args;
        std::string stdout_file;
        std::string message;
    } cases[] = {
        {{"-o", "old.txt", "-d", "nope"}, "", data_error("nope")},
        {{"-o", "MENU.DAT"}, "", open_error("MENU.DAT") + usage_bytes()},
        {{"--"}, "MENU.DAT", stdout_error()},
        {{"-i", "-h"}, "hard.dat", stdout_error()},
    };
    for (const auto& c : cases) {
        write_file(err, "earlier\n");
        RunOptions options;
        if (!c.stdout_file.empty()) {
            options.stdout_path = dir_.file(c.stdout_file);
            options.append_stdout = true;
        }
        options.stderr_path = err;
        options.append_stderr = true;
        const RunResult r = run(c.args, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES("earlier\n" + c.message, read_file(err));
    }
    EXPECT_BYTES("yesterday's listing\r\n", read_file(dir_.file("old.txt")));
}

TEST_F(GuardTest, OutputThatIsStandardErrorHoldsTheListingAlone) {
    // Standard error that is the -o file of a run that succeeds gets no
    // message, as none is written; the output is the listing alone.
    RunOptions options;
    options.stderr_path = dir_.file("old.txt");
    options.append_stderr = true;
    const RunResult r = run({"-o", "old.txt"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(kTopLine, read_file(dir_.file("old.txt")));
}

TEST_F(GuardTest, UsageErrorsSpareTheDataFileThatTheLineNames) {
    // A usage error's text never lands in the data file that the options
    // build, as far as they go, nor in the default one; elsewhere it is
    // written as ever, with the same status.
    std::filesystem::create_directories(dir_.file("q"));
    write_file(dir_.file("q/MENU.DAT"), read_file(dir_.file("MENU.DAT")));
    write_file(dir_.file("q/M.DAT"), read_file(dir_.file("MENU.DAT")));
    const TempDir elsewhere;
    const struct {
        std::vector<std::string> args;
        std::string data;  // standard error is appended to it
        std::string message;
    } cases[] = {
        {{"-x"}, "MENU.DAT", "kestro: unrecognized option '-x'\r\n" + usage_bytes()},
        {{}, "MENU.DAT", usage_bytes()},
        {{"-p", "q", "-x"}, "q/MENU.DAT", "kestro: unrecognized option '-x'\r\n" + usage_bytes()},
        {{"-x", "-p", "q"}, "q/MENU.DAT", "kestro: unrecognized option '-x'\r\n" + usage_bytes()},
        {{"-p", "q", "-d", "M.DAT", "-s"}, "q/M.DAT",
         "kestro: option '-s' requires an argument\r\n" + usage_bytes()},
        {{"-p", "q", "extra"}, "q/MENU.DAT", usage_bytes()},
        {{"-d", "q\\M.DAT", "-p", ".", "extra"}, "q/M.DAT", usage_bytes()},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.args) + " 2>>" + c.data;
        // Where standard error is another file, the message as ever.
        const std::string err = elsewhere.file("err.txt");
        write_file(err, "earlier\n");
        RunOptions options;
        options.stderr_path = err;
        options.append_stderr = true;
        const RunResult told = run(c.args, options);
        EXPECT_EQ(told.status, 1) << what;
        EXPECT_BYTES("earlier\n" + c.message, read_file(err)) << what;
        const std::string data = read_file(dir_.file(c.data));
        options.stderr_path = dir_.file(c.data);
        const RunResult r = run(c.args, options);
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_BYTES(data, read_file(dir_.file(c.data))) << what;
    }
#ifndef _WIN32
    // A FIFO as the data file is not opened for the question, which would
    // wait for a writer: the message comes at once.
    std::filesystem::create_directories(dir_.file("f"));
    ASSERT_EQ(mkfifo(dir_.file("f/MENU.DAT").c_str(), 0644), 0);
    const RunResult r = run({"-p", "f", "-x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("kestro: unrecognized option '-x'\r\n" + usage_bytes(), r.err);
#endif
}

#ifndef _WIN32
TEST_F(GuardTest, ADataPathThatCannotBeExaminedMayBeStandardError) {
    // Where the data path can be neither opened nor examined for another
    // reason than that nothing is there, the data file may be any file:
    // standard error that is a file gets no message, even when it is the
    // data file by a name that kestro cannot tell ("2>>hard.dat").
    const TempDir elsewhere;
    const std::string locked = elsewhere.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir_.file("sub").c_str(), 0755), 0);
    write_file(locked + "/MENU.DAT", build_menu_file({record("TOP")}));
    make_hard_link(locked + "/MENU.DAT", dir_.file("locked.dat"));
    // A path of more bytes than the system takes, to a file that is there.
    std::string long_path = dir_.path().string();
    while (long_path.size() <= 5000) {
        long_path += "/sub/..";
    }
    ASSERT_EQ(symlink("loop.dat", dir_.file("loop.dat").c_str()), 0);
    write_file(dir_.file("err.txt"), "earlier\n");
    write_file(dir_.file("out.txt"), "earlier\n");
    ASSERT_EQ(chmod(dir_.file("out.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(elsewhere.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const struct {
        const char* cause;
        std::vector<std::string> args;
        std::string stderr_file;  // appended to
    } cases[] = {
        {"no permission on its directory", {"-p", locked, "-o", "out.txt"}, "locked.dat"},
        {"no permission on its directory", {"-p", locked}, "err.txt"},
        {"a path longer than the system takes", {"-p", long_path, "-o", "out.txt"},
         "hard.dat"},
        {"a loop of links", {"-d", "loop.dat"}, "err.txt"},
    };
    for (const auto& c : cases) {
        for (const bool as_another_user : {false, true}) {
            // Root is kept from a directory by nobody's permissions alone.
            if (c.args[1] == locked && !as_another_user && runs_as_another_user()) {
                continue;
            }
            RunOptions options;
            options.as_another_user = as_another_user;
            options.stderr_path = dir_.file(c.stderr_file);
            options.append_stderr = true;
            const auto before = snapshot(dir_.path());
            const RunResult r = run(c.args, options);
            EXPECT_EQ(r.status, 1) << c.cause;
            EXPECT_EQ(r.out, "") << c.cause;
            EXPECT_TRUE(snapshot(dir_.path()) == before) << c.cause << ": a file changed";
        }
    }
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
    EXPECT_BYTES(build_menu_file({record("TOP")}), read_file(locked + "/MENU.DAT"));
}

TEST_F(GuardTest, AUsageErrorSparesStandardErrorWhereTheDataPathCannotBeExamined) {
    // A data path that cannot be examined may be any file: a shell with
    // rights of its own may have opened that very data file as standard
    // error. A usage error's text is then not written to a regular file,
    // though nothing is read; the status still tells.
    const TempDir elsewhere;
    const std::string locked = elsewhere.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string data = build_menu_file({record("TOP")});
    write_file(locked + "/MENU.DAT", data);
    write_file(locked + "/EMPTY.DAT", "");
    ASSERT_EQ(symlink("loop.dat", dir_.file("loop.dat").c_str()), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(elsewhere.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const struct {
        const char* cause;
        std::vector<std::string> args;
        std::string data_file;  // in `locked`, where the data path names one there
    } cases[] = {
        {"no permission on its directory", {"-p", locked, "-x"}, "MENU.DAT"},
        {"no permission on its directory", {"-x", "-p", locked}, "MENU.DAT"},
        {"no permission on its directory, an empty data file", {"-p", locked, "-d", "EMPTY.DAT", "-x"},
         "EMPTY.DAT"},
        {"a loop of links", {"-d", "loop.dat", "extra"}, ""},
    };
    for (const auto& c : cases) {
        for (const bool as_another_user : {false, true}) {
            // Root is kept from a directory by nobody's permissions alone.
            if (!c.data_file.empty() && !as_another_user && runs_as_another_user()) {
                continue;
            }
            std::vector<std::string> errs = {elsewhere.file("err.txt")};
            // Only root opens the data file for the run of another user.
            if (!c.data_file.empty() && as_another_user && runs_as_another_user()) {
                errs.push_back(locked + "/" + c.data_file);
            }
            for (const std::string& err : errs) {
                const bool is_data = err != errs[0];
                const std::string before =
                    is_data ? (c.data_file == "MENU.DAT" ? data : "") : "earlier\n";
                if (!is_data) {
                    write_file(err, before);
                    ASSERT_EQ(chmod(err.c_str(), 0666), 0);
                }
                RunOptions options;
                options.as_another_user = as_another_user;
                options.stderr_path = err;
                options.append_stderr = true;
                const RunResult r = run(c.args, options);
                EXPECT_EQ(r.status, 1) << c.cause;
                ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
                EXPECT_BYTES(before, read_file(err)) << c.cause << ": " << err;
                ASSERT_EQ(chmod(locked.c_str(), 0), 0);
            }
        }
    }
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
}

TEST_F(GuardTest, AnOutputThatCannotBeOpenedMayBeStandardError) {
    // The -o file cannot be opened (no descriptor left, no permission), and
    // standard error is that file: neither the message nor the usage text
    // may land in it.
    write_file(dir_.file("locked.txt"), "yesterday's listing\r\n");
    ASSERT_EQ(chmod(dir_.file("locked.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    const struct {
        const char* cause;
        std::string output;
        long descriptors;
    } cases[] = {
        // Standard input, output and error, and the data file.
        {"no descriptor left", "old.txt", 4},
        {"no permission", "locked.txt", -1},
    };
    for (const auto& c : cases) {
        for (const bool as_another_user : {false, true}) {
            if (c.descriptors < 0 && !as_another_user && runs_as_another_user()) {
                continue;  // root may write any file
            }
            RunOptions options;
            options.as_another_user = as_another_user;
            options.descriptor_limit = c.descriptors;
            options.stderr_path = dir_.file(c.output);
            options.append_stderr = true;
            const auto before = snapshot(dir_.path());
            const RunResult r = run({"-o", c.output}, options);
            EXPECT_EQ(r.status, 1) << c.cause;
            EXPECT_TRUE(snapshot(dir_.path()) == before) << c.cause << ": a file changed";
        }
    }
}

TEST_F(GuardTest, AStandardStreamNamedAsTheOutputLosesNoListing) {
    // -o /dev/stdout and its other spellings: the listing goes through
    // standard output where the shell put it, after what was there
    // ("{ echo a; kestro -o /dev/stdout; } >>f"); where that stream was
    // closed, the run fails instead of writing into what holds its place.
    // /dev/stderr with standard error closed fails as well.
    const std::string listing = kTopLine;
    const struct {
        std::string name;
        int stream;  // 1 or 2
    } spellings[] = {
        {"/dev/stdout", 1}, {"/dev/fd/1", 1}, {"/proc/self/fd/1", 1},
        {"/dev/stderr", 2}, {"/dev/fd/2", 2}, {"/proc/self/fd/2", 2},
    };
    const TempDir elsewhere;
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    for (const auto& s : spellings) {
        if (!std::filesystem::exists(s.name)) {
            ADD_FAILURE() << s.name << " is not there to be named";
            continue;
        }
        for (const bool as_another_user : {false, true}) {
            if (s.stream == 1) {
                write_file(elsewhere.file("log.txt"), "a\n");
                RunOptions open;
                open.as_another_user = as_another_user;
                open.stdout_path = elsewhere.file("log.txt");
                open.append_stdout = true;
                const RunResult r = run({"-o", s.name}, open);
                EXPECT_EQ(r.status, 0) << s.name;
                EXPECT_BYTES("", r.err);
                EXPECT_BYTES("a\n" + listing, read_file(elsewhere.file("log.txt"))) << s.name;
            }
            RunOptions closed;
            closed.as_another_user = as_another_user;
            closed.close_stdout = s.stream == 1;
            closed.close_stderr = s.stream == 2;
            const RunResult r = run({"-o", s.name}, closed);
            EXPECT_EQ(r.status, 1) << s.name << " closed";
            EXPECT_BYTES(s.stream == 1 ? stdout_error() : "", r.err);
        }
    }
}

TEST_F(GuardTest, AFailedWriteLeavesTheEarlierOutputWhole) {
    // The listing goes to a new file beside the output, which takes the
    // output's place only once it is whole: a write that fails (beyond the
    // file size limit) leaves yesterday's listing, and nothing beside it.
    write_menu(std::vector<RecordSpec>(20, record("MENU")));
    RunOptions limited;
    limited.file_size_limit = 64;  // the message, not the listing
    const RunResult r = run({"-o", "old.txt"}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(sj("kestro: Error: ファイル old.txt に書き込めません\r\n"), r.err);
    EXPECT_BYTES("yesterday's listing\r\n", read_file(dir_.file("old.txt")));
}

TEST_F(GuardTest, AnOutputInADirectoryThatTakesNoNewFileIsWrittenInPlace) {
    // No new file can be made beside the output: it is cut and written in
    // place, as a plain write would.
    ASSERT_EQ(mkdir(dir_.file("ro").c_str(), 0755), 0);
    write_file(dir_.file("ro/old.txt"), "yesterday's listing\r\n");
    ASSERT_EQ(chmod(dir_.file("ro/old.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir_.file("ro").c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    RunOptions other;
    other.as_another_user = true;  // root makes files anywhere
    const RunResult r = run({"-o", "ro/old.txt"}, other);
    ASSERT_EQ(chmod(dir_.file("ro").c_str(), 0755), 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("", r.err);
    EXPECT_BYTES(kTopLine, read_file(dir_.file("ro/old.txt")));
}

TEST_F(GuardTest, AReplacedOutputKeepsItsModeAndItsLink) {
    ASSERT_EQ(chmod(dir_.file("old.txt").c_str(), 0604), 0);
    ASSERT_EQ(symlink("old.txt", dir_.file("link.txt").c_str()), 0);
    RunOptions options;
    options.cwd = dir_.path().string();
    const RunResult r = run_kestro({"-o", "link.txt"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES("", r.err);
    EXPECT_BYTES(kTopLine, read_file(dir_.file("old.txt")));
    EXPECT_EQ(std::filesystem::read_symlink(dir_.file("link.txt")), "old.txt");
    struct stat st {};
    ASSERT_EQ(stat(dir_.file("old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604U);
}
#endif

#ifdef _WIN32
TEST_F(GuardTest, AUsageErrorSparesStandardErrorWhereTheDataPathCannotBeExamined) {
    GTEST_SKIP() << "a directory that may not be searched and a loop of links are POSIX's";
}

TEST_F(GuardTest, AFailedWriteLeavesTheEarlierOutputWhole) {
    GTEST_SKIP() << "Windows has no file size limit to set for a process; under Wine, "
                    "wine/replace.sh runs kestro.exe with the shell's";
}
#endif

#ifdef __linux__
TEST(OverlayGuardTest, OneFileOnTwoDevicesIsNeverTheOutput) {
    // An overlay mount shows a lower file under its own device and under the
    // mount's, with one inode: the lower path is the data file that the
    // merged path reads, for both programs.
    if (geteuid() != 0) {
        GTEST_SKIP() << "an overlay mount needs root";
    }
    const TempDir dir;
    for (const char* sub : {"lower", "upper", "work", "merged"}) {
        ASSERT_EQ(mkdir(dir.file(sub).c_str(), 0755), 0);
    }
    const std::string data = build_menu_file({record("TOP")});
    write_file(dir.file("lower/MENU.DAT"), data);
    const std::string layers = "lowerdir=" + dir.file("lower") + ",upperdir=" +
                               dir.file("upper") + ",workdir=" + dir.file("work");
    if (mount("overlay", dir.file("merged").c_str(), "overlay", 0, layers.c_str()) != 0) {
        GTEST_SKIP() << "no overlay mount here: " << std::strerror(errno);
    }
    RunOptions options;
    options.cwd = dir.path().string();
    options.argv0 = "kestro";
    const RunResult listed = run_kestro({"-p", "merged", "-o", "lower/MENU.DAT"}, options);
    options.binary = KESTRO_MENU_BINARY;
    options.argv0 = "kestro-menu";
    const RunResult dumped =
        run_kestro({"dump", "-o", "lower/MENU.DAT", "merged/MENU.DAT"}, options);
    const std::string lower = read_file(dir.file("lower/MENU.DAT"));
    EXPECT_EQ(umount(dir.file("merged").c_str()), 0);
    EXPECT_EQ(listed.status, 1);
    EXPECT_BYTES(open_error("lower/MENU.DAT") + usage_bytes(), listed.err);
    EXPECT_EQ(dumped.status, 1);
    EXPECT_BYTES("kestro-menu: lower/MENU.DAT: refused: it names the input file merged/MENU.DAT\n",
                 dumped.err);
    EXPECT_BYTES(data, lower);
}
#endif

// Whether the file holds exactly `bytes`; for the renaming thread, which
// must not use the test's assertions.
bool holds(const std::string& path, const std::string& bytes) {
    return read_file(path) == bytes;
}

bool put_file(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// Whether a run whose output's name a program exchanges with the data
// path's ended as it may: written (status 0, no message), or refused, or
// failed to write, with its message. Which one depends on where the
// exchanges stand when it looks.
bool other_name_told(Program program, const RunResult& r) {
    if (r.status == 0) {
        return r.err.empty();
    }
    if (r.status != 1) {
        return false;
    }
    if (program == Program::kKestro) {
        return r.err == open_error("OTHER.DAT") + usage_bytes() ||
               r.err == sj("kestro: Error: ファイル OTHER.DAT に書き込めません\r\n") ||
               r.err == data_error("MENU.DAT");
    }
    // A listing that an exchange put under MENU.DAT is read as a description.
    const std::string about = "kestro-menu: OTHER.DAT: ";
    return r.err == about + "refused: it holds a NUL byte, as no text file does (a menu data "
                            "file?)\n" ||
           r.err == about + "refused: it names the input file MENU.DAT\n" ||
           r.err == about + "cannot write: write error\n" ||
           r.err == "kestro-menu: MENU.DAT: this is a description; build makes a data file of "
                    "it\n";
}

// How a program changes what the data path names while kestro runs.
enum class Change {
    kRename,    // a new copy renamed over it, as kestro-menu build does once
    kExchange,  // two names exchanged (renameat2 with RENAME_EXCHANGE)
};

TEST_F(KestroRun, ADataFileReplacedMeanwhileIsNeverTheOutput) {
    // A program changes what MENU.DAT names over and over while kestro is
    // asked to write its listing over it. Each run must end with status 1,
    // the output refused; no file that was MENU.DAT (or the other name of an
    // exchange) may ever hold anything but menu data.
    const std::string data = build_menu_file({record("TOP"), record("SUB")});
    const std::string other_data = build_menu_file({record("OTHER")});
    const std::string path = dir_.file("MENU.DAT");
    const std::string other = dir_.file("OTHER.DAT");
    //
    // A program that exchanges MENU.DAT with the output's own name is
    // another matter: once a listing lies under one of the two names, the
    // next exchange makes the data file look like any other file to every
    // test of identity, and no run can tell. What a run can still keep is
    // the moment between its last look at the output and the output's
    // replacement: it either writes the file it approved, or refuses, or
    // fails to write, and it never leaves its new file behind.
    const struct {
        const char* what;
        Change change;
        std::vector<std::string> args;
        bool output_is_data_path;  // else the other name of the exchange
        Program program;
    } cases[] = {
        {"a rename", Change::kRename, {"-o", "MENU.DAT"}, true, Program::kKestro},
#ifdef RENAME_EXCHANGE
        {"an exchange", Change::kExchange, {"-o", "MENU.DAT"}, true, Program::kKestro},
        {"an exchange, another spelling", Change::kExchange, {"-p", ".", "-o", "./MENU.DAT"},
         true, Program::kKestro},
        {"an exchange with the output's name", Change::kExchange, {"-o", "OTHER.DAT"}, false,
         Program::kKestro},
        {"an exchange with the output's name, kestro-menu", Change::kExchange,
         {"dump", "-o", "OTHER.DAT", "MENU.DAT"}, false, Program::kKestroMenu},
#endif
    };
    for (const auto& c : cases) {
        write_file(path, data);
        write_file(other, other_data);
        std::atomic<bool> stop{false};
        std::atomic<int> harmed{0};
        std::atomic<int> changes{0};
        std::thread changer([&] {
            const std::string fresh = dir_.file("fresh.tmp");
            while (!stop) {
                // Checked while it is still MENU.DAT: a listing written into
                // it shows here.
                if (c.change == Change::kRename) {
                    if (!holds(path, data)) {
                        ++harmed;
                    }
                    std::error_code busy;  // Windows refuses to replace an open file
                    if (put_file(fresh, data)) {
                        std::filesystem::rename(fresh, path, busy);
                        if (!busy) {
                            ++changes;
                        }
                    }
                    continue;
                }
#ifdef RENAME_EXCHANGE
                for (const std::string& name : {path, other}) {
                    const std::string now = read_file(name);
                    if (now != data && now != other_data) {
                        ++harmed;
                    }
                }
                if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(),
                              RENAME_EXCHANGE) == 0) {
                    ++changes;
                }
#endif
            }
        });
        RunOptions options;
        options.cwd = dir_.path().string();
        options.argv0 = c.program == Program::kKestro ? "kestro" : "kestro-menu";
        if (c.program == Program::kKestroMenu) {
            options.binary = KESTRO_MENU_BINARY;
            options.utf8_arguments = true;
        }
        const std::string refused = open_error(output_name(c.args)) + usage_bytes();
#ifdef _WIN32
        // There a file cannot be opened at the moment it is replaced.
        const std::string unopened = data_error("MENU.DAT");
#else
        const std::string unopened = refused;
#endif
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        int runs = 0;
        int wrong = 0;
        RunResult first_wrong;
        int left = 0;
        while (std::chrono::steady_clock::now() < deadline && runs < 20000) {
            const RunResult r = run_kestro(c.args, options);
            ++runs;
            for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
                if (e.path().filename().string().rfind(".kestro-", 0) == 0) {
                    ++left;
                    std::filesystem::remove(e.path());
                }
            }
            const bool told = c.output_is_data_path ? r.err == refused || r.err == unopened
                                                    : other_name_told(c.program, r);
            if (((c.output_is_data_path && r.status != 1) || !told || !r.out.empty()) &&
                wrong++ == 0) {
                first_wrong = r;
            }
        }
        stop = true;
        changer.join();
        EXPECT_EQ(wrong, 0) << c.what << ": of " << runs << " runs; the first ended with status "
                            << first_wrong.status << " and " << first_wrong.err;
        EXPECT_EQ(left, 0) << c.what << ": new files left by " << runs << " runs";
        EXPECT_GT(changes, 0) << c.what;
        if (!c.output_is_data_path) {
            continue;
        }
        if (wrong > 0) {
            EXPECT_BYTES(refused, first_wrong.err);
        }
        EXPECT_EQ(harmed, 0) << c.what << ": of " << changes << " changes";
        const std::string now = read_file(path);
        EXPECT_TRUE(now == data || (c.change == Change::kExchange && now == other_data))
            << c.what;
    }
}

}  // namespace
}  // namespace kestro::test
