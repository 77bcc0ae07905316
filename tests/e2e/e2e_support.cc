/*
 * Builds the exact bytes that the end-to-end tests expect and runs the programs under a check on
 * their files. ProgramRun::run fills in the options left unset, takes a snapshot of the test
 * directory on each side of the run, and compares the two with the output file left out. The
 * expected texts are written in UTF-8 and pass through sj, and the usage text also through crlf,
 * before they are compared byte for byte.
 */
#include "tests/e2e/e2e_support.h"

#include <algorithm>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

namespace kestro::test {

#ifndef _WIN32
RunResult run_with_error_on_pipe(const std::vector<std::string>& args, RunOptions options,
                                 const std::string& fifo) {
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        // ADD_FAILURE rather than an ASSERT, which cannot be used in a function that returns a
        // value.
        ADD_FAILURE() << "cannot make " << fifo;
        return RunResult{};
    }
    std::string got;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader needs its own
    // thread. Draining during the run also keeps a long message from filling the pipe and stalling
    // the program.
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char chunk[4096];
        ssize_t n = 0;
        while (fd >= 0 && (n = read(fd, chunk, sizeof chunk)) > 0) {
            got.append(chunk, static_cast<std::size_t>(n));
        }
        (void)close(fd);
    });
    options.stderr_path = fifo;
    RunResult r = run_kestro(args, options);
    // read gives 0 once the last writer has closed, so got is complete, and free of a race, only
    // after the join.
    reader.join();
    r.err = got;
    (void)unlink(fifo.c_str());
    return r;
}
#endif

std::string usage_bytes() {
    return crlf(sj("kestro - 「ヴェスク」のメニューデータをテキストに変換して出力する\n"
                   "usage: kestro [options] [--]\n"
                   "options:\n"
                   "    -o file     出力ファイル名\n"
                   "    -p path     データパス\n"
                   "    -i          項目名を出力する(省略時は出力しない)\n"
                   "    -s str      項目を区切る文字列(省略時は水平タブ)\n"
                   "    -d file     データファイル名(省略時は「MENU.DAT」)\n"
                   "    -h          階層表示する(省略時は階層表示しない)\n"
                   "    -r str      階層表示の字下げ文字列(省略時は水平タブ)\n"
                   "    -V          バージョン表示\n"
                   "example:\n"
                   "    kestro -o mndat.txt -p C:/vesk/dat\n"));
}

std::string data_error(const std::string& path) {
    // The path goes in as it is, outside sj: callers pass the bytes that the program prints,
    // already converted where they are not ASCII.
    return sj("kestro: Error: データファイル ") + path + sj(" が処理できません\r\n");
}

std::string open_error(const std::string& name) {
    return sj("kestro: Error: ファイル ") + name + sj(" がオープンできません\r\n");
}

std::string snapshot_key(const std::filesystem::path& name) {
    // In C++20 u8string holds char8_t, which does not convert to std::string, hence the copy by
    // iterators.
    const std::u8string utf8 = name.generic_u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        // Lexically: a link that names itself has no canonical path.
        const std::string name = snapshot_key(e.path().lexically_relative(dir));
        // Tested first because is_regular_file follows links: a link to a file would otherwise be
        // kept as that file's contents, and a changed target could go unseen.
        if (e.is_symlink()) {
            files[name] = "-> " + snapshot_key(fs::read_symlink(e.path()));
        } else if (e.is_regular_file()) {
            files[name] = read_file_at(e.path());
        } else {
            files[name] = "(directory)";
        }
    }
    return files;
}

std::string walked(const std::string& operand, std::string found) {
#ifdef _WIN32
    std::replace(found.begin(), found.end(), '/', '\\');
    return operand + '\\' + found;
#else
    return operand + '/' + found;
#endif
}

std::string output_name(const std::vector<std::string>& args) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--") {
            break;
        }
        // True for "-o" and for prefixes of "--output" from three characters on, such as "--o" or
        // "--out". The length test keeps "-" out, which is a prefix too.
        const bool next =
            a == "-o" || (a.size() >= 3 && std::string("--output").rfind(a, 0) == 0);
        if (next && k + 1 < args.size()) {
            return args[k + 1];
        }
        if (a.rfind("--output=", 0) == 0) {
            // 9 is the length of "--output=", so "--output=F" gives "F".
            return a.substr(9);
        }
        if (a.rfind("-o", 0) == 0 && a.size() > 2 && a[1] != '-') {
            return a.substr(2);
        }
    }
    return "";
}

RunResult ProgramRun::run(const std::vector<std::string>& args, RunOptions options) {
    if (options.cwd.empty()) {
        options.cwd = dir_.path().string();
    }
    // Tests for unset, not for empty: a test may pass "" as element 0 and it is kept.
    if (!options.argv0) {
        options.argv0 = program_ == Program::kKestro ? "kestro" : "kestro-menu";
    }
    if (program_ == Program::kKestroMenu) {
        if (options.binary.empty()) {
            options.binary = KESTRO_MENU_BINARY;
        }
        // kestro-menu takes its words as UTF-8, also on Windows.
        options.utf8_arguments = true;
    }
    auto before = snapshot(dir_.path());
    const RunResult result = run_kestro(args, options);
    auto after = snapshot(dir_.path());
    // The output may be written; whatever else the program touches is a
    // fault. Its key is spelled as snapshot spells names ("./-" is "-"); the
    // name is UTF-8 to kestro-menu, and in the ANSI code page to kestro.
    const std::string name = output_name(args);
    const std::filesystem::path output_path =
        program_ == Program::kKestroMenu ? utf8_path(name) : std::filesystem::path(name);
    // "d/../MENU.DAT" becomes "MENU.DAT", the key in the snapshot. With no -o the key is empty and
    // matches nothing, so every file must stay unchanged.
    const std::string output = snapshot_key(output_path.lexically_normal());
    // Erased on both sides, since the output may be new, and so only in after, or rewritten, and
    // so different in each.
    before.erase(output);
    after.erase(output);
    EXPECT_TRUE(before == after) << "files changed beside the output";
    return result;
}

void MenuToolRun::expect_rows(std::span<const Row> rows) {
    // The rows share one directory, so files that an earlier row writes are there for the later
    // ones.
    for (const Row& row : rows) {
        const RunResult r = run(row.args);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.out, r.out) << ::testing::PrintToString(row.args);
        EXPECT_BYTES(row.err, r.err) << ::testing::PrintToString(row.args);
    }
}

RecordSpec open_menu(const std::string& name, const std::string& jump, std::uint16_t function,
                     std::vector<std::uint8_t> children) {
    RecordSpec r = record(name, function, std::move(children));
    r.level = 0x00FF;
    r.jump = jump;
    return r;
}

}  // namespace kestro::test
