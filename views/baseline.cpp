#include "views/baseline.h"

#include <algorithm>
#include <cstdint>

#include "menu/text.h"
#include "platform/directory.h"

namespace kestro {

namespace {

// One value of a flat JSON object as the check writes it: a string (its
// UTF-8, escapes undone), a number (its digits) or null.
struct JsonValue {
    bool is_null = false;
    std::string text;
};

void put_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads four hex digits at s[at]; -1 where they are none.
long hex4(std::string_view s, std::size_t at) {
    if (at + 4 > s.size()) {
        return -1;
    }
    long v = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const int d = hex_digit(s[k]);
        if (d < 0) {
            return -1;
        }
        v = v * 16 + d;
    }
    return v;
}

class FlatObject {
public:
    explicit FlatObject(std::string_view line) : s_(line) {}

    // Reads the whole line as one object of strings, numbers, null, true
    // and false into `fields`; false where it is none.
    bool read(std::map<std::string, JsonValue>& fields) {
        blanks();
        if (!eat('{')) {
            return false;
        }
        blanks();
        if (eat('}')) {
            return rest_blank();
        }
        for (;;) {
            std::string key;
            JsonValue value;
            blanks();
            if (!string(key)) {
                return false;
            }
            blanks();
            if (!eat(':')) {
                return false;
            }
            blanks();
            if (!this->value(value)) {
                return false;
            }
            fields[key] = value;
            blanks();
            if (eat('}')) {
                return rest_blank();
            }
            if (!eat(',')) {
                return false;
            }
        }
    }

private:
    bool eat(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void blanks() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) {
            ++at_;
        }
    }
    bool rest_blank() {
        blanks();
        return at_ == s_.size();
    }
    bool string(std::string& out) {
        if (!eat('"')) {
            return false;
        }
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) {
                return false;
            }
            const char e = s_[at_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                long code = hex4(s_, at_);
                if (code < 0) {
                    return false;
                }
                at_ += 4;
                if (code >= 0xD800 && code < 0xDC00 && s_.substr(at_, 2) == "\\u") {
                    const long low = hex4(s_, at_ + 2);
                    if (low >= 0xDC00 && low < 0xE000) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        at_ += 6;
                    }
                }
                put_utf8(out, static_cast<std::uint32_t>(code));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }
    bool value(JsonValue& v) {
        if (at_ < s_.size() && s_[at_] == '"') {
            return string(v.text);
        }
        for (const char* word : {"null", "true", "false"}) {
            const std::string_view w = word;
            if (s_.substr(at_, w.size()) == w) {
                at_ += w.size();
                v.is_null = w == "null";
                v.text = w;
                return true;
            }
        }
        const std::size_t from = at_;
        while (at_ < s_.size() && (s_[at_] == '-' || s_[at_] == '+' || s_[at_] == '.' ||
                                   s_[at_] == 'e' || s_[at_] == 'E' ||
                                   (s_[at_] >= '0' && s_[at_] <= '9'))) {
            ++at_;
        }
        v.text = std::string(s_.substr(from, at_ - from));
        return at_ > from;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

// The bytes that a "*_bytes" field's hex stands for; false where it is no
// even run of hex digits.
bool bytes_of_hex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        const int high = hex_digit(hex[k]);
        const int low = hex_digit(hex[k + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

// A text field's bytes: from its "*_bytes" field where the object has one.
bool text_bytes(const std::map<std::string, JsonValue>& fields, const std::string& name,
                std::string& out, bool& null) {
    null = false;
    const auto bytes = fields.find(name + "_bytes");
    if (bytes != fields.end() && !bytes->second.is_null) {
        return bytes_of_hex(bytes->second.text, out);
    }
    const auto text = fields.find(name);
    if (text == fields.end()) {
        return false;
    }
    null = text->second.is_null;
    out = null ? std::string() : text->second.text;
    return true;
}

}  // namespace

// A part "." and a run of separators name the same file as the name
// without them, from wherever the run starts ("./h//MENU.DAT" is
// "h/MENU.DAT"), so they are left out; on Windows "\" is a separator as
// "/" is, and either is keyed as "/". Kept as they are: the separators in
// front ("//" is the system's own on POSIX and a network name on Windows),
// "./-" (the file named "-", which "-" alone is not), and every other
// part: "a/../b" is another file where a is a link, and a backslash is
// part of a name on POSIX.
std::string file_key(std::string_view file, bool backslash_separates) {
    const auto separates = [backslash_separates](char c) {
        return c == '/' || (backslash_separates && c == '\\');
    };
    std::size_t front = 0;
    while (front < file.size() && separates(file[front])) {
        ++front;
    }
    std::string key(front, '/');
    bool first = true;
    for (std::string_view rest = file.substr(front); !rest.empty();) {
        std::size_t end = 0;
        while (end < rest.size() && !separates(rest[end])) {
            ++end;
        }
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(end == rest.size() ? rest.size() : end + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        key += first ? "" : "/";
        key += part;
        first = false;
    }
    if (first) {
        return std::string(file);  // no part but "." or separators: no file's name
    }
    return key == "-" && file != "-" ? "./-" : key;
}

FindingKey finding_key(std::string_view file, std::string_view kind, std::size_t menu,
                       std::string_view jump) {
    return FindingKey{file_key(file, kBackslashSeparates), std::string(kind),
                      jump.empty() ? "menu:" + std::to_string(menu)
                                   : "jump:" + std::string(jump)};
}

std::size_t Baseline::read(std::string_view text) {
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        std::map<std::string, JsonValue> fields;
        std::string file;
        std::string jump;
        bool null = false;
        bool jump_null = false;
        if (!FlatObject(line).read(fields) || !text_bytes(fields, "file", file, null) || null ||
            fields.count("kind") == 0 || fields.count("menu") == 0) {
            return number;
        }
        // An earlier check wrote no jump: its findings are keyed by number.
        if (fields.count("jump") != 0 && !text_bytes(fields, "jump", jump, jump_null)) {
            return number;
        }
        const std::string& menu = fields["menu"].text;
        if (menu.empty() || menu.size() > 9 ||
            menu.find_first_not_of("0123456789") != std::string::npos) {
            return number;
        }
        FindingKey key = finding_key(file, fields["kind"].text,
                                     static_cast<std::size_t>(std::stoul(menu)), jump);
        ++counts_[key];
    }
    return 0;
}

bool Baseline::take(const FindingKey& key) {
    const auto found = counts_.find(key);
    if (found == counts_.end() || found->second == 0) {
        return false;
    }
    --found->second;
    return true;
}

}  // namespace kestro
