/*
 * Splits a file's bytes into whole records and a leftover tail, and joins the two again in the
 * same order.
 */
#include "menu/menu_file.h"

namespace kestro {

void decode_menu_file(const unsigned char* bytes, std::size_t n, MenuFile& file) {
    const std::size_t count = n / kRecordSize;
    file.records.assign(count, MenuRecord{});
    decode_records(bytes, count, file.records.data());
    const std::size_t whole = count * kRecordSize;
    // With n = 130, count is 2 and whole is 128, so the last 2 bytes are kept undecoded.
    file.partial.assign(reinterpret_cast<const char*>(bytes) + whole, n - whole);
}

std::string encode_menu_file(const MenuFile& file) {
    std::string bytes(file.records.size() * kRecordSize, '\0');
    auto* at = reinterpret_cast<unsigned char*>(bytes.data());
    for (const MenuRecord& r : file.records) {
        encode_record(r, at);
        at += kRecordSize;
    }
    return bytes + file.partial;
}

bool is_zero_record(const MenuRecord& r) {
    // Tested in encoded form, so that a non-zero byte behind a NUL in a text field counts too.
    unsigned char bytes[kRecordSize];
    encode_record(r, bytes);
    for (const unsigned char b : bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace kestro
