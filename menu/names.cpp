#include "menu/names.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestro {

namespace {


bool is_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool is_trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Code page 932's double-byte blank: invisible at the end of a name, so it
// is escaped there like an ASCII one.
bool is_wide_blank(const unsigned char* p, std::size_t width) {
    return width == 2 && p[0] == 0x81 && p[1] == 0x40;
}

}  // namespace

void put_hex_byte(std::string& out, unsigned char byte) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

void put_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    put_hex_byte(out, byte);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

#ifdef _WIN32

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
    char utf8[16];
    const int utf8_len =
        WideCharToMultiByte(CP_UTF8, 0, wide, wide_len, utf8, sizeof utf8, nullptr, nullptr);
    if (utf8_len <= 0) {
        return false;
    }
    out.append(utf8, static_cast<std::size_t>(utf8_len));
    return true;
}

bool Cp932::utf8_to_cp932(std::string_view utf8, std::string& out) {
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

#else

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// One whole conversion of `in`; false unless every byte converted.
bool convert(iconv_t cd, std::string_view in, std::string& out) {
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    std::string buffer(in.size() * 4 + 8, '\0');
    // iconv's interface takes non-const input; it does not write there.
    std::string input(in);
    char* in_p = input.data();
    std::size_t in_left = input.size();
    char* out_p = buffer.data();
    std::size_t out_left = buffer.size();
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0) {
        return false;
    }
    out.append(buffer.data(), buffer.size() - out_left);
    return true;
}

}  // namespace

Cp932::Cp932()
    : to_utf8_(iconv_open("UTF-8", "CP932")), from_utf8_(iconv_open("CP932", "UTF-8")) {}

Cp932::~Cp932() {
    if (to_utf8_ != kNoConversion) {
        (void)iconv_close(to_utf8_);
    }
    if (from_utf8_ != kNoConversion) {
        (void)iconv_close(from_utf8_);
    }
}

bool Cp932::ready() const {
    return to_utf8_ != kNoConversion && from_utf8_ != kNoConversion;
}

bool Cp932::is_char(const char* bytes, std::size_t n) {
    std::string utf8;
    return convert(to_utf8_, std::string_view(bytes, n), utf8);
}

bool Cp932::char_to_utf8(const char* bytes, std::size_t n, std::string& out) {
    std::string utf8;
    std::string back;
    if (!convert(to_utf8_, std::string_view(bytes, n), utf8) ||
        !convert(from_utf8_, utf8, back) || back != std::string_view(bytes, n)) {
        return false;
    }
    out += utf8;
    return true;
}

bool Cp932::utf8_to_cp932(std::string_view utf8, std::string& out) {
    // iconv gives some characters the code page lacks the bytes of a
    // look-alike (the yen sign becomes a backslash): only text that comes
    // back as itself is converted.
    std::string bytes;
    std::string back;
    if (!convert(from_utf8_, utf8, bytes) || !convert(to_utf8_, bytes, back) || back != utf8) {
        return false;
    }
    out += bytes;
    return true;
}

#endif

std::size_t cp932_char_width(const unsigned char* bytes, std::size_t n) {
    return n >= 2 && is_lead(bytes[0]) ? 2 : 1;
}

std::string name_to_text(Cp932& cp, const char* field, std::size_t width) {
    std::size_t n = width;
    while (n > 0 && field[n - 1] == '\0') {
        --n;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    std::string out;
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = bytes[at];
        const bool at_an_end = at == 0;
        if (b == '\\' || b == '|') {
            out += '\\';
            out += static_cast<char>(b);
            ++at;
            continue;
        }
        if (b == ' ') {
            if (at_an_end || at + 1 == n) {
                put_escape(out, b);
            } else {
                out += ' ';
            }
            ++at;
            continue;
        }
        if (b > 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            ++at;
            continue;
        }
        if (b >= 0x80) {
            const std::size_t w = cp932_char_width(bytes + at, n - at);
            const bool blank_at_end =
                is_wide_blank(bytes + at, w) && (at_an_end || at + w == n);
            if (!blank_at_end && cp.char_to_utf8(field + at, w, out)) {
                at += w;
                continue;
            }
            // A lead byte and a byte that may follow one are read as one
            // character by anything that shows the name, even where the
            // pair is no character or one by another code: both bytes are
            // escaped, so no other character seems to start at the second.
            if (w == 2 && is_trail(bytes[at + 1])) {
                put_escape(out, bytes[at]);
                put_escape(out, bytes[at + 1]);
                at += w;
                continue;
            }
        }
        put_escape(out, b);
        ++at;
    }
    return out;
}

int text_to_name(Cp932& cp, std::string_view text, char* field, std::size_t width,
                 std::string_view& bad) {
    std::string bytes;
    std::size_t run = 0;  // start of the UTF-8 run not yet converted
    const auto flush_run = [&](std::size_t end) {
        if (end > run && !cp.utf8_to_cp932(text.substr(run, end - run), bytes)) {
            bad = text.substr(run, end - run);
            return false;
        }
        return true;
    };
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '\\') {
            ++at;
            continue;
        }
        if (!flush_run(at)) {
            return kNameNotCp932;
        }
        const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
        if (kind == '\\' || kind == '|') {
            bytes += kind;
            at += 2;
        } else if (kind == 'x' && at + 3 < text.size() && hex_digit(text[at + 2]) >= 0 &&
                   hex_digit(text[at + 3]) >= 0) {
            bytes += static_cast<char>(hex_digit(text[at + 2]) * 16 + hex_digit(text[at + 3]));
            at += 4;
        } else {
            bad = text.substr(at, at + 4 <= text.size() ? 4 : text.size() - at);
            return kNameBadEscape;
        }
        run = at;
    }
    if (!flush_run(text.size())) {
        return kNameNotCp932;
    }
    if (bytes.size() > width) {
        bad = text;
        return kNameTooLong;
    }
    std::memset(field, 0, width);
    std::memcpy(field, bytes.data(), bytes.size());
    return kNameOk;
}

}  // namespace kestro
