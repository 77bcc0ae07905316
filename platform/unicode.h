// kestro-menu's names in Unicode on every system. On Windows its arguments
// are taken from the wide command line as UTF-8, and a UTF-8 name is given to
// the wide functions as UTF-16, so that any file name can be opened and
// shown. Elsewhere names are bytes that pass through as they are. kestro's
// names are Shift-JIS bytes in the ANSI code page by design: it takes only
// their wide form on Windows (wide_ansi_name), for the names too long for
// the ANSI functions.
#pragma once

#include <string>
#include <vector>

namespace kestro {

// The argument vector as UTF-8. On Windows it is split from the wide command
// line by the C runtime's own rules, so the words are those of argv, each
// with every character of its name, and its wildcards expanded as the C
// runtime's globbing expands them (a shell there leaves them to the
// program); elsewhere it is argv itself, as the shell expanded it.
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

#ifdef _WIN32
// A UTF-8 name as the wide functions take it. A name that is no UTF-8
// (which the arguments never are) gives U+FFFD in its place, so that it
// names no other file.
std::wstring wide_name(const char* utf8);

// A name in the ANSI code page as the wide functions take it, as
// wide_name takes a UTF-8 one; bytes that are no character of the code page
// become what the ANSI functions would make of them.
std::wstring wide_ansi_name(const char* ansi);

// A name as the system takes it whole, whatever its length: made absolute
// from the current directory, its slashes made backslashes and its "." and
// ".." parts taken out, as the system would, with "\\?\" before it
// ("\\?\UNC\" for a share, "\\server\share"). A name that is extended
// already, or names a device ("\\.\"), stays as it is. wide_name and
// wide_ansi_name give this form to names of MAX_PATH - 12 units or more,
// which reach their file no other way.
std::wstring extended_path(const std::wstring& name);

// A name that the wide functions gave, as UTF-8.
std::string utf8_name(const wchar_t* wide);
#endif

}  // namespace kestro
