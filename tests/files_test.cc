// Whole files: the bounded read, and the write that replaces its target only
// once complete and never the file it guards.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/output_guard.h"
#ifdef _WIN32
#include "platform/files_win32.h"
#include "platform/unicode.h"
#endif
#include "tests/support/test_support.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    // The names in the directory, so that a temporary file left behind shows.
    std::string names() const {
        std::string out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_.path())) {
            out += e.path().filename().string() + " ";
        }
        return out;
    }

    test::TempDir dir_;
};

TEST_F(Files, ReadTakesUpToTheLimitAndRefusesMore) {
    test::write_file(path("f"), std::string(1000, 'x'));
    fs::create_directory(path("d"));
    const struct {
        std::string name;
        std::size_t limit;
        FileResult result;
        std::size_t size;
    } cases[] = {
        {"f", 1000, FileResult::kOk, 1000},
        {"f", 999, FileResult::kTooLarge, 0},
        {"f", 0, FileResult::kTooLarge, 0},
        {"d", 1000, FileResult::kIsDirectory, 0},
        {"missing", 1000, FileResult::kNotFound, 0},
        {"missing/f", 1000, FileResult::kNotFound, 0},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        FileIdentity identity;
        EXPECT_EQ(read_whole_file(path(c.name).c_str(), c.limit, bytes, identity), c.result)
            << c.name << " " << c.limit;
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        EXPECT_EQ(identity.known, c.result == FileResult::kOk) << c.name;
    }
}

TEST_F(Files, WriteReplacesWholeAndLeavesNothingElse) {
    const OutputGuard none;
    ASSERT_EQ(write_whole_file(path("new").c_str(), "first", none), FileResult::kOk);
    EXPECT_EQ(test::read_file(path("new")), "first");
    ASSERT_EQ(write_whole_file(path("new").c_str(), "", none), FileResult::kOk);
    EXPECT_EQ(test::read_file(path("new")), "");
    test::write_file(path("old"), std::string(5000, 'o'));
    ASSERT_EQ(write_whole_file(path("old").c_str(), "second", none), FileResult::kOk);
    EXPECT_EQ(test::read_file(path("old")), "second");
    EXPECT_EQ(names().size(), std::string("new old ").size()) << names();
}

TEST_F(Files, WriteRefusesWhatItCannotReplace) {
    fs::create_directory(path("d"));
    const OutputGuard none;
    EXPECT_EQ(write_whole_file(path("d").c_str(), "x", none), FileResult::kIsDirectory);
    EXPECT_EQ(write_whole_file(path("missing/f").c_str(), "x", none), FileResult::kNotFound);
    EXPECT_EQ(names(), "d ");
}

TEST_F(Files, WriteRefusesTheGuardedFileByAnyName) {
    test::write_file(path("in"), "input");
    std::string bytes;
    FileIdentity input;
    ASSERT_EQ(read_whole_file(path("in").c_str(), 100, bytes, input), FileResult::kOk);
    fs::create_directory(path("d"));
    fs::create_hard_link(path("in"), path("hard"));
    std::vector<std::string> names_of_input = {path("in"), path("d/../in"), path("hard")};
    std::error_code no_symlinks;
    fs::create_symlink("in", path("soft"), no_symlinks);
    if (!no_symlinks) {
        names_of_input.push_back(path("soft"));
    }
    for (const std::string& name : names_of_input) {
        EXPECT_TRUE(same_file(identity_of_path(name.c_str()), input)) << name;
        EXPECT_EQ(write_whole_file(name.c_str(), "output", OutputGuard(input)), FileResult::kIsGuarded) << name;
        EXPECT_EQ(test::read_file(path("in")), "input");
    }
    EXPECT_FALSE(same_file(identity_of_path(path("missing").c_str()), input));
    EXPECT_FALSE(same_file(identity_of_path(path("in").c_str()), FileIdentity{}));
}

