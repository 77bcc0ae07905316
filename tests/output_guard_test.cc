// The one guard of every output: which identities may be one file under
// the rule, and what each tolerance lets through.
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
    const FileIdentity no_file;
    // Whether the output is refused: by the rule, with a partial identity
    // tolerated, and with a device and a partial input tolerated.
    const struct {
        const char* what;
        FileIdentity output;
        FileIdentity input;
        bool by_rule;
        bool partial_tolerated;
        bool device_tolerated;
    } cases[] = {
        {"the same file", file, file, true, true, true},
        {"two files", file, other, false, false, false},
        {"a file and its index", file, index_only, true, false, false},
        {"its index and the file", index_only, file, true, false, true},
        {"a file and another index", file, other_index, false, false, false},
        {"another index and the file", other_index, file, false, false, true},
        {"one index twice", index_only, index_only, true, false, false},
        {"two indexes", index_only, other_index, false, false, false},
        {"a file and a file unread", file, nothing_read, true, false, false},
        {"a file unread and the file", nothing_read, file, true, false, true},
        {"an index and a file unread", other_index, nothing_read, true, false, false},
        {"two files unread", nothing_read, nothing_read, true, false, false},
        {"a file unread and no file", nothing_read, no_file, false, false, false},
        {"an index and no file", index_only, no_file, false, false, false},
        {"a file and no file", file, no_file, false, false, false},
        {"no file twice", no_file, no_file, false, false, false},
        {"one device twice", device, device, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputGuard(c.input).refuses(c.output), c.by_rule) << c.what;
        EXPECT_EQ(OutputGuard(c.input, Tolerance::kPartialIdentity).refuses(c.output),
                  c.partial_tolerated)
            << c.what;
        EXPECT_EQ(same_file(c.output, c.input), c.partial_tolerated) << c.what;
        EXPECT_EQ(OutputGuard(c.input, Tolerance::kNonFileAndPartialInput).refuses(c.output),
                  c.device_tolerated)
            << c.what;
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
