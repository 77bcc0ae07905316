#include "views/list.h"

#include <string>

#include "menu/levels.h"
#include "menu/links.h"
#include "menu/names.h"
#include "views/data_text.h"

namespace kestro {

namespace {

constexpr std::uint8_t kNotLookedUp = 0;
constexpr std::uint8_t kCharacter = 1;
constexpr std::uint8_t kNoCharacter = 2;

// The lead bytes of code page 932: 0x81 to 0x9F and 0xE0 to 0xFC, 60 in all.
constexpr std::size_t kLeadBytes = 60;

std::size_t lead_position(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31u;
}

// A byte that may follow a lead byte. A lead byte and such a byte are read
// as one character by whatever shows the name, also where they make none,
// so both are escaped, as name_to_text escapes them.
bool is_trail_byte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// A C1 control character, U+0080 to U+009F: no system's code page 932
// gives one, and it would be as invisible as a control byte.
bool is_c1_control(std::string_view utf8) {
    return utf8.size() == 2 && static_cast<unsigned char>(utf8[0]) == 0xC2 &&
           static_cast<unsigned char>(utf8[1]) < 0xA0;
}

void put_number(std::string& out, long value) {
    out += std::to_string(value);
}

}  // namespace

ListedNames::ListedNames(Cp932& cp) : cp_(cp), known_(256 + kLeadBytes * 256) {}

const ListedNames::Converted& ListedNames::convert(const unsigned char* bytes, std::size_t width) {
    Converted& c = width == 1 ? known_[bytes[0]]
                              : known_[256 + lead_position(bytes[0]) * 256 + bytes[1]];
    if (c.state == kNotLookedUp) {
        std::string utf8;
        const bool ok = cp_.shown_char_to_utf8(reinterpret_cast<const char*>(bytes), width, utf8) &&
                        utf8.size() <= sizeof c.utf8 && is_utf8(utf8) && !is_c1_control(utf8);
        c.state = ok ? kCharacter : kNoCharacter;
        if (ok) {
            c.length = static_cast<std::uint8_t>(utf8.size());
            utf8.copy(c.utf8, utf8.size());
        }
    }
    return c;
}

void ListedNames::append(std::string_view shown, std::string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
    const std::size_t n = shown.size();
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = bytes[at];
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) {
                put_escape(out, b);
            } else if (b == '\\') {
                out += "\\\\";
            } else {
                out += static_cast<char>(b);
            }
            ++at;
            continue;
        }
        const std::size_t width = cp932_char_width(bytes + at, n - at);
        const Converted& c = convert(bytes + at, width);
        if (c.state == kCharacter) {
            out.append(c.utf8, c.length);
            at += width;
            continue;
        }
        put_escape(out, b);
        ++at;
        if (width == 2 && is_trail_byte(bytes[at])) {
            put_escape(out, bytes[at]);
            ++at;
        }
    }
}

