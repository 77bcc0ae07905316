// Text in the data formats of kestro-menu's views: JSON strings (RFC 8259)
// and CSV fields (RFC 4180) of UTF-8 text, and the test for UTF-8 that
// decides what may stand in them as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestro {

// Whether `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool is_utf8(std::string_view text);

// Appends `utf8` as a JSON string, quoted: '"' and '\' escaped, control
// characters as \n, \r, \t or \u00XX; every other character as it stands.
void put_json_string(std::string& out, std::string_view utf8);

// The same at `to`, which has room for kJsonBytesPerByte bytes for each
// byte and two more; returns the end.
inline constexpr std::size_t kJsonBytesPerByte = 6;
char* put_json_string(char* to, std::string_view utf8);

// Appends `utf8` as a CSV field: quoted, with each '"' doubled, where it
// holds a comma, a quote, CR or LF; as it stands otherwise.
void put_csv_field(std::string& out, std::string_view utf8);

// The same at `to`, which has room for two bytes for each byte and two
// more; returns the end.
char* put_csv_field(char* to, std::string_view utf8);

// The replacement character, U+FFFD, which the data write for a byte that
// is no character.
inline constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Appends `bytes` as UTF-8 text: each well-formed sequence as it stands and
// every other byte as U+FFFD. Returns whether every byte was text, so that
// the text gives the bytes back.
bool put_utf8_or_replaced(std::string& out, std::string_view bytes);

// Appends every byte as two upper-case hex digits, with nothing between:
// the "*_bytes" fields of the data, which hold a name whose text does not
// give its bytes back.
void put_hex_bytes(std::string& out, std::string_view bytes);

// The same at `to`, which has room for two bytes for each; returns the end.
char* put_hex_bytes(char* to, std::string_view bytes);

}  // namespace kestro
