// The data file opened once and the guarded output: identities are those of
// the open files, an output is compared with the file that is read, and a
// data file replaced meanwhile is looked at again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef _WIN32
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

#include "menu/menu_table.h"
#include "platform/file_identity.h"
#include "platform/listing_files.h"
#include "platform/output_guard.h"
#include "platform/process.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Tests the calls that open a data file, open an output that must not be that file, and put a
// finished listing in the output's place. Each test makes its files in the fixture's own temporary
// directory. The calls go in a fixed order: open_data_file, then open_output_file, which is given
// the data file and may open it again, then cut_output_file, stream_write and close_output_file.
// The OutputReplacement that the cut is given must also go to the close. Whatever would upset the
// test process, such as a redirected standard error or a deadly signal, happens in a child
// process.
class OutputFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    // Replaces `name` by a rename, as kestro-menu build does; false where
    // the system keeps an open file from being replaced.
    bool replace(const std::string& name, const std::string& bytes) {
        // The new bytes are complete under another name before the rename, so a handle that is
        // open on the old file still refers to the old bytes.
        test::write_file(path("fresh.tmp"), bytes);
        // With an error code the rename reports a refusal instead of throwing, and the caller can
        // skip its test.
        std::error_code error;
        fs::rename(path("fresh.tmp"), path(name), error);
        return !error;
    }

    // Reads the data file as kestro does: one read, then the bytes decoded.
    int load(DataFile& data) {
        unsigned char bytes[kFileBufferSize];
        std::size_t n = 0;
        // A failed read gives -1 without touching table_, so tests that look at the records first
        // assert that the result is 0.
        if (read_data_file(data, bytes, sizeof bytes, n) != FileResult::kOk) {
            return -1;
        }
        return load_menu_bytes(bytes, n, table_);
    }

    // GoogleTest makes a new fixture for each test, so no file of one test is seen by another.
    test::TempDir dir_;
    MenuTable table_{};
};

// Compares the identity taken from an open stream with those taken from paths: both hard links of
// the file must match it, and a separate file must not.
TEST_F(OutputFileTest, AnOpenFileHasTheIdentityOfEachOfItsNames) {
    test::write_file(path("in"), "bytes");
    // The same bytes as "in", so a comparison by content would wrongly call the two files one.
    test::write_file(path("other"), "bytes");
    test::make_hard_link(path("in"), path("hard"));
    std::FILE* file = std::fopen(path("in").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const FileIdentity opened = identity_of_stream(file);
    EXPECT_TRUE(opened.known);
    EXPECT_TRUE(same_file(opened, identity_of_path(path("in").c_str())));
    EXPECT_TRUE(same_file(opened, identity_of_path(path("hard").c_str())));
    EXPECT_FALSE(same_file(opened, identity_of_path(path("other").c_str())));
#ifndef _WIN32
    // The descriptor beneath the stream must give the same identity as the stream itself.
    EXPECT_TRUE(same_file(opened, identity_of_descriptor(fileno(file))));
#endif
    (void)std::fclose(file);
    // A path that names nothing gives an identity that is not known, rather than an error.
    EXPECT_FALSE(identity_of_path(path("missing").c_str()).known);
    // Two empty identities are equal field by field and still do not count as the same file.
    // Otherwise two files that could not be identified would be taken for one.
    EXPECT_FALSE(same_file(FileIdentity{}, FileIdentity{}));
}

// Opens the data file, puts another file under its name, and then reads: the identity and the
// bytes must both still be those of the file that was opened.
TEST_F(OutputFileTest, DataFileIsTheFileItOpenedWhateverTheNameBecomes) {
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("OLD")}));
    DataFile data = open_data_file(path("MENU.DAT").c_str());
    ASSERT_NE(data.file, nullptr);
    EXPECT_TRUE(same_file(identity_of_path(path("MENU.DAT").c_str()), data.identity));
    // The skip returns from the test at once, so the data file has to be closed before it.
    if (!replace("MENU.DAT", build_menu_file({test::record("NEW")}))) {
        close_data_file(data);
        GTEST_SKIP() << "the system keeps a file that is open for reading from being "
                        "replaced, so the name cannot change under it";
    }
    EXPECT_FALSE(same_file(identity_of_path(path("MENU.DAT").c_str()), data.identity));
    ASSERT_EQ(load(data), 0);
    // The name leads to the record NEW by now; OLD can only have come through the handle opened
    // before the rename.
    EXPECT_STREQ(table_.records[0].menu_name, "OLD");
}

