// The pieces of text that every text of the programs shares: hex digits
// both ways, the \xHH escape of a byte, the UTF-8 sequence, and the width of
// a code page 932 character with the bytes that may end one. The names, the
// description, the listings, the check, the graph and the reports all write
// and read their bytes with these, so that a byte looks the same in each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace kestro {

// Appends value in upper-case hex digits, at least `digits` of them: the one
// way every text of the programs writes hex.
void put_hex(std::string& out, std::uint32_t value, int digits);

// Appends a byte as its escape, \xHH.
void put_escape(std::string& out, unsigned char byte);

// The value of a hex digit of either case, or -1 for any other byte.
int hex_digit(char c);

// The length of the well-formed UTF-8 sequence at the start of s (not
// empty) and its code point in `cp`, or 0 when it is none: cut, overlong, a
// surrogate, past U+10FFFF.
std::size_t utf8_sequence(std::string_view s, std::uint32_t& cp);

// The n bytes of `text` from `at` on (fewer at its end), and those up to
// the end of a UTF-8 character that they would cut: what a message quotes
// of a text, in whole characters.
std::string_view whole_characters(std::string_view text, std::size_t at, std::size_t n);

// The width of the code page 932 character that starts at bytes[0]: 2 for a
// lead byte with a possible second byte behind it, 1 otherwise.
inline std::size_t cp932_char_width(const unsigned char* bytes, std::size_t n) {
    return n >= 2 && is_lead_byte(bytes[0]) ? 2 : 1;
}

// Whether a byte may follow a lead byte in a character of code page 932:
// 0x40 to 0x7E and 0x80 to 0xFC. Whatever shows a name reads a lead byte and
// such a byte as one character, also where the pair makes none; so a text
// that escapes the lead byte escapes this one too, and no other character
// seems to start at the second.
constexpr bool is_trail_byte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The encoding of Japanese text that is no UTF-8, as an editor's "ANSI" on
// a Japanese Windows (Shift-JIS) or an older Unix editor (EUC-JP) saves it.
enum class JapaneseEncoding {
    kNone,  // UTF-8, or neither
    kShiftJis,
    kEucJp,
};

// Which of the two the bytes are: at least a quarter of their bytes outside
// ASCII fail as UTF-8, at least two characters are double-byte ones, and
// every byte outside ASCII belongs to a character of the encoding (for
// Shift-JIS also kana, or most pairs' second byte outside ASCII, which
// Latin-1 letters before ASCII do not give). EUC-JP
// is tried first: its pairs would also read as Shift-JIS's single-byte
// katakana, while Shift-JIS's common lead bytes (0x81 to 0x9F) are no
// EUC-JP.
JapaneseEncoding japanese_encoding(std::string_view text);

}  // namespace kestro
