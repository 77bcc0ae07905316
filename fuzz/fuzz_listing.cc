// Fuzz target: menu bytes through the loader's decoding and both listings.
//
// Input: one flags byte (bit 0 header row, bit 1 tree listing), two bytes
// each for the lengths of the separator and the indent (little-endian, up
// to 8191), those two strings, then the menu data. The listing goes to a
// stream that discards its bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include <memory>

#include "listing/listing.h"
#include "menu/menu_table.h"
#include "platform/text_stream.h"

namespace {

std::size_t take_length(const std::uint8_t*& data, std::size_t& size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t n = (data[0] | (static_cast<std::size_t>(data[1]) << 8)) & 0x1FFF;
    data += 2;
    size -= 2;
    return n;
}

std::string take_string(const std::uint8_t*& data, std::size_t& size, std::size_t n) {
    if (n > size) {
        n = size;
    }
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    const std::size_t separator_len = take_length(data, size);
    const std::size_t indent_len = take_length(data, size);
    const std::string separator = take_string(data, size, separator_len);
    const std::string indent = take_string(data, size, indent_len);
    const kestro::LineFormat format{separator, indent};

    const auto table = std::make_unique<kestro::MenuTable>();
    kestro::decode_menu_bytes(data, size, *table);
    // No file: every drained byte is dropped.
    const auto discard = std::make_unique<kestro::TextStream>();
    if ((flags & 1) != 0) {
        kestro::write_header_row(format, *discard);
    }
    if ((flags & 2) != 0) {
        kestro::list_tree(*table, format, *discard);
    } else {
        kestro::list_flat(*table, format, *discard);
    }
    (void)kestro::stream_flush(*discard);
    return 0;
}
