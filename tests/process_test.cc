// How a process starts and how it ends when memory runs out: what
// start_process leaves for the first byte, and the abnormal end of
// alloc_or_abort and of operator new.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "platform/memory.h"
#include "platform/process.h"
#include "platform/text_stream.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer an allocation that cannot be served is reported and
// ends the process unless it may return null, as the C library's does.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace kestro {
namespace {

#ifdef _WIN32
// GoogleTest reads the child's standard error in text mode there, so an
// exact CR LF arrives as LF, and a doubled CR would stay behind.
constexpr const char* kExactAbnormalEnd = "^\nAbnormal program termination\n$";
#else
constexpr const char* kExactAbnormalEnd = "^\r\nAbnormal program termination\r\n$";
#endif

// More than any allocator hands out; volatile, so that no compiler sees the
// size or drops the allocation.
volatile std::size_t too_much = static_cast<std::size_t>(-1) / 2;

TEST(StartProcessDeathTest, EveryByteIsOursFromTheFirstOne) {
    // Before anything was printed, the abnormal end's CR LF pairs come out
    // exactly: no CR doubled by a text-mode standard error. This checks what
    // start_process does; main calls it before anything else.
    EXPECT_EXIT(
        {
            start_process(LineEnds::kCrLf);
            abnormal_end();
        },
        ::testing::ExitedWithCode(3), kExactAbnormalEnd);
}

TEST(StartProcessDeathTest, OperatorNewWithoutMemoryEndsAbnormally) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's operator new reports the failure and ends the "
                    "process itself, never calling the new handler";
#else
    // Without the handler this would throw std::bad_alloc into code built
    // without exceptions, and the C++ runtime would abort.
    EXPECT_EXIT(
        {
            start_process_with_operator_new(LineEnds::kAsIs);
            void* volatile block = ::operator new(too_much);
            (void)block;
        },
        ::testing::ExitedWithCode(3), kExactAbnormalEnd);
#endif
}

TEST(AllocOrAbortDeathTest, NoMemoryEndsAbnormallyWithStatus3) {
    EXPECT_EXIT(alloc_or_abort(too_much), ::testing::ExitedWithCode(3),
                "\r\nAbnormal program termination\r\n$");
}

}  // namespace
}  // namespace kestro