#ifndef _WIN32

// The user and group that root's tests run as, so that permissions apply.
constexpr uid_t kNobody = 65534;

// Runs `write` in a child process, as nobody when the test runs as root
// (whom permissions do not bind), and gives its result and `about`.
std::pair<FileResult, std::string> as_another_user(
    const std::function<FileResult(std::string& about)>& write) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {FileResult::kOk, ""};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        (void)close(channel[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(126);
        }
        std::string about;
        const std::string result = std::to_string(static_cast<int>(write(about))) + " " + about;
        (void)!::write(channel[1], result.data(), result.size());
        _exit(0);
    }
    (void)close(channel[1]);
    std::string got;
    char chunk[256];
    ssize_t n = 0;
    while ((n = read(channel[0], chunk, sizeof chunk)) > 0) {
        got.append(chunk, static_cast<std::size_t>(n));
    }
    (void)close(channel[0]);
    int status = 0;
    (void)waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
    const std::size_t space = got.find(' ');
    if (space == std::string::npos) {
        return {FileResult::kOk, ""};
    }
    return {static_cast<FileResult>(std::stoi(got.substr(0, space))), got.substr(space + 1)};
}

#endif

TEST_F(Files, AFileOfMoreNamesIsCutOnlyWhereTheNameStillStandsForIt) {
#ifndef _WIN32
    GTEST_SKIP() << "the Windows write in place on its own; on POSIX systems the same "
                    "write is tried through write_whole_file";
#else
    // The output has a second name, so it is written in place. Between the
    // check of the name and its write, the name may come to stand for the
    // guarded data file (the two exchanged by another program): the write
    // asks the file it opened, and the data file is left whole.
    const struct {
        bool exchanged;
        FileResult result;
        const char* data_after;
        const char* other_name_after;
    } cases[] = {
        {false, FileResult::kOk, "data", "output"},
        {true, FileResult::kIsGuarded, "data", "old"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"MENU.DAT", "o.txt", "o2.txt", "x"}) {
            std::error_code gone;
            fs::remove(path(name), gone);
        }
        test::write_file(path("MENU.DAT"), "data");
        test::write_file(path("o.txt"), "old");
        fs::create_hard_link(path("o.txt"), path("o2.txt"));
        std::string bytes;
        FileIdentity input;
        ASSERT_EQ(read_whole_file(path("MENU.DAT").c_str(), 100, bytes, input), FileResult::kOk);
        const OutputGuard guard(input);
        // What the name is checked as: not the data file.
        ASSERT_FALSE(guard.refuses(identity_of_name(path("o.txt").c_str())));
        if (c.exchanged) {
            fs::rename(path("o.txt"), path("x"));
            fs::rename(path("MENU.DAT"), path("o.txt"));
            fs::rename(path("x"), path("MENU.DAT"));
        }
        const std::string data = c.exchanged ? path("o.txt") : path("MENU.DAT");
        EXPECT_EQ(write_in_place(wide_name(path("o.txt").c_str()), "output", guard, true),
                  c.result)
            << c.exchanged;
        EXPECT_EQ(test::read_file(data), c.data_after) << c.exchanged;
        EXPECT_EQ(test::read_file(path("o2.txt")), c.other_name_after) << c.exchanged;
    }
#endif
}

TEST_F(Files, ReplacedFileKeepsItsPermissionsAndLinksStay) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no POSIX permissions, and symbolic links only for "
                    "administrators; AReplacedFileKeepsWhatItHad is its form there";