// Tries to open the data file as the output by its own name, by a hard link and by a detour
// through a directory. Comparing path texts would catch only the first.
TEST_F(OutputFileTest, OutputThatIsTheDataFileIsRefusedByAnyName) {
    const std::string bytes = build_menu_file({test::record("TOP")});
    test::write_file(path("MENU.DAT"), bytes);
    test::make_hard_link(path("MENU.DAT"), path("hard.dat"));
    // A POSIX system looks up "d" before it follows "..", so the directory must exist for
    // "d/../MENU.DAT" to lead to the data file.
    fs::create_directory(path("d"));
    test::write_file(path("other.txt"), "kept until cut");
    const struct {
        std::string name;
        FileResult result;
    } cases[] = {
        {"MENU.DAT", FileResult::kIsGuarded}, {"hard.dat", FileResult::kIsGuarded},
        {"d/../MENU.DAT", FileResult::kIsGuarded}, {"other.txt", FileResult::kOk},
        {"new.txt", FileResult::kOk},
    };
    for (const auto& c : cases) {
        // Opened anew for each row, because the row before closed it.
        DataFile data = open_data_file(path("MENU.DAT").c_str());
        TextStream out;
        FileIdentity opened;
        EXPECT_EQ(
            open_output_file(out, path(c.name).c_str(), path("MENU.DAT").c_str(), data, opened),
            c.result)
            << c.name;
        // The identity of the file opened, for the caller to spare.
        EXPECT_EQ(opened.known, c.result == FileResult::kOk) << c.name;
        // Only an output that was really opened is closed; a refused row has just the data file to
        // close.
        if (c.result == FileResult::kOk) {
            EXPECT_TRUE(same_file(opened, identity_of_path(path(c.name).c_str()))) << c.name;
            EXPECT_EQ(close_output_file(out), 0);
        }
        close_data_file(data);
        // Checked after every row: a refusal that came after the file had been cut would show here
        // as lost bytes.
        EXPECT_BYTES(bytes, test::read_file(path("MENU.DAT")));
    }
    // Opening and closing alone leave the old text in place. Emptying the output is the work of
    // cut_output_file, which this test does not call.
    EXPECT_BYTES("kept until cut", test::read_file(path("other.txt")));
    EXPECT_EQ(test::read_file(path("new.txt")), "");
}

// Moves the opened data file to old.dat and writes another under its name before the output is
// opened. Both files must then be refused as outputs, the one already open and the one that the
// path names now.
TEST_F(OutputFileTest, DataFileReplacedBeforeTheOutputOpensIsOpenedAgain) {
    // The two files hold different records, so the name that is loaded at the end tells which file
    // was read.
    const std::string old_bytes = build_menu_file({test::record("OLD")});
    const std::string new_bytes = build_menu_file({test::record("NEW")});
    const struct {
        std::string output;
        FileResult result;
    } cases[] = {
        // The file that was opened for reading, under its new name.
        {"old.dat", FileResult::kIsGuarded},
        // The file that the data path names now.
        {"MENU.DAT", FileResult::kIsGuarded},
        {"other.txt", FileResult::kOk},
    };
    for (const auto& c : cases) {
        // Sets the starting state again, since the round before left the new bytes under this
        // name.
        test::write_file(path("MENU.DAT"), old_bytes);
        DataFile data = open_data_file(path("MENU.DAT").c_str());
        ASSERT_NE(data.file, nullptr);
        std::error_code error;
        fs::rename(path("MENU.DAT"), path("old.dat"), error);
        // The rename is refused where an open file cannot be renamed; the data file is closed
        // first because the skip leaves the test.
        if (error) {
            close_data_file(data);
            GTEST_SKIP() << "the system keeps a file that is open for reading from being "
                            "renamed, so the name cannot change under it";
        }
        test::write_file(path("MENU.DAT"), new_bytes);
        TextStream out;
        FileIdentity opened;
        EXPECT_EQ(
            open_output_file(out, path(c.output).c_str(), path("MENU.DAT").c_str(), data, opened),
            c.result)
            << c.output;
        // Neither file may have lost a byte, whether the output was refused or opened.
        EXPECT_BYTES(old_bytes, test::read_file(path("old.dat")));
        EXPECT_BYTES(new_bytes, test::read_file(path("MENU.DAT")));
        if (c.result == FileResult::kOk) {
            EXPECT_EQ(close_output_file(out), 0);
            // What is read is what the data path names now.
            EXPECT_TRUE(same_file(identity_of_path(path("MENU.DAT").c_str()), data.identity));
            // open_output_file has changed the caller's DataFile, so this load reads the new file
            // although the test never opened it itself.
            ASSERT_EQ(load(data), 0);
            EXPECT_STREQ(table_.records[0].menu_name, "NEW");
        } else {
            close_data_file(data);
        }
        // Takes the moved file away, so that the next round again starts without an old.dat.
        fs::remove(path("old.dat"));
    }
}

