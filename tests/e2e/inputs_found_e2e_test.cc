// The files that a walk finds and a list of names gives, end to end, where
// they meet the standard streams: a data file among them that is standard
// output is refused before anything is written, wherever it comes; standard
// error that is one of them gets no message; and what is no regular file
// there (a named pipe) is passed over, never waited for.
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

#ifndef _WIN32
std::string sha256_of(const std::string& bytes) {
    Sha256 sha;
    sha.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return sha.finish();
}
#endif

class FoundInputs : public MenuToolRun {
protected:
    // A host whose one record names it, so that each listing shows its file.
    void host(const std::string& name) {
        fs::create_directories(fs::path(file(name)).parent_path());
        put(name, build_menu_file({record(fs::path(name).parent_path().filename().string())}));
    }

    // Files that another user may append to, as the shell would open them
    // for it.
    void open_to_all(std::initializer_list<const char*> names) {
#ifndef _WIN32
        ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
        for (const char* name : names) {
            ASSERT_EQ(chmod(file(name).c_str(), 0666), 0);
        }
#else
        (void)names;
#endif
    }
};

// The empty data file last in the walk or the list: no NUL tells it, and
// its turn comes only after the others' output. Its name is what refuses
// the run, before a byte is written, for each user.
TEST_F(FoundInputs, AnOutputFoundLastIsRefusedBeforeAnythingIsWritten) {
    host("e/a/MENU.DAT");
    fs::create_directories(file("e/z"));
    put("e/z/MENU.DAT", "");
    put("e/z/notes.txt", "earlier\n");
    put("n", "e/a/MENU.DAT\ne/z/MENU.DAT\n");
    put("n0", std::string("e/a/MENU.DAT\0e/z/MENU.DAT\0", 26));
    open_to_all({"e/z/MENU.DAT", "e/z/notes.txt"});
    const auto named = [](const std::string& name) {
        return "kestro-menu: standard output: refused: it names the input file " + name + "\n";
    };
    const struct {
        std::vector<std::string> args;
        std::string stdout_file;
        int status;
        bool found;  // by the walk, which names it by the system's separators
    } cases[] = {
        {{"list", "-r", "e"}, "e/z/MENU.DAT", 1, true},
        {{"check", "-r", "e"}, "e/z/MENU.DAT", 2, true},
        {{"info", "-r", "e"}, "e/z/MENU.DAT", 1, true},
        {{"list", "--files-from=n"}, "e/z/MENU.DAT", 1, false},
        {{"check", "--files-from", "n"}, "e/z/MENU.DAT", 2, false},
        {{"info", "-0", "--files-from=n0"}, "e/z/MENU.DAT", 1, false},
        // A text file that --name takes, last of three.
        {{"list", "-r", "--name=*.*", "e"}, "e/z/notes.txt", 1, true},
    };
    for (const bool as_another_user : {false, true}) {
        for (const auto& row : cases) {
            const std::string before = get(row.stdout_file);
            RunOptions options;
            options.stdout_path = file(row.stdout_file);
            options.append_stdout = true;
            options.as_another_user = as_another_user;
            const RunResult r = run(row.args, options);
            const std::string what =
                ::testing::PrintToString(row.args) + (as_another_user ? " as another user" : "");
            EXPECT_EQ(r.status, row.status) << what;
            const std::string shown =
                row.found ? walked("e", row.stdout_file.substr(2)) : row.stdout_file;
            EXPECT_BYTES(named(shown), r.err) << what;
            EXPECT_BYTES(before, get(row.stdout_file)) << what;
        }
    }
}

