#include "tools/menu_builder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "menu/menu_table.h"

namespace kestro {

namespace {

// Copies at most the field's width; the rest of the field stays NUL.
template <std::size_t N>
void copy_text(char (&field)[N], const std::string& text) {
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool parse_number(const std::string& s, unsigned long limit, unsigned long& value) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(s.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && value <= limit && s[0] != '-';
}

}  // namespace

std::string build_record(const RecordSpec& record_spec) {
    MenuRecord r{};
    copy_text(r.menu_name, record_spec.name);
    r.access_level = record_spec.level;
    r.function_no = static_cast<std::int16_t>(record_spec.function);
    r.aux_byte = record_spec.aux_byte;
    for (std::size_t k = 0; k < record_spec.children.size() && k < kChildCount; ++k) {
        r.children[k] = record_spec.children[k];
    }
    r.bbs_no = static_cast<std::int16_t>(record_spec.bbs);
    copy_text(r.jump_name, record_spec.jump);
    copy_text(r.aux_text, record_spec.aux_text);
    unsigned char bytes[kRecordSize];
    encode_record(r, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), kRecordSize);
}

std::string build_menu_file(const std::vector<RecordSpec>& records) {
    std::string file;
    for (const RecordSpec& record_spec : records) {
        file += build_record(record_spec);
    }
    return file;
}

#ifdef _WIN32

// Windows has no iconv; its own code page 932 tables serve the same.
bool to_cp932(const std::string& utf8, std::string& sjis) {
    if (utf8.empty()) {
        sjis.clear();
        return true;
    }
    const int in_len = static_cast<int>(utf8.size());
    const int wide_len =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_len, nullptr, 0);
    if (wide_len <= 0) {
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(wide_len), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_len, wide.data(),
                        wide_len);
    BOOL lossy = FALSE;
    const int out_len =
        WideCharToMultiByte(932, 0, wide.data(), wide_len, nullptr, 0, nullptr, &lossy);
    if (out_len <= 0 || lossy) {
        return false;
    }
    std::string out(static_cast<std::size_t>(out_len), '\0');
    WideCharToMultiByte(932, 0, wide.data(), wide_len, out.data(), out_len, nullptr, nullptr);
    sjis = out;
    return true;
}

#else

bool to_cp932(const std::string& utf8, std::string& sjis) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string in = utf8;
    std::string out(in.size() * 2 + 1, '\0');
    char* in_p = in.data();
    std::size_t in_left = in.size();
    char* out_p = out.data();
    std::size_t out_left = out.size();
    const std::size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || in_left != 0) {
        return false;
    }
    out.resize(out.size() - out_left);
    sjis = out;
    return true;
}

#endif

bool parse_menu_description(const std::string& text,
                            std::vector<RecordSpec>& records, std::string& error) {
    records.clear();
    std::istringstream lines(text);
    std::string line;
    int line_no = 0;
    while (std::getline(lines, line)) {
        ++line_no;
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        for (std::size_t from = 0;;) {
            const std::size_t bar = content.find('|', from);
            fields.push_back(trim(content.substr(from, bar - from)));
            if (bar == std::string::npos) {
                break;
            }
            from = bar + 1;
        }
        const auto fail = [&](const char* why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        };
        if (fields.size() != 7) {
            return fail("expected 7 fields separated by '|'");
        }
        unsigned long slot = 0;
        unsigned long level = 0;
        unsigned long function = 0;
        unsigned long bbs = 0;
        if (!parse_number(fields[0], kMaxRecords - 1, slot)) {
            return fail("slot must be 0 to 239");
        }
        if (slot < records.size()) {
            return fail("slots must be in increasing order");
        }
        if (!parse_number(fields[3], 0xFFFF, level) ||
            !parse_number(fields[4], 0xFFFF, function) ||
            !parse_number(fields[5], 0xFFFF, bbs)) {
            return fail("level, function and bbs must be 0 to 65535");
        }
        RecordSpec record_spec;
        if (!to_cp932(fields[1], record_spec.name) || !to_cp932(fields[2], record_spec.jump)) {
            return fail("a name has a character that Shift-JIS lacks");
        }
        record_spec.level = static_cast<std::uint16_t>(level);
        record_spec.function = static_cast<std::uint16_t>(function);
        record_spec.bbs = static_cast<std::uint16_t>(bbs);
        std::istringstream children(fields[6]);
        std::string child;
        while (children >> child) {
            unsigned long value = 0;
            if (!parse_number(child, 255, value) || record_spec.children.size() == kChildCount) {
                return fail("children are at most 15 numbers of 0 to 255");
            }
            record_spec.children.push_back(static_cast<std::uint8_t>(value));
        }
        records.resize(slot);
        records.push_back(record_spec);
    }
    return true;
}

}  // namespace kestro
