// The codec of one record: every byte back, and the little-endian values.
#include "menu/record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestro {
namespace {

TEST(RecordCodec, EncodeGivesBackEveryByte) {
    // Every byte different, so a field in the wrong place shows.
    unsigned char bytes[kRecordSize];
    for (int k = 0; k < kRecordSize; ++k) {
        bytes[k] = static_cast<unsigned char>(0xC0 ^ (k * 7));
    }
    bytes[5] = 0;  // a NUL inside the menu name, with bytes behind it
    MenuRecord r{};
    decode_record(bytes, r);
    unsigned char again[kRecordSize];
    encode_record(r, again);
    EXPECT_EQ(std::memcmp(bytes, again, kRecordSize), 0);
}

TEST(DecodeLe, LittleEndianModulo32Bits) {
    const unsigned char b[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(decode_le(b, 0), 0u);
    EXPECT_EQ(decode_le(b, -1), 0u);
    EXPECT_EQ(decode_le(b, 2), 0x0201u);
    EXPECT_EQ(decode_le(b, 4), 0x04030201u);
    EXPECT_EQ(decode_le(b, 5), 0x04030201u);
}

}  // namespace
}  // namespace kestro
