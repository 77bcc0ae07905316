#include "menu/names.h"

#include <cstring>
#include <string_view>

#include "menu/text.h"

namespace kestro {

namespace {

// Characters that an editor or tool which applies Unicode normalisation
// would turn into others; a description that held them as text would build
// other bytes that look the same. dump writes them as escapes.
//
// Made by scripts/make-normalisation-table, with Python's unicodedata, from
// every character that code page 932 converts both ways. They are the
// characters that NFC changes. NFD changes 58 more (the kana with voiced
// marks, Ё Й ё й, ≠), but into combining marks that code page 932 lacks, so
// that build refuses the text with an error; NFKC and NFKD change full-width
// letters, half-width kana, circled numbers and the like into visibly other
// text, an edit as any other, and those characters stay readable.
//
// Unicode 14.0.0: the characters of code page 932 that NFC changes.
constexpr std::string_view kChangedByNormalisation[] = {
    "\u212B",  // ANGSTROM SIGN: U+00C5 Å
    "\uF929",  // CJK COMPATIBILITY IDEOGRAPH-F929: U+6717 朗
    "\uF9DC",  // CJK COMPATIBILITY IDEOGRAPH-F9DC: U+9686 隆
    "\uFA10",  // CJK COMPATIBILITY IDEOGRAPH-FA10: U+585A 塚
    "\uFA12",  // CJK COMPATIBILITY IDEOGRAPH-FA12: U+6674 晴
    "\uFA15",  // CJK COMPATIBILITY IDEOGRAPH-FA15: U+51DE 凞
    "\uFA16",  // CJK COMPATIBILITY IDEOGRAPH-FA16: U+732A 猪
    "\uFA17",  // CJK COMPATIBILITY IDEOGRAPH-FA17: U+76CA 益
    "\uFA18",  // CJK COMPATIBILITY IDEOGRAPH-FA18: U+793C 礼
    "\uFA19",  // CJK COMPATIBILITY IDEOGRAPH-FA19: U+795E 神
    "\uFA1A",  // CJK COMPATIBILITY IDEOGRAPH-FA1A: U+7965 祥
    "\uFA1B",  // CJK COMPATIBILITY IDEOGRAPH-FA1B: U+798F 福
    "\uFA1C",  // CJK COMPATIBILITY IDEOGRAPH-FA1C: U+9756 靖
    "\uFA1D",  // CJK COMPATIBILITY IDEOGRAPH-FA1D: U+7CBE 精
    "\uFA1E",  // CJK COMPATIBILITY IDEOGRAPH-FA1E: U+7FBD 羽
    "\uFA20",  // CJK COMPATIBILITY IDEOGRAPH-FA20: U+8612 蘒
    "\uFA22",  // CJK COMPATIBILITY IDEOGRAPH-FA22: U+8AF8 諸
    "\uFA25",  // CJK COMPATIBILITY IDEOGRAPH-FA25: U+9038 逸
    "\uFA26",  // CJK COMPATIBILITY IDEOGRAPH-FA26: U+90FD 都
    "\uFA2A",  // CJK COMPATIBILITY IDEOGRAPH-FA2A: U+98EF 飯
    "\uFA2B",  // CJK COMPATIBILITY IDEOGRAPH-FA2B: U+98FC 飼
    "\uFA2C",  // CJK COMPATIBILITY IDEOGRAPH-FA2C: U+9928 館
    "\uFA2D",  // CJK COMPATIBILITY IDEOGRAPH-FA2D: U+9DB4 鶴
};

bool changed_by_normalisation(std::string_view utf8) {
    for (const std::string_view c : kChangedByNormalisation) {
        if (c == utf8) {
            return true;
        }
    }
    return false;
}

// Code page 932's double-byte blank: invisible at the end of a name, so it
// is escaped there like an ASCII one.
bool is_wide_blank(const unsigned char* p, std::size_t width) {
    return width == 2 && p[0] == 0x81 && p[1] == 0x40;
}

}  // namespace

std::string name_to_text(Cp932& cp, const char* field, std::size_t width) {
    std::size_t n = width;
    while (n > 0 && field[n - 1] == '\0') {
        --n;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    std::string out;
    // The text is at least as long as the name (every byte stays itself or
    // grows) and at most four times (an escape a byte): where it cannot fit
    // in the string itself, it is made in one block.
    if (n > out.capacity()) {
        out.reserve(n * 4);
    }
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
            const std::size_t before = out.size();
            if (!blank_at_end && cp.char_to_utf8(field + at, w, out)) {
                if (!changed_by_normalisation(std::string_view(out).substr(before))) {
                    at += w;
                    continue;
                }
                out.resize(before);
            }
            // A lead byte and a byte that may follow one are read as one
            // character by anything that shows the name, even where the
            // pair is no character or one by another code: both bytes are
            // escaped, so no other character seems to start at the second.
            if (w == 2 && is_trail_byte(bytes[at + 1])) {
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
                 std::string_view& bad, std::size_t* length) {
    if (length != nullptr) {
        *length = 0;
    }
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
            bad = whole_characters(text, at, 4);
            return kNameBadEscape;
        }
        run = at;
    }
    if (!flush_run(text.size())) {
        return kNameNotCp932;
    }
    if (length != nullptr) {
        *length = bytes.size();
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
