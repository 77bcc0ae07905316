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
    // the code page lacks. On failure `out` is unchanged.
    bool utf8_to_cp932(std::string_view utf8, std::string& out);

private:
    // iconv's two conversion descriptors; unused on Windows.
    void* to_utf8_ = nullptr;
    void* from_utf8_ = nullptr;
};

}  // namespace kestro
