#include "views/listed_names.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "menu/text.h"
#include "views/data_text.h"

namespace kestro {

namespace {

// A lead byte's place among the 60: 0x81 to 0x9F, then 0xE0 to 0xFC.
std::size_t lead_position(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31u;
}

// A C1 control character, U+0080 to U+009F: no system's code page 932
// gives one, and it would be as invisible as a control byte.
bool is_c1_control(std::string_view utf8) {
    return utf8.size() == 2 && static_cast<unsigned char>(utf8[0]) == 0xC2 &&
           static_cast<unsigned char>(utf8[1]) < 0xA0;
}

// A private-use character, U+E000 to U+F8FF (three bytes of UTF-8 from
// EE 80 80 to EF A3 BF): code page 932's user-defined area and the bytes
// that only some systems' tables give a character, which no other program
// reads back as the same bytes.
bool is_private_use(std::string_view utf8) {
    if (utf8.size() != 3) {
        return false;
    }
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    const auto b1 = static_cast<unsigned char>(utf8[1]);
    return b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3);
}

// A character of the extensions of code page 932 that hold each of their
// characters twice, as NEC-selected codes (lead bytes 0xED and 0xEE) and as
// IBM codes (0xFA to 0xFC): programs differ in which of the two a character
// goes back to, so the text alone does not say which the name holds.
bool is_twin_extension(const unsigned char* bytes, std::size_t width) {
    return width == 2 && (bytes[0] == 0xED || bytes[0] == 0xEE || bytes[0] >= 0xFA);
}

}  // namespace

struct ListedNames::Row {
    std::bitset<256> known;
    Converted chars[256];
};

ListedNames::ListedNames(Cp932& cp) : cp_(cp) {}

ListedNames::~ListedNames() = default;

const ListedNames::Converted& ListedNames::convert(const unsigned char* bytes, std::size_t width) {
    const std::size_t row = width == 1 ? 0 : 1 + lead_position(bytes[0]);
    const unsigned char at = width == 1 ? bytes[0] : bytes[1];
    if (rows_[row] == nullptr) {
        // Only the marks start zero; a character is filled when looked up.
        rows_[row] = std::make_unique_for_overwrite<Row>();
        rows_[row]->known.reset();
    }
    Row& r = *rows_[row];
    Converted& c = r.chars[at];
    if (!r.known[at]) {
        r.known[at] = true;
        std::string utf8;
        const char* const text = reinterpret_cast<const char*>(bytes);
        const bool ok = cp_.shown_char_to_utf8(text, width, utf8) &&
                        utf8.size() <= sizeof c.utf8 && is_utf8(utf8) && !is_c1_control(utf8);
        c.length = ok ? static_cast<std::uint8_t>(utf8.size()) : 0;
        std::string back;
        c.exact = ok && !is_private_use(utf8) && !is_twin_extension(bytes, width) &&
                  cp_.char_to_utf8(text, width, back) && back == utf8;
        std::memset(c.utf8, 0, sizeof c.utf8);
        utf8.copy(c.utf8, ok ? utf8.size() : 0);
    }
    return c;
}

char* ListedNames::put(std::string_view shown, char* to) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
    const std::size_t n = shown.size();
    const auto escape = [&to](unsigned char b) {
        std::string e;
        put_escape(e, b);
        to = std::copy(e.begin(), e.end(), to);
    };
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = bytes[at];
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) {
                escape(b);
            } else if (b == '\\') {
                *to++ = '\\';
                *to++ = '\\';
            } else {
                *to++ = static_cast<char>(b);
            }
            ++at;
            continue;
        }
        const std::size_t width = cp932_char_width(bytes + at, n - at);
        // The common case, a character looked up before, without a call.
        const std::size_t row = width == 1 ? 0 : 1 + lead_position(bytes[at]);
        const unsigned char last = bytes[at + width - 1];
        const Row* known = rows_[row].get();
        const Converted& c = known != nullptr && known->known[last] ? known->chars[last]
                                                                   : convert(bytes + at, width);
        if (c.length > 0) {
            // All three bytes, as one move: the room for the byte or two of
            // the character holds them.
            std::memcpy(to, c.utf8, sizeof c.utf8);
            to += c.length;
            at += width;
            continue;
        }
        escape(b);
        ++at;
        if (width == 2 && is_trail_byte(bytes[at])) {
            escape(bytes[at]);
            ++at;
        }
    }
    return to;
}

char* ListedNames::put_data(std::string_view shown, char* to, bool& exact) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
    const std::size_t n = shown.size();
    exact = true;
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = bytes[at];
        if (b < 0x80) {
            // Control characters too: JSON and CSV hold any character.
            *to++ = static_cast<char>(b);
            ++at;
            continue;
        }
        const std::size_t width = cp932_char_width(bytes + at, n - at);
        // The common case, a character looked up before, without a call.
        const std::size_t row = width == 1 ? 0 : 1 + lead_position(b);
        const unsigned char last = bytes[at + width - 1];
        const Row* known = rows_[row].get();
        const Converted& c = known != nullptr && known->known[last] ? known->chars[last]
                                                                   : convert(bytes + at, width);
        if (c.length > 0) {
            // All three bytes, as one move: the room for the byte or two of
            // the character holds them.
            std::memcpy(to, c.utf8, sizeof c.utf8);
            to += c.length;
            exact = exact && c.exact;
            at += width;
            continue;
        }
        // Each byte of what makes no character, as the text listing
        // escapes each.
        exact = false;
        to = std::copy_n(kReplacement, 3, to);
        ++at;
        if (width == 2 && is_trail_byte(bytes[at])) {
            to = std::copy_n(kReplacement, 3, to);
            ++at;
        }
    }
    return to;
}

bool ListedNames::append_data(std::string_view shown, std::string& out) {
    const std::size_t had = out.size();
    out.resize(had + kDataBytesPerByte * shown.size());
    bool exact = true;
    char* const end = put_data(shown, out.data() + had, exact);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return exact;
}

void ListedNames::append(std::string_view shown, std::string& out) {
    const std::size_t had = out.size();
    out.resize(had + kBytesPerByte * shown.size());
    char* end = put(shown, out.data() + had);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace kestro
