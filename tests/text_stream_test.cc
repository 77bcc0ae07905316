// The text stream: every line feed as CR LF across buffer boundaries, the
// formatted writes, and failed writes remembered.
#include <gtest/gtest.h>

#include <string>

#include "platform/output_file.h"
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
    ASSERT_EQ(open_output_file(out, "/dev/full", "/nonexistent"), FileResult::kOk);
    EXPECT_EQ(cut_output_file(out), 0);
    stream_puts(out, "line\n");
    EXPECT_EQ(close_output_file(out), -1);
}
#endif

}  // namespace
}  // namespace kestro
