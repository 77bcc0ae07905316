// What the fuzz targets of the views check of any text they write: that it
// is well-formed UTF-8 with no control character but the line feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The scans of the output are the targets' own: their branches are no code
// under test, so they go without the coverage callbacks, four a byte of
// output. ASan still checks them.
#define KESTRO_NO_COVERAGE __attribute__((no_sanitize("coverage")))

namespace kestro_fuzz {

// Well-formed UTF-8 with no control character but the line feed: a line of
// either output never breaks or hides anything on a terminal.
inline KESTRO_NO_COVERAGE bool is_clean_utf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = p[at];
        if (b < 0x80) {
            if ((b < 0x20 && b != '\n') || b == 0x7F) {
                return false;
            }
            ++at;
            continue;
        }
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            code = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            code = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            code = b & 0x07u;
        } else {
            return false;
        }
        if (at + more >= n) {
            return false;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            if ((p[at + k] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (p[at + k] & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0)) {
            return false;
        }
        at += more + 1;
    }
    return true;
}

}  // namespace kestro_fuzz
