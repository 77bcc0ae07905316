// The names a listing shows, as text: a menu's name and jump name in code
// page 932, written as UTF-8, either in the text form of kestro-menu's
// listings (every byte that makes no character, every control byte and a
// backslash escaped) or as data text (the character itself, U+FFFD for a
// byte that makes none, and whether the text gives the bytes back).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace kestro {

// The text form of the names that a listing shows. Characters are looked up
// once each and kept for every later name, so a run over many files
// converts each character once.
class ListedNames {
public:
    explicit ListedNames(Cp932& cp);
    ~ListedNames();
    ListedNames(const ListedNames&) = delete;
    ListedNames& operator=(const ListedNames&) = delete;

    // The most bytes of text for one byte of a name: an escape, \xHH.
    static constexpr std::size_t kBytesPerByte = 4;

    // Appends the name `shown` as data text (each character as itself,
    // every byte that makes none as U+FFFD) and returns whether that text
    // gives back exactly these bytes.
    bool append_data(std::string_view shown, std::string& out);

    // The most bytes of data text for one byte of a name: U+FFFD.
    static constexpr std::size_t kDataBytesPerByte = 3;

    // The same at `to`, which has room for kDataBytesPerByte bytes for
    // each; returns the end, and sets `exact` to whether the text gives
    // back these bytes.
    char* put_data(std::string_view shown, char* to, bool& exact);

    // Writes the text form of `shown`, the bytes of a name that the host
    // shows (those before its first NUL), or of any code page 932 text, at
    // `to`, which has room for kBytesPerByte bytes for each; returns the end.
    char* put(std::string_view shown, char* to);

    // The same, appended to `out`.
    void append(std::string_view shown, std::string& out);

private:
    struct Converted {
        std::uint8_t length;  // 0: no character
        bool exact;           // the character gives back these bytes and no others
        char utf8[3];         // every character of the code page is in the BMP
    };
    // The characters of one lead byte (or the single bytes), each filled
    // when it is first looked up.
    struct Row;

    const Converted& convert(const unsigned char* bytes, std::size_t width);

    Cp932& cp_;
    // The lead bytes of code page 932: 0x81 to 0x9F and 0xE0 to 0xFC.
    static constexpr std::size_t kLeadBytes = 60;
    // Row 0 for the single bytes, then one for each lead byte, made when a
    // name first has that lead byte.
    std::unique_ptr<Row> rows_[1 + kLeadBytes];
};

}  // namespace kestro
