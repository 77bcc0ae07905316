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
    // What put_hex writes for a byte with two digits, in one append.
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    const char escape[4] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    out.append(escape, sizeof escape);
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

namespace {

// The length of the EUC-JP character at the start of s (its first byte
// outside ASCII), or 0 where it is none: JIS X 0208 as two bytes of 0xA1 to
// 0xFE, single-byte katakana after 0x8E, JIS X 0212 after 0x8F.
std::size_t euc_jp_char(std::string_view s) {
    const auto byte = [&](std::size_t k) {
        return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
    };
    const auto in = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    if (in(byte(0), 0xA1, 0xFE)) {
        return in(byte(1), 0xA1, 0xFE) ? 2 : 0;
    }
    if (byte(0) == 0x8E) {
        return in(byte(1), 0xA1, 0xDF) ? 2 : 0;
    }
    if (byte(0) == 0x8F) {
        return in(byte(1), 0xA1, 0xFE) && in(byte(2), 0xA1, 0xFE) ? 3 : 0;
    }
    return 0;
}

// The same for Shift-JIS: a lead byte and a byte that may follow it, or
// single-byte katakana (0xA1 to 0xDF, counted as no double-byte character).
std::size_t shift_jis_char(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 >= 0xA1 && b0 <= 0xDF) {
        return 1;
    }
    const bool lead = (b0 >= 0x81 && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xFC);
    return lead && s.size() > 1 && is_trail_byte(static_cast<unsigned char>(s[1])) ? 2 : 0;
}

// Whether every byte outside ASCII belongs to a character that `read`
// takes, with at least two characters of two bytes or more.
bool all_in(std::string_view text, std::size_t (*read)(std::string_view)) {
    int wide = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t n = read(text.substr(at));
        if (n == 0) {
            return false;
        }
        wide += n > 1 ? 1 : 0;
        at += n;
    }
    return wide >= 2;
}

// Whether Shift-JIS pairs look like Japanese rather than Latin-1 letters
// before ASCII ("Caf\xE9s" reads as one pair): a kana (lead 0x82 or 0x83)
// with a trail byte of 0x80 or above, which no Latin-1 letter and ASCII
// make, or most pairs with such a trail byte.
bool looks_like_shift_jis(std::string_view text) {
    int pairs = 0;
    int high_trail = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t n = lead < 0x80 ? 1 : shift_jis_char(text.substr(at));
        if (n == 2) {
            const auto trail = static_cast<unsigned char>(text[at + 1]);
            ++pairs;
            if (trail >= 0x80) {
                if (lead == 0x82 || lead == 0x83) {
                    return true;
                }
                ++high_trail;
            }
        }
        at += n == 0 ? 1 : n;
    }
    return high_trail * 2 > pairs;
}

}  // namespace

JapaneseEncoding japanese_encoding(std::string_view text) {
    std::size_t utf8 = 0;  // bytes outside ASCII in well-formed sequences
    std::size_t bad = 0;   // bytes where no sequence starts
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t n = utf8_sequence(text.substr(at), code);
        if (n == 0) {
            ++bad;
            ++at;
        } else {
            utf8 += n > 1 ? n : 0;
            at += n;
        }
    }
    // Japanese in either encoding forms a UTF-8 sequence now and then (EUC-JP
    // a third of the time, as its bytes are all 0xA1 and above); UTF-8 with a
    // stray byte has one bad byte among many good ones.
    if (bad == 0 || bad * 3 < utf8) {
        return JapaneseEncoding::kNone;
    }
    if (all_in(text, euc_jp_char)) {
        return JapaneseEncoding::kEucJp;
    }
    return all_in(text, shift_jis_char) && looks_like_shift_jis(text) ? JapaneseEncoding::kShiftJis
                                                                      : JapaneseEncoding::kNone;
}

}  // namespace kestro
