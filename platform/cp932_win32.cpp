// Code page 932 to and from UTF-8 by the Win32 conversion, with the bytes
// that Windows maps otherwise put right.
#include "platform/cp932.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"

#include <windows.h>

namespace kestro {

namespace {

// Windows maps the single bytes 0x80, 0xA0 and 0xFD to 0xFF, which code page
// 932 leaves undefined, to U+0080 and to private-use code points; iconv
// has no character for them. Neither way takes them, so a name comes out,
// and text goes in, the same on every system.
bool is_windows_only(wchar_t c) {
    return c == 0x0080 || (c >= 0xF8F0 && c <= 0xF8F3);
}

bool has_windows_only(const wchar_t* wide, int n) {
    for (int k = 0; k < n; ++k) {
        if (is_windows_only(wide[k])) {
            return true;
        }
    }
    return false;
}

// Appends one character's UTF-16 units to `out` as UTF-8.
bool append_utf8(const wchar_t* wide, int wide_len, std::string& out) {
    char utf8[16];
    const int utf8_len =
        WideCharToMultiByte(CP_UTF8, 0, wide, wide_len, utf8, sizeof utf8, nullptr, nullptr);
    if (utf8_len <= 0) {
        return false;
    }
    out.append(utf8, static_cast<std::size_t>(utf8_len));
    return true;
}

}  // namespace

Cp932::Cp932() = default;
Cp932::~Cp932() = default;

bool Cp932::ready() const {
    return IsValidCodePage(932) != 0;
}

bool Cp932::is_char(const char* bytes, std::size_t n) {
    wchar_t wide[4];
    const int wide_len = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes,
                                             static_cast<int>(n), wide, 4);
    return wide_len > 0 && !has_windows_only(wide, wide_len);
}

bool Cp932::char_to_utf8(const char* bytes, std::size_t n, std::string& out) {
    wchar_t wide[4];
    const int wide_len = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes,
                                             static_cast<int>(n), wide, 4);
    if (wide_len <= 0 || has_windows_only(wide, wide_len)) {
        return false;
    }
    // The way back must give the same bytes: duplicate codes do not.
    char back[8];
    BOOL lossy = FALSE;
    const int back_len = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, wide_len, back,
                                             sizeof back, nullptr, &lossy);
    if (lossy || back_len != static_cast<int>(n) || std::memcmp(back, bytes, n) != 0) {
        return false;
    }
    return append_utf8(wide, wide_len, out);
}

bool Cp932::shown_char_to_utf8(const char* bytes, std::size_t n, std::string& out) {
    wchar_t wide[4];
    const int wide_len = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes,
                                             static_cast<int>(n), wide, 4);
    if (wide_len <= 0 || has_windows_only(wide, wide_len)) {
        return false;
    }
    return append_utf8(wide, wide_len, out);
}

bool Cp932::system_utf8_to_cp932(std::string_view utf8, std::string& out) {
    if (utf8.empty()) {
        return true;
    }
    const int in_len = static_cast<int>(utf8.size());
    const int wide_len =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_len, nullptr, 0);
    if (wide_len <= 0) {
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(wide_len), L'\0');
    (void)MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_len, wide.data(),
                              wide_len);
    if (has_windows_only(wide.data(), wide_len)) {
        return false;
    }
    // No best fit: a character the code page lacks is an error, never a
    // look-alike.
    BOOL lossy = FALSE;
    const int out_len = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wide_len,
                                            nullptr, 0, nullptr, &lossy);
    if (out_len <= 0 || lossy) {
        return false;
    }
    std::string bytes(static_cast<std::size_t>(out_len), '\0');
    (void)WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wide_len, bytes.data(),
                              out_len, nullptr, &lossy);
    if (lossy) {
        return false;
    }
    out += bytes;
    return true;
}

}  // namespace kestro
