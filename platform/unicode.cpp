#include "platform/unicode.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace kestro {

#ifdef _WIN32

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

HANDLE handle_of(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

std::wstring wide_name(const char* utf8) {
    return widen(utf8);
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

bool writes_to_console(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(handle_of(stream), &mode) != 0;
}

int write_console_text(std::FILE* stream, std::string_view utf8) {
    const std::wstring wide = widen(utf8);
    const HANDLE console = handle_of(stream);
    const wchar_t* p = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        // Consoles take a bounded number of characters in one call.
        const DWORD piece = left < 8192 ? static_cast<DWORD>(left) : 8192;
        DWORD done = 0;
        if (!WriteConsoleW(console, p, piece, &done, nullptr) || done == 0) {
            return -1;
        }
        p += done;
        left -= done;
    }
    return 0;
}

#else

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    for (int k = 0; k < argc; ++k) {
        pointers_.push_back(argv[k]);
    }
    pointers_.push_back(nullptr);
}

bool writes_to_console(std::FILE*) {
    return false;
}

int write_console_text(std::FILE*, std::string_view) {
    return -1;
}

#endif

std::size_t whole_characters(std::string_view utf8) {
    // A lead byte among the last three bytes whose sequence is longer than
    // what follows it starts a character that is not all there yet.
    const std::size_t n = utf8.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(utf8[n - back]);
        if ((b & 0xC0) == 0x80) {
            continue;  // a continuation byte: look further back
        }
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

}  // namespace kestro
