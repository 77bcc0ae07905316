// Loading the menu data file: file sizes, field decoding and failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "menu/menu_table.h"
#include "platform/listing_files.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro {
namespace {

// Loads menu data through real files and streams and checks the decoded table. The bytes pass from
// open_data_file to read_data_file to load_menu_bytes, and a failed read ends the load before
// anything is decoded. The helpers enter that path at successive stages, so a test can supply
// bytes, a path or an already opened DataFile. The loads of one test share the member table, which
// starts zeroed, so leftovers of an earlier load can be seen.
class MenuTableTest : public ::testing::Test {
protected:
    int load(const std::string& bytes) {
        const std::string path = dir_.file("MENU.DAT");
        test::write_file(path, bytes);
        return load_path(path);
    }

    // As kestro loads its data file: one read, then the bytes decoded.
    int load_path(const std::string& path) {
        DataFile data = open_data_file(path.c_str());
        return load_data(data);
    }

    int load_data(DataFile& data) {
        unsigned char bytes[kFileBufferSize];
        std::size_t n = 0;
        if (read_data_file(data, bytes, sizeof bytes, n) != FileResult::kOk) {
            return -1;
        }
        // Only the first n bytes are passed on; the buffer is not initialised, so what lies beyond
        // them is indeterminate.
        return load_menu_bytes(bytes, n, menu_table);
    }

    // Compares the whole record in memory, so a stray byte after a name's terminator counts as
    // well. The slot is not range-checked here.
    bool slot_is_zero(int slot) const {
        const MenuRecord zero{};
        return std::memcmp(&menu_table.records[slot], &zero, sizeof zero) == 0;
    }

