// The sizes that each system's memory and streams are given: the buffer of a
// text stream and the piece in which a whole file is read. One place, so
// that a system with less memory sets them together.
#pragma once

#include <cstddef>

namespace kestro {

// Bytes collected before they are handed to the C library in one write.
inline constexpr std::size_t kStreamBufferSize = 64 * 1024;

// A whole file is read in pieces of this size, so that a pipe is read as a
// file is.
inline constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace kestro
