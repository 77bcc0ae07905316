// Shared expectations of the end-to-end tests: kestro's texts written as
// readable UTF-8, and the one fixture that runs either program in a
// directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <span>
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

// The name that a walk of the directory `operand` gives the file `found`
// below it (its parts given with '/'): the operand as given, and the parts
// below joined by the system's own separator ('\' on Windows).
std::string walked(const std::string& operand, std::string found);

// The name that an argument vector gives with -o, in any of its spellings
// ("-o F", "-oF", "--output F", "--output=F", "--out F"); "" for none.
std::string output_name(const std::vector<std::string>& args);

#ifndef _WIN32
// Runs as run_kestro does, with standard error on a pipe (a FIFO at `fifo`,
// made here and removed after): no file, so neither the guards of the
// programs nor a file size limit keep a message from it. Its bytes are the
// result's err.
RunResult run_with_error_on_pipe(const std::vector<std::string>& args, RunOptions options,
                                 const std::string& fifo);
#endif

enum class Program {
    kKestro,
    kKestroMenu,
};

class ProgramRun : public ::testing::Test {
protected:
    explicit ProgramRun(Program program) : program_(program) {}

    // Runs the program, by default in dir_ and with element 0 its plain name
    // so that messages are stable, and checks that no file changed there but
    // the one named by -o: no temporary file left, no input touched.
    RunResult run(const std::vector<std::string>& args, RunOptions options = {});

    std::string file(const std::string& name) const { return dir_.file(name); }
    void put(const std::string& name, const std::string& bytes) { write_file(file(name), bytes); }
    std::string get(const std::string& name) const { return read_file(file(name)); }
    void write_menu(const std::vector<RecordSpec>& records,
                    const std::string& name = "MENU.DAT") {
        put(name, build_menu_file(records));
    }

    TempDir dir_;

private:
    Program program_;
};

class KestroRun : public ProgramRun {
protected:
    KestroRun() : ProgramRun(Program::kKestro) {}
};

class MenuToolRun : public ProgramRun {
protected:
    MenuToolRun() : ProgramRun(Program::kKestroMenu) {}

    // One run of a table, and the exact status, standard output and
    // standard error that it gives.
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Runs each row and compares all three, naming the row's words.
    void expect_rows(std::span<const Row> rows);
};

// A menu open to every level (0x00FF: no unnamed-level finding) with its
// jump name, its function and the menus it refers to.
RecordSpec open_menu(const std::string& name, const std::string& jump,
                     std::uint16_t function = 1, std::vector<std::uint8_t> children = {});

}  // namespace kestro::test
