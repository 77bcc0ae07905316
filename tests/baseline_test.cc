// check's baseline: the keys it reads back from check's JSON, its own
// escapes and "*_bytes" fields undone, a key held n times leaving out n
// findings, and the first line that is no finding.
#include <gtest/gtest.h>

#include <string>

#include "platform/directory.h"
#include "views/baseline.h"

namespace kestro {
namespace {

TEST(Baseline, ReadsTheKeysOfCheckJson) {
    Baseline b;
    ASSERT_EQ(b.read("{\"file\":\"a\\\\b\\u00e9\\ud83d\\ude00.dat\",\"menu\":3,\"jump\":\"J\\\"\","
                     "\"severity\":\"warning\",\"kind\":\"unreachable\",\"message\":\"m\"}\n"
                     "\n"
                     "{\"file\":\"x\\ufffdy\",\"menu\":7,\"jump\":null,\"kind\":\"partial-record\","
                     "\"file_bytes\":\"788179\"}\n"
                     "{\"file\":\"f\",\"menu\":2,\"jump\":\"\\ufffd\",\"kind\":\"unreachable\","
                     "\"jump_bytes\":\"81\"}\r\n"
                     "{\"file\":\"f\",\"menu\":2,\"jump\":\"\\ufffd\",\"kind\":\"unreachable\","
                     "\"jump_bytes\":\"81\"}\n"),
              0u);
    EXPECT_TRUE(b.take(finding_key("a\\b\xC3\xA9\xF0\x9F\x98\x80.dat", "unreachable", 9, "J\"")));
    EXPECT_FALSE(b.take(finding_key("a\\b\xC3\xA9\xF0\x9F\x98\x80.dat", "unreachable", 3, "J\"")));
    EXPECT_FALSE(b.take(finding_key("x\x81y", "partial-record", 8, "")));
    EXPECT_TRUE(b.take(finding_key("x\x81y", "partial-record", 7, "")));
    // Held twice: it leaves out two findings, and no third.
    EXPECT_TRUE(b.take(finding_key("f", "unreachable", 5, "\x81")));
    EXPECT_TRUE(b.take(finding_key("f", "unreachable", 6, "\x81")));
    EXPECT_FALSE(b.take(finding_key("f", "unreachable", 2, "\x81")));
}

TEST(Baseline, TheFirstLineThatIsNoFinding) {
    const std::string good = "{\"file\":\"f\",\"menu\":1,\"kind\":\"empty-top\"}\n";
    const struct {
        std::string text;
        std::size_t bad;
    } cases[] = {
        {"", 0},
        {good + good, 0},
        {good + "not json\n", 2},
        {good + "{\"file\":\"f\",\"menu\":1}\n", 2},
        {"{\"menu\":1,\"kind\":\"k\"}\n", 1},
        {"{\"file\":\"f\",\"menu\":-1,\"kind\":\"k\"}\n", 1},
        {"{\"file\":\"f\",\"menu\":99999999999,\"kind\":\"k\"}\n", 1},
        {"{\"file\":\"f\",\"menu\":1,\"kind\":\"k\"} x\n", 1},
        {"{\"file\":\"f\",\"menu\":1,\"kind\":\"k\",\"file_bytes\":\"8\"}\n", 1},
        {"{\"file\":\"f\\q\",\"menu\":1,\"kind\":\"k\"}\n", 1},
        {good + good + "{\"file\":\"f\"", 3},
    };
    for (const auto& c : cases) {
        Baseline b;
        EXPECT_EQ(b.read(c.text), c.bad) << c.text;
    }
}

// A part "." and a run of slashes name the same file, from wherever the
// run starts: one key. What may be another file keeps its own.
TEST(Baseline, OneFileOneKeyHoweverItIsSpelt) {
    const struct {
        std::string named;
        std::string key;
    } cases[] = {
        {"h/MENU.DAT", "h/MENU.DAT"},
        {"./h/MENU.DAT", "h/MENU.DAT"},
        {"././h//MENU.DAT", "h/MENU.DAT"},
        {".//h///x//MENU.DAT", "h/x/MENU.DAT"},
        {"/srv//h/MENU.DAT", "/srv/h/MENU.DAT"},
        {"h/./MENU.DAT", "h/MENU.DAT"},
        {"./h/./x/.//MENU.DAT", "h/x/MENU.DAT"},
        {"/./srv/h/MENU.DAT", "/srv/h/MENU.DAT"},
        // The system's own, or a network name on Windows.
        {"//srv/h/MENU.DAT", "//srv/h/MENU.DAT"},
        // The file named "-" is not standard input.
        {"-", "-"},
        {"./-", "./-"},
        {".//-", "./-"},
        {"././-", "./-"},
        {"h/../-", "h/../-"},
        {"//-", "//-"},
        // Another file where a is a link; a backslash is a name's own on
        // POSIX, a separator on Windows.
        {"a/../h/MENU.DAT", "a/../h/MENU.DAT"},
        {".\\h\\MENU.DAT", kBackslashSeparates ? "h/MENU.DAT" : ".\\h\\MENU.DAT"},
        {"../h/MENU.DAT", "../h/MENU.DAT"},
        {".h/MENU.DAT", ".h/MENU.DAT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(finding_key(c.named, "empty-top", 1, "").file, c.key) << c.named;
        // The baseline's own name, in check's JSON, keys alike.
        std::string json;
        for (const char ch : c.named) {
            json += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        }
        const std::string line = "{\"file\":\"" + json + "\",\"menu\":1,\"kind\":\"empty-top\"}\n";
        Baseline b;
        ASSERT_EQ(b.read(line + line), 0u) << c.named;
        EXPECT_TRUE(b.take(finding_key(c.key, "empty-top", 1, ""))) << c.named;
        EXPECT_TRUE(b.take(finding_key(c.named, "empty-top", 1, ""))) << c.named;
    }
}

// On Windows a backslash separates parts as '/' does, and either is
// keyed as '/': a file keeps one key however the walk or the user spells
// it. On POSIX a backslash is a byte of a name.
TEST(Baseline, EachSystemKeysByItsOwnSeparators) {
    const struct {
        std::string named;
        std::string posix;
        std::string windows;
    } cases[] = {
        {"h/a/MENU.DAT", "h/a/MENU.DAT", "h/a/MENU.DAT"},
        {"h\\a\\MENU.DAT", "h\\a\\MENU.DAT", "h/a/MENU.DAT"},
        {".\\h\\a\\MENU.DAT", ".\\h\\a\\MENU.DAT", "h/a/MENU.DAT"},
        {"h\\a/MENU.DAT", "h\\a/MENU.DAT", "h/a/MENU.DAT"},
        {"h\\\\a\\.\\MENU.DAT", "h\\\\a\\.\\MENU.DAT", "h/a/MENU.DAT"},
        {"C:\\h\\MENU.DAT", "C:\\h\\MENU.DAT", "C:/h/MENU.DAT"},
        {"\\\\srv\\h\\MENU.DAT", "\\\\srv\\h\\MENU.DAT", "//srv/h/MENU.DAT"},
        {".\\-", ".\\-", "./-"},
        {"a\\..\\h\\MENU.DAT", "a\\..\\h\\MENU.DAT", "a/../h/MENU.DAT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_key(c.named, false), c.posix) << c.named;
        EXPECT_EQ(file_key(c.named, true), c.windows) << c.named;
    }
}

}  // namespace
}  // namespace kestro