// Standard error appended to a data file, or to a text file that holds no
// NUL (a dump's description), that comes late in the walk or the list: the
// messages of the files before it are not written there, and the run's
// status and output are what they would have been.
TEST_F(FoundInputs, StandardErrorFoundAmongTheInputsGetsNoMessage) {
    host("e/a/MENU.DAT");
    fs::create_directories(file("e/z"));
    put("e/z/MENU.DAT", "");
    put("e/z/m.txt", "TOP\n");
    put("n", "none.dat\ne/a/MENU.DAT\ne/z/MENU.DAT\n");
    put("t", "none.dat\ne/z/m.txt\n");
    open_to_all({"e/z/MENU.DAT", "e/z/m.txt"});
    const std::string a = "==> e/a/MENU.DAT <==\n1\ta\t\t\t1\t\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string stderr_file = "e/z/MENU.DAT";
    } cases[] = {
        {{"list", "--files-from=n"}, 1, a + "\n==> e/z/MENU.DAT <==\n"},
        {{"check", "--ignore=unnamed-level,empty-top", "--files-from=n"}, 2, ""},
        {{"list", "--files-from=t"}, 1, "==> e/z/m.txt <==\n", "e/z/m.txt"},
#ifndef _WIN32
        // A link to nothing, named by the walk, before the data file.
        {{"list", "-r", "e"}, 1, a + "\n==> e/z/MENU.DAT <==\n"},
#endif
    };
#ifndef _WIN32
    fs::create_directories(file("e/b"));
    fs::create_symlink("nowhere", file("e/b/MENU.DAT"));
#endif
    for (const bool as_another_user : {false, true}) {
        for (const auto& row : cases) {
            const std::string before = get(row.stderr_file);
            RunOptions options;
            options.stderr_path = file(row.stderr_file);
            options.append_stderr = true;
            options.as_another_user = as_another_user;
            const RunResult r = run(row.args, options);
            const std::string what =
                ::testing::PrintToString(row.args) + (as_another_user ? " as another user" : "");
            EXPECT_EQ(r.status, row.status) << what;
            EXPECT_BYTES(row.out, r.out) << what;
            EXPECT_BYTES(before, get(row.stderr_file)) << what;
        }
    }
}

// A named pipe in a list of names, as find lists it, whether the list is
// a file or comes on standard input: passed over with the walk's message,
// not waited for, and the rest go on.
TEST_F(FoundInputs, APipeInAListOfNamesIsPassedOver) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows makes no named pipe in a directory";
#else
    host("f/a/MENU.DAT");
    fs::create_directories(file("f/b"));
    ASSERT_EQ(mkfifo(file("f/b/MENU.DAT").c_str(), 0600), 0);
    host("f/c/MENU.DAT");
    put("n", "f/a/MENU.DAT\nf/b/MENU.DAT\nf/c/MENU.DAT\n");
    put("n0", std::string("f/a/MENU.DAT\0f/b/MENU.DAT\0f/c/MENU.DAT\0", 39));
    const std::string passed =
        "kestro-menu: f/b/MENU.DAT: passed over: not a regular file (a pipe, a socket or a "
        "device)\n";
    const std::string listed =
        "==> f/a/MENU.DAT <==\n1\ta\t\t\t1\t\n\n==> f/c/MENU.DAT <==\n1\tc\t\t\t1\t\n";
    const struct {
        std::vector<std::string> args;
        std::string stdin_file;
        int status;
        std::string out;
    } cases[] = {
        {{"list", "--files-from=n"}, "", 1, listed},
        {{"list", "-0", "--files-from=-"}, "n0", 1, listed},
        {{"check", "--ignore=unnamed-level", "--files-from=n"}, "", 2, ""},
        {{"info", "--format=csv", "-0", "--files-from=-"}, "n0", 1,
         "file,size,sha256,records,used,tail,top,errors,warnings,notes,file_bytes,top_bytes\r\n"
         "f/a/MENU.DAT,64," + sha256_of(get("f/a/MENU.DAT")) + ",1,1,0,a,0,1,0,,\r\n"
         "f/c/MENU.DAT,64," + sha256_of(get("f/c/MENU.DAT")) + ",1,1,0,c,0,1,0,,\r\n"},
    };
    for (const auto& row : cases) {
        RunOptions options;
        if (!row.stdin_file.empty()) {
            options.stdin_path = file(row.stdin_file);
            options.pipe_stdin = true;
        }
        const RunResult r = run(row.args, options);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(passed, r.err) << ::testing::PrintToString(row.args);
    }
#endif
}

}  // namespace
}  // namespace kestro::test
