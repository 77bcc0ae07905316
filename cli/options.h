// The option scanner of both programs: reads a command line one option per
// call and moves options in front of the operands they follow.
//
// Letters are single bytes after '-'; several may share an element ("-ih");
// a letter followed by ':' in the option string takes an argument, from the
// rest of its element or from the element that follows it. Where the caller
// gives long options, "--name" is one of them, or any abbreviation that
// begins no other name; its argument follows a '=' ("--output=FILE") or is
// the element that follows it ("--output FILE"). Operands may stand
// anywhere; at the end of the scan they stand together, in their order, at
// the end of the vector. Only "--" or the end of the vector ends the
// options.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/text_stream.h"

namespace kestro {

// A long option, and the letter that the scanner returns for it, as for its
// short form.
struct LongOption {
    const char* name;  // without the two dashes
    bool takes_argument;
    int letter;
};

// The longest form of an option that `show` may write into a message.
inline constexpr std::size_t kShownOptionSize = 256;

// What the scanner says about a mistake, in its caller's words. Each text is
// written as it stands, but for its first %s, which is the program, and the
// %c or %s after that, which is the option: the letter itself, or a long
// option as given, dashes included, up to any '='. The texts for long
// options are needed only where there are long options.
struct OptionTexts {
    const char* program;  // null: element 0 of the vector as the system gave it
    const char* unknown_letter;
    const char* letter_needs_argument;
    const char* unknown_name;  // an ambiguous abbreviation too, without ambiguous_name
    const char* name_needs_argument;
    const char* name_takes_no_argument;
    // How the bytes of an option stand in a message: writes at most
    // kShownOptionSize bytes to `shown` and returns how many. Null: the
    // bytes as they are.
    std::size_t (*show)(const char* bytes, std::size_t n, char* shown);
    // An abbreviation of more than one long option; its third %s is the
    // options it begins, each as '--name', in the order of the table, a
    // blank between two. Null: unknown_name.
    const char* ambiguous_name = nullptr;
};

// One scanner of one argument vector, owned by whoever scans. A scan starts
// at the first call and after a call that returned -1; the next call then
// scans the vector anew as it now stands.
class OptionScanner {
public:
    // Messages go to `messages` (standard error, for the tools), worded by
    // `texts`, which must outlive the scanner.
    OptionScanner(TextStream& messages, const OptionTexts& texts)
        : messages_(&messages), texts_(texts) {}
    // A scanner that writes no message: a first look at a command line,
    // to know what it names before anything is said about it.
    explicit OptionScanner(const OptionTexts& texts) : texts_(texts) {}

    // Returns the next option letter (1 to 255) or the letter of a long
    // option, '?' for an unknown option or a missing or unwanted argument
    // (after writing a message), or -1 at the end of the options. argv[argc]
    // must be a null pointer; the pointers of elements 1 onward are
    // reordered, the strings never changed.
    int next_option(int argc, char** argv, const char* option_string,
                    std::span<const LongOption> long_options = {});

    // The next element to examine; during a cluster, the cluster's element;
    // after -1, the first operand (or the element count when there is none).
    int option_index = -1;
    // The argument of the last option returned with one; points into the
    // vector's strings.
    char* option_argument = nullptr;

private:
    int next_element(int argc, char** argv);
    int letter_step(int argc, char** argv, int i, const char* option_string);
    int long_step(int argc, char** argv, int i, std::span<const LongOption> long_options);
    bool take_next_argument(int argc, char** argv, int i);
    void complain(const char* text, const char* program, const char* option, std::size_t n,
                  std::string_view more = {});

    TextStream* messages_ = nullptr;  // null: no message is written
    const OptionTexts& texts_;
    bool scan_finished_ = false;
    // Position of the next letter within the current element; 1 is the byte
    // after the '-'.
    int cluster_pos_ = 1;
    // How many operands the current element was moved in front of, 0 when it
    // was not moved. It lives as long as the element is current, so that a
    // later letter of a moved cluster still finds the element that stood
    // behind it before the move.
    int cluster_skipped_ = 0;
};

// Moves the pointer in the last of n slots to the first and every other one
// slot towards the end; n = 1 changes nothing.
//
//     before: [a][b][c][d]      after: [d][a][b][c]
void rotate_args(char** first, int n);

}  // namespace kestro
