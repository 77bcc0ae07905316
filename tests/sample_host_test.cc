// The sample host in examples/ is made by the project's builder from its
// description; the committed data file must be what the description says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tools/menu_builder.h"

namespace kestro {
namespace {

TEST(SampleHost, DataFileMatchesItsDescription) {
    const std::string source = KESTRO_SOURCE_DIR;
    std::vector<RecordSpec> records;
    std::string error;
    ASSERT_TRUE(parse_menu_description(
        test::read_file(source + "/examples/sample-host.txt"), records, error))
        << error;
    EXPECT_BYTES(build_menu_file(records), test::read_file(source + "/examples/MENU.DAT"));
}

TEST(MenuDescription, BadLinesAreNamed) {
    std::vector<RecordSpec> records;
    std::string error;
    EXPECT_FALSE(parse_menu_description("0 | A | | 1 | 1 | 0\n", records, error));
    EXPECT_EQ(error, "line 1: expected 7 fields separated by '|'");
    EXPECT_FALSE(parse_menu_description("# c\n3 | A | | 1 | 1 | 0 |\n1 | B | | 1 | 1 | 0 |\n",
                                        records, error));
    EXPECT_EQ(error, "line 3: slots must be in increasing order");
    EXPECT_FALSE(parse_menu_description("0 | A | | 1 | 1 | 0 | 256\n", records, error));
    EXPECT_EQ(error, "line 1: children are at most 15 numbers of 0 to 255");
}

}  // namespace
}  // namespace kestro
