#include "menu/description/encoding.h"

#include <string>

#include "menu/description.h"
#include "menu/description/words.h"
#include "menu/text.h"

namespace kestro {

namespace description {

using namespace std::string_view_literals;

namespace {

// UTF-32's first, as its little-endian mark begins with UTF-16's.
constexpr MarkBytes kMarks[] = {
    {Mark::kUtf32, "\xFF\xFE\0\0"sv},
    {Mark::kUtf32, "\0\0\xFE\xFF"sv},
    {Mark::kUtf16LittleEndian, "\xFF\xFE"sv},
    {Mark::kUtf16BigEndian, "\xFE\xFF"sv},
    {Mark::kUtf8, "\xEF\xBB\xBF"sv},
};

constexpr std::size_t first_line_length(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] != '\n') {
        ++n;
    }
    return n;
}

// The first line of what dump writes.
constexpr std::string_view kDumpFirstLine(
    kDescriptionHeader, first_line_length({kDescriptionHeader, sizeof kDescriptionHeader - 1}));

// Whether the text begins with the first line of what dump writes, ended
// by LF or CR LF.
bool begins_with_dump_line(std::string_view text) {
    if (!text.starts_with(kDumpFirstLine)) {
        return false;
    }
    text.remove_prefix(kDumpFirstLine.size());
    return text.starts_with('\n') || text.starts_with("\r\n"sv);
}

// The ASCII that UTF-16 code units after the mark begin with, as far as the
// dump's first line and its line end reach.
std::string utf16_ascii(std::string_view units, bool big_endian) {
    std::string ascii;
    for (std::size_t at = 0; at + 1 < units.size() && ascii.size() < kDumpFirstLine.size() + 2;
         at += 2) {
        const char high = units[big_endian ? at : at + 1];
        const char low = units[big_endian ? at + 1 : at];
        if (high != '\0' || (low & 0x80) != 0) {
            break;
        }
        ascii += low;
    }
    return ascii;
}

// The encoding of a description whose first line is ASCII: UTF-8, or the
// Japanese encoding that the rest of it is in.
DescriptionEncoding eight_bit_encoding(std::string_view bytes) {
    switch (japanese_encoding(bytes)) {
    case JapaneseEncoding::kShiftJis:
        return DescriptionEncoding::kShiftJis;
    case JapaneseEncoding::kEucJp:
        return DescriptionEncoding::kEucJp;
    case JapaneseEncoding::kNone:
        break;
    }
    return DescriptionEncoding::kUtf8;
}

}  // namespace

// The byte order mark that the text begins with, or none (and no bytes).
MarkBytes byte_order_mark(std::string_view text) {
    for (const MarkBytes& m : kMarks) {
        if (text.substr(0, m.bytes.size()) == m.bytes) {
            return m;
        }
    }
    return {Mark::kNone, {}};
}

}  // namespace description

using namespace description;

DescriptionEncoding description_encoding(std::string_view bytes) {
    // Each view asks this of every file it reads, and a data file seldom
    // begins with the byte that the dump's line or a mark of UTF-8 or
    // UTF-16 begins with.
    const char first = bytes.empty() ? '\0' : bytes[0];
    if (first != kDumpFirstLine[0] && first != '\xEF' && first != '\xFE' && first != '\xFF') {
        return DescriptionEncoding::kNone;
    }
    const MarkBytes mark = byte_order_mark(bytes);
    switch (mark.mark) {
    case Mark::kNone:
        return begins_with_dump_line(bytes) ? eight_bit_encoding(bytes)
                                            : DescriptionEncoding::kNone;
    case Mark::kUtf8:
        return begins_with_dump_line(bytes.substr(mark.bytes.size()))
                   ? eight_bit_encoding(bytes.substr(mark.bytes.size()))
                   : DescriptionEncoding::kNone;
    case Mark::kUtf16LittleEndian:
        return begins_with_dump_line(utf16_ascii(bytes.substr(mark.bytes.size()), false))
                   ? DescriptionEncoding::kUtf16LittleEndian
                   : DescriptionEncoding::kNone;
    case Mark::kUtf16BigEndian:
        return begins_with_dump_line(utf16_ascii(bytes.substr(mark.bytes.size()), true))
                   ? DescriptionEncoding::kUtf16BigEndian
                   : DescriptionEncoding::kNone;
    case Mark::kUtf32:
        break;
    }
    return DescriptionEncoding::kNone;
}

namespace {

// reads_as_description for a text after its byte order mark. Its lines are
// taken apart as build takes them, so that whatever build reads as the
// `format 2` line or as the start of a record line tells a description.
bool lines_read_as_description(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return false;
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view content = line_content(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (is_comment(content)) {
            continue;
        }
        return format_line(content) == FormatLine::kFormat2 || begins_as_record_line(content);
    }
    return false;
}

}  // namespace

bool reads_as_description(std::string_view bytes) {
    const MarkBytes mark = byte_order_mark(bytes);
    if (mark.mark != Mark::kNone && mark.mark != Mark::kUtf8) {
        return false;
    }
    return lines_read_as_description(bytes.substr(mark.bytes.size()));
}

}  // namespace kestro