// The data path names nothing when it is opened, and then the output creates a file under that
// very name. With no known identity to compare with, the output is accepted.
TEST_F(OutputFileTest, OutputThatMakesAMissingDataFileIsNotRefused) {
    // Nothing existed to be harmed, and nothing will be read.
    DataFile data = open_data_file(path("MENU.DAT").c_str());
    EXPECT_EQ(data.file, nullptr);
    EXPECT_FALSE(data.identity.known);
    TextStream out;
    FileIdentity opened;
    ASSERT_EQ(
        open_output_file(out, path("MENU.DAT").c_str(), path("MENU.DAT").c_str(), data, opened),
        FileResult::kOk);
    EXPECT_EQ(close_output_file(out), 0);
    // MENU.DAT exists by now, made as the output, and the load must still fail.
    EXPECT_EQ(load(data), -1);
    EXPECT_EQ(test::read_file(path("MENU.DAT")), "");
}

// The child turns its standard error into the data file, spares it and then ends abnormally. The
// parent compares the bytes afterwards, when nothing can write to the file any more.
TEST_F(OutputFileTest, RunningOutOfMemoryWritesNothingToASparedStandardError) {
    // Standard error is the data file ("2>>MENU.DAT"): once it is spared, not
    // even the abnormal end's message may reach it.
    const std::string bytes = build_menu_file({test::record("TOP")});
    // The file must exist with its content before the child starts; the child opens it with "ab",
    // which appends and so does not empty it.
    test::write_file(path("MENU.DAT"), bytes);
    const std::string data_path = path("MENU.DAT");
    EXPECT_EXIT(
        {
            if (std::freopen(data_path.c_str(), "ab", stderr) == nullptr) {
                // Status 1 differs from the expected 3, so a redirection that failed cannot pass
                // for the abnormal end.
                std::_Exit(1);
            }
            start_process(LineEnds::kCrLf);
            DataFile data = open_data_file(data_path.c_str());
            spare_standard_error(OutputGuard(data.identity));
            close_data_file(data);
            abnormal_end();
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_BYTES(bytes, test::read_file(path("MENU.DAT")));
}

// Follows one child through two redirections of standard error, first to the data file and then to
// the output. After each step it checks whether the stream is still in use, and each check has its
// own exit status.
TEST_F(OutputFileTest, OpeningTheFilesLeavesStandardErrorToTheCaller) {
    // Standard error is the data file, then the output: the opens change
    // no stream of the process, and the identities they give spare it.
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("TOP")}));
    test::write_file(path("old.txt"), "yesterday");
    const std::string data_path = path("MENU.DAT");
    const std::string output_path = path("old.txt");
    // The child ends with 0, or with the number of the step that went wrong.
    EXPECT_EXIT(
        {
            const auto kept = [] {
                // True as long as standard error has a stream and has not been spared.
                return standard_error().file != nullptr && !standard_error().spared;
            };
            if (std::freopen(data_path.c_str(), "ab", stderr) == nullptr) {
                std::_Exit(1);
            }
            start_process(LineEnds::kCrLf);
            DataFile data = open_data_file(data_path.c_str());
            if (!kept()) {
                // Standard error is the data file at this point, yet open_data_file alone must not
                // spare it.
                std::_Exit(11);
            }
            if (std::freopen(output_path.c_str(), "ab", stderr) == nullptr) {
                std::_Exit(1);
            }
            TextStream out;
            FileIdentity opened;
            if (open_output_file(out, output_path.c_str(), data_path.c_str(), data, opened) !=
                    FileResult::kOk ||
                !kept()) {
                // The same rule for open_output_file, with standard error now on the output; a
                // refused output ends here too.
                std::_Exit(12);
            }
            spare_standard_error(OutputGuard(data.identity));
            if (!kept()) {
                std::_Exit(13);  // standard error is the output now, not the data file
            }
            spare_standard_error(OutputGuard(opened));
            if (kept()) {
                // The guard now holds the identity of the file that standard error writes to, so
                // this time the stream must have been spared.
                std::_Exit(14);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The append mode, the opening and the sparing have all left the old text alone.
    EXPECT_EQ(test::read_file(path("old.txt")), "yesterday");
}

// The names in the test's directory, sorted, each followed by a space.
std::string names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    // A directory is listed in no fixed order; sorted, the names can be compared with one string
    // such as "MENU.DAT old.txt ".
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) {
        all += name + " ";
    }
    return all;
}

