/*
 * Writes UTF-8 text as JSON strings and CSV fields and raw bytes as hex, and tests or replaces
 * bytes that may not be UTF-8. The JSON and CSV writers that take a std::string grow it to the
 * worst case, let the pointer form fill the new room and cut off the rest, so the escaping rules
 * stand in one place. The pointer forms rely on the caller for enough room. Neither form validates
 * its text; bytes in doubt go through put_utf8_or_replaced first.
 */
#include "views/data_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace {

// The bytes that a JSON string holds as they are: all but the control
// characters, '"' and '\\'.
struct JsonPlain {
    bool plain[256];
    constexpr JsonPlain() : plain() {
        // Bytes from 0x80 up count as plain, so multi-byte characters pass through unescaped.
        for (int b = 0x20; b < 256; ++b) {
            plain[b] = b != '"' && b != '\\';
        }
    }
};

constexpr JsonPlain kJsonPlain;

}  // namespace

char* put_json_string(char* to, std::string_view utf8) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    *to++ = '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    // Runs that need no escape, the whole of most names, go in as one.
    std::size_t run = 0;
    const auto escape = [&to](char a, char b) {
        *to++ = a;
        *to++ = b;
    };
    // Each round copies the plain run from run to at, then escapes the byte that ended it: a"b
    // copies a, writes \" and starts the next run at b. The end is tested only after the copy, or
    // the last run would be lost.
    for (std::size_t at = 0;; ++at) {
        while (at < n && kJsonPlain.plain[bytes[at]]) {
            ++at;
        }
        if (at > run) {
            std::memcpy(to, bytes + run, at - run);
            to += at - run;
        }
        if (at == n) {
            break;
        }
        run = at + 1;
        const auto b = bytes[at];
        const auto c = static_cast<char>(b);
        switch (c) {
        case '"':
        case '\\':
            escape('\\', c);
            break;
        case '\n':
            escape('\\', 'n');
            break;
        case '\r':
            escape('\\', 'r');
            break;
        case '\t':
            escape('\\', 't');
            break;
        default:
            escape('\\', 'u');
            escape('0', '0');
            escape(kHexDigits[b >> 4], kHexDigits[b & 0x0F]);
        }
    }
    *to++ = '"';
    return to;
}

void put_json_string(std::string& out, std::string_view utf8) {
    const std::size_t had = out.size();
    out.resize(had + kJsonBytesPerByte * utf8.size() + 2);
    char* const end = put_json_string(out.data() + had, utf8);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* put_csv_field(char* to, std::string_view utf8) {
    // An empty field holds none of these and so writes nothing, not even quotes.
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::copy(utf8.begin(), utf8.end(), to);
    }
    *to++ = '"';
    for (const char c : utf8) {
        if (c == '"') {
            *to++ = '"';
        }
        *to++ = c;
    }
    *to++ = '"';
    return to;
}

void put_csv_field(std::string& out, std::string_view utf8) {
    const std::size_t had = out.size();
    out.resize(had + 2 * utf8.size() + 2);
    char* const end = put_csv_field(out.data() + had, utf8);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

bool put_utf8_or_replaced(std::string& out, std::string_view bytes) {
    bool whole = true;
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint32_t code = 0;
        const std::size_t n = utf8_sequence(bytes.substr(at), code);
        if (n == 0) {
            out += kReplacement;
            whole = false;
            // Going on by a single byte keeps a good character right behind a broken one: E3 41
            // gives U+FFFD and then A.
            ++at;
            continue;
        }
        out.append(bytes.substr(at, n));
        at += n;
    }
    return whole;
}

char* put_hex_bytes(char* to, std::string_view bytes) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        // char may be signed, and a byte such as 0x8F would then give a negative index.
        const auto b = static_cast<unsigned char>(c);
        *to++ = kHexDigits[b >> 4];
        *to++ = kHexDigits[b & 0x0F];
    }
    return to;
}

void put_hex_bytes(std::string& out, std::string_view bytes) {
    const std::size_t had = out.size();
    out.resize(had + 2 * bytes.size());
    (void)put_hex_bytes(out.data() + had, bytes);
}

}  // namespace kestro
