// Memory that is there or ends the run: the tool has no way on without it.
#pragma once

#include <cstddef>

namespace kestro {

// A new block of size bytes, freed with std::free; when there is no memory
// the process ends abnormally. Never returns null.
void* alloc_or_abort(std::size_t size);

// A block of bytes from alloc_or_abort, owned by whoever holds it and freed
// when it goes; empty (null) until given a size.
class ByteBlock {
public:
    ByteBlock() = default;
    explicit ByteBlock(std::size_t size) : bytes_(static_cast<char*>(alloc_or_abort(size))) {}
    // Takes over a block that alloc_or_abort gave.
    explicit ByteBlock(char* adopted) : bytes_(adopted) {}
    ~ByteBlock();
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;
    ByteBlock(ByteBlock&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = nullptr; }
    ByteBlock& operator=(ByteBlock&& other) noexcept;

    char* get() const { return bytes_; }
    bool empty() const { return bytes_ == nullptr; }

private:
    char* bytes_ = nullptr;
};

}  // namespace kestro
