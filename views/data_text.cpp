#include "views/data_text.h"

#include <cstddef>
#include <cstdint>

#include "menu/names.h"

namespace kestro {

bool is_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = p[at];
        if (b < 0x80) {
            ++at;
            continue;
        }
        std::size_t more = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            code = b & 0x1Fu;
            least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            code = b & 0x0Fu;
            least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            code = b & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        if (n - at <= more) {
            return false;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            if ((p[at + k] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (p[at + k] & 0x3Fu);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        at += more + 1;
    }
    return true;
}

void put_json_string(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20) {
                out += "\\u00";
                put_hex(out, b, 2);
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void put_csv_field(std::string& out, std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

}  // namespace kestro
