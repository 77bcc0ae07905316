// The new file beside a replaced output on POSIX systems: it takes the
// output's place only where the output is still the file that was checked,
// and a file that a new one cannot stand for is written in place instead.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/temp_file_posix.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

class TempFileReplace : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    // Makes the new file beside the target, holding `bytes`.
    void make_new_file(TempFileGuard& guard, const std::string& bytes) {
        const int fd = guard.create(path(".kestro-test.tmp").c_str(), 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(close(fd), 0);
    }

    // The names in the directory that the new file leaves, if it is left.
    std::string left() const {
        std::string names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_.path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".kestro-", 0) == 0) {
                names += name + " ";
            }
        }
        return names;
    }

    // Why the directory's file system cannot exchange two names, or empty
    // where it can: there a plain rename is all there is.
    std::string no_exchange() const {
#ifdef RENAME_EXCHANGE
        test::write_file(path("a.probe"), "a");
        test::write_file(path("b.probe"), "b");
        const bool exchanged = renameat2(AT_FDCWD, path("a.probe").c_str(), AT_FDCWD,
                                         path("b.probe").c_str(), RENAME_EXCHANGE) == 0;
        const int error = errno;
        fs::remove(path("a.probe"));
        fs::remove(path("b.probe"));
        return exchanged ? "" : std::string("the file system exchanges no names: ") +
                                    std::strerror(error);
#else
        return "the system exchanges no names";
#endif
    }

    // Shuts the directory to any change of its names, or opens it again:
    // its write permission for a user, its immutable flag for root, whom no
    // permission stops.
    bool shut(bool to_changes) const {
        if (geteuid() != 0) {
            return chmod(dir_.path().c_str(), to_changes ? 0555 : 0755) == 0;
        }
        const int fd = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = to_changes ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        const int error = errno;
        if (fd >= 0) {
            (void)close(fd);
        }
        errno = error;
        return done;
    }

    static struct stat stat_of(const std::string& name) {
        struct stat st {};
        EXPECT_EQ(lstat(name.c_str(), &st), 0) << name;
        return st;
    }

    test::TempDir dir_;
};

TEST_F(TempFileReplace, TheCheckedOutputIsReplaced) {
    test::write_file(path("out.txt"), "old");
    const struct stat checked = stat_of(path("out.txt"));
    TempFileGuard guard;
    make_new_file(guard, "new");
    ASSERT_EQ(guard.replace(path("out.txt").c_str(), &checked), 0);
    EXPECT_EQ(test::read_file(path("out.txt")), "new");
    EXPECT_EQ(left(), "");
}

