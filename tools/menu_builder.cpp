#include "tools/menu_builder.h"

#include <cstring>

#include "menu/menu_table.h"

namespace kestro {

namespace {

// Copies at most the field's width; the rest of the field stays NUL.
template <std::size_t N>
void copy_text(char (&field)[N], const std::string& text) {
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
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

}  // namespace kestro
