// The sizes that depend on how much memory the system gives a process: the
// streams' buffers and the tree listing's cache of composed lines. On
// MS-DOS the data, the heap and the stack share one 64 KB segment, so the
// buffers are small and the tree listing composes each line anew; elsewhere memory is plenty and they are sized for speed.
// The bytes written are the same with either set.
#pragma once

#include <cstddef>

namespace kestro {

#ifdef KESTRO_DOS
// Bytes collected before they are handed to the system in one write.
inline constexpr std::size_t kStreamBufferSize = 4 * 1024;
// Lines up to this long are kept once composed; 0 keeps none.
inline constexpr std::size_t kCachedLineLimit = 0;
// The tree listing's run of indentation for every depth, at most this long.
inline constexpr std::size_t kIndentRunLimit = 1024;
// The bytes of indentation kept before each kept line.
inline constexpr std::size_t kPrefixLimit = 0;
// Everything that alloc_or_abort may give out during one run.
inline constexpr std::size_t kHeapArenaSize = 3 * 1024;
#else
inline constexpr std::size_t kStreamBufferSize = 64 * 1024;
inline constexpr std::size_t kCachedLineLimit = 1024;
inline constexpr std::size_t kIndentRunLimit = 64 * 1024;
inline constexpr std::size_t kPrefixLimit = 64;
#endif

}  // namespace kestro
