#include "views/list.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "menu/display.h"
#include "menu/levels.h"
#include "menu/links.h"
#include "menu/text.h"
#include "views/data_text.h"

namespace kestro {

namespace {

// The text of every name of a table at its longest.
constexpr std::size_t kNamesTextBytes =
    kMaxRecords * ListedNames::kBytesPerByte *
    static_cast<std::size_t>(kRecordLayout[kFieldMenuName].width +
                             kRecordLayout[kFieldJumpName].width);

// The most bytes of a number in the records: a long's digits and sign.
constexpr std::size_t kNumberBytes = 20;

char* put_piece(char* to, std::string_view piece) {
    return std::copy(piece.begin(), piece.end(), to);
}

// A literal, whose size the copy knows.
template <std::size_t N>
char* put_piece(char* to, const char (&literal)[N]) {
    std::memcpy(to, literal, N - 1);
    return to + (N - 1);
}

// What the columns of a data record are made from: one line of a listing.
// A text's bytes are empty where the text gives them back.
// The file's values and the level's name come as the format writes them,
// made once for a file and once for the run.
struct RecordValues {
    const MenuLister::Piece& file_value;
    const MenuLister::Piece& file_bytes_value;  // empty where the text is exact
    std::size_t slot;
    const MenuRecord& record;
    std::string_view name;
    std::string_view name_bytes;
    std::string_view jump;
    std::string_view jump_bytes;
    const MenuLister::Piece& level_name_value;  // the format's "no value" for a level without one
    int depth;
    bool repeat;
};

// A value as the record's format writes it: a JSON value, or a CSV field,
// in which no value is an empty field. Each is written at `to`, which has
// room for it, and `to` moved past it.
struct DataValue {
    bool json;
    char*& to;

