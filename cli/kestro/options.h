// The option scanner: reads a command line one option letter per call and
// moves options in front of the operands they follow.
//
// Letters are single bytes after '-'; several may share an element ("-ih");
// a letter followed by ':' in the option string takes an argument, from the
// rest of its element or from the element that follows it. Operands may
// stand anywhere; at the end of the scan they stand together, in their
// order, at the end of the vector. Only "--" or the end of the vector ends
// the options.
#pragma once

#include "platform/text_stream.h"

namespace kestro {

// One scanner of one argument vector, owned by whoever scans. A scan starts
// at the first call, after restart(), and after a call that returned -1;
// the next call then scans the vector anew as it now stands.
class OptionScanner {
public:
    // Messages go to `messages` (standard error, for the tool).
    explicit OptionScanner(TextStream& messages) : messages_(messages) {}

    // Returns the next option letter (1 to 255), '?' for an unknown letter
    // or a missing argument (after writing a message that begins with
    // argv[0]), or -1 at the end of the options. argv[argc] must be a null
    // pointer; the pointers of elements 1 onward are reordered, the strings
    // never changed.
    int next_option(int argc, char** argv, const char* option_string);

    // Makes the next call start a new scan, of this vector or another.
    void restart();

    // The next element to examine; during a cluster, the cluster's element;
    // after -1, the first operand (or the element count when there is none).
    int option_index = -1;
    // The argument of the last letter returned with one; points into the
    // vector's strings.
    char* option_argument = nullptr;

private:
    TextStream& messages_;
    bool scan_finished_ = false;
    // Index of the first operand skipped by the current call, 0 for none.
    int first_skipped_ = 0;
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
