#include "menu/names.h"

#include <cstring>

namespace kestro {

namespace {

bool is_trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Code page 932's double-byte blank: invisible at the end of a name, so it
// is escaped there like an ASCII one.
bool is_wide_blank(const unsigned char* p, std::size_t width) {
    return width == 2 && p[0] == 0x81 && p[1] == 0x40;
}

}  // namespace

void put_hex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    int needed = 1;
    while (needed < 8 && (value >> (4 * needed)) != 0) {
        ++needed;
    }
    for (int k = needed > digits ? needed : digits; k > 0; --k) {
        out += kHexDigits[(value >> (4 * (k - 1))) & 0x0F];
    }
}

void put_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    put_hex(out, byte, 2);
}

std::size_t utf8_sequence(std::string_view s, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n = 0;
    std::uint32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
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


std::size_t cp932_char_width(const unsigned char* bytes, std::size_t n) {
    return n >= 2 && is_lead_byte(bytes[0]) ? 2 : 1;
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
