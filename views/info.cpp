/*
 * Builds the inventory record of one data file and writes it as text, CSV or JSON Lines.
 * describe_file turns the file's size, digest and leading bytes into a FileInfo. InfoWriter::write
 * then renders that as a list of values in the order of kFields and joins them into a single line.
 * The CSV header and the JSON keys are taken from kFields by position, so a field added or moved
 * there must be added or moved in write too. For CSV, begin has to run once before the first
 * write.
 */
#include "views/info.h"

#include <utility>
#include <vector>

#include "menu/display.h"
#include "menu/links.h"
#include "menu/menu_file.h"
#include "views/check.h"
#include "views/data_text.h"

namespace kestro {

namespace {

// The fields of a record, in their order; the last two are the bytes of the
// texts, in JSON only where they are needed.
constexpr const char* kFields[] = {"file",  "size",   "sha256",   "records",    "used",
                                   "tail",  "top",    "errors",   "warnings",   "notes",
                                   "file_bytes", "top_bytes"};

}  // namespace

// Two sources feed the result: the record count and the tail come from `size`, the whole file's
// length, while the used count, the top menu and the findings come from the `n` bytes at hand.
// With 64-byte records, a size of 200 gives 3 records and a tail of 8, however few bytes were
// passed.
FileInfo describe_file(Cp932& cp, std::uint64_t size, std::string sha256,
                       const unsigned char* bytes, std::size_t n, bool checked) {
    FileInfo info;
    info.size = size;
    info.sha256 = std::move(sha256);
    info.records = size / static_cast<std::uint64_t>(kRecordSize);
    info.tail = static_cast<int>(size % static_cast<std::uint64_t>(kRecordSize));
    MenuFile file;
    decode_menu_file(bytes, n, file);
    // Slots past kMaxRecords are not counted as used, though `records` still includes them.
    const std::size_t read = std::min(file.records.size(), static_cast<std::size_t>(kMaxRecords));
    for (std::size_t slot = 0; slot < read; ++slot) {
        info.used += is_used(file.records[slot]) ? 1 : 0;
    }
    if (!file.records.empty() && is_used(file.records[0])) {
        info.has_top = true;
        info.top = std::string(shown_menu_name(file.records[0]));
    }
    info.checked = checked;
    // Without the check the counts stay 0, and `checked` is what tells that apart from a check
    // that found nothing.
    if (checked) {
        for (const Finding& f : check_menu_file(cp, file)) {
            int& count = f.severity == Severity::kError     ? info.errors
                         : f.severity == Severity::kWarning ? info.warnings
                                                            : info.notes;
            ++count;
        }
    }
    return info;
}

InfoWriter::InfoWriter(Cp932& cp, ListFormat format, TextStream& out)
    : names_(cp), format_(format), out_(out) {}

// Text and JSON Lines have no header, so for them this writes nothing.
void InfoWriter::begin() {
    if (format_ != ListFormat::kCsv) {
        return;
    }
    std::string header;
    for (const char* field : kFields) {
        header += header.empty() ? "" : ",";
        header += field;
    }
    header += "\r\n";
    stream_write(out_, header.data(), header.size());
}

void InfoWriter::write(std::string_view file, const FileInfo& info) {
    line_.clear();
    const bool json = format_ == ListFormat::kJson;
    const bool text = format_ == ListFormat::kText;
    // Each field's value as the format writes it, in the order of kFields.
    std::vector<std::string> values;
    // A missing value differs by format: null in JSON, "-" in text, an empty field in CSV.
    const auto none = [&] { return std::string(json ? "null" : text ? "-" : ""); };
    const auto number = [&](std::uint64_t n) { return std::to_string(n); };
    const auto string = [&](std::string_view utf8) {
        std::string v;
        if (json) {
            put_json_string(v, utf8);
        } else if (text) {
            v = utf8;
        } else {
            put_csv_field(v, utf8);
        }
        return v;
    };
    std::string file_text;
    std::string file_bytes;
    std::string top_text;
    std::string top_bytes;
    if (text) {
        file_text = file;
        names_.append(info.top, top_text);
    } else {
        // The hex copy is filled only when the conversion reports failure, so an empty file_bytes
        // or top_bytes means that the text alone is enough.
        if (!put_utf8_or_replaced(file_text, file)) {
            put_hex_bytes(file_bytes, file);
        }
        if (!names_.append_data(info.top, top_text)) {
            put_hex_bytes(top_bytes, info.top);
        }
    }
    values.push_back(string(file_text));
    values.push_back(number(info.size));
    values.push_back(string(info.sha256));
    values.push_back(number(info.records));
    values.push_back(number(static_cast<std::uint64_t>(info.used)));
    values.push_back(number(static_cast<std::uint64_t>(info.tail)));
    values.push_back(info.has_top ? string(top_text) : none());
    for (const int count : {info.errors, info.warnings, info.notes}) {
        values.push_back(info.checked ? number(static_cast<std::uint64_t>(count)) : none());
    }
    // Text has 10 fields; CSV and JSON have 12, the byte fields being at indexes 10 and 11.
    const std::size_t fields = text ? values.size() : values.size() + 2;
    if (!text) {
        values.push_back(string(file_bytes));
        values.push_back(string(top_bytes));
    }
    line_ += json ? "{" : "";
    bool first = true;
    for (std::size_t k = 0; k < fields; ++k) {
        const bool bytes_field = k >= fields - 2 && !text;
        // JSON drops an empty byte field, key and all; CSV keeps it as an empty column so that its
        // records stay aligned with the header.
        if (json && bytes_field && (k == fields - 2 ? file_bytes : top_bytes).empty()) {
            continue;
        }
        line_ += first ? "" : text ? "\t" : ",";
        first = false;
        if (json) {
            line_ += '"';
            line_ += kFields[k];
            line_ += "\":";
        }
        line_ += values[k];
    }
    line_ += json ? "}\n" : text ? "\n" : "\r\n";
    stream_write(out_, line_.data(), line_.size());
}

}  // namespace kestro
