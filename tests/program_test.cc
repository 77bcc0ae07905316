// Another program as a filter: all of a large input given while its output
// is read, its standard error and exit status kept apart, a program that is
// not there or that ends early or abnormally told as such.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program.h"

namespace kestro {
namespace {

TEST(RunFilter, InputOutputErrorsAndStatus) {
    // More than any pipe holds, so that only writing and reading at once
    // gets it through.
    std::string big;
    for (int k = 0; big.size() < 3 * 1024 * 1024; ++k) {
        big += "line " + std::to_string(k) + "\n";
    }
    const struct {
        std::string what;
        std::vector<const char*> args;
        std::string input;
        bool started;
        int status;
        std::string output;
        std::string errors;
    } cases[] = {
        {"through", {"sh", "-c", "cat; echo said >&2; exit 3"}, big, true, 3, big, "said\n"},
        {"nothing in", {"sh", "-c", "echo out; echo err >&2"}, "", true, 0, "out\n", "err\n"},
        // It ends before it has read its input: no SIGPIPE ends this one.
        {"reads nothing", {"sh", "-c", "exit 0"}, big, true, 0, "", ""},
        {"killed", {"sh", "-c", "kill -9 $$"}, "x", true, -1, "", ""},
        {"not there", {"kestro-no-such-program"}, "x", false, -1, "", ""},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        // Windows starts nothing: as though no program were there.
        const bool started = false;
        const int status = -1;
        const std::string output;
        const std::string errors;
#else
        const bool started = c.started;
        const int status = c.status;
        const std::string& output = c.output;
        const std::string& errors = c.errors;
#endif
        const FilterRun run = run_filter(c.args[0], c.args, c.input);
        EXPECT_EQ(run.started, started) << c.what;
        EXPECT_EQ(run.status, status) << c.what;
        EXPECT_TRUE(run.output == output) << c.what << ": " << run.output.size() << " bytes";
        EXPECT_EQ(run.errors, errors) << c.what;
    }
}

}  // namespace
}  // namespace kestro
