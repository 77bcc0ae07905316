// Memory that is there or ends the run: the tool has no way on without it.
#pragma once

#include <cstddef>

namespace kestro {

// A new block of size bytes, freed with std::free; when there is no memory
// the process ends abnormally. Never returns null.
void* alloc_or_abort(std::size_t size);

}  // namespace kestro
