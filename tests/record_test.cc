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

TEST(RecordCodec, RecordsBackToBackEachAsOne) {
    unsigned char bytes[3 * kRecordSize];
    for (std::size_t k = 0; k < sizeof bytes; ++k) {
        bytes[k] = static_cast<unsigned char>(k * 13 + 5);
    }
    MenuRecord each[3]{};
    for (std::size_t i = 0; i < 3; ++i) {
        decode_record(bytes + i * kRecordSize, each[i]);
    }
    // The record behind the last stays as it was.
    MenuRecord all[4]{};
    all[3].function_no = 7;
    decode_records(bytes, 3, all);
    for (std::size_t i = 0; i < 3; ++i) {
        unsigned char a[kRecordSize];
        unsigned char b[kRecordSize];
        encode_record(all[i], a);
        encode_record(each[i], b);
        EXPECT_EQ(std::memcmp(a, b, kRecordSize), 0) << i;
        EXPECT_EQ(std::memcmp(a, bytes + i * kRecordSize, kRecordSize), 0) << i;
    }
    EXPECT_EQ(all[3].function_no, 7);
    decode_records(bytes, 0, all + 3);
    EXPECT_EQ(all[3].function_no, 7);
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
