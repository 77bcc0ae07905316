// Names with every character of theirs on Windows: the wide command line
// and wide file names, as UTF-8 for the rest of the program.
#include "platform/unicode.h"

#include <windows.h>

#include <string_view>

namespace kestro {

namespace {

// The C runtime's own split of the wide command line, by the same rules as
// the argv that main gets; msvcrt exports it, and the start-up code of a
// wide program calls it.
struct WideStartupInfo {
    int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                              WideStartupInfo* info);

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    const int in_len = static_cast<int>(utf8.size());
    const int wide_len = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_len, nullptr, 0);
    if (wide_len <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(wide_len), L'\0');
    (void)MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_len, wide.data(), wide_len);
    return wide;
}

// A name of MAX_PATH units or more reaches the file only as an extended
// path, which the system takes as it is (extended_path). Shorter names stay
// as given.
std::wstring extended_if_long(std::wstring name) {
    // A directory's name must leave room for a file's 8.3 name in it.
    constexpr std::size_t kShortEnough = MAX_PATH - 12;
    return name.size() < kShortEnough ? name : extended_path(name);
}

}  // namespace

std::wstring extended_path(const std::wstring& name) {
    if (name.rfind(L"\\\\?\\", 0) == 0 || name.rfind(L"\\\\.\\", 0) == 0) {
        return name;
    }
    const DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        return name;
    }
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) {
        return name;
    }
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

std::wstring wide_ansi_name(const char* ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    if (n <= 1) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    (void)MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), n);
    wide.pop_back();  // the terminating NUL
    return extended_if_long(wide);
}

std::wstring wide_name(const char* utf8) {
    return extended_if_long(widen(utf8));
}

std::string utf8_name(const wchar_t* wide) {
    const int utf8_len = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (utf8_len <= 1) {
        return std::string();
    }
    std::string utf8(static_cast<std::size_t>(utf8_len), '\0');
    (void)WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), utf8_len, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    int wide_count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    WideStartupInfo info{0};
    if (__wgetmainargs(&wide_count, &wide, &environment, 0, &info) == 0 && wide != nullptr &&
        wide_count == argc) {
        // The process's own command line. Windows programs expand their own
        // wildcards: split again with the C runtime's globbing, so that a
        // word with * or ? that is not quoted stands for the names that
        // match it, and one that matches nothing stays as it is.
        int expanded_count = 0;
        wchar_t** expanded = nullptr;
        if (__wgetmainargs(&expanded_count, &expanded, &environment, 1, &info) == 0 &&
            expanded != nullptr) {
            wide_count = expanded_count;
            wide = expanded;
        }
        for (int k = 0; k < wide_count; ++k) {
            words_.push_back(utf8_name(wide[k]));
        }
    } else {
        // Not the process's own command line: the words as they came.
        for (int k = 0; k < argc; ++k) {
            words_.emplace_back(argv[k]);
        }
    }
    for (std::string& w : words_) {
        pointers_.push_back(w.data());
    }
    pointers_.push_back(nullptr);
}

}  // namespace kestro
