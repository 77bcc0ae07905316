// The command tail that DOS hands a program (at most 127 bytes after its
// name, as typed) split into the words of the argument vector, as DOS C
// start-up code splits it: words are parted by spaces and tabs; a double
// quote starts or ends a part in which spaces and tabs belong to the word;
// 2n backslashes before a double quote stand for n backslashes and the
// quote does its work, 2n + 1 stand for n and a literal quote; any other
// backslash is itself. The second byte of a Shift-JIS character is never
// taken for a backslash.
#pragma once

#include <cstddef>

namespace kestro::dos {

// The longest tail DOS keeps, and so the most words it can hold.
inline constexpr std::size_t kTailLimit = 127;
inline constexpr std::size_t kMostWords = kTailLimit / 2 + 1;

struct TailWords {
    // The words one after another, each ending in a NUL.
    char text[kTailLimit + 1];
    std::size_t count = 0;
    // Whether the word has * or ? and no quoted part: a pattern for the
    // names of files, as the start-up code expands it.
    bool pattern[kMostWords];
};

// Splits the n bytes of a tail (without the CR that ends it).
void split_command_tail(const char* tail, std::size_t n, TailWords& words);

}  // namespace kestro::dos
