// Helpers shared by the unit and end-to-end tests: Shift-JIS expectations
// written as UTF-8, exact byte comparison with a readable hex report, and
// files in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/menu_builder.h"

namespace kestro::test {

// The UTF-8 bytes of one code point, written out by the test itself.
std::string utf8_of(char32_t c);

// The Shift-JIS bytes of a UTF-8 text, converted with iconv(3) (on Windows,
// which has none, with the system's code page tables), not with the code's
// own conversion.
std::string sj(const std::string& utf8);

#ifndef _WIN32
// The EUC-JP bytes of a UTF-8 text, by iconv(3): a Japanese text as an old
// Unix editor saves it.
std::string euc_jp(const std::string& utf8);
#endif

// The UTF-8 of Shift-JIS bytes as `iconv -f CP932 -t UTF-8` converts them
// (on Windows, by the system's code page tables); false where a byte is no
// text, where iconv would stop.
bool utf8_of_sj(const std::string& sjis, std::string& utf8);

// Every LF as CR LF: what the tool writes for a text with LF line ends.
std::string crlf(const std::string& text);

// Passes when both are the same bytes; otherwise shows both as hex around
// the first difference.
::testing::AssertionResult same_bytes(const std::string& expected,
                                      const std::string& actual);

#define EXPECT_BYTES(expected, actual) \
    EXPECT_TRUE(::kestro::test::same_bytes((expected), (actual)))

// Where the test runs as root and the user nobody (65534), whom the
// permission tests run as, cannot enter `dir` because a directory above it
// is closed to others (TMPDIR in a home of mode 0700): the reason, for the
// test to skip with. Empty where nobody can enter it, where the test runs
// as another user than root, and on Windows.
std::string closed_to_nobody(const std::filesystem::path& dir);

#ifndef _WIN32
// The signals whose default action ends a process that another process may
// send it: those of faults (SIGSEGV, SIGBUS, ...) left out, as a sanitizer
// takes them for its own. Some dump a core.
std::vector<int> ending_signals();

// Makes the calling process (a child of the test) dump no core, so that a
// signal that dumps one leaves no file behind.
void dump_no_core();
#endif

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The name as bytes after the directory: std::filesystem would take a
    // name outside ASCII for another encoding on Windows.
    std::string file(const std::string& name) const {
#ifdef _WIN32
        return path_.string() + "\\" + name;
#else
        return path_.string() + "/" + name;
#endif
    }

private:
    std::filesystem::path path_;
};

// A record with the given name, function number and sub-menus, the rest
// zero: the fixtures' most common record.
RecordSpec record(const std::string& name, std::uint16_t function = 1,
                  std::vector<std::uint8_t> children = {});

void write_file(const std::string& path, const std::string& bytes);
// A second name for an existing file. Names are bytes in the system's
// narrow encoding (the ANSI code page on Windows), as the tool gets them.
void make_hard_link(const std::string& existing, const std::string& link);
std::string read_file(const std::string& path);
// The path of a name written as UTF-8, on every system.
std::filesystem::path utf8_path(const std::string& utf8);

// The same, for a path of any characters (std::filesystem gives the wide
// name to Windows).
void write_file_at(const std::filesystem::path& path, const std::string& bytes);
std::string read_file_at(const std::filesystem::path& path);

// The Shift-JIS bytes of a UTF-8 text, as sj() converts it; false where it
// has none.
bool sjis_of(const std::string& utf8, std::string& sjis);

}  // namespace kestro::test