#else
    test::write_file(path("real"), "old");
    ASSERT_EQ(chmod(path("real").c_str(), 0640), 0);
    fs::create_symlink("real", path("link"));
    ASSERT_EQ(write_whole_file(path("link").c_str(), "new", OutputGuard()), FileResult::kOk);
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(test::read_file(path("real")), "new");
    struct stat st {};
    ASSERT_EQ(stat(path("real").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

TEST_F(Files, DevicesAreWrittenInPlace) {
#ifdef _WIN32
    // Windows has no device that is always full, as /dev/full is.
    EXPECT_EQ(write_whole_file("NUL", "x", OutputGuard()), FileResult::kOk);
#else
    EXPECT_EQ(write_whole_file("/dev/null", "x", OutputGuard()), FileResult::kOk);
    EXPECT_EQ(write_whole_file("/dev/full", "x", OutputGuard()), FileResult::kNoSpace);
#endif
}

TEST_F(Files, AWriteProtectedFileIsRefusedWhoeverRuns) {
    // Root's access() would let it be replaced; what the mode says holds
    // for every user. (On Windows the read-only attribute.)
#ifdef _WIN32
    const struct {
        DWORD attributes;
        FileResult result;
    } cases[] = {
        {FILE_ATTRIBUTE_READONLY, FileResult::kDenied},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, FileResult::kDenied},
        {FILE_ATTRIBUTE_NORMAL, FileResult::kOk},
    };
#else
    const struct {
        mode_t attributes;
        FileResult result;
    } cases[] = {
        {0444, FileResult::kDenied},
        {0400, FileResult::kDenied},
        {0555, FileResult::kDenied},
        {0000, FileResult::kDenied},
        {0644, FileResult::kOk},
        {0200, FileResult::kOk},  // its owner may write it
    };
#endif
    for (const auto& c : cases) {
        test::write_file(path("f"), "old");
#ifdef _WIN32
        ASSERT_TRUE(SetFileAttributesA(path("f").c_str(), c.attributes));
#else
        ASSERT_EQ(chmod(path("f").c_str(), c.attributes), 0);
#endif
        EXPECT_EQ(write_whole_file(path("f").c_str(), "new", OutputGuard()), c.result)
            << c.attributes;
        EXPECT_EQ(names(), "f ");
#ifdef _WIN32
        (void)SetFileAttributesA(path("f").c_str(), FILE_ATTRIBUTE_NORMAL);
#else
        ASSERT_EQ(chmod(path("f").c_str(), 0644), 0);
#endif
        EXPECT_EQ(test::read_file(path("f")), c.result == FileResult::kOk ? "new" : "old")
            << c.attributes;
    }
}

TEST_F(Files, AReplacedFileKeepsWhatItHad) {
#ifdef _WIN32
    // The attributes; the access list, which ReplaceFileW keeps, Wine
    // does not have.
    for (const DWORD attributes :
         {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
          DWORD{FILE_ATTRIBUTE_ARCHIVE}}) {
        test::write_file(path("f"), "old");
        ASSERT_TRUE(SetFileAttributesA(path("f").c_str(), attributes));
        ASSERT_EQ(write_whole_file(path("f").c_str(), "new", OutputGuard()), FileResult::kOk);
        EXPECT_EQ(test::read_file(path("f")), "new");
        EXPECT_EQ(GetFileAttributesA(path("f").c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
                  attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE});
        (void)SetFileAttributesA(path("f").c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(names(), "f ");
    }
#else
    // The owner and group where the process may give them: all of them as
    // root (as for a host's files, owned by the user that runs it), the
    // group among the user's own groups otherwise.
    uid_t owner = geteuid();
    gid_t group = getegid();
    if (geteuid() == 0) {
        owner = kNobody;
        group = kNobody;
    } else {
        gid_t groups[64];
        const int count = getgroups(64, groups);
        for (int k = 0; k < count; ++k) {
            if (groups[k] != getegid()) {
                group = groups[k];
            }
        }
        if (group == getegid()) {
            GTEST_SKIP() << "the user has one group only and no other owner to give; as root "
                            "(as in CI) the owner and group are both given";
        }
    }
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        test::write_file(path("f"), "old");
        ASSERT_EQ(chown(path("f").c_str(), owner, group), 0);
        ASSERT_EQ(chmod(path("f").c_str(), mode), 0);
        ASSERT_EQ(write_whole_file(path("f").c_str(), "new", OutputGuard()), FileResult::kOk);
        struct stat st {};
        ASSERT_EQ(stat(path("f").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(test::read_file(path("f")), "new");
    }
    EXPECT_EQ(names(), "f ");
#endif
}

TEST_F(Files, NamesThatAreTooLongAreSaidToBe) {
    const std::string long_name(300, 'n');
    std::string bytes;
    FileIdentity identity;
    EXPECT_EQ(read_whole_file(path(long_name).c_str(), 100, bytes, identity),
              FileResult::kPathTooLong);
    EXPECT_EQ(write_whole_file(path(long_name).c_str(), "x", OutputGuard()),
              FileResult::kPathTooLong);
    EXPECT_EQ(write_whole_file(path(long_name + "/f").c_str(), "x", OutputGuard()),
              FileResult::kPathTooLong);
    EXPECT_EQ(names(), "");
}

TEST_F(Files, AnyUnicodeNameIsWrittenAndRead) {
    // Names outside every ANSI code page: the wide functions on Windows.
    for (const std::string name : {"한국.DAT", "ﾃｱ.txt", "Ω 神.txt"}) {
        const std::string full = path(name);
        ASSERT_EQ(write_whole_file(full.c_str(), "bytes of " + name, OutputGuard()),
                  FileResult::kOk)
            << name;
        EXPECT_EQ(test::read_file_at(test::utf8_path(full)), "bytes of " + name);
        std::string bytes;
        FileIdentity identity;
        ASSERT_EQ(read_whole_file(full.c_str(), 100, bytes, identity), FileResult::kOk) << name;
        EXPECT_EQ(bytes, "bytes of " + name);
        EXPECT_TRUE(OutputGuard(identity).refuses(identity_of_name(full.c_str())));
        EXPECT_EQ(write_whole_file(full.c_str(), "again", OutputGuard(identity)), FileResult::kIsGuarded);
        ASSERT_EQ(write_whole_file(full.c_str(), "again", OutputGuard()), FileResult::kOk);
        EXPECT_EQ(test::read_file_at(test::utf8_path(full)), "again");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);
}

// Read as a regular file only (a name that a walk found or a list gave):
// a pipe without a writer, or a device, is refused at once, never waited
// for or read; a regular file and a directory are as they would be.
TEST_F(Files, ARegularFileOnlyReadNeverWaitsForAPipe) {
    test::write_file(path("f"), "data");
    fs::create_directory(path("d"));
    std::vector<std::pair<std::string, FileResult>> cases = {
        {path("f"), FileResult::kOk},
        {path("d"), FileResult::kIsDirectory},
        {path("missing"), FileResult::kNotFound},
#ifdef _WIN32
        {"NUL", FileResult::kNotRegular},
#else
        {"/dev/null", FileResult::kNotRegular},
        {path("fifo"), FileResult::kNotRegular},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
#endif
    for (const auto& [name, result] : cases) {
        std::string bytes = "old";
        FileIdentity identity;
        EXPECT_EQ(read_file_start(name.c_str(), 64, bytes, identity, nullptr,
                                  Reading::kRegularOnly),
                  result)
            << name;
        EXPECT_EQ(bytes, result == FileResult::kOk ? "data" : "") << name;
        EXPECT_EQ(read_whole_file(name.c_str(), 64, bytes, identity, Reading::kRegularOnly),
                  result)
            << name;
        EXPECT_EQ(bytes, result == FileResult::kOk ? "data" : "") << name;
    }
}

TEST_F(Files, ANulByteIsFoundWhereverItIs) {
    test::write_file(path("empty"), "");
    test::write_file(path("text"), std::string(200000, 't'));
    test::write_file(path("late"), std::string(200000, 't') + '\0');
    test::write_file(path("early"), std::string("\0", 1) + "text");
    fs::create_directory(path("d"));
    const struct {
        std::string name;
        bool holds;
    } cases[] = {
        {path("empty"), false}, {path("text"), false}, {path("late"), true},
        {path("early"), true},  {path("d"), false},    {path("missing"), false},
#ifdef _WIN32
        {"NUL", false},
#else
        // Devices are not read: /dev/zero would never end.
        {"/dev/zero", false},   {"/dev/null", false},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_holds_nul(c.name.c_str()), c.holds) << c.name;
    }
#ifndef _WIN32
    // Nor is a pipe: opening it would let its writer on.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(file_holds_nul(path("fifo").c_str()));
#endif
}

TEST_F(Files, ALinkLoopAndAFileHeldOpenAreSaidToBe) {
    std::string bytes;
    FileIdentity identity;
#ifdef _WIN32
    // Another program has the file open: sharing no deletion, it keeps the
    // file from being replaced; sharing no reading, from being read.
    test::write_file(path("held.dat"), "old");
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, DWORD{0}}) {
        HANDLE held = CreateFileA(path("held.dat").c_str(), GENERIC_READ, sharing, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(write_whole_file(path("held.dat").c_str(), "new", OutputGuard()),
                  FileResult::kInUse)
            << sharing;
        if (sharing == 0) {
            EXPECT_EQ(read_whole_file(path("held.dat").c_str(), 100, bytes, identity),
                      FileResult::kInUse);
        }
        (void)CloseHandle(held);
        EXPECT_EQ(names(), "held.dat ");
    }
    EXPECT_EQ(test::read_file(path("held.dat")), "old");
    // A loop of symbolic links needs a link, which Windows lets only
    // administrators and developer mode make, and Wine 8 none (its
    // CreateSymbolicLinkW says it made one and makes nothing): the system's
    // ERROR_CANT_RESOLVE_FILENAME is mapped as POSIX's ELOOP is.
#else
    // A link that names itself, as the file and on the way to one.
    fs::create_symlink("loop", path("loop"));
    EXPECT_EQ(write_whole_file(path("loop").c_str(), "x", OutputGuard()), FileResult::kLinkLoop);
    EXPECT_EQ(write_whole_file(path("loop/f").c_str(), "x", OutputGuard()),
              FileResult::kLinkLoop);
    EXPECT_EQ(read_whole_file(path("loop").c_str(), 100, bytes, identity), FileResult::kLinkLoop);
    EXPECT_EQ(names(), "loop ");
#endif
}

TEST_F(Files, WhatAFailedWriteIsAbout) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links are for administrators on Windows, and Wine keeps no "
                    "access list that could keep a directory from taking a new file";
#else
    // A link to nothing: the name the link holds.
    fs::create_symlink("nowhere/f.txt", path("dangling"));
    std::string about;
    EXPECT_EQ(write_whole_file(path("dangling").c_str(), "x", OutputGuard(), &about),
              FileResult::kLinkTargetMissing);
    EXPECT_EQ(about, "nowhere/f.txt");

    // A directory that takes no new file, for a new file; a file there that
    // may be written is written in place. Run as another user where the
    // test runs as root.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    if (const std::string reason = test::closed_to_nobody(dir_.path()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    fs::create_directory(path("ro"));
    test::write_file(path("ro/old"), "old");
    ASSERT_EQ(chmod(path("ro/old").c_str(), 0666), 0);
    ASSERT_EQ(chmod(path("ro").c_str(), 0555), 0);
    const auto [result, what] = as_another_user([&](std::string& about_it) {
        return write_whole_file(path("ro/new").c_str(), "new", OutputGuard(), &about_it);
    });
    EXPECT_EQ(result, FileResult::kDirectoryDenied);
    EXPECT_EQ(what, path("ro"));
    const auto [in_place, none] = as_another_user([&](std::string& about_it) {
        return write_whole_file(path("ro/old").c_str(), "n", OutputGuard(), &about_it);
    });
    EXPECT_EQ(in_place, FileResult::kOk);
    EXPECT_EQ(none, "");
    EXPECT_EQ(test::read_file(path("ro/old")), "n");
    EXPECT_FALSE(fs::exists(path("ro/new")));
    ASSERT_EQ(chmod(path("ro").c_str(), 0755), 0);
#endif
}

#ifndef _WIN32

// How a child that writes a large file ended when a signal came as soon as
// its temporary file appeared.
struct SignalledWrite {
    bool saw_temp = false;
    mode_t temp_mode = 0;  // the temporary file's mode when it appeared
    bool signalled = false;
    int exit_status = -1;
};

SignalledWrite write_and_signal(const std::string& dir, const std::string& target,
                                std::size_t size, int signal_number, bool ignored) {
    SignalledWrite run;
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CREATE) < 0) {
        ADD_FAILURE() << "no inotify";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        test::dump_no_core();
        // Its default action, or ignored, whatever the test was started
        // with (a background job of a shell ignores SIGINT and SIGQUIT).
        (void)signal(signal_number, ignored ? SIG_IGN : SIG_DFL);
        const std::string bytes(size, 'n');
        _exit(write_whole_file(target.c_str(), bytes, OutputGuard()) == FileResult::kOk ? 0 : 1);
    }
    alignas(inotify_event) char events[4096];
    pollfd wait_for{watch, POLLIN, 0};
    while (!run.saw_temp && poll(&wait_for, 1, 20000) == 1) {
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; n > 0 && at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0 && std::strncmp(e->name, ".kestro-menu-", 13) == 0 && !run.saw_temp) {
                // Looked at before the signal, which removes it.
                struct stat st {};
                if (stat((dir + "/" + e->name).c_str(), &st) == 0) {
                    run.temp_mode = st.st_mode & 07777;
                }
                (void)kill(pid, signal_number);
                run.saw_temp = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    (void)close(watch);
    int status = 0;
    (void)waitpid(pid, &status, 0);
    run.signalled = WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#else

// How a child that writes a large file ended when a console control event
// came as soon as its temporary file appeared.
struct SignalledWrite {
    bool saw_temp = false;
    bool signalled = false;  // ended as Ctrl-C ends a process
    DWORD exit_status = 0;
};

// A console delivers a control event by starting a thread at CtrlRoutine
// in each process it reaches, with the event as its argument; the test does
// the same. (GenerateConsoleCtrlEvent needs a console, which Wine gives a
// process only where there is a terminal or a window to show it.)
SignalledWrite write_and_signal(const std::string& dir, const std::string& target,
                                std::size_t mebibytes, DWORD event, bool ignored,
                                bool listing = false) {
    SignalledWrite run;
    HMODULE base = GetModuleHandleA("kernelbase.dll");
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
        GetProcAddress(base != nullptr ? base : GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
    if (routine == nullptr) {
        ADD_FAILURE() << "no CtrlRoutine";
        return run;
    }
    std::string line = std::string("\"") + KESTRO_WRITE_CHILD + "\" \"" + target + "\" " +
                       std::to_string(mebibytes) + (ignored ? " ignore-ctrl-c" : "") +
                       (listing ? " listing" : "");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child)) {
        ADD_FAILURE() << "cannot start " << line;
        return run;
    }
    // kestro-menu's temporary file, or kestro's.
    const std::string pattern = dir + "\\.kestro-*";
    const ULONGLONG give_up = GetTickCount64() + 20000;
    while (!run.saw_temp && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT &&
           GetTickCount64() < give_up) {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        (void)FindClose(search);
        HANDLE thread = CreateRemoteThread(child.hProcess, nullptr, 0, routine,
                                           reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)),
                                           0, nullptr);
        EXPECT_NE(thread, nullptr) << "no thread in the child: " << GetLastError();
        if (thread != nullptr) {
            (void)CloseHandle(thread);
        }
        run.saw_temp = true;
    }
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 20000), WAIT_OBJECT_0);
    (void)GetExitCodeProcess(child.hProcess, &run.exit_status);
    run.signalled = run.exit_status == STATUS_CONTROL_C_EXIT;
    (void)CloseHandle(child.hThread);
    (void)CloseHandle(child.hProcess);
    return run;
}