// Runs the whole sequence twice, once with a good stream and once with a failed one, and looks at
// the directory both before and after the close.
TEST_F(OutputFileTest, TheListingTakesTheOutputsPlaceOnlyWhenItIsWhole) {
    // While the listing is written the output holds what it held and the
    // new file lies beside it; a run whose write failed leaves the output
    // as it was, and no run leaves the new file behind.
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("TOP")}));
    const std::string data_path = path("MENU.DAT");
    const std::string output_path = path("old.txt");
    for (const bool write_fails : {false, true}) {
        // Written again in each round, because the first one leaves "today" in the file.
        test::write_file(output_path, "yesterday");
        DataFile data = open_data_file(data_path.c_str());
        TextStream out;
        FileIdentity opened;
        OutputReplacement replacement;
        ASSERT_EQ(open_output_file(out, output_path.c_str(), data_path.c_str(), data, opened),
                  FileResult::kOk);
        close_data_file(data);
        // The cut fills in the replacement, and the close below needs the same object to finish or
        // drop the new file.
        ASSERT_EQ(cut_output_file(out, output_path.c_str(), &replacement), 0);
        stream_write(out, "today", 5);
        // An output emptied in place would fail here even if the five new bytes were still waiting
        // in a buffer.
        EXPECT_EQ(test::read_file(output_path), "yesterday") << write_fails;
        const std::string beside = names_in(dir_.path());
        // A dot sorts before the letters of MENU.DAT and old.txt, so the new file's name comes
        // first in the string; rfind with position 0 asks whether the string starts with the
        // prefix.
        EXPECT_EQ(beside.rfind(".kestro-", 0), 0U) << beside;
        EXPECT_EQ(beside.find("kestro-menu"), std::string::npos) << beside;
        if (write_fails) {
            out.result = FileResult::kNoSpace;  // as a full disk leaves the stream
        }
        // The failure noted in the stream comes back as -1, and the new file must not take the
        // output's place.
        EXPECT_EQ(close_output_file(out, &replacement), write_fails ? -1 : 0);
        EXPECT_EQ(test::read_file(output_path), write_fails ? "yesterday" : "today");
        // The exact list of names proves that the new file is gone in both rounds, moved into
        // place or removed.
        EXPECT_EQ(names_in(dir_.path()), "MENU.DAT old.txt ") << write_fails;
    }
}

