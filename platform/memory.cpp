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

ByteBlock::~ByteBlock() {
    std::free(bytes_);
}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
    if (this != &other) {
        std::free(bytes_);
        bytes_ = other.bytes_;
        other.bytes_ = nullptr;
    }
    return *this;
}

}  // namespace kestro
