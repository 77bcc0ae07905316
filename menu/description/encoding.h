// The encoding questions about a description's bytes: the byte order mark
// an editor may put before the text, and which encoding a file that begins
// as a dump is in, for the reader and for the views that tell a description
// from a data file.
#pragma once

#include <string_view>

namespace kestro::description {

// What an editor may put before the text to say its encoding.
enum class Mark {
    kNone,
    kUtf8,
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kUtf32,
};

struct MarkBytes {
    Mark mark;
    std::string_view bytes;
};

// The byte order mark that the text begins with, or none (and no bytes).
MarkBytes byte_order_mark(std::string_view text);

}  // namespace kestro::description