    test::TempDir dir_;
    MenuTable menu_table{};
};

TEST_F(MenuTableTest, CountIsWholeRecordsUpTo240) {
    // The count is size / 64 with the remainder dropped, capped at 240: 127 bytes give 1, and
    // 15361 bytes give 240.
    const struct {
        std::size_t size;
        int count;
    } cases[] = {{1, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2},
                 {15360, 240}, {15361, 240}, {241 * 64, 240}, {20000, 240}};
    for (const auto& c : cases) {
        // Filled with a non-zero byte, so that a partial record copied into a slot past the count
        // would show up as not zero.
        std::string bytes(c.size, '\x01');
        // A file too short for one record still loads with result 0 and count 0; an empty file is
        // a failure, as FailuresLeaveTheTableEmpty checks.
        EXPECT_EQ(load(bytes), 0) << c.size;
        EXPECT_EQ(menu_table.count, c.count) << c.size;
        for (int slot = c.count; slot < kMaxRecords; ++slot) {
            ASSERT_TRUE(slot_is_zero(slot)) << c.size << " slot " << slot;
        }
    }
}

TEST_F(MenuTableTest, FieldsDecodeFromTheirOffsets) {
    // Written byte by byte, independently of the builder.
    std::string r(64, '\0');
    std::memcpy(r.data(), "ABCDEFGHIJKLMNOPQRST", 20);  // no NUL: all 20 kept
    // Two-byte fields store the low byte first: 00 F0 reads as 0xF000, and 05 01 as 0x105, which
    // is 261.
    r[20] = '\x00'; r[21] = '\xF0';                       // access level 0xF000
    r[22] = '\x05'; r[23] = '\x01';                       // function 0x105
    r[24] = '\xFE';
    for (int j = 0; j < 15; ++j) {
        r[static_cast<std::size_t>(25 + j)] = static_cast<char>(j + 1);
    }
    // Overwrites the 15 that the loop put in the last child byte (25 + 14 = 39). 0xF5 must read
    // back as 245, not as a negative number.
    r[39] = '\xF5';
    r[40] = '\xFF'; r[41] = '\xFF';                       // BBS number -1
    std::memcpy(r.data() + 42, "JU\0XXXXXXX", 10);
    // The literal is split because \x1A would otherwise take in the digits after it. Its 3 + 9
    // bytes fill the field to the record's end at 64, with no terminator.
    std::memcpy(r.data() + 52, "\r\n\x1A" "123456789", 12);
    ASSERT_EQ(load(r), 0);
    const MenuRecord& m = menu_table.records[0];
    EXPECT_STREQ(m.menu_name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(m.access_level, 0xF000);
    EXPECT_EQ(m.function_no, 261);
    EXPECT_EQ(m.aux_byte, 0xFE);
    EXPECT_EQ(m.children[0], 1);
    EXPECT_EQ(m.children[13], 14);
    EXPECT_EQ(m.children[14], 245);
    EXPECT_EQ(m.bbs_no, -1);
    EXPECT_STREQ(m.jump_name, "JU");
    // Bytes after the first NUL are kept too, and an eleventh byte, always NUL, follows the ten of
    // the field.
    EXPECT_EQ(std::memcmp(m.jump_name, "JU\0XXXXXXX\0", 11), 0);
    EXPECT_STREQ(m.aux_text, "\r\n\x1A" "123456789");
}

TEST_F(MenuTableTest, SignedFieldsKeepTheirSixteenBits) {
    RecordSpec record_spec;
    record_spec.function = 0xFFFF;
    record_spec.bbs = 0x8000;
    record_spec.level = 0xFFFF;
    ASSERT_EQ(load(build_record(record_spec)), 0);
    EXPECT_EQ(menu_table.records[0].function_no, -1);
    EXPECT_EQ(menu_table.records[0].bbs_no, -32768);
    EXPECT_EQ(menu_table.records[0].access_level, 0xFFFF);
}

TEST_F(MenuTableTest, EmptyRecordsInTheMiddleKeepTheirPlace) {
    RecordSpec used;
    used.function = 1;
    used.name = "A";
    RecordSpec last = used;
    last.name = "C";
    ASSERT_EQ(load(build_menu_file({used, RecordSpec{}, last})), 0);
    EXPECT_EQ(menu_table.count, 3);
    EXPECT_EQ(menu_table.records[1].function_no, 0);
    EXPECT_STREQ(menu_table.records[2].menu_name, "C");
}

TEST_F(MenuTableTest, FailuresLeaveTheTableEmpty) {
    EXPECT_EQ(load(""), -1);
    EXPECT_EQ(load_path(dir_.file("missing")), -1);
    // A directory opens on some systems, but reading it fails.
    EXPECT_EQ(load_path(dir_.path().string()), -1);
    // A file that could not be opened, handed on as it came.
    DataFile none;
    EXPECT_EQ(load_data(none), -1);
    EXPECT_EQ(menu_table.count, 0);
    EXPECT_TRUE(slot_is_zero(0));
}

#ifdef __GLIBC__
// A file that delivers 100 good bytes and then fails, as a bad sector does.
ssize_t read_then_fail(void* cookie, char* buf, std::size_t size) {
    int& calls = *static_cast<int*>(cookie);
    if (calls++ > 0) {
        errno = EIO;
        return -1;
    }
    // 100 bytes hold one whole record and 36 bytes more, so a loader that ignored the error would
    // report a count of 1.
    const std::size_t n = size < 100 ? size : 100;
    std::memset(buf, 1, n);
    return static_cast<ssize_t>(n);
}

TEST_F(MenuTableTest, ReadErrorAfterSomeBytesIsAFailure) {
    int calls = 0;
    cookie_io_functions_t io{};
    io.read = read_then_fail;
    DataFile data;
    data.file = fopencookie(&calls, "rb", io);
    ASSERT_NE(data.file, nullptr);
    EXPECT_EQ(load_data(data), -1);
    // A second call shows that the error was reached and reading did not stop at the short first
    // delivery.
    EXPECT_GE(calls, 2);
    EXPECT_EQ(menu_table.count, 0);
    EXPECT_TRUE(slot_is_zero(0));
}
#endif

TEST_F(MenuTableTest, ASecondFileLeavesNothingOfTheFirst) {
    RecordSpec used;
    used.function = 1;
    used.name = "OLD";
    ASSERT_EQ(load(build_menu_file({used, used, used})), 0);
    used.name = "NEW";
    // The second file has one record against three before, so slots 1 and 2 must be cleared and
    // not just left out of the count.
    ASSERT_EQ(load(build_menu_file({used})), 0);
    EXPECT_EQ(menu_table.count, 1);
    EXPECT_STREQ(menu_table.records[0].menu_name, "NEW");
    EXPECT_TRUE(slot_is_zero(1));
    EXPECT_TRUE(slot_is_zero(2));
}

}  // namespace
}  // namespace kestro
