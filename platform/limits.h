// The sizes that each system's memory and streams are given: the buffer of a
// text stream, the piece in which a whole file is read, and the tree
// listing's cache of composed lines. One place, so that a system with less
// memory sets them together. On MS-DOS the data, the heap and the stack
// share one 64 KB segment: the buffers are small and the tree listing
// composes each line anew. The bytes written are the same with either set.
#pragma once

#include <cstddef>

namespace kestro {

#ifdef KESTRO_DOS
inline constexpr std::size_t kStreamBufferSize = 4 * 1024;
inline constexpr std::size_t kReadChunk = 4 * 1024;
inline constexpr std::size_t kCachedLineLimit = 0;
inline constexpr std::size_t kIndentRunLimit = 1024;
inline constexpr std::size_t kPrefixLimit = 0;
// Everything that alloc_or_abort may give out during one run.
inline constexpr std::size_t kHeapArenaSize = 3 * 1024;
#else
// Bytes collected before they are handed to the C library in one write.
inline constexpr std::size_t kStreamBufferSize = 64 * 1024;

// A whole file is read in pieces of this size, so that a pipe is read as a
// file is.
inline constexpr std::size_t kReadChunk = 64 * 1024;

// Lines up to this long are kept once composed by the tree listing; longer
// ones (a separator of about 190 bytes or more) are composed anew each time.
inline constexpr std::size_t kCachedLineLimit = 1024;
// The tree listing's indentation of every depth is one copy from a run of
// this many bytes at most; a longer indent is written once per level.
inline constexpr std::size_t kIndentRunLimit = 64 * 1024;
// Each kept line stands behind as many levels of indentation as fit this
// many bytes, so that a line at such a depth is one copy, indentation and
// all.
inline constexpr std::size_t kPrefixLimit = 64;
#endif

}  // namespace kestro