    void text(std::string_view utf8) const {
        to = json ? put_json_string(to, utf8) : put_csv_field(to, utf8);
    }
    void number(long n) const { to = std::to_chars(to, to + kNumberBytes, n).ptr; }
    void value(const MenuLister::Piece& written) const {
        if (written.size <= MenuLister::kPieceCopy) {
            std::memcpy(to, written.padded.data(), MenuLister::kPieceCopy);
            to += written.size;
        } else {
            to = put_piece(to, written.view());
        }
    }
    void none() const {
        if (json) {
            to = put_piece(to, "null");
        }
    }
    void flag(bool b) const { to = b ? put_piece(to, "true") : put_piece(to, "false"); }
    // Hex digits need neither quoting in CSV nor escapes in JSON.
    void hex(std::string_view bytes) const {
        if (json) {
            *to++ = '"';
        }
        to = put_hex_bytes(to, bytes);
        if (json) {
            *to++ = '"';
        }
    }
};

// A value made once, for every record that holds it: what `put` writes
// with a DataValue, in at most `room` bytes.
template <typename Put>
std::string composed(bool json, std::size_t room, const Put& put) {
    std::string value(room, '\0');
    char* to = value.data();
    put(DataValue{json, to});
    value.resize(static_cast<std::size_t>(to - value.data()));
    return value;
}

// The room for any text of `n` bytes in a record, as JSON or CSV writes it.
constexpr std::size_t text_room(std::size_t n) {
    return kJsonBytesPerByte * n + 2;
}

// The columns of the data records, in their order.
enum class Column { kFile, kMenu, kName, kJump, kLevel, kLevelName, kFunction, kBoard, kSubmenus,
                    kDepth, kRepeat, kFileBytes, kNameBytes, kJumpBytes };

// One column of the data records: its name, as CSV's header line and
// JSON's keys give it, and where it stands. Names and flags only, no
// pointers, so that the table costs a run no relocation.
struct DataColumn {
    Column column;
    char name[12];
    bool json_only;  // a list, which a CSV field cannot hold
    bool tree_only;
    bool bytes;      // a text's bytes: in JSON only where they are needed
};

constexpr DataColumn kDataColumns[] = {
    {Column::kFile, "file", false, false, false},
    {Column::kMenu, "menu", false, false, false},
    {Column::kName, "name", false, false, false},
    {Column::kJump, "jump", false, false, false},
    {Column::kLevel, "level", false, false, false},
    {Column::kLevelName, "level_name", false, false, false},
    {Column::kFunction, "function", false, false, false},
    {Column::kBoard, "board", false, false, false},
    {Column::kSubmenus, "submenus", true, false, false},
    {Column::kDepth, "depth", false, true, false},
    {Column::kRepeat, "repeat", false, true, false},
    {Column::kFileBytes, "file_bytes", false, false, true},
    {Column::kNameBytes, "name_bytes", false, false, true},
    {Column::kJumpBytes, "jump_bytes", false, false, true},
};

static_assert(sizeof kDataColumns / sizeof kDataColumns[0] ==
              static_cast<std::size_t>(Column::kJumpBytes) + 1);

constexpr bool columns_in_order() {
    for (std::size_t k = 0; k < sizeof kDataColumns / sizeof kDataColumns[0]; ++k) {
        if (kDataColumns[k].column != static_cast<Column>(k)) {
            return false;
        }
    }
    return true;
}

static_assert(columns_in_order(), "one row for each column, in the order of the columns");

// The menu numbers that the references name, in their places up to the
// last that holds one.
void put_submenus(const MenuRecord& r, const DataValue& d) {
    *d.to++ = '[';
    const std::size_t places = places_to_last_reference(r);
    for (std::size_t k = 0; k < places; ++k) {
        if (k > 0) {
            *d.to++ = ',';
        }
        const std::uint16_t ref = r.children[k];
        if (ref == 0) {
            d.none();
        } else {
            d.number(static_cast<long>(ref) + 1);
        }
    }
    *d.to++ = ']';
}

// The value of one column of a line.
void put_column(Column column, const RecordValues& v, const DataValue& d) {
    switch (column) {
    case Column::kFile:
        return d.value(v.file_value);
    case Column::kMenu:
        return d.number(static_cast<long>(v.slot) + 1);
    case Column::kName:
        return d.text(v.name);
    case Column::kJump:
        return d.text(v.jump);
    case Column::kLevel:
        return d.number(v.record.access_level);
    case Column::kLevelName:
        return d.value(v.level_name_value);
    case Column::kFunction:
        return d.number(v.record.function_no);
    case Column::kBoard:
        return is_board(v.record) ? d.number(shown_board(v.record)) : d.none();
    case Column::kSubmenus:
        return put_submenus(v.record, d);
    case Column::kDepth:
        return d.number(v.depth);
    case Column::kRepeat:
        return d.flag(v.repeat);
    case Column::kFileBytes:
        return d.value(v.file_bytes_value);
    case Column::kNameBytes:
        return d.hex(v.name_bytes);
    case Column::kJumpBytes:
        return d.hex(v.jump_bytes);
    }
}

// The bytes of a text, where the record needs them.
std::string_view bytes_of(Column column, const RecordValues& v) {
    switch (column) {
    case Column::kFileBytes:
        return v.file_bytes_value.view();
    case Column::kNameBytes:
        return v.name_bytes;
    case Column::kJumpBytes:
        return v.jump_bytes;
    default:
        return {};
    }
}

// Whether the column is a field of the records of this format and listing.
bool in_record(const DataColumn& column, ListFormat format, bool tree) {
    return (!column.json_only || format == ListFormat::kJson) && (!column.tree_only || tree);
}

}  // namespace

MenuLister::MenuLister(Cp932& cp, const ListOptions& options, TextStream& out)
    : options_(options),
      out_(out),
      names_(cp),
      // decode_menu_bytes sets every slot.
      table_(std::make_unique_for_overwrite<MenuTable>()),
      texts_(std::make_unique<LineTexts>()),
      names_text_(std::make_unique_for_overwrite<char[]>(kNamesTextBytes)),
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
    if (options_.format == ListFormat::kText) {
        return;
    }
    const bool json = options_.format == ListFormat::kJson;
    // JSON: {"file":...,"menu":...}; CSV: the values alone. The first
    // field, the file, is in every record.
    for (std::size_t k = 0; k < sizeof kDataColumns / sizeof kDataColumns[0]; ++k) {
        const DataColumn& column = kDataColumns[k];
        if (!in_record(column, options_.format, options_.tree)) {
            continue;
        }
        std::string lead = fields_.empty() ? (json ? "{" : "") : ",";
        if (json) {
            lead += '"';
            lead += column.name;
            lead += "\":";
        }
        fields_.push_back({k, column.bytes, {}});
        fields_.back().lead.set(std::move(lead));
    }
    std::size_t level_room = 0;
    for (const std::string& name : level_names_) {
        level_values_.emplace_back().set(composed(json, text_room(name.size()),
                                                  [&](const DataValue& d) { d.text(name); }));
        level_room = std::max(level_room, level_values_.back().size);
    }
    no_level_value_.set(composed(json, 4, [](const DataValue& d) { d.none(); }));
    level_room = std::max(level_room, no_level_value_.size);
    // The most that a record takes but for the file's own values: each
    // name's data text has at most three bytes for each of its bytes, and
    // the last piece copied whole may take kPieceCopy bytes past its own.
    record_room_ = 2 + kPieceCopy;
    for (const DataField& field : fields_) {
        record_room_ += field.lead.size;
        switch (kDataColumns[field.column].column) {
        case Column::kFile:
        case Column::kFileBytes:
            break;
        case Column::kName:
            record_room_ += text_room(3 * kMenuNameWidth);
            break;
        case Column::kJump:
            record_room_ += text_room(3 * kJumpNameWidth);
            break;
        case Column::kNameBytes:
            record_room_ += 2 * kMenuNameWidth + 2;
            break;
        case Column::kJumpBytes:
            record_room_ += 2 * kJumpNameWidth + 2;
            break;
        case Column::kLevelName:
            record_room_ += level_room;
            break;
        case Column::kSubmenus:
            record_room_ += 2 + static_cast<std::size_t>(kChildCount) * (kNumberBytes + 1);
            break;
        case Column::kRepeat:
            record_room_ += sizeof "false";
            break;
        case Column::kMenu:
        case Column::kLevel:
        case Column::kFunction:
        case Column::kBoard:
        case Column::kDepth:
            record_room_ += kNumberBytes;
            break;
        }
    }
}

