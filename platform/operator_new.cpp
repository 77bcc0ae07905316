// Kept out of process.cpp: std::set_new_handler is the C++ runtime's, and a
// program that never calls this links without that runtime.
#include <new>

#include "platform/process.h"

namespace kestro {

void start_process_with_operator_new(LineEnds line_ends) {
    start_process(line_ends);
    // operator new calls the handler until it has memory; this one never
    // returns, so no std::bad_alloc is ever thrown.
    (void)std::set_new_handler(abnormal_end);
}

}  // namespace kestro
