// An output that a new file beside it cannot stand for, written in place by
// both programs: a file of more than one name, in a directory that takes no
// new file, of an owner or group the run cannot give. Any other is
// replaced, keeping its owner, group, all its mode bits and its extended
// attributes; and no ending signal, sent at any moment, leaves the new
// file or harms another.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

namespace kestro::test {
namespace {

constexpr uid_t kNobody = 65534;

struct Program {
    const char* name;
    std::string binary;
    std::vector<std::string> args;  // -o w/out.txt
    std::vector<std::string> to_stdout;  // the same to standard output
    std::string size_limit_message;      // where the file size limit stops the write
};

TEST(InPlace, AnOutputThatANewFileCannotStandForIsWrittenInPlace) {
    const TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    if (const std::string reason = closed_to_nobody(dir.path()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const bool root = geteuid() == 0;
    write_file(dir.file("MENU.DAT"), build_menu_file({record("TOP")}));
    const std::string out = dir.file("w/out.txt");
    const std::string other = dir.file("w/other.txt");
    const Program programs[] = {
        {"kestro", kestro_binary(), {"-o", "w/out.txt"}, {"--"},
         sj("kestro: Error: ファイル w/out.txt に書き込めません\r\n")},
        {"kestro-menu", KESTRO_MENU_BINARY, {"dump", "-o", "w/out.txt", "MENU.DAT"},
         {"dump", "MENU.DAT"},
         "kestro-menu: w/out.txt: cannot write: the file size limit was reached\n"},
    };
    // The owner (-1: the test's own), mode and links of the output, and
    // the directory's mode; whether the run is nobody's and the file is
    // written in place.
    struct Case {
        const char* what;
        bool as_nobody;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        bool second_link;
        mode_t directory;
        bool in_place;
    };
    const uid_t me = geteuid();
    const gid_t my_group = getegid();
    std::vector<Case> cases = {
        {"a plain file", false, me, my_group, 0640, false, 0755, false},
        {"a file of two names", false, me, my_group, 0644, true, 0755, true},
        {"a set-user-ID file", false, me, my_group, 04755, false, 0755, false},
        {"a set-group-ID and sticky file", false, me, my_group, 03755, false, 0755, false},
    };
    if (root) {
        cases.push_back({"another user's file, by root", false, kNobody, kNobody, 0640, false,
                         0755, false});
        cases.push_back({"nobody's file, by nobody", true, kNobody, kNobody, 0640, false, 0777,
                         false});
        cases.push_back({"nobody's file of two names, by nobody", true, kNobody, kNobody, 0644,
                         true, 0777, true});
        cases.push_back({"nobody's file in root's directory, by nobody", true, kNobody, kNobody,
                         0644, false, 0755, true});
        cases.push_back({"root's file that nobody's group may write, by nobody", true, 0, kNobody,
                         0664, false, 0777, true});
        cases.push_back({"nobody's set-user-ID file, by nobody", true, kNobody, kNobody, 04755,
                         false, 0777, false});
    }
    for (const Program& program : programs) {
        // What the program writes to standard output is what the file holds.
        RunOptions to_stdout;
        to_stdout.cwd = dir.path().string();
        to_stdout.argv0 = program.name;
        to_stdout.binary = program.binary;
        to_stdout.utf8_arguments = program.args[0] == "dump";
        const std::string listing = run_kestro(program.to_stdout, to_stdout).out;
        ASSERT_FALSE(listing.empty()) << program.name;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + c.what);
            std::filesystem::create_directory(dir.file("w"));
            write_file(out, "earlier\n");
            ASSERT_EQ(chown(out.c_str(), c.uid, c.gid) == 0 || !root, true);
            ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
            if (c.second_link) {
                make_hard_link(out, other);
            }
            ASSERT_EQ(chmod(dir.file("w").c_str(), c.directory), 0);
            struct stat before {};
            ASSERT_EQ(stat(out.c_str(), &before), 0);
            RunOptions options = to_stdout;
            options.as_another_user = c.as_nobody;
            const RunResult r = run_kestro(program.args, options);
            EXPECT_EQ(r.status, 0);
            EXPECT_BYTES("", r.err);
            EXPECT_BYTES(listing, read_file(out));
            struct stat after {};
            ASSERT_EQ(stat(out.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino == before.st_ino, c.in_place);
            EXPECT_EQ(after.st_uid, c.uid);
            EXPECT_EQ(after.st_gid, c.gid);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
            if (c.second_link) {
                EXPECT_BYTES(listing, read_file(other));
            }
            ASSERT_EQ(chmod(dir.file("w").c_str(), 0755), 0);
            for (const auto& e : std::filesystem::directory_iterator(dir.file("w"))) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(name == "out.txt" || (c.second_link && name == "other.txt"))
                    << name << " left";
            }
            std::filesystem::remove_all(dir.file("w"));
        }

        // Written in place, a write that fails part way leaves the output
        // cut, with what came before the failure, and the run fails.
        SCOPED_TRACE(std::string(program.name) + ", a write that fails");
        std::filesystem::create_directory(dir.file("w"));
        write_file(out, "earlier\n");
        make_hard_link(out, other);
        RunOptions limited = to_stdout;
        limited.file_size_limit = 5;
        const RunResult r = run_with_error_on_pipe(program.args, limited, dir.file("err.fifo"));
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(program.size_limit_message, r.err);
        EXPECT_BYTES(listing.substr(0, 5), read_file(out));
        EXPECT_BYTES(listing.substr(0, 5), read_file(other));
        std::filesystem::remove_all(dir.file("w"));
    }
}


// The bytes of an access list as the system.posix_acl_access attribute
// holds it: its version, then a tag, permissions and id for each entry.
std::string access_list(const std::vector<std::vector<std::uint32_t>>& entries) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int k = 0; k < size; ++k) {
            bytes += static_cast<char>((value >> (8 * k)) & 0xff);
        }
    };
    put(2, 4);
    for (const std::vector<std::uint32_t>& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return bytes;
}

