// Menu and jump names as readable UTF-8 text and back, without losing a byte.
//
// A name field holds Shift-JIS (code page 932) bytes, padded with NUL. Its
// text form is UTF-8 wherever the bytes are code page 932 characters that
// convert back to the same bytes, and escapes everywhere else:
//   \\  a backslash        \|  the field separator '|'
//   \xHH  any byte, two hex digits (control bytes, NUL bytes inside the
//         name, invalid or cut sequences, duplicate codes of the code page,
//         characters that Unicode normalisation changes, blanks at either
//         end of the name)
// Trailing NUL bytes are the field's padding and have no text. So a name
// stays on one line, survives the trimming of blanks around a field, and
// comes back byte for byte, also after an editor normalised the text. The
// hex, the escape and the byte classes are those of menu/text.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace kestro {

// The text form of a name field of `width` bytes.
std::string name_to_text(Cp932& cp, const char* field, std::size_t width);

// Results of text_to_name.
inline constexpr int kNameOk = 0;
inline constexpr int kNameBadEscape = -1;      // a backslash that starts no escape
inline constexpr int kNameNotCp932 = -2;       // invalid UTF-8, or a character the code page lacks
inline constexpr int kNameTooLong = -3;        // more bytes than the field holds

// Turns a text form (already trimmed of the blanks around the field) back
// into the field's bytes, NUL-padded to `width`. On failure the field is
// unchanged and `bad` is the offending part of the text. `length`, where
// given, gets the count of bytes that the text stands for, also when that is
// more than the field holds (kNameTooLong); after another failure it is 0.
int text_to_name(Cp932& cp, std::string_view text, char* field, std::size_t width,
                 std::string_view& bad, std::size_t* length = nullptr);

}  // namespace kestro
