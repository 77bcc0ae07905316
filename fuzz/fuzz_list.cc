// Fuzz target: arbitrary bytes as a menu data file through kestro-menu's
// listings in every format, checking what their readers rely on: the
// output is UTF-8; text has one line a record and no control byte but the
// tab and the line feed; JSON Lines is one JSON object a line, with the
// fields in their order; CSV is RFC 4180 with CR LF after each record and
// the header's count of fields in each; each has the records of the walk.
//
// Input: one flags byte (bit 0 the tree listing, bit 1 the header row of
// the text, bit 2 the file twice in one run, bits 3 and 4 the format,
// modulo 3: text, JSON Lines or CSV), then the file's bytes. A run of the
// tool writes one format, and so does an input: an input costs what a run
// does, and mutations of the flags reach every format.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "menu/menu_table.h"
#include "platform/cp932.h"
#include "platform/text_stream.h"
#include "views/list.h"

namespace {

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// The readers of the output below are the target's own: their branches are
// no code under test, so they go without the coverage callbacks, several a
// byte of output. ASan still checks them.
#define KESTRO_NO_COVERAGE __attribute__((no_sanitize("coverage")))

KESTRO_NO_COVERAGE bool is_utf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = p[at];
        std::size_t more = 0;
        std::uint32_t code = b;
        std::uint32_t least = 0;
        if (b < 0x80) {
            ++at;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1, code = b & 0x1Fu, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, code = b & 0x0Fu, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, code = b & 0x07u, least = 0x10000;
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
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        at += more + 1;
    }
    return true;
}

// No control byte but the tab and the line feed.
KESTRO_NO_COVERAGE bool is_plain_text(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (!((b >= 0x20 && b != 0x7F) || c == '\t' || c == '\n')) {
            return false;
        }
    }
    return true;
}

KESTRO_NO_COVERAGE std::size_t tab_count(std::string_view line) {
    std::size_t tabs = 0;
    for (const char c : line) {
        tabs += c == '\t' ? 1 : 0;
    }
    return tabs;
}

// The lines of the output, as views of it: none is copied.
KESTRO_NO_COVERAGE std::vector<std::string_view> lines_of(std::string_view text,
                                                          std::string_view end) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t stop = text.find(end, at);
        check(stop != std::string::npos);  // every line ends
        lines.push_back(text.substr(at, stop - at));
        at = stop + end.size();
    }
    return lines;
}

// The records of a CSV text, each ended by CR LF; a quoted field may hold
// CR and LF of its own, as a name that holds them does.
KESTRO_NO_COVERAGE std::vector<std::string_view> csv_records(std::string_view text) {
    std::vector<std::string_view> records;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '"') {
            quoted = !quoted;
        } else if (!quoted && text[at] == '\r') {
            check(at + 1 < text.size() && text[at + 1] == '\n');
            records.push_back(text.substr(start, at - start));
            start = at + 2;
            ++at;
        }
    }
    check(start == text.size());  // every record ends
    return records;
}

// A reader of one JSON value (RFC 8259) that records the keys of the
// outermost object in their order.
class Json {
public:
    explicit Json(std::string_view text) : s_(text) {}