std::string attribute(const std::string& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return n < 0 ? "(none)" : value;
}

TEST(InPlace, AReplacedOutputKeepsItsAccessListAndAttributes) {
    const TempDir dir;
    write_file(dir.file("MENU.DAT"), build_menu_file({record("TOP")}));
    const std::string out = dir.file("out.txt");
    write_file(out, "earlier\n");
    // user::rw-, user:nobody:rw-, group::r--, mask::rw-, other::r--
    constexpr std::uint32_t kAny = 0xffffffff;
    const std::string acl =
        access_list({{1, 6, kAny}, {2, 6, kNobody}, {4, 4, kAny}, {0x10, 6, kAny}, {0x20, 4, kAny}});
    if (setxattr(out.c_str(), "user.kestro-test", "kept", 4, 0) != 0 ||
        setxattr(out.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "the file system takes no user attribute or access list: "
                     << std::strerror(errno);
    }
    struct stat before {};
    ASSERT_EQ(stat(out.c_str(), &before), 0);
    const std::string kept_acl = attribute(out, "system.posix_acl_access");
    const struct {
        const char* name;
        std::string binary;
        std::vector<std::string> args;
    } programs[] = {
        {"kestro", kestro_binary(), {"-o", "out.txt"}},
        {"kestro-menu", KESTRO_MENU_BINARY, {"dump", "-o", "out.txt", "MENU.DAT"}},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        RunOptions options;
        options.cwd = dir.path().string();
        options.argv0 = program.name;
        options.binary = program.binary;
        options.utf8_arguments = program.args[0] == "dump";
        const RunResult r = run_kestro(program.args, options);
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES("", r.err);
        EXPECT_NE(read_file(out), "earlier\n");
        struct stat after {};
        ASSERT_EQ(stat(out.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_BYTES(kept_acl, attribute(out, "system.posix_acl_access"));
        EXPECT_BYTES("kept", attribute(out, "user.kestro-test"));
        before = after;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_NE(e.path().filename().string().rfind(".kestro", 0), 0U) << e.path();
        }
    }
}

TEST(InPlace, AFaultSignalSentAtAnyMomentLeavesNoNewFile) {
    // Sent by kill, a fault signal is one like any other: whenever it comes
    // (here 0 to 1.5 ms into the run, over and over), the new file is gone
    // and the output holds either what it held or the whole listing.
    const TempDir dir;
    write_file(dir.file("MENU.DAT"), build_menu_file({record("TOP")}));
    const struct {
        const char* name;
        std::string binary;
        std::vector<std::string> args;       // argv, from its name
        std::vector<std::string> to_stdout;  // the same to standard output
    } programs[] = {
        {"kestro", kestro_binary(), {"kestro", "-o", "out.txt"}, {"--"}},
        {"kestro-menu", KESTRO_MENU_BINARY, {"kestro-menu", "dump", "-o", "out.txt", "MENU.DAT"},
         {"dump", "MENU.DAT"}},
    };
    const int signals[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
    std::srand(static_cast<unsigned>(getpid()));
    for (const auto& program : programs) {
        RunOptions options;
        options.cwd = dir.path().string();
        options.argv0 = program.name;
        options.binary = program.binary;
        options.utf8_arguments = program.to_stdout[0] == "dump";
        const std::string listing = run_kestro(program.to_stdout, options).out;
        ASSERT_FALSE(listing.empty()) << program.name;
        std::vector<char*> argv;
        for (const std::string& a : program.args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        for (const int signal_number : signals) {
            SCOPED_TRACE(std::string(program.name) + ", signal " + std::to_string(signal_number));
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            while (std::chrono::steady_clock::now() < end) {
                write_file(dir.file("out.txt"), "earlier\n");
                const pid_t pid = fork();
                if (pid == 0) {
                    dump_no_core();
                    (void)signal(signal_number, SIG_DFL);
                    // A sanitized build's own handlers would take the fault
                    // signals from the program.
                    (void)setenv("ASAN_OPTIONS",
                                 "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0",
                                 1);
                    if (chdir(dir.path().c_str()) == 0) {
                        execv(program.binary.c_str(), argv.data());
                    }
                    _exit(127);
                }
                ASSERT_GT(pid, 0);
                (void)usleep(static_cast<useconds_t>(std::rand() % 1500));
                (void)kill(pid, signal_number);
                int status = 0;
                ASSERT_EQ(waitpid(pid, &status, 0), pid);
                ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127);
                const std::string now = read_file(dir.file("out.txt"));
                ASSERT_TRUE(now == "earlier\n" || now == listing) << now;
                for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
                    const std::string name = e.path().filename().string();
                    ASSERT_TRUE(name == "MENU.DAT" || name == "out.txt") << name << " left";
                }
            }
        }
    }
}

// The program of that name that the search path finds; empty for none.
std::string program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, colon - at) + "/" + name;
        if (colon > at && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        at = colon + 1;
    }
    return "";
}

