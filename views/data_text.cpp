#include "views/data_text.h"

#include <cstddef>
#include <cstdint>

#include "menu/text.h"

namespace kestro {

bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t n = utf8_sequence(text.substr(at), code);
        if (n == 0) {
            return false;
        }
        at += n;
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

bool put_utf8_or_replaced(std::string& out, std::string_view bytes) {
    bool whole = true;
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint32_t code = 0;
        const std::size_t n = utf8_sequence(bytes.substr(at), code);
        if (n == 0) {
            out += kReplacement;
            whole = false;
            ++at;
            continue;
        }
        out.append(bytes.substr(at, n));
        at += n;
    }
    return whole;
}

void put_hex_bytes(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        put_hex(out, static_cast<unsigned char>(c), 2);
    }
}

}  // namespace kestro
