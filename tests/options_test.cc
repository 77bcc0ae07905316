// The option scanner, one table row per command line: the whole scan as a
// trace, the vector afterwards and what reached standard error; kestro's
// letters, and long options beside letters as kestro-menu has them.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kestro/driver.h"
#include "cli/options.h"
#include "tests/support/capture.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

// Owns writable copies of the words and the null-terminated pointer array.
class ArgVector {
public:
    // Pointers are taken only once storage_ is complete, because growth of the vector could move
    // the strings and their characters. For the same reason nothing may be added later, and a
    // copied ArgVector would still point into the original's strings.
    ArgVector(const std::string& argv0, const std::vector<std::string>& words) {
        storage_.push_back(argv0);
        storage_.insert(storage_.end(), words.begin(), words.end());
        for (std::string& s : storage_) {
            pointers_.push_back(s.data());
        }
        pointers_.push_back(nullptr);
    }
    // The closing null pointer is not counted, so argv()[argc()] is that null, as in main.
    int argc() const { return static_cast<int>(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }
    // Elements 1 onward as they stand now, joined by blanks.
    std::string words() const {
        std::string out;
        // Reads pointers_ and not storage_, because a scan reorders only the pointers; storage_
        // keeps the order given. The bound stops before the closing null.
        for (std::size_t k = 1; k + 1 < pointers_.size(); ++k) {
            out += (k > 1 ? " " : "") + std::string(pointers_[k]);
        }
        return out;
    }
    // Whether p points into one of the strings.
    bool owns(const char* p) const {
        for (const std::string& s : storage_) {
            // The address of the terminator counts as inside, since an empty argument points
            // there: "--output=" leaves option_argument just past the '='.
            if (p >= s.data() && p <= s.data() + s.size()) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};

// Splits at runs of white space, so an empty line gives no words at all and an argc of 1.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// Scans to the end and writes each result with option_index afterwards:
// "i@2", "o=out@4", "?@2", "end@4".
std::string trace_scan(OptionScanner& scanner, ArgVector& args) {
    std::string trace;
    // The limit keeps a scanner that never returns -1 from hanging the test; the overlong trace
    // then fails the comparison.
    for (int calls = 0; calls < 100; ++calls) {
        const int c = scanner.next_option(args.argc(), args.argv(), kOptionString);
        std::string step;
        if (c == -1) {
            step = "end";
        } else if (c == '?') {
            step = "?";
        } else {
            step = std::string(1, static_cast<char>(c));
            // The letters whose argument goes into the trace. The argument must point into the
            // caller's own words, which owns checks before the text is read.
            if (c == 'o' || c == 's' || c == 'p' || c == 'd' || c == 'r') {
                EXPECT_TRUE(args.owns(scanner.option_argument));
                step += "=" + std::string(scanner.option_argument);
            }
        }
        // The index is taken after the call. In "-ih" the 'i' gives @1, because the word still has
        // a letter to scan, and the 'h' gives @2.
        trace += (trace.empty() ? "" : " ") + step + "@" +
                 std::to_string(scanner.option_index);
        if (c == -1) {
            break;
        }
    }
    return trace;
}

// A row for either scanner table. The words are split at white space, so a row cannot hold an
// empty word or one with a blank in it; words_after leaves out element zero.
struct ScanCase {
    const char* words;
    const char* trace;
    const char* words_after;
    const char* messages;  // with LF line ends; they reach stderr as CR LF
};

// Options move ahead of operands, and both keep their own order. In "x -i y -o out", -i moves
// before x and the index becomes 2; "-o out" then moves before x and y, and the index becomes 4,
// where x now stands. "--" ends the scan and moves forward too, unless an option takes it as its
// argument. Without long options, "--x" is a cluster of the letters '-' and 'x'.
const ScanCase kScanCases[] = {
    {"x -i y -o out", "i@2 o=out@4 end@4", "-i -o out x y", ""},
    {"x y -s sep z -h", "s=sep@3 h@4 end@4", "-s sep -h x y z", ""},
    {"-ih", "i@1 h@2 end@2", "-ih", ""},
    {"-ofile", "o=file@2 end@2", "-ofile", ""},
    {"-o file", "o=file@3 end@3", "-o file", ""},
    {"-oi", "o=i@2 end@2", "-oi", ""},
    {"-io file", "i@1 o=file@3 end@3", "-io file", ""},
    {"-o -i", "o=-i@3 end@3", "-o -i", ""},
    {"-o --", "o=--@3 end@3", "-o --", ""},
    {"-s -", "s=-@3 end@3", "-s -", ""},
    {"-- -i", "end@2", "-- -i", ""},
    {"x -- y", "end@2", "-- x y", ""},
    {"x -- -i", "end@2", "-- x -i", ""},
    {"-", "end@1", "-", ""},
    {"-x", "?@2 end@2", "-x", "prog: unrecognized option '-x'\n"},
    {"-xi", "?@1 i@2 end@2", "-xi", "prog: unrecognized option '-x'\n"},
    {"-i-", "i@1 ?@2 end@2", "-i-", "prog: unrecognized option '--'\n"},
    {"-v", "?@2 end@2", "-v", "prog: unrecognized option '-v'\n"},
    {"-:", "?@2 end@2", "-:", "prog: unrecognized option '-:'\n"},
    {"--x", "?@1 ?@2 end@2", "--x",
     "prog: unrecognized option '--'\nprog: unrecognized option '-x'\n"},
    {"-o", "?@2 end@2", "-o", "prog: option '-o' requires an argument\n"},
    {"x -o", "?@2 end@2", "-o x", "prog: option '-o' requires an argument\n"},
    {"x -io file", "i@1 o=file@3 end@3", "-io file x", ""},
    {"x -io", "i@1 ?@2 end@2", "-io x", "prog: option '-o' requires an argument\n"},
    {"x -io file y -s S", "i@1 o=file@3 s=S@5 end@5", "-io file -s S x y", ""},
    {"a b -hi c", "h@1 i@2 end@2", "-hi a b c", ""},
    {"", "end@1", "", ""},
};

// Shows a row by its command line in test names and failures, not by its
// pointers, which change from build to build.
void PrintTo(const ScanCase& row, std::ostream* os) {
    *os << "words \"" << row.words << '"';
}

class ScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTest, ScansAsTheTableSays) {
    const ScanCase& row = GetParam();
    ArgVector args("prog", split(row.words));
    test::Capture err;
    OptionScanner scanner(err.stream(), kOptionTexts);
    EXPECT_EQ(trace_scan(scanner, args), row.trace);
    EXPECT_EQ(args.words(), row.words_after);
    // Reordering must leave the closing null in its place.
    EXPECT_EQ(args.argv()[args.argc()], nullptr);
    EXPECT_BYTES(test::crlf(row.messages), err.bytes());
}

INSTANTIATE_TEST_SUITE_P(Table, ScannerTest, ::testing::ValuesIn(kScanCases));

TEST(Scanner, NewScanAfterTheEndRepeatsTheResults) {
    ArgVector args("prog", split("x -i y -o out"));
    test::Capture err;
    OptionScanner scanner(err.stream(), kOptionTexts);
    EXPECT_EQ(trace_scan(scanner, args), "i@2 o=out@4 end@4");
    // After returning -1 the scanner starts again at element 1. The vector is already reordered by
    // now, and the trace is still the same because the indices count positions after the move.
    EXPECT_EQ(trace_scan(scanner, args), "i@2 o=out@4 end@4");
    EXPECT_EQ(args.words(), "-i -o out x y");
}

TEST(Scanner, NewVectorAfterAnAbandonedScan) {
    // The first scan stops inside a long cluster; a new scanner of a shorter
    // vector starts afresh.
    ArgVector first("prog", split("a b -ihihih c"));
    ArgVector second("prog", split("-h x"));
    test::Capture err;
    OptionScanner scanner(err.stream(), kOptionTexts);
    // Three calls take i, h and i from the cluster and leave "hih" unread. That position belongs
    // to the first scanner object, so the fresh one must not pick it up.
    for (int k = 0; k < 3; ++k) {
        (void)scanner.next_option(first.argc(), first.argv(), kOptionString);
    }
    OptionScanner fresh(err.stream(), kOptionTexts);
    EXPECT_EQ(trace_scan(fresh, second), "h@2 end@2");
    EXPECT_EQ(err.bytes(), "");
}

TEST(Scanner, MessagesBeginWithElementZeroAsGiven) {
    // With an empty element zero the message starts directly with the colon.
    for (const std::string argv0 : {"", "C:\\BIN\\KESTRO.EXE"}) {
        ArgVector args(argv0, {"-q"});
        test::Capture err;
        OptionScanner scanner(err.stream(), kOptionTexts);
        trace_scan(scanner, args);
        EXPECT_BYTES(argv0 + ": unrecognized option '-q'\r\n", err.bytes());
    }
}

TEST(Scanner, LetterBytesAreUnsigned) {
    // Where char is signed this byte is -127 as an int; the message must still carry the single
    // byte 0x81.
    ArgVector args("prog", {"-\x81"});
    test::Capture err;
    OptionScanner scanner(err.stream(), kOptionTexts);
    EXPECT_EQ(scanner.next_option(args.argc(), args.argv(), kOptionString), '?');
    EXPECT_BYTES("prog: unrecognized option '-\x81'\r\n", err.bytes());
}

// Long options beside letters, as kestro-menu scans them: "version" and
// "verbose" share a beginning, so "--ver" names neither.
constexpr LongOption kLongOptions[] = {
    {"output", true, 'o'},
    {"help", false, 'h'},
    {"version", false, 'V'},
    {"verbose", false, 'v'},
};

// The first text is the name that messages begin with, in place of element zero: the vectors
// scanned with these texts have "argv0" there, yet the messages say "prog". No text for ambiguous
// names is set, so "--ver" is reported as unknown.
constexpr OptionTexts kLongTexts{
    "prog",
    "%s: unknown option '-%c'\n",
    "%s: option '-%c' requires an argument\n",
    "%s: unknown option '%s'\n",
    "%s: option '%s' requires an argument\n",
    "%s: option '%s' doesn't allow an argument\n",
    nullptr,
};

// Like trace_scan, with the long options; 'o' is the letter with an argument.
std::string trace_long_scan(OptionScanner& scanner, ArgVector& args) {
    std::string trace;
    for (int calls = 0; calls < 100; ++calls) {
        // Only 'o' is followed by a colon, so it alone takes an argument; the long options return
        // the same letters as their short forms.
        const int c = scanner.next_option(args.argc(), args.argv(), "o:hVv", kLongOptions);
        std::string step = c == -1 ? "end" : c == '?' ? "?" : std::string(1, static_cast<char>(c));
        if (c == 'o') {
            EXPECT_TRUE(args.owns(scanner.option_argument));
            step += "=" + std::string(scanner.option_argument);
        }
        trace += (trace.empty() ? "" : " ") + step + "@" + std::to_string(scanner.option_index);
        if (c == -1) {
            break;
        }
    }
    return trace;
}

// A long name may be cut short while it fits one option only: "--o" is output and "--vers" is
// version, but "--ver" also fits verbose. An argument follows '=' or is the next word, even if
// that looks like an option, as in "--output --help". Messages quote the word up to the '=', so
// "--=x" is reported as '--'.
const ScanCase kLongScanCases[] = {
    {"--output=x dump", "o=x@2 end@2", "--output=x dump", ""},
    {"--output= dump", "o=@2 end@2", "--output= dump", ""},
    {"dump --output x in", "o=x@3 end@3", "--output x dump in", ""},
    {"a --out b c", "o=b@3 end@3", "--out b a c", ""},
    {"--o x", "o=x@3 end@3", "--o x", ""},
    {"--output --help", "o=--help@3 end@3", "--output --help", ""},
    {"--help", "h@2 end@2", "--help", ""},
    {"--he x", "h@2 end@2", "--he x", ""},
    {"--vers --verb", "V@2 v@3 end@3", "--vers --verb", ""},
    {"--version", "V@2 end@2", "--version", ""},
    {"-oV --version", "o=V@2 V@3 end@3", "-oV --version", ""},
    {"x -- --help", "end@2", "-- x --help", ""},
    {"--ver", "?@2 end@2", "--ver", "prog: unknown option '--ver'\n"},
    {"--bogus=1", "?@2 end@2", "--bogus=1", "prog: unknown option '--bogus'\n"},
    {"---x", "?@2 end@2", "---x", "prog: unknown option '---x'\n"},
    {"--=x", "?@2 end@2", "--=x", "prog: unknown option '--'\n"},
    {"--help=yes", "?@2 end@2", "--help=yes",
     "prog: option '--help' doesn't allow an argument\n"},
    {"a --output", "?@2 end@2", "--output a", "prog: option '--output' requires an argument\n"},
    {"-x", "?@2 end@2", "-x", "prog: unknown option '-x'\n"},
    {"a -o", "?@2 end@2", "-o a", "prog: option '-o' requires an argument\n"},
};

class LongScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LongScannerTest, ScansAsTheTableSays) {
    const ScanCase& row = GetParam();
    ArgVector args("argv0", split(row.words));
    test::Capture err;
    OptionScanner scanner(err.stream(), kLongTexts);
    EXPECT_EQ(trace_long_scan(scanner, args), row.trace);
    EXPECT_EQ(args.words(), row.words_after);
    EXPECT_BYTES(test::crlf(row.messages), err.bytes());
}

INSTANTIATE_TEST_SUITE_P(Table, LongScannerTest, ::testing::ValuesIn(kLongScanCases));

TEST(Scanner, AnAmbiguousAbbreviationNamesWhatItMayBe) {
    // A copy, because kLongTexts is constant and the other tests rely on it having no text for
    // ambiguous names.
    OptionTexts texts = kLongTexts;
    // The third %s receives the matching names, each quoted with its dashes, in the order of
    // kLongOptions and separated by blanks.
    texts.ambiguous_name = "%s: option '%s' is ambiguous; possibilities: %s\n";
    const struct {
        const char* word;
        int result;
        const char* message;
    } cases[] = {
        {"--ver", '?',
         "prog: option '--ver' is ambiguous; possibilities: '--version' '--verbose'\r\n"},
        {"--v=1", '?',
         "prog: option '--v' is ambiguous; possibilities: '--version' '--verbose'\r\n"},
        // A name spelt whole, and one that begins a single option, are no
        // abbreviation of two; a name that begins none is unknown.
        {"--vers", 'V', ""},
        {"--help", 'h', ""},
        {"--x", '?', "prog: unknown option '--x'\r\n"},
        {"--=x", '?', "prog: unknown option '--'\r\n"},
    };
    for (const auto& c : cases) {
        ArgVector args("argv0", {c.word});
        test::Capture err;
        OptionScanner scanner(err.stream(), texts);
        // One call is enough, as each vector holds a single word. Rows that resolve to a letter
        // also require that nothing was written.
        EXPECT_EQ(scanner.next_option(args.argc(), args.argv(), "o:hVv", kLongOptions), c.result)
            << c.word;
        EXPECT_BYTES(c.message, err.bytes());
    }
}

// The caller's way of showing an option: here a '^' before each byte, and no
// more than the scanner has room for.
std::size_t show_marked(const char* bytes, std::size_t n, char* shown) {
    std::size_t used = 0;
    // Writes whole pairs only, so the output never ends in a '^' without its byte. No terminator
    // is added; the returned length tells the caller how much was written.
    for (std::size_t k = 0; k < n && used + 2 <= kShownOptionSize; ++k) {
        shown[used++] = '^';
        shown[used++] = bytes[k];
    }
    return used;
}

TEST(Scanner, MessagesShowOptionsAsTheCallerSays) {
    OptionTexts texts = kLongTexts;
    texts.show = show_marked;
    std::string cut;  // what is left of "--nnn..." once shown
    // Each byte shown takes two places, so kShownOptionSize / 2 bytes of the word fit, the first
    // two being its dashes. A size of 8 would leave "^-^-^n^n".
    for (std::size_t k = 0; k < kShownOptionSize / 2; ++k) {
        cut += k < 2 ? "^-" : "^n";
    }
    // For a letter, only the letter goes through show and the dash comes from the message text:
    // '-^\x81'. For a long option the dashes are passed as well, which gives '^-^-^n^o', and the
    // part from '=' on is left out.
    const struct {
        std::string word;
        std::string message;
    } cases[] = {
        {"-\x81", "prog: unknown option '-^\x81'\r\n"},
        {"--no=x", "prog: unknown option '^-^-^n^o'\r\n"},
        {"--" + std::string(1000, 'n'), "prog: unknown option '" + cut + "'\r\n"},
    };
    for (const auto& c : cases) {
        ArgVector args("argv0", {c.word});
        test::Capture err;
        OptionScanner scanner(err.stream(), texts);
        EXPECT_EQ(scanner.next_option(args.argc(), args.argv(), "o:hVv", kLongOptions), '?');
        EXPECT_BYTES(c.message, err.bytes());
    }
}

TEST(Scanner, RotateMovesTheLastSlotToTheFront) {
    char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
    char* slots[] = {a, b, c, d};
    // A run of one slot is its own rotation, so nothing moves.
    rotate_args(slots, 1);
    EXPECT_EQ(slots[0], a);
    // The last pointer goes to the front and the others shift back by one in their order: a b c d
    // becomes d a b c. The checks compare addresses, so the pointers themselves must move, not the
    // characters.
    rotate_args(slots, 4);
    EXPECT_EQ(slots[0], d);
    EXPECT_EQ(slots[1], a);
    EXPECT_EQ(slots[2], b);
    EXPECT_EQ(slots[3], c);
}

}  // namespace
}  // namespace kestro