MenuLister::~MenuLister() = default;

void MenuLister::Piece::set(std::string bytes) {
    size = bytes.size();
    padded = std::move(bytes);
    padded.resize(size + kPieceCopy);
}

void MenuLister::begin() {
    if (options_.format != ListFormat::kCsv) {
        return;
    }
    std::string header;
    for (const DataColumn& column : kDataColumns) {
        if (in_record(column, options_.format, options_.tree)) {
            header += header.empty() ? "" : ",";
            header += column.name;
        }
    }
    header += "\r\n";
    stream_write(out_, header.data(), header.size());
}

void MenuLister::list(std::string_view file, const unsigned char* bytes, std::size_t n) {
    decode_menu_bytes(bytes, n, *table_);
    if (options_.format == ListFormat::kText) {
        fill_names();
        list_text(file);
    } else {
        list_records(file);
    }
    ++listed_;
}

// The names of this table's used records; every other slot has none, so no
// name of an earlier file is left.
void MenuLister::fill_names() {
    char* at = names_text_.get();
    for (std::size_t slot = 0; slot < kMaxRecords; ++slot) {
        const MenuRecord& r = table_->records[slot];
        if (slot >= static_cast<std::size_t>(table_->count) || !is_used(r)) {
            texts_->menu_names[slot] = {};
            texts_->jump_names[slot] = {};
            continue;
        }
        char* end = names_.put(shown_menu_name(r), at);
        texts_->menu_names[slot] = {at, static_cast<std::size_t>(end - at)};
        at = end;
        end = names_.put(shown_jump_name(r), at);
        texts_->jump_names[slot] = {at, static_cast<std::size_t>(end - at)};
        at = end;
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
    const bool json = options_.format == ListFormat::kJson;
    std::string text;
    const bool exact = put_utf8_or_replaced(text, file);
    file_value_.set(
        composed(json, text_room(text.size()), [&](const DataValue& d) { d.text(text); }));
    file_bytes_value_.set(
        exact ? std::string()
              : composed(json, 2 * file.size() + 2, [&](const DataValue& d) { d.hex(file); }));
    // The records go into one buffer, which keeps its room for the run, and
    // from there to the stream a buffer's worth at a time.
    const std::size_t room = record_room_ + file_value_.size + file_bytes_value_.size;
    if (record_.size() < kStreamBufferSize + room) {
        record_.resize(kStreamBufferSize + room);
    }
    char* const start = record_.data();
    char* to = start;
    for_each_line(*table_, options_.tree, [&](int depth, std::size_t slot, bool repeat) {
        to = put_record(to, depth, slot, repeat);
        if (static_cast<std::size_t>(to - start) >= kStreamBufferSize) {
            stream_write(out_, start, static_cast<std::size_t>(to - start));
            to = start;
        }
    });
    stream_write(out_, start, static_cast<std::size_t>(to - start));
}

char* MenuLister::put_record(char* to, int depth, std::size_t slot, bool repeat) {
    const MenuRecord& r = table_->records[slot];
    const int level = level_index(r.access_level);
    const std::string_view menu_name = shown_menu_name(r);
    const std::string_view jump_name = shown_jump_name(r);
    bool menu_exact = true;
    bool jump_exact = true;
    char* const menu_end = names_.put_data(menu_name, name_text_, menu_exact);
    char* const jump_end = names_.put_data(jump_name, menu_end, jump_exact);
    const RecordValues values{file_value_,
                              file_bytes_value_,
                              slot,
                              r,
                              {name_text_, static_cast<std::size_t>(menu_end - name_text_)},
                              menu_exact ? std::string_view() : menu_name,
                              {menu_end, static_cast<std::size_t>(jump_end - menu_end)},
                              jump_exact ? std::string_view() : jump_name,
                              level < 0 ? no_level_value_
                                        : level_values_[static_cast<std::size_t>(level)],
                              depth,
                              repeat};
    const bool json = options_.format == ListFormat::kJson;
    const DataValue value{json, to};
    for (const DataField& field : fields_) {
        const Column column = kDataColumns[field.column].column;
        // JSON has a text's bytes only where the text does not give them.
        if (json && field.bytes && bytes_of(column, values).empty()) {
            continue;
        }
        value.value(field.lead);
        put_column(column, values, value);
    }
    return put_piece(to, json ? "}\n" : "\r\n");
}

}  // namespace kestro