TEST(InPlace, AFileThatCannotBePutBackIsNamed) {
    // Between the check and the exchange (held there by strace), another
    // file is renamed over the output; it comes out from under the name,
    // and both ways of putting it back fail (made to by strace). It stays
    // under the new file's name, and the message says which.
    const TempDir dir;
    RunOptions probe;
    probe.cwd = dir.path().string();
    probe.binary = program_on_path("strace");
    probe.argv0 = "strace";
    // The leak check of a sanitized build cannot work in a traced process;
    // the other builds' runs show any leak.
    probe.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    if (probe.binary.empty() ||
        run_kestro({"-o", "/dev/null", "true"}, probe).status != 0) {
        GTEST_SKIP() << "no strace that can trace a process here";
    }
    write_file(dir.file("MENU.DAT"), build_menu_file({record("TOP")}));
    const struct {
        const char* name;
        std::string binary;
        std::vector<std::string> args;
        std::string before;  // the message up to the name that holds the other file
        std::string after;
    } programs[] = {
        {"kestro", kestro_binary(), {"-o", "out.txt"},
         sj("kestro: Error: ファイル out.txt に書き込めません。その名前にあったファイルは "),
         sj(" にあります\r\n")},
        {"kestro-menu", KESTRO_MENU_BINARY, {"dump", "-o", "out.txt", "MENU.DAT"},
         "kestro-menu: out.txt: cannot write: the file that was under this name could not be put "
         "back and is now ",
         "\n"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        // The third change of the signal mask is the block before the
        // exchange; the exchange is the first rename.
        std::vector<std::string> args = {"-o", "/dev/null",
                                         "-e", "trace=rt_sigprocmask,renameat2",
                                         "-e", "inject=rt_sigprocmask:delay_exit=1500000:when=3",
                                         "-e", "inject=renameat2:error=EPERM:when=2+",
                                         program.binary};
        args.insert(args.end(), program.args.begin(), program.args.end());
        bool judged = false;
        for (int attempt = 0; attempt < 3 && !judged; ++attempt) {
            write_file(dir.file("out.txt"), "earlier\n");
            write_file(dir.file("P"), "precious\n");
            std::thread renamer([&dir] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                std::filesystem::rename(dir.file("P"), dir.file("out.txt"));
            });
            const RunResult r = run_kestro(args, probe);
            renamer.join();
            std::string aside;
            for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
                const std::string name = e.path().filename().string();
                if (name.rfind(".kestro", 0) == 0) {
                    aside = name;
                }
            }
            // A machine so slow that the rename came after the run shows
            // nothing: the run is made again.
            judged = r.status != 0 || !aside.empty();
            if (!judged) {
                continue;
            }
            EXPECT_EQ(r.status, 1);
            EXPECT_BYTES(program.before + aside + program.after, r.err);
            EXPECT_BYTES("precious\n", read_file(dir.file(aside)));
            std::filesystem::remove(dir.file(aside));
        }
        EXPECT_TRUE(judged) << "the rename never came between the check and the exchange";
    }
}

}  // namespace
}  // namespace kestro::test
#endif
