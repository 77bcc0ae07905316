// Shared expectations of the end-to-end tests: the tool's texts written as
// readable UTF-8, and a fixture that runs kestro in a directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro::test {

// The header row with the default separator, in UTF-8 with an LF line end.
inline constexpr char kHeaderRow[] =
    "メニュー番号\tメニュー名\tジャンプ名\t利用者レベル\t機能番号\tBBS番号\n";

// The usage text as it reaches standard error.
std::string usage_bytes();

// The data file error message for path, as it reaches standard error.
std::string data_error(const std::string& path);

// The output file error message for name, as it reaches standard error.
std::string open_error(const std::string& name);

// Every file below dir with its contents (a link as "-> target"), by its
// name relative to dir in UTF-8, as snapshot_key gives it.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir);

// A relative name as snapshot keeps it: UTF-8 with '/' between the parts,
// whatever characters it holds.
std::string snapshot_key(const std::filesystem::path& name);

class KestroRun : public ::testing::Test {
protected:
    // Runs kestro in dir_ with element 0 "kestro", so messages are stable,
    // and checks that no file changed there but the one named by -o.
    RunResult run(const std::vector<std::string>& args, RunOptions options = {});
    void write_menu(const std::vector<RecordSpec>& records,
                    const std::string& name = "MENU.DAT") {
        write_file(dir_.file(name), build_menu_file(records));
    }
    TempDir dir_;
};

}  // namespace kestro::test
