// Code page 932 to and from UTF-8 by iconv.
#include "platform/cp932.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"

#include <iconv.h>

namespace kestro {

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// More than iconv needs to load the conversion of code page 932 (its module
// and tables take a few hundred KiB).
constexpr std::size_t kConversionModuleSize = 1024 * 1024;

// The descriptors are kept as void* so that <iconv.h> stays in this file.
iconv_t descriptor(void* handle) {
    return static_cast<iconv_t>(handle);
}

// One whole conversion of `in`; false unless every byte converted.
bool convert(iconv_t cd, std::string_view in, std::string& out) {
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    std::string buffer(in.size() * 4 + 8, '\0');
    // iconv's interface takes non-const input; it does not write there.
    std::string input(in);
    char* in_p = input.data();
    std::size_t in_left = input.size();
    char* out_p = buffer.data();
    std::size_t out_left = buffer.size();
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0) {
        return false;
    }
    out.append(buffer.data(), buffer.size() - out_left);
    return true;
}

// One conversion of the 1 or 2 bytes of a character, or of the UTF-8 of
// one, on the stack: for every character of a name, without the buffers of
// convert. Sets `written` to the bytes in `out`; false unless every byte
// converted.
constexpr std::size_t kCharBuffer = 16;

bool convert_char(iconv_t cd, const char* in, std::size_t n, char (&out)[kCharBuffer],
                  std::size_t& written) {
    char input[kCharBuffer];
    if (n == 0 || n > sizeof input) {
        return false;
    }
    std::memcpy(input, in, n);
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    char* in_p = input;
    std::size_t in_left = n;
    char* out_p = out;
    std::size_t out_left = sizeof out;
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0) {
        return false;
    }
    written = sizeof out - out_left;
    return true;
}

}  // namespace

Cp932::Cp932()
    : to_utf8_(iconv_open("UTF-8", "CP932")), from_utf8_(iconv_open("CP932", "UTF-8")) {
    // glibc says the same (EINVAL) for a conversion it lacks and for one
    // whose module it had no memory to load. A block of about that size
    // tells them apart: where there is none, the run ends as any run ends
    // that runs out of memory, instead of saying the system lacks code page
    // 932.
    if (!ready()) {
        std::free(alloc_or_abort(kConversionModuleSize));
    }
}

Cp932::~Cp932() {
    if (descriptor(to_utf8_) != kNoConversion) {
        (void)iconv_close(descriptor(to_utf8_));
    }
    if (descriptor(from_utf8_) != kNoConversion) {
        (void)iconv_close(descriptor(from_utf8_));
    }
}

bool Cp932::ready() const {
    return descriptor(to_utf8_) != kNoConversion && descriptor(from_utf8_) != kNoConversion;
}

bool Cp932::is_char(const char* bytes, std::size_t n) {
    if (n > 0 && n <= 2) {
        char utf8[kCharBuffer];
        std::size_t length = 0;
        return convert_char(descriptor(to_utf8_), bytes, n, utf8, length);
    }
    std::string utf8;
    return convert(descriptor(to_utf8_), std::string_view(bytes, n), utf8);
}

bool Cp932::char_to_utf8(const char* bytes, std::size_t n, std::string& out) {
    if (n > 0 && n <= 2) {
        char utf8[kCharBuffer];
        char back[kCharBuffer];
        std::size_t utf8_length = 0;
        std::size_t back_length = 0;
        if (!convert_char(descriptor(to_utf8_), bytes, n, utf8, utf8_length) ||
            !convert_char(descriptor(from_utf8_), utf8, utf8_length, back, back_length) ||
            std::string_view(back, back_length) != std::string_view(bytes, n)) {
            return false;
        }
        out.append(utf8, utf8_length);
        return true;
    }
    std::string utf8;
    std::string back;
    if (!convert(descriptor(to_utf8_), std::string_view(bytes, n), utf8) ||
        !convert(descriptor(from_utf8_), utf8, back) || back != std::string_view(bytes, n)) {
        return false;
    }
    out += utf8;
    return true;
}

bool Cp932::shown_char_to_utf8(const char* bytes, std::size_t n, std::string& out) {
    // One character at a time for every character of a listing: on the
    // stack, without the buffers of convert.
    char in[2];
    char utf8[16];
    if (n == 0 || n > sizeof in) {
        return false;
    }
    std::memcpy(in, bytes, n);
    char* in_p = in;
    std::size_t in_left = n;
    char* out_p = utf8;
    std::size_t out_left = sizeof utf8;
    const iconv_t cd = descriptor(to_utf8_);
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0) {
        return false;
    }
    out.append(utf8, sizeof utf8 - out_left);
    return true;
}

bool Cp932::system_utf8_to_cp932(std::string_view utf8, std::string& out) {
    // iconv gives some characters the code page lacks the bytes of a
    // look-alike (the yen sign becomes a backslash): only text that comes
    // back as itself is converted.
    std::string bytes;
    std::string back;
    if (!convert(descriptor(from_utf8_), utf8, bytes) || !convert(descriptor(to_utf8_), bytes, back) || back != utf8) {
        return false;
    }
    out += bytes;
    return true;
}

}  // namespace kestro
