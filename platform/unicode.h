// kestro-menu's names and texts in Unicode on every system. On Windows its
// arguments are taken from the wide command line as UTF-8, a UTF-8 name is
// given to the wide functions as UTF-16, so that any file name can be
// opened and shown, and UTF-8 text reaches a console as characters, whatever
// the console's code page. Elsewhere names and texts are bytes that pass
// through as they are. kestro does not use this module: its names and texts
// are Shift-JIS bytes in the ANSI code page by design.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// The argument vector as UTF-8. On Windows it is split from the wide command
// line by the C runtime's own rules, so the words are those of argv, each
// with every character of its name; elsewhere it is argv itself.
class Utf8Arguments {
public:
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    // Null-terminated, and writable as main's argv is.
    char** vector() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Whether the stream writes to a console, where text must be written as
// characters; never on POSIX, where a terminal takes the bytes.
bool writes_to_console(std::FILE* stream);

// Writes UTF-8 text to the console that the stream writes to, as
// characters. Bytes that are no UTF-8 are shown as U+FFFD. Returns 0, or -1
// when the console takes no more.
int write_console_text(std::FILE* stream, std::string_view utf8);

// The length of the longest start of `utf8` that does not end inside a
// character: what may be written now, the rest waiting for its next bytes.
std::size_t whole_characters(std::string_view utf8);

#ifdef _WIN32
// A UTF-8 name as the wide functions take it. A name that is no UTF-8
// (which the arguments never are) gives U+FFFD in its place, so that it
// names no other file.
std::wstring wide_name(const char* utf8);

// A name that the wide functions gave, as UTF-8.
std::string utf8_name(const wchar_t* wide);
#endif

}  // namespace kestro