// Uses the null device, which a regular file must not replace, and passes a replacement all the
// same to see that it stays unused.
TEST_F(OutputFileTest, ADeviceIsWrittenInPlace) {
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/null";
#endif
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("TOP")}));
    const std::string data_path = path("MENU.DAT");
    DataFile data = open_data_file(data_path.c_str());
    TextStream out;
    FileIdentity opened;
    OutputReplacement replacement;
    ASSERT_EQ(open_output_file(out, device, data_path.c_str(), data, opened), FileResult::kOk);
    close_data_file(data);
    ASSERT_EQ(cut_output_file(out, device, &replacement), 0);
    // A null target tells the close that there is nothing to swap and that the bytes went straight
    // to the output.
    EXPECT_EQ(replacement.target, nullptr);
    stream_write(out, "today", 5);
    EXPECT_EQ(close_output_file(out, &replacement), 0);
    // No file was left in the test's directory on the device's behalf.
    EXPECT_EQ(names_in(dir_.path()), "MENU.DAT ");
}

TEST_F(OutputFileTest, AnOutputThatAnotherProgramHoldsIsWrittenInPlace) {
#ifndef _WIN32
    GTEST_SKIP() << "a POSIX system keeps no open file from being replaced";
#else
    // Held without its deletion shared, as a shell's "2>> old.txt" holds
    // it: it cannot be replaced, so the listing is written into it.
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("TOP")}));
    const std::string data_path = path("MENU.DAT");
    const std::string output_path = path("old.txt");
    test::write_file(output_path, "yesterday");
    // Sharing reads and writes still lets the output be opened and written. Without
    // FILE_SHARE_DELETE, Windows refuses to rename or delete the file while this handle is open.
    HANDLE held = CreateFileA(output_path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DataFile data = open_data_file(data_path.c_str());
    TextStream out;
    FileIdentity opened;
    OutputReplacement replacement;
    ASSERT_EQ(open_output_file(out, output_path.c_str(), data_path.c_str(), data, opened),
              FileResult::kOk);
    close_data_file(data);
    ASSERT_EQ(cut_output_file(out, output_path.c_str(), &replacement), 0);
    EXPECT_EQ(replacement.target, nullptr);
    // Written in place, the output loses its old text at the cut, before any new byte arrives. A
    // replaced output would still hold "yesterday" here.
    EXPECT_EQ(test::read_file(output_path), "");
    stream_write(out, "today", 5);
    // The handle is still held during the close, so the whole listing is finished under the
    // condition being tested.
    EXPECT_EQ(close_output_file(out, &replacement), 0);
    (void)CloseHandle(held);
    EXPECT_EQ(test::read_file(output_path), "today");
    EXPECT_EQ(names_in(dir_.path()), "MENU.DAT old.txt ");
#endif
}

#ifdef _WIN32
// Gives the output a set of attributes, replaces it by a listing and expects the same set on the
// file that took its place.
TEST_F(OutputFileTest, AReplacedOutputKeepsItsAttributes) {
    // The access list, which ReplaceFileW keeps too, Wine does not have.
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("TOP")}));
    const std::string data_path = path("MENU.DAT");
    const std::string output_path = path("old.txt");
    for (const DWORD attributes :
         {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
          DWORD{FILE_ATTRIBUTE_ARCHIVE}}) {
        // Starts from a file with normal attributes, which the end of each round sets back, since
        // hidden and system files can refuse to be overwritten.
        test::write_file(output_path, "yesterday");
        ASSERT_TRUE(SetFileAttributesA(output_path.c_str(), attributes));
        DataFile data = open_data_file(data_path.c_str());
        TextStream out;
        FileIdentity opened;
        OutputReplacement replacement;
        ASSERT_EQ(open_output_file(out, output_path.c_str(), data_path.c_str(), data, opened),
                  FileResult::kOk);
        close_data_file(data);
        ASSERT_EQ(cut_output_file(out, output_path.c_str(), &replacement), 0);
        stream_write(out, "today", 5);
        ASSERT_EQ(close_output_file(out, &replacement), 0);
        EXPECT_EQ(test::read_file(output_path), "today");
        // Windows sets the archive attribute by itself when a file is written, so it is masked out
        // on both sides. For the row with that attribute alone the expected value is therefore 0.
        EXPECT_EQ(GetFileAttributesA(output_path.c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
                  attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE});
        (void)SetFileAttributesA(output_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(names_in(dir_.path()), "MENU.DAT old.txt ") << attributes;
    }
}
#endif

