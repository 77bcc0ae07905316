#include "menu/menu_table.h"

namespace kestro {

void decode_menu_bytes(const unsigned char* bytes, std::size_t n, MenuTable& table) {
    const std::size_t usable = n < kFileBufferSize ? n : kFileBufferSize;
    const auto count = static_cast<int>(usable / kRecordSize);
    table.count = count;
    decode_records(bytes, static_cast<std::size_t>(count), table.records);
    // Whatever an earlier file left behind goes: the slots behind count are
    // empty for everyone who reads the table.
    for (int i = count; i < kMaxRecords; ++i) {
        table.records[i] = MenuRecord{};
    }
}

int load_menu_bytes(const unsigned char* bytes, std::size_t n, MenuTable& table) {
    if (n == 0) {
        return -1;
    }
    decode_menu_bytes(bytes, n, table);
    return 0;
}

}  // namespace kestro
