// Shift-JIS aware byte-string helpers that build the data file path.
//
// The second byte of a two-byte character (is_lead_byte, platform/cp932.h)
// may look like a backslash; these functions never take it for one.
#pragma once

#include <cstddef>

namespace kestro {

// The first single-byte character equal to c, or null. For c == 0, the
// terminating NUL.
char* find_char(char* s, int c);

// Replaces every single-byte `from` by `to`, in place; returns s. `from`
// must not be NUL.
char* replace_all_chars(char* s, int from, int to);

// A new heap string: dir and file joined with one slash, unless dir is empty
// or already ends in a single-byte '/', '\' or ':'. Never returns null.
char* join_path(const char* dir, const char* file);

}  // namespace kestro
