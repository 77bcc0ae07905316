// A Windows console given text as characters: whether a stream writes to
// one, and the write of UTF-8 text to it as UTF-16.
#include "platform/console.h"

#include <io.h>
#include <windows.h>

#include <string>

namespace kestro {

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

}  // namespace kestro
