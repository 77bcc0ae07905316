#include "platform/console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>
#endif

namespace kestro {

#ifdef _WIN32

namespace {

HANDLE handle_of(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

bool writes_to_console(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(handle_of(stream), &mode) != 0;
}

int write_console_text(std::FILE* stream, std::string_view utf8) {
    std::wstring wide;
    const int in_len = static_cast<int>(utf8.size());
    const int wide_len =
        utf8.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_len, nullptr, 0);
    if (wide_len > 0) {
        wide.resize(static_cast<std::size_t>(wide_len));
        (void)MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_len, wide.data(), wide_len);
    }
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
