// The one guard of every output: which identities may be one file under
// the rule, and which of them are one file by their whole identities.
#include <gtest/gtest.h>

#include "platform/file_identity.h"
#include "platform/output_guard.h"

namespace kestro {
namespace {

TEST(OutputGuardTest, WhatCannotBeToldApartMayBeTheSameFile) {
    // A file read whole, another, a file of which only the index could be
    // read (a POSIX shell's descriptor under Wine), one of which not even
    // that could, a device (a terminal, /dev/null) and no file at all (a
    // pipe).
    FileIdentity file;
    file.known = true;
    file.regular = true;
    file.device = 7;
    file.index = 100;
    FileIdentity other = file;
    other.index = 101;
    FileIdentity index_only;
    index_only.partial = true;
    index_only.regular = true;
    index_only.index_known = true;
    index_only.index = 100;
    FileIdentity other_index = index_only;
    other_index.index = 101;
    FileIdentity nothing_read;
    nothing_read.partial = true;
    nothing_read.regular = true;
    FileIdentity device = file;
    device.regular = false;
    // One inode under two device numbers (an overlay mount's lower and
    // merged path), with its size and time of change, and another file of
    // that inode and time but not that size.
    FileIdentity shaped = file;
    shaped.shape_known = true;
    shaped.size = 64;
    shaped.modified = 1234567890;
    FileIdentity other_device = shaped;
    other_device.device = 8;
    FileIdentity other_size = other_device;
    other_size.size = 128;
    const FileIdentity no_file;
    // Whether the output is refused by the rule, and whether the two are one
    // file by their whole identities.
    const struct {
        const char* what;
        FileIdentity output;
        FileIdentity input;
        bool by_rule;
        bool same;
    } cases[] = {
        {"the same file", file, file, true, true},
        {"two files", file, other, false, false},
        {"a file and its index", file, index_only, true, false},
        {"its index and the file", index_only, file, true, false},
        {"a file and another index", file, other_index, false, false},
        {"another index and the file", other_index, file, false, false},
        {"one index twice", index_only, index_only, true, false},
        {"two indexes", index_only, other_index, false, false},
        {"a file and a file unread", file, nothing_read, true, false},
        {"a file unread and the file", nothing_read, file, true, false},
        {"an index and a file unread", other_index, nothing_read, true, false},
        {"two files unread", nothing_read, nothing_read, true, false},
        {"a file unread and no file", nothing_read, no_file, false, false},
        {"an index and no file", index_only, no_file, false, false},
        {"a file and no file", file, no_file, false, false},
        {"no file twice", no_file, no_file, false, false},
        // A terminal or /dev/null shared by input and output is no file that
        // a write harms.
        {"one device twice", device, device, false, true},
        {"one inode, size and time on two devices", other_device, shaped, true, false},
        {"one inode and time, two sizes, two devices", other_size, shaped, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputGuard(c.input).refuses(c.output), c.by_rule) << c.what;
        EXPECT_EQ(same_file(c.output, c.input), c.same) << c.what;
    }
}

TEST(OutputGuardTest, SaysWhichInputTheOutputMayBe) {
    FileIdentity first;
    first.known = true;
    first.regular = true;
    first.index = 1;
    FileIdentity second = first;
    second.index = 2;
    FileIdentity third = first;
    third.index = 3;
    const FileIdentity inputs[] = {first, second, second};
    const OutputGuard guard(inputs);
    EXPECT_EQ(guard.input_of(first), 0U);
    EXPECT_EQ(guard.input_of(second), 1U);
    EXPECT_EQ(guard.input_of(third), OutputGuard::kNoInput);
    EXPECT_FALSE(guard.refuses(third));
    EXPECT_FALSE(OutputGuard().refuses(first));
}

}  // namespace
}  // namespace kestro
