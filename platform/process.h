// The start and the abnormal end of a process, the same for both programs:
// what must be set up before the first byte is opened or written, and the
// end when memory runs out.
#pragma once

#include "platform/text_stream.h"

namespace kestro {

// Makes the process ready before anything is opened or written:
// - descriptors 0, 1 and 2 are open (on a placeholder that takes no byte,
//   for reading only, where they were closed, so that no file of the
//   program's takes their place, a write to a closed standard stream still
//   fails, and so does an output opened by its name, /dev/stdout);
// - the standard streams are in binary mode, with the given line ends;
// - a write beyond the file size limit fails as any write can (SIGXFSZ is
//   ignored), so that the run can say so instead of being killed.
void start_process(LineEnds line_ends);

// start_process for a program that allocates with operator new, as the
// standard containers do: when memory runs out there, the process ends as
// alloc_or_abort ends it, with abnormal_end, instead of throwing into code
// that is built without exceptions. Apart from start_process so that a
// program that allocates only with alloc_or_abort (kestro) needs nothing of
// the C++ runtime.
void start_process_with_operator_new(LineEnds line_ends);

// Writes "\r\nAbnormal program termination\r\n" straight to descriptor 2
// (nothing where standard error was spared: it is the data file) and
// ends the process with status 3, flushing nothing.
[[noreturn]] void abnormal_end();

}  // namespace kestro