#endif

TEST_F(Files, ASignalDuringTheWriteLeavesNoTemporaryFile) {
#ifdef _WIN32
    // Ctrl-C, Ctrl-Break and the closing of the console, each sent the moment
    // the temporary file appears, end the process as Ctrl-C does and leave
    // the target as it was: a whole file's write, and kestro's listing,
    // which one guard serves.
    for (const bool listing : {false, true}) {
        for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT},
                                  DWORD{CTRL_CLOSE_EVENT}}) {
            bool judged = false;
            for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
                test::write_file(path("MENU.DAT"), "old");
                const SignalledWrite run = write_and_signal(
                    dir_.path().string(), path("MENU.DAT"), 64, event, false, listing);
                ASSERT_TRUE(run.saw_temp) << listing;
                EXPECT_EQ(names(), "MENU.DAT ") << "event " << event << ", " << listing;
                judged = run.signalled && test::read_file(path("MENU.DAT")) == "old";
            }
            EXPECT_TRUE(judged) << "event " << event << " never came during the write, "
                                << listing;
        }
    }

    // A Ctrl-C that the process ignores stays ignored.
    test::write_file(path("MENU.DAT"), "old");
    const SignalledWrite ignored =
        write_and_signal(dir_.path().string(), path("MENU.DAT"), 64, CTRL_C_EVENT, true);
    EXPECT_TRUE(ignored.saw_temp);
    EXPECT_FALSE(ignored.signalled);
    EXPECT_EQ(ignored.exit_status, 0u);
    EXPECT_EQ(test::read_file(path("MENU.DAT")).size(), std::size_t{64} << 20);
    EXPECT_EQ(names(), "MENU.DAT ");
