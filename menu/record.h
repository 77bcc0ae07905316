// One record of the menu data file and its codec, both ways: the layout as
// one table of field offsets and widths, the decoded record, and the two
// functions that turn 64 bytes into a record and back. The table of
// kestro's listing and the whole file of kestro-menu are both made of it.
//
// The file is nothing but 64-byte records back to back, integers unsigned
// little-endian, no header. Record i becomes slot i; the host reads at most
// 240.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestro {

inline constexpr int kRecordSize = 64;
inline constexpr int kMaxRecords = 240;
inline constexpr int kChildCount = 15;
inline constexpr std::size_t kFileBufferSize =
    static_cast<std::size_t>(kMaxRecords) * kRecordSize;

// Where each field lies within a record.
struct FieldSpan {
    int offset;
    int width;
};

enum RecordField : int {
    kFieldMenuName,
    kFieldAccessLevel,
    kFieldFunctionNo,
    kFieldAuxByte,
    kFieldChildren,
    kFieldBbsNo,
    kFieldJumpName,
    kFieldAuxText,
    kFieldCount,
};

inline constexpr FieldSpan kRecordLayout[kFieldCount] = {
    {0, 20},   // menu name, text
    {20, 2},   // access level
    {22, 2},   // function number; 0 marks an empty slot
    {24, 1},   // carried, never used
    {25, 15},  // sub-menu references, one byte each
    {40, 2},   // BBS number
    {42, 10},  // jump name, text
    {52, 12},  // carried text, never used
};

// The widths of the three text fields, for the code that takes a field as
// its bytes.
inline constexpr auto kMenuNameWidth =
    static_cast<std::size_t>(kRecordLayout[kFieldMenuName].width);
inline constexpr auto kJumpNameWidth =
    static_cast<std::size_t>(kRecordLayout[kFieldJumpName].width);
inline constexpr auto kAuxTextWidth =
    static_cast<std::size_t>(kRecordLayout[kFieldAuxText].width);

// One decoded record. Each text holds its field's bytes and a NUL that is
// always written, so a name that fills its field is still a string.
struct MenuRecord {
    char menu_name[21];
    std::uint16_t access_level;
    // Signed: file values 0x8000 and up read as negative numbers.
    std::int16_t function_no;
    std::uint16_t aux_byte;
    // Each 0 to 255; 0 means no sub-menu, so slot 0 is never referenced.
    std::uint16_t children[kChildCount];
    std::int16_t bbs_no;
    char jump_name[11];
    char aux_text[13];
};

// The little-endian value of the first n bytes, modulo 2^32; 0 for n <= 0.
std::uint32_t decode_le(const unsigned char* bytes, int n);

// Decodes the 64 bytes of one record. Text fields keep every byte of their
// field, those behind a NUL included, so encode_record gives them back.
void decode_record(const unsigned char* record, MenuRecord& r);

// Decodes `count` records that stand back to back from `bytes` on into
// records[0] to records[count - 1], as decode_record does each.
void decode_records(const unsigned char* bytes, std::size_t count, MenuRecord* records);

// Writes the 64 bytes of one record: the exact inverse of decode_record for
// any record it decoded. Values above 255 in aux_byte or children keep their
// low byte only.
void encode_record(const MenuRecord& r, unsigned char* record);

}  // namespace kestro