#ifndef _WIN32
// For each signal a child writes a long listing while the parent watches the directory and sends
// the signal as soon as the new file appears.
TEST_F(OutputFileTest, ASignalDuringTheListingLeavesTheEarlierOutputAndNoNewFile) {
    // Any signal that ends a process, while the listing goes to the new
    // file beside the output: the process ends by that signal, the new file
    // is gone and the output holds what it held.
    test::write_file(path("MENU.DAT"), build_menu_file({test::record("TOP")}));
    test::write_file(path("old.txt"), "yesterday");
    const std::string data_path = path("MENU.DAT");
    const std::string output_path = path("old.txt");
    for (const int signal_number : test::ending_signals()) {
        // The watch stands before the fork, so the child cannot create its file unseen.
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, dir_.path().c_str(), IN_CREATE), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            test::dump_no_core();
            // Its default action, whatever the test was started with.
            (void)std::signal(signal_number, SIG_DFL);
            DataFile data = open_data_file(data_path.c_str());
            TextStream out;
            FileIdentity opened;
            OutputReplacement replacement;
            if (open_output_file(out, output_path.c_str(), data_path.c_str(), data, opened) !=
                    FileResult::kOk ||
                cut_output_file(out, output_path.c_str(), &replacement) != 0) {
                // _exit ends the child without running the exit handlers or flushing the stdio
                // buffers that it inherited from the test process. Status 1 means that the files
                // could not be set up.
                _exit(1);
            }
            // 256 MiB: more than can be written before the signal comes.
            const std::string line(1 << 16, 'n');
            // 1 << 12 rounds of 1 << 16 bytes: 4096 times 65536 is 268435456 bytes.
            for (int k = 0; k < 1 << 12; ++k) {
                stream_write(out, line.data(), line.size());
            }
            (void)close_output_file(out, &replacement);
            // Reached only if the signal did not end the child in time; the parent then sees a
            // normal exit and the test fails.
            _exit(0);
        }
        bool saw_new_file = false;
        // The events are read in place as inotify_event structures, so the buffer needs their
        // alignment.
        alignas(inotify_event) char events[4096];
        pollfd wait_for{watch, POLLIN, 0};
        // Waits at most 20000 milliseconds for each batch of events. A timeout gives 0 and an
        // error -1, and either one ends the loop with saw_new_file still false.
        while (!saw_new_file && poll(&wait_for, 1, 20000) == 1) {
            const ssize_t n = read(watch, events, sizeof events);
            // One read may return several events, so the whole batch is walked; a failed or empty
            // read skips the walk.
            for (ssize_t at = 0; n > 0 && at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                // The 8 is the length of ".kestro-". The flag keeps a second match in the same
                // batch from sending the signal again.
                if (e->len > 0 && std::strncmp(e->name, ".kestro-", 8) == 0 && !saw_new_file) {
                    (void)kill(pid, signal_number);
                    saw_new_file = true;
                }
                // Events vary in length: the name follows the fixed part, and len counts its
                // padding too.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        (void)close(watch);
        int status = 0;
        (void)waitpid(pid, &status, 0);
        EXPECT_TRUE(saw_new_file) << signal_number;
        // The child must have died of the signal itself; a handler that cleaned up and then called
        // exit would not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_EQ(test::read_file(output_path), "yesterday") << signal_number;
        // Looked at only after waitpid, when the child has ended and can no longer create or
        // remove a file.
        for (const fs::directory_entry& e : fs::directory_iterator(dir_.path())) {
            EXPECT_NE(e.path().filename().string().rfind(".kestro-", 0), 0U)
                << signal_number << ": " << e.path().filename() << " left";
        }
    }
}
#endif

}  // namespace
}  // namespace kestro
