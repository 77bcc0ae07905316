// Code page 932 on every system: the characters that text may give in their
// JIS X 0208 form, put into code page 932's own before the system converts.
#include "platform/cp932.h"

namespace kestro {

namespace {

// The UTF-8 of a character of the Basic Multilingual Plane.
std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Whether text holds the UTF-8 of any character of kJisForms: each begins
// with 0xC2, 0xE2 or 0xE3, which most Japanese text has only here and there.
bool may_hold_jis_form(std::string_view utf8) {
    return utf8.find_first_of("\xC2\xE2\xE3") != std::string_view::npos;
}

}  // namespace

bool Cp932::utf8_to_cp932(std::string_view utf8, std::string& out) {
    if (!may_hold_jis_form(utf8)) {
        return system_utf8_to_cp932(utf8, out);
    }
    // UTF-8 is self-synchronising: a whole character's bytes found in the
    // text are that character, whatever stands around them.
    std::string own(utf8);
    for (const JisForm& form : kJisForms) {
        const std::string jis = utf8_of(form.jis);
        const std::string replacement = utf8_of(form.own);
        for (std::size_t at = own.find(jis); at != std::string::npos;
             at = own.find(jis, at + replacement.size())) {
            own.replace(at, jis.size(), replacement);
        }
    }
    return system_utf8_to_cp932(own, out);
}

}  // namespace kestro
