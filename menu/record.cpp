/*
 * Turns 64-byte records into MenuRecord values and back, with both directions taking every offset
 * from kRecordLayout. Decoding copies text fields whole and builds integers from their low byte
 * up; encoding puts each field back at the same place. The static_asserts tie the layout to the
 * struct. Since the fields tile the record, encode_record sets all 64 bytes, and its caller need
 * not clear the buffer first.
 */
#include "menu/record.h"

#include <cstring>

namespace kestro {

namespace {

// Each field must start where the one before it ended: 0 + 20 = 20, 20 + 2 = 22, up to 52 + 12 =
// 64. So the order of the table's entries matters too.
constexpr bool layout_tiles_record() {
    int next = 0;
    for (const FieldSpan& field : kRecordLayout) {
        if (field.offset != next) {
            return false;
        }
        next += field.width;
    }
    return next == kRecordSize;
}

static_assert(layout_tiles_record(),
              "the fields must cover the 64-byte record without gap or overlap");
static_assert(kFileBufferSize == 15360, "240 records of 64 bytes");
// The one extra byte is the terminator that copy_text writes at to[width].
static_assert(kRecordLayout[kFieldMenuName].width + 1 ==
              sizeof(MenuRecord::menu_name));
static_assert(kRecordLayout[kFieldJumpName].width + 1 ==
              sizeof(MenuRecord::jump_name));
static_assert(kRecordLayout[kFieldAuxText].width + 1 ==
              sizeof(MenuRecord::aux_text));
static_assert(kRecordLayout[kFieldChildren].width == kChildCount);

const unsigned char* field_bytes(const unsigned char* record, RecordField f) {
    return record + kRecordLayout[f].offset;
}

std::uint16_t field_u16(const unsigned char* record, RecordField f) {
    return static_cast<std::uint16_t>(
        decode_le(field_bytes(record, f), kRecordLayout[f].width));
}

// Copies a text field whole, bytes behind a NUL included; the terminator
// after it is always written.
void copy_text(char* to, const unsigned char* record, RecordField f) {
    const auto width = static_cast<std::size_t>(kRecordLayout[f].width);
    std::memcpy(to, field_bytes(record, f), width);
    to[width] = '\0';
}

}  // namespace

void decode_record(const unsigned char* record, MenuRecord& r) {
    copy_text(r.menu_name, record, kFieldMenuName);
    r.access_level = field_u16(record, kFieldAccessLevel);
    // The cast keeps the bits: bytes FF FF read as 65535 and become -1, which encode_record turns
    // back into 65535.
    r.function_no = static_cast<std::int16_t>(field_u16(record, kFieldFunctionNo));
    r.aux_byte = *field_bytes(record, kFieldAuxByte);
    const unsigned char* children = field_bytes(record, kFieldChildren);
    for (int j = 0; j < kChildCount; ++j) {
        r.children[j] = children[j];
    }
    r.bbs_no = static_cast<std::int16_t>(field_u16(record, kFieldBbsNo));
    copy_text(r.jump_name, record, kFieldJumpName);
    copy_text(r.aux_text, record, kFieldAuxText);
}

// In the same unit as decode_record, so that the loop keeps its values in
// the registers that the call leaves alone: kestro decodes 240 records a
// run.
void decode_records(const unsigned char* bytes, std::size_t count, MenuRecord* records) {
    // A count of 0 makes end equal to bytes, so nothing is read or written.
    const unsigned char* const end = bytes + count * kRecordSize;
    for (; bytes != end; bytes += kRecordSize) {
        decode_record(bytes, *records++);
    }
}

namespace {

unsigned char* field_at(unsigned char* record, RecordField f) {
    return record + kRecordLayout[f].offset;
}

void put_u16(unsigned char* record, RecordField f, std::uint16_t value) {
    unsigned char* at = field_at(record, f);
    // Stored byte by byte, whatever the machine's own byte order: 0x1234 becomes 34 12.
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

// Copies the full width, not just up to the first NUL; the struct's own terminator lies past it
// and is left out.
void put_text(unsigned char* record, RecordField f, const char* text) {
    std::memcpy(field_at(record, f), text, static_cast<std::size_t>(kRecordLayout[f].width));
}

}  // namespace

void encode_record(const MenuRecord& r, unsigned char* record) {
    put_text(record, kFieldMenuName, r.menu_name);
    put_u16(record, kFieldAccessLevel, r.access_level);
    put_u16(record, kFieldFunctionNo, static_cast<std::uint16_t>(r.function_no));
    *field_at(record, kFieldAuxByte) = static_cast<unsigned char>(r.aux_byte);
    unsigned char* children = field_at(record, kFieldChildren);
    for (int j = 0; j < kChildCount; ++j) {
        children[j] = static_cast<unsigned char>(r.children[j]);
    }
    put_u16(record, kFieldBbsNo, static_cast<std::uint16_t>(r.bbs_no));
    put_text(record, kFieldJumpName, r.jump_name);
    put_text(record, kFieldAuxText, r.aux_text);
}

std::uint32_t decode_le(const unsigned char* bytes, int n) {
    std::uint32_t value = 0;
    // Runs from the last byte down, so that bytes[0] ends up lowest: 34 12 gives 0x12, then 0x1200
    // + 0x34 = 0x1234.
    for (int k = n - 1; k >= 0; --k) {
        value = (value << 8) + bytes[k];
    }
    return value;
}

}  // namespace kestro