TEST_F(TempFileReplace, AFilePutUnderTheNameAfterTheCheckIsGivenBack) {
    // Between the check of out.txt and its replacement, a program exchanges
    // it with MENU.DAT (or renames MENU.DAT over it): MENU.DAT's file comes
    // out from under the name, is put back, and the new file goes.
    if (const std::string reason = no_exchange(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
#ifdef RENAME_EXCHANGE
    const struct {
        const char* what;
        bool exchange;  // else a rename over the checked name
    } cases[] = {
        {"an exchange", true},
        {"a rename", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(path("out.txt"), "old");
        test::write_file(path("MENU.DAT"), "data");
        const struct stat checked = stat_of(path("out.txt"));
        const struct stat data = stat_of(path("MENU.DAT"));
        TempFileGuard guard;
        make_new_file(guard, "new");
        if (c.exchange) {
            ASSERT_EQ(renameat2(AT_FDCWD, path("out.txt").c_str(), AT_FDCWD,
                                path("MENU.DAT").c_str(), RENAME_EXCHANGE),
                      0);
        } else {
            ASSERT_EQ(rename(path("MENU.DAT").c_str(), path("out.txt").c_str()), 0);
        }
        errno = 0;
        EXPECT_EQ(guard.replace(path("out.txt").c_str(), &checked), -1);
        EXPECT_EQ(errno, EBUSY);
        guard.remove();  // as the callers do after a failure: nothing left to remove
        EXPECT_EQ(test::read_file(path("out.txt")), "data");
        const struct stat now = stat_of(path("out.txt"));
        EXPECT_EQ(now.st_ino, data.st_ino);
        EXPECT_EQ(left(), "");
        if (c.exchange) {
            EXPECT_EQ(test::read_file(path("MENU.DAT")), "old");
        }
        fs::remove(path("MENU.DAT"));
    }
#endif
}

TEST_F(TempFileReplace, ANewFileTakesNoNameThatCameToBeMeanwhile) {
    // No file was there at the check; one is there now: it stays.
    if (const std::string reason = no_exchange(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    TempFileGuard guard;
    make_new_file(guard, "new");
    test::write_file(path("out.txt"), "data");
    errno = 0;
    EXPECT_EQ(guard.replace(path("out.txt").c_str(), nullptr), -1);
    EXPECT_EQ(errno, EBUSY);
    guard.remove();
    EXPECT_EQ(test::read_file(path("out.txt")), "data");
    EXPECT_EQ(left(), "");

    TempFileGuard again;
    make_new_file(again, "new");
    fs::remove(path("out.txt"));
    ASSERT_EQ(again.replace(path("out.txt").c_str(), nullptr), 0);
    EXPECT_EQ(test::read_file(path("out.txt")), "new");
    EXPECT_EQ(left(), "");
}

TEST_F(TempFileReplace, WhatANewFileCannotStandForIsWrittenInPlace) {
    // Judged for the process that runs the test: the owner and group of a
    // file it makes are its own.
    const struct {
        const char* what;
        mode_t mode;
        bool second_link;
        bool beside;
    } cases[] = {
        {"a plain file", 0644, false, true},
        {"a file of two names", 0644, true, false},
        {"a set-user-ID file", 04755, false, true},
        {"a set-group-ID file", 02755, false, true},
        {"a sticky file", 01644, false, true},
    };
    for (const auto& c : cases) {
        test::write_file(path("out.txt"), "old");
        ASSERT_EQ(chmod(path("out.txt").c_str(), c.mode), 0);
        if (c.second_link) {
            test::make_hard_link(path("out.txt"), path("other.txt"));
        }
        const struct stat st = stat_of(path("out.txt"));
        EXPECT_EQ(replaces_beside(path("out.txt").c_str(), st), c.beside) << c.what;
        fs::remove(path("out.txt"));
        fs::remove(path("other.txt"));
    }
}

TEST_F(TempFileReplace, ANewFileThatCannotHaveTheOwnerIsGivenUp) {
    // The owner and group are given to the new file to learn whether they
    // take. They do for the process's own file; in a user namespace that
    // maps no one (root's there is not root), the file's owner is one the
    // process cannot give, whoever runs the test.
    test::write_file(path("out.txt"), "old");
    TempFileGuard guard;
    const int fd = guard.create(path(".kestro-test.tmp").c_str(), 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(give_what_it_had(fd, stat_of(path("out.txt")), -1, path("out.txt").c_str()));
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        char said = 's';
        if (unshare(CLONE_NEWUSER) == 0) {
            struct stat old {};
            said = lstat(path("out.txt").c_str(), &old) != 0                          ? 'e'
                   : give_what_it_had(fd, old, -1, path("out.txt").c_str()) ? 'y'
                                                                                       : 'n';
        }
        (void)!write(pipe_fds[1], &said, 1);
        _exit(0);
    }
    (void)close(pipe_fds[1]);
    char said = 0;
    EXPECT_EQ(read(pipe_fds[0], &said, 1), 1);
    (void)close(pipe_fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(close(fd), 0);
    guard.remove();
    EXPECT_EQ(left(), "");
    if (said == 's') {
        GTEST_SKIP() << "the system makes no user namespace for this process";
    }
    EXPECT_EQ(said, 'n');
}

TEST_F(TempFileReplace, AFileThatCannotBePutBackKeepsTheNameItCameTo) {
    // After an exchange, the file that came out from under the target goes
    // back under its name, or under the name alone where the target's name
    // went meanwhile; where neither can be done it is never removed.
#ifdef RENAME_EXCHANGE
    if (const std::string reason = no_exchange(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const struct {
        const char* what;
        bool target_stays;  // the new file still under the target's name
        bool in_place;      // the directory takes no new name
        bool given_back;
    } cases[] = {
        {"the target still there", true, false, true},
        {"the target's name gone", false, false, true},
        {"neither name to be changed", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(path(".kestro-test.tmp"), "data");
        if (c.target_stays) {
            test::write_file(path("out.txt"), "new");
        }
        if (c.in_place && !shut(true)) {
            fs::remove(path(".kestro-test.tmp"));
            fs::remove(path("out.txt"));
            GTEST_SKIP() << "the directory cannot be shut to root: " << std::strerror(errno);
        }
        const bool back = give_back(path(".kestro-test.tmp").c_str(), path("out.txt").c_str());
        ASSERT_TRUE(!c.in_place || shut(false));
        EXPECT_EQ(back, c.given_back);
        EXPECT_EQ(test::read_file(path(c.given_back ? "out.txt" : ".kestro-test.tmp")), "data");
        EXPECT_EQ(left(), c.given_back ? "" : ".kestro-test.tmp ");
        fs::remove_all(path("out.txt"));
        fs::remove(path(".kestro-test.tmp"));
    }
#endif
}

}  // namespace
}  // namespace kestro
#endif
