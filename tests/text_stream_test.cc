// The text stream: every line feed as CR LF across buffer boundaries, the
// formatted writes, and failed writes remembered.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/listing_files.h"
#include "platform/text_stream.h"
#include "tests/support/capture.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

TEST(TextStream, EveryLineFeedBecomesCrLf) {
    test::Capture capture;
    // Line feeds on both sides of the buffer's edge, and a lone CR kept.
    std::string text(kStreamBufferSize - 1, 'a');
    text += "\n\n\rb\n";
    text += std::string(3 * kStreamBufferSize, '\n');
    stream_write(capture.stream(), text.data(), text.size());
    stream_puts(capture.stream(), "");
    EXPECT_BYTES(test::crlf(text), capture.bytes());
}

TEST(TextStream, FormatWritesArgumentsWhole) {
    test::Capture capture;
    const std::string long_name(100000, 'n');
    stream_format(capture.stream(), "%s: '-%c' %d%% %q %\n", long_name.c_str(), 'x', -32768);
    EXPECT_BYTES(long_name + ": '-x' -32768% %q %\r\n", capture.bytes());
}

#ifndef _WIN32
TEST(TextStream, FailedWriteIsRememberedUntilTheFlush) {
    TextStream out;
    DataFile none;
    FileIdentity opened;
    ASSERT_EQ(open_output_file(out, "/dev/full", "/nonexistent", none, opened), FileResult::kOk);
    EXPECT_EQ(cut_output_file(out), 0);
    stream_puts(out, "line\n");
    EXPECT_EQ(close_output_file(out), -1);
}
#endif

TEST(ConsoleText, ACharacterCutAtTheEndWaitsForTheRest) {
    // What a console is given of a full buffer: whole characters only.
    const struct {
        std::string bytes;
        std::size_t whole;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xC3", 1},                 // the lead byte of é
        {"a\xC3\xA9", 3},            // é whole
        {"a\xE6\x97", 1},            // 日 cut after two of its three bytes
        {"a\xE6\x97\xA5", 4},
        {"\xF0\x9F\x98", 0},        // 😀 cut
        {"\xF0\x9F\x98\x80", 4},
        {"a\x80", 2},                 // a stray continuation byte waits for nothing
        {"\x80\x80\x80\x80", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whole_characters(c.bytes), c.whole) << ::testing::PrintToString(c.bytes);
    }
    // A terminal elsewhere takes the bytes; no stream of a test is a console.
    test::Capture capture;
    EXPECT_FALSE(writes_to_console(capture.stream().file));
}

}  // namespace
}  // namespace kestro