#else
    // Each signal that ends a process is sent the moment the temporary file
    // appears; 64 MiB take long enough to write that it comes before the
    // rename. Should the machine be so slow that it comes after, the run
    // shows nothing and is made again.
    for (const int signal_number : test::ending_signals()) {
        bool judged = false;
        for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
            test::write_file(path("MENU.DAT"), "old");
            ASSERT_EQ(chmod(path("MENU.DAT").c_str(), 0644), 0);
            const SignalledWrite run = write_and_signal(dir_.path().string(), path("MENU.DAT"),
                                                        std::size_t{64} << 20, signal_number,
                                                        false);
            ASSERT_TRUE(run.saw_temp);
            // Private until the end, whatever the umask lets others see.
            EXPECT_EQ(run.temp_mode, 0600u);
            EXPECT_EQ(names(), "MENU.DAT ") << "signal " << signal_number;
            judged = run.signalled && test::read_file(path("MENU.DAT")) == "old";
        }
        EXPECT_TRUE(judged) << "signal " << signal_number << " never came during the write";
    }

    // A signal that was ignored stays ignored, as under nohup.
    test::write_file(path("MENU.DAT"), "old");
    const SignalledWrite ignored = write_and_signal(dir_.path().string(), path("MENU.DAT"),
                                                    std::size_t{1} << 20, SIGHUP, true);
    EXPECT_TRUE(ignored.saw_temp);
    EXPECT_FALSE(ignored.signalled);
    EXPECT_EQ(ignored.exit_status, 0);
    EXPECT_EQ(test::read_file(path("MENU.DAT")).size(), std::size_t{1} << 20);
    EXPECT_EQ(names(), "MENU.DAT ");
#endif
}

}  // namespace
}  // namespace kestro
