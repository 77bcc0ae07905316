// What each system gives the process start and the abnormal end of
// platform/process.cpp: the standard descriptors made whole and ready, and
// a write to descriptor 2 that goes past every buffer.
#pragma once

#include <cstddef>

namespace kestro {

// Opens again on the null device, for reading only, each of descriptors 0,
// 1 and 2 that was closed when the process started: a write to it still
// fails, as it would have, and no file that the program opens later can
// take its number.
void reopen_closed_standard_descriptors();

// Makes descriptors 1 and 2 take bytes as they are (no translation by the C
// runtime), and a write beyond a file size limit fail as any write can.
void prepare_standard_descriptors();

// Writes up to n bytes to descriptor 2 in one call. Returns the number
// written, or -1 when the call failed (errno tells why: EINTR to try again).
long write_to_descriptor_2(const char* bytes, std::size_t n);

}  // namespace kestro
