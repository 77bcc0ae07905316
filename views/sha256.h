// SHA-256 (FIPS 180-4) of a stream of bytes, for info's inventory: the
// project's own, small and without a library, so that a static kestro-menu
// still loads nothing but the C library, and the same digest on every
// system. Tests hold it against the system's sha256sum on random files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestro {

class Sha256 {
public:
    Sha256();

    // Adds n bytes to the message.
    void update(const unsigned char* bytes, std::size_t n);

    // The digest of everything added, as 64 lower-case hex digits, the form
    // sha256sum writes. The object is spent afterwards.
    std::string finish();

private:
    void compress(const unsigned char* block);

    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> block_{};
    std::size_t in_block_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

}  // namespace kestro
