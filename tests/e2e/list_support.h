// What the end-to-end tests of kestro-menu list share: the fixture that runs
// kestro-menu, kestro and Python in a directory of its own, the test's own
// reading of a data file's records, and the hosts that every listing is
// tried on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"

namespace kestro::test {

class ListRun : public ::testing::Test {
protected:
    // Runs kestro-menu in dir_ and checks that it changed no file there.
    RunResult menu(const std::vector<std::string>& args) {
        RunOptions options;
        options.cwd = dir_.path().string();
        options.argv0 = "kestro-menu";
        options.binary = KESTRO_MENU_BINARY;
        options.utf8_arguments = true;  // as kestro-menu takes its words
        const auto before = snapshot(dir_.path());
        const RunResult result = run_kestro(args, options);
        EXPECT_TRUE(before == snapshot(dir_.path())) << "files changed";
        return result;
    }
    RunResult kestro(const std::vector<std::string>& args) {
        RunOptions options;
        options.cwd = dir_.path().string();
        options.argv0 = "kestro";
        return run_kestro(args, options);
    }
    void put(const std::string& name, const std::string& bytes) {
        write_file(dir_.file(name), bytes);
    }

    // Reads `bytes` as `format` with tests/e2e/read_formats.py: the fields
    // of each record, tab-separated, a line each.
    RunResult python_reads(const std::string& format, const std::string& bytes) {
        const std::string path = dir_.file("python-input");
        write_file(path, bytes);
        RunOptions options;
        options.binary = KESTRO_PYTHON;
        options.argv0 = "python3";
        RunResult r = run_kestro(
            {std::string(KESTRO_SOURCE_DIR) + "/tests/e2e/read_formats.py", format, path},
            options);
        EXPECT_EQ(r.status, 0) << format << ": " << r.err;
        return r;
    }
    TempDir dir_;
};

// Python runs on the build machine only; under Wine the tests start Windows
// programs.
#define SKIP_WITHOUT_PYTHON()                                  \
    do {                                                       \
        if (std::string(KESTRO_PYTHON).empty()) {              \
            GTEST_SKIP() << KESTRO_PYTHON_MISSING;             \
        }                                                      \
    } while (false)

// The fields of the records as the file holds them, from the raw bytes at
// the offsets of the format: the test's own reading.
struct RawRecord {
    std::string name;  // the bytes before the first NUL
    std::string jump;
    int function;
};

std::vector<RawRecord> raw_records(const std::string& bytes);

// A host's data file, and what it is, for the messages.
struct Host {
    std::string what;
    std::string bytes;
};

// The sample host, the tricky text names and every odd file.
std::vector<Host> hosts();

// The parts of `text` between the bytes `at`.
std::vector<std::string> split(const std::string& text, char at);

}  // namespace kestro::test
