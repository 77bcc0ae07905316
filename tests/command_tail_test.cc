// The DOS start-up code's split of the command tail into words, on the
// build machine: the splitting is plain code, the finding of the names that
// a pattern stands for is DOS's and is tested under DOSBox.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/command_tail.h"
#include "tests/support/test_support.h"

namespace kestro::test {
namespace {

struct TailCase {
    std::string tail;  // UTF-8; given as its Shift-JIS bytes
    std::vector<std::string> words;
    std::vector<bool> patterns;
};

TEST(CommandTail, SplitsAsDosStartUpCodeDoes) {
    const std::vector<TailCase> cases = {
        {"", {}, {}},
        {"   \t ", {}, {}},
        {" -h  -i\t-s x ", {"-h", "-i", "-s", "x"}, {false, false, false, false}},
        {"-s \"a b\" -i", {"-s", "a b", "-i"}, {false, false, false}},
        {"-s a\" \"b", {"-s", "a b"}, {false, false}},
        {"\"\"", {""}, {false}},
        {"-s \\\"x\\\"", {"-s", "\"x\""}, {false, false}},
        {"-s \\\\\"a b\"", {"-s", "\\a b"}, {false, false}},
        {"-p C:\\DAT\\ -h", {"-p", "C:\\DAT\\", "-h"}, {false, false, false}},
        {"-o *.TXT -d \"A?.DAT\" -d X\"*\"", {"-o", "*.TXT", "-d", "A?.DAT", "-d", "X*"},
         {false, true, false, false, false, false}},
        // The second byte of 表 is 0x5C: no backslash, so the quote after
        // it ends the quoted part.
        {"-s \"表\" -i", {"-s", "表", "-i"}, {false, false, false}},
        {"-s \"表 x\"", {"-s", "表 x"}, {false, false}},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.tail);
        const std::string bytes = sj(c.tail);
        dos::TailWords words;
        dos::split_command_tail(bytes.data(), bytes.size(), words);
        ASSERT_EQ(words.count, c.words.size());
        const char* word = words.text;
        for (std::size_t k = 0; k < words.count; ++k, word += std::strlen(word) + 1) {
            EXPECT_BYTES(sj(c.words[k]), std::string(word));
            EXPECT_EQ(words.pattern[k], c.patterns[k]) << k;
        }
    }
}

// A tail as long as DOS keeps, all one word or all words of one letter.
TEST(CommandTail, TheLongestTailFits) {
    const std::string one(dos::kTailLimit, 'x');
    dos::TailWords words;
    dos::split_command_tail(one.data(), one.size(), words);
    ASSERT_EQ(words.count, 1U);
    EXPECT_EQ(std::string(words.text), one);

    std::string many;
    while (many.size() + 2 <= dos::kTailLimit) {
        many += "y ";
    }
    many += "z";
    dos::split_command_tail(many.data(), many.size(), words);
    EXPECT_EQ(words.count, dos::kMostWords);
}

}  // namespace
}  // namespace kestro::test
