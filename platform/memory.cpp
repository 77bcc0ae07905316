#include "platform/memory.h"

#include <cstdlib>

#include "platform/process.h"

namespace kestro {

void* alloc_or_abort(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        abnormal_end();
    }
    return block;
}

}  // namespace kestro
