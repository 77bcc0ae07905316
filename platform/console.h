// UTF-8 text on a Windows console: a console shows characters, not bytes in
// its code page, so kestro-menu's text is given to it as characters and shows
// right whatever the code page. A terminal elsewhere takes the bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace kestro {

// Whether the stream writes to a console, where text must be written as
// characters; never on POSIX, where a terminal takes the bytes.
bool writes_to_console(std::FILE* stream);

// Writes UTF-8 text to the console that the stream writes to, as
// characters. Bytes that are no UTF-8 are shown as U+FFFD. Returns 0, or -1
// when the console takes no more.
int write_console_text(std::FILE* stream, std::string_view utf8);

// The length of the longest start of `utf8` that does not end inside a
// character: what may be written now, the rest waiting for its next bytes.
std::size_t whole_characters(std::string_view utf8);

}  // namespace kestro
