// Code page 932 (Shift-JIS): which bytes start a two-byte character, and
// the conversion to and from UTF-8, exact, by the system's own tables: the
// one place that knows how each system converts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestro {

// Whether a byte starts a two-byte character of code page 932: 0x81 to 0x9F
// and 0xE0 to 0xFC. The byte after it belongs to the character, whatever it
// is, also one that looks like a backslash.
constexpr bool is_lead_byte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Characters that JIS X 0208 has under a code for which code page 932 gives
// another code point: what Japanese input methods on Linux and macOS type
// (U+301C for the wave dash, U+2212 for the minus). The bytes are the ones
// the host shows, so text takes either code point; the way back gives code
// page 932's own, so that a round trip keeps the bytes.
struct JisForm {
    char32_t jis;    // the character as JIS X 0208 maps it
    char32_t own;    // the character code page 932 maps the same code to
    unsigned code;   // the code, lead byte first
};
inline constexpr JisForm kJisForms[] = {
    {0x301C, 0xFF5E, 0x8160},  // wave dash, full-width tilde
    {0x2016, 0x2225, 0x8161},  // double vertical line, parallel to
    {0x2212, 0xFF0D, 0x817C},  // minus sign, full-width hyphen-minus
    {0x2014, 0x2015, 0x815C},  // em dash, horizontal bar
    {0x00A2, 0xFFE0, 0x8191},  // cent sign, full-width
    {0x00A3, 0xFFE1, 0x8192},  // pound sign, full-width
    {0x00AC, 0xFFE2, 0x81CA},  // not sign, full-width
};

// Conversion between code page 932 and UTF-8, exact in both directions: no
// best-fit look-alikes, no replacement characters. On Windows through the
// system's own tables, elsewhere through iconv. The caller owns it.
class Cp932 {
public:
    Cp932();
    ~Cp932();
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    // False when the system has no code page 932 conversion.
    bool ready() const;

    // Appends the UTF-8 form of one code page 932 character of 1 or 2 bytes
    // and returns true, or returns false (appending nothing) when the bytes
    // are no character or would come back as other bytes.
    bool char_to_utf8(const char* bytes, std::size_t n, std::string& out);

    // Whether 1 or 2 bytes are one character of the code page, a duplicate
    // code (one that comes back as other bytes) included.
    bool is_char(const char* bytes, std::size_t n);

    // Appends the UTF-8 form of one character of 1 or 2 bytes as it is
    // shown, a duplicate code included, and returns true; returns false
    // (appending nothing) where is_char does.
    bool shown_char_to_utf8(const char* bytes, std::size_t n, std::string& out);

    // Appends the code page 932 bytes of UTF-8 text and returns true, or
    // returns false when the text is no valid UTF-8 or has a character that
    // the code page lacks. The characters of kJisForms are taken as the
    // codes that JIS X 0208 gives them. On failure `out` is unchanged.
    bool utf8_to_cp932(std::string_view utf8, std::string& out);

private:
    // utf8_to_cp932 by the system's own table alone: exact, each character
    // the one that the bytes come back as.
    bool system_utf8_to_cp932(std::string_view utf8, std::string& out);

    // iconv's two conversion descriptors; unused on Windows.
    void* to_utf8_ = nullptr;
    void* from_utf8_ = nullptr;
};

}  // namespace kestro