    KESTRO_NO_COVERAGE bool object_line(std::vector<std::string>& keys) {
        keys_ = &keys;
        return value(0) && at_ == s_.size() && s_[0] == '{';
    }

private:
    KESTRO_NO_COVERAGE bool value(int depth) {
        if (at_ >= s_.size() || depth > 8) {
            return false;
        }
        const char c = s_[at_];
        if (c == '{') {
            return object(depth);
        }
        if (c == '[') {
            ++at_;
            if (take(']')) {
                return true;
            }
            do {
                if (!value(depth + 1)) {
                    return false;
                }
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            return string(nullptr);
        }
        for (const char* word : {"true", "false", "null"}) {
            if (s_.compare(at_, std::char_traits<char>::length(word), word) == 0) {
                at_ += std::char_traits<char>::length(word);
                return true;
            }
        }
        return number();
    }

    KESTRO_NO_COVERAGE bool object(int depth) {
        ++at_;
        if (take('}')) {
            return true;
        }
        do {
            std::string key;
            if (!string(&key) || !take(':') || !value(depth + 1)) {
                return false;
            }
            if (depth == 0) {
                keys_->push_back(key);
            }
        } while (take(','));
        return take('}');
    }

    KESTRO_NO_COVERAGE bool string(std::string* out) {
        if (!take('"')) {
            return false;
        }
        while (at_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[at_++]);
            if (c == '"') {
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (at_ >= s_.size()) {
                    return false;
                }
                const char e = s_[at_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k) {
                        if (at_ >= s_.size() || std::isxdigit(static_cast<unsigned char>(s_[at_++])) == 0) {
                            return false;
                        }
                    }
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return false;
                }
            } else if (out != nullptr) {
                *out += static_cast<char>(c);
            }
        }
        return false;
    }

    KESTRO_NO_COVERAGE bool number() {
        const std::size_t start = at_;
        take('-');
        if (take('0')) {
        } else if (!digits()) {
            return false;
        }
        return at_ > start;
    }

    KESTRO_NO_COVERAGE bool digits() {
        const std::size_t start = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    KESTRO_NO_COVERAGE bool take(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    const std::string_view s_;
    std::size_t at_ = 0;
    std::vector<std::string>* keys_ = nullptr;
};

// The fields of one CSV record (RFC 4180); false where it is none.
KESTRO_NO_COVERAGE bool csv_fields(std::string_view line, std::size_t& count) {
    count = 0;
    std::size_t at = 0;
    for (;;) {
        ++count;
        if (at < line.size() && line[at] == '"') {
            ++at;
            for (;;) {
                if (at >= line.size()) {
                    return false;
                }
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                ++at;
            }
        } else {
            while (at < line.size() && line[at] != ',') {
                if (line[at] == '"' || line[at] == '\r' || line[at] == '\n') {
                    return false;
                }
                ++at;
            }
        }
        if (at == line.size()) {
            return true;
        }
        if (line[at] != ',') {
            return false;
        }
        ++at;
    }
}

// The bytes that a run of the lister writes.
std::string listed(kestro::Cp932& cp, const kestro::ListOptions& options,
                   const std::string& file, int times) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&buffer, &size);
    check(memory != nullptr);
    const auto out = std::make_unique<kestro::TextStream>();
    out->file = memory;
    out->line_ends = kestro::LineEnds::kAsIs;
    {
        kestro::MenuLister lister(cp, options, *out);
        lister.begin();
        for (int k = 0; k < times; ++k) {
            lister.list("M\"E,NU\\.DAT", reinterpret_cast<const unsigned char*>(file.data()),
                        file.size());
        }
    }
    check(kestro::stream_flush(*out) == 0);
    std::fclose(memory);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static kestro::Cp932 cp;
    const std::uint8_t flags = data[0];
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    const int times = (flags & 4) != 0 ? 2 : 1;

    // The records a listing has: the lines of its walk. decode_menu_bytes
    // sets every slot.
    const auto table = std::make_unique_for_overwrite<kestro::MenuTable>();
    kestro::decode_menu_bytes(data + 1, size - 1, *table);
    std::size_t records = 0;
    kestro::for_each_line(*table, (flags & 1) != 0, [&](int, std::size_t, bool) { ++records; });
    records *= static_cast<std::size_t>(times);

    kestro::ListOptions options;
    options.tree = (flags & 1) != 0;
    options.header = (flags & 2) != 0;
    options.file_headers = times > 1;

    const int format = ((flags >> 3) & 3) % 3;
    if (format == 0) {
        const std::string text = listed(cp, options, file, times);
        check(is_utf8(text));
        check(is_plain_text(text));
        std::size_t extra = options.header ? static_cast<std::size_t>(times) : 0;
        if (times > 1) {
            extra += 2 * static_cast<std::size_t>(times) - 1;  // "==> F <==" and the empty lines
        }
        const std::vector<std::string_view> text_lines = lines_of(text, "\n");
        check(text_lines.size() == records + extra);
        for (const std::string_view line : text_lines) {
            if (line.empty() || line.rfind("==> ", 0) == 0) {
                continue;
            }
            // Five separators, and an indent (a tab) per level.
            check(tab_count(line) >= 5);
        }
    }
    if (format == 1) {
        options.format = kestro::ListFormat::kJson;
        const std::string json = listed(cp, options, file, times);
        check(is_utf8(json));
        std::vector<std::string> expected = {"file",  "menu",     "name",  "jump",    "level",
                                             "level_name", "function", "board", "submenus"};
        if (options.tree) {
            expected.push_back("depth");
            expected.push_back("repeat");
        }
        const std::vector<std::string_view> json_lines = lines_of(json, "\n");
        check(json_lines.size() == records);
        // A text's bytes follow, in this order, where its text does not give
        // them back.
        const char* const byte_keys[] = {"file_bytes", "name_bytes", "jump_bytes"};
        std::vector<std::string> keys;
        for (const std::string_view line : json_lines) {
            keys.clear();
            check(Json(line).object_line(keys));
            check(keys.size() >= expected.size() &&
                  std::equal(expected.begin(), expected.end(), keys.begin()));
            std::size_t next = 0;
            for (std::size_t k = expected.size(); k < keys.size(); ++k) {
                while (next < 3 && keys[k] != byte_keys[next]) {
                    ++next;
                }
                check(next < 3);
                ++next;
            }
        }
    }
    if (format == 2) {
        options.format = kestro::ListFormat::kCsv;
        const std::string csv = listed(cp, options, file, times);
        check(is_utf8(csv));
        const std::vector<std::string_view> csv_lines = csv_records(csv);
        check(csv_lines.size() == records + 1);
        // The three columns of the texts' bytes stand in every record.
        const std::size_t columns = options.tree ? 13 : 11;
        for (const std::string_view line : csv_lines) {
            std::size_t count = 0;
            check(csv_fields(line, count));
            check(count == columns);
        }
    }
    return 0;
}
