#include "menu/text.h"

#include "platform/cp932.h"

namespace kestro {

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

std::string_view whole_characters(std::string_view text, std::size_t at, std::size_t n) {
    std::size_t end = at;
    while (end < text.size() && end - at < n) {
        std::uint32_t ignored = 0;
        const std::size_t k = utf8_sequence(text.substr(end), ignored);
        end += k == 0 ? 1 : k;
    }
    return text.substr(at, end - at);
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

}  // namespace kestro