MenuLister::MenuLister(Cp932& cp, const ListOptions& options, TextStream& out)
    : options_(options),
      out_(out),
      names_(cp),
      table_(std::make_unique<MenuTable>()),
      texts_(std::make_unique<LineTexts>()),
      menu_names_(kMaxRecords),
      jump_names_(kMaxRecords),
      level_names_(kLevelCount),
      column_names_(kColumnCount) {
    for (int k = 0; k < kLevelCount; ++k) {
        names_.append(kLevelNames[k].name, level_names_[static_cast<std::size_t>(k)]);
        texts_->level_names[k] = level_names_[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < kColumnCount; ++k) {
        names_.append(column_name(k), column_names_[static_cast<std::size_t>(k)]);
        texts_->column_names[k] = column_names_[static_cast<std::size_t>(k)];
    }
}

MenuLister::~MenuLister() = default;

void MenuLister::begin() {
    if (options_.format != ListFormat::kCsv) {
        return;
    }
    std::string header = "file,menu,name,jump,level,level_name,function,board";
    if (options_.tree) {
        header += ",depth,repeat";
    }
    header += "\r\n";
    stream_write(out_, header.data(), header.size());
}

void MenuLister::list(std::string_view file, const unsigned char* bytes, std::size_t n) {
    decode_menu_bytes(bytes, n, *table_);
    fill_names();
    if (options_.format == ListFormat::kText) {
        list_text(file);
    } else {
        list_records(file);
    }
    ++listed_;
}

// The names of this table's used records; every other slot has none, so no
// name of an earlier file is left.
void MenuLister::fill_names() {
    for (std::size_t slot = 0; slot < kMaxRecords; ++slot) {
        const MenuRecord& r = table_->records[slot];
        if (slot >= static_cast<std::size_t>(table_->count) || !is_used(r)) {
            texts_->menu_names[slot] = {};
            texts_->jump_names[slot] = {};
            continue;
        }
        menu_names_[slot].clear();
        names_.append(shown_menu_name(r), menu_names_[slot]);
        texts_->menu_names[slot] = menu_names_[slot];
        jump_names_[slot].clear();
        names_.append(shown_jump_name(r), jump_names_[slot]);
        texts_->jump_names[slot] = jump_names_[slot];
    }
}

void MenuLister::list_text(std::string_view file) {
    if (options_.file_headers) {
        std::string line = listed_ > 0 ? "\n==> " : "==> ";
        line += file;
        line += " <==\n";
        stream_write(out_, line.data(), line.size());
    }
    const LineFormat format{options_.separator, options_.indent, texts_.get()};
    if (options_.header) {
        write_header_row(format, out_);
    }
    if (options_.tree) {
        list_tree(*table_, format, out_);
    } else {
        list_flat(*table_, format, out_);
    }
}

void MenuLister::list_records(std::string_view file) {
    for_each_line(*table_, options_.tree, [&](int depth, std::size_t slot, bool repeat) {
        record_.clear();
        if (options_.format == ListFormat::kJson) {
            put_json_record(file, depth, slot, repeat);
        } else {
            put_csv_record(file, depth, slot, repeat);
        }
        stream_write(out_, record_.data(), record_.size());
    });
}

void MenuLister::put_json_record(std::string_view file, int depth, std::size_t slot,
                                 bool repeat) {
    const MenuRecord& r = table_->records[slot];
    std::string& out = record_;
    out += "{\"file\":";
    put_json_string(out, file);
    out += ",\"menu\":";
    put_number(out, static_cast<long>(slot) + 1);
    out += ",\"name\":";
    put_json_string(out, menu_names_[slot]);
    out += ",\"jump\":";
    put_json_string(out, jump_names_[slot]);
    out += ",\"level\":";
    put_number(out, r.access_level);
    out += ",\"level_name\":";
    const int level = level_index(r.access_level);
    if (level < 0) {
        out += "null";
    } else {
        put_json_string(out, level_names_[static_cast<std::size_t>(level)]);
    }
    out += ",\"function\":";
    put_number(out, r.function_no);
    out += ",\"board\":";
    if (is_board(r)) {
        put_number(out, shown_board(r));
    } else {
        out += "null";
    }
    // The places up to the last that holds a reference.
    std::size_t places = kChildCount;
    while (places > 0 && r.children[places - 1] == 0) {
        --places;
    }
    out += ",\"submenus\":[";
    for (std::size_t k = 0; k < places; ++k) {
        if (k > 0) {
            out += ',';
        }
        if (r.children[k] == 0) {
            out += "null";
        } else {
            put_number(out, static_cast<long>(r.children[k]) + 1);
        }
    }
    out += ']';
    if (options_.tree) {
        out += ",\"depth\":";
        put_number(out, depth);
        out += repeat ? ",\"repeat\":true" : ",\"repeat\":false";
    }
    out += "}\n";
}

void MenuLister::put_csv_record(std::string_view file, int depth, std::size_t slot, bool repeat) {
    const MenuRecord& r = table_->records[slot];
    std::string& out = record_;
    put_csv_field(out, file);
    out += ',';
    put_number(out, static_cast<long>(slot) + 1);
    out += ',';
    put_csv_field(out, menu_names_[slot]);
    out += ',';
    put_csv_field(out, jump_names_[slot]);
    out += ',';
    put_number(out, r.access_level);
    out += ',';
    const int level = level_index(r.access_level);
    if (level >= 0) {
        put_csv_field(out, level_names_[static_cast<std::size_t>(level)]);
    }
    out += ',';
    put_number(out, r.function_no);
    out += ',';
    if (is_board(r)) {
        put_number(out, shown_board(r));
    }
    if (options_.tree) {
        out += ',';
        put_number(out, depth);
        out += repeat ? ",true" : ",false";
    }
    out += "\r\n";
}

}  // namespace kestro
