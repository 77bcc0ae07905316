// What a console write needs on every system: where UTF-8 text may be cut.
#include "platform/console.h"

namespace kestro {

std::size_t whole_characters(std::string_view utf8) {
    // A lead byte among the last three bytes whose sequence is longer than
    // what follows it starts a character that is not all there yet.
    const std::size_t n = utf8.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(utf8[n - back]);
        if ((b & 0xC0) == 0x80) {
            continue;  // a continuation byte: look further back
        }
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

}  // namespace kestro
