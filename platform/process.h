// The two ways a run ends: normally with a status, and the abnormal end when
// memory runs out.
#pragma once

namespace kestro {

// Ends the process normally with the given status: the standard streams are
// flushed, and the C library closes every file.
[[noreturn]] void end_process(int status);

// Writes "\r\nAbnormal program termination\r\n" straight to descriptor 2 and
// ends the process with status 3, flushing nothing.
[[noreturn]] void abnormal_end();

}  // namespace kestro
