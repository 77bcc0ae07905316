// A DOS file has no number that outlives its name, and a handle does not
// tell which file it is. What DOS gives through a handle stands in for the
// identity: the drive (IOCTL 4400h), the date and time (5700h) and the
// size. Two handles of one file agree in all of them; two files that agree
// in all of them are taken for one, so that a guard that compares them
// refuses rather than harms. Names are compared by their canonical form
// (60h) where both are at hand, in output_file_dos.cpp.
#include "platform/file_identity.h"

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"

namespace kestro {

namespace {

constexpr int kDeviceBit = 0x80;
constexpr int kDriveMask = 0x3F;

// The size of an open file, the position kept as it was.
long handle_size(int handle) {
    const long here = dos::seek_handle(handle, 0, 1);
    if (here < 0) {
        return -1;
    }
    const long size = dos::seek_handle(handle, 0, 2);
    if (dos::seek_handle(handle, here, 0) != here) {
        return -1;
    }
    return size;
}

}  // namespace

FileIdentity identity_of_handle_dos(int handle);

FileIdentity identity_of_handle_dos(int handle) {
    FileIdentity identity;
    const int info = dos::device_info(handle);
    if (info < 0 || (info & kDeviceBit) != 0) {
        return identity;
    }
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    const long size = handle_size(handle);
    if (!dos::file_stamp(handle, date, time) || size < 0) {
        // A disk file that tells too little: it may be any file.
        identity.partial = true;
        return identity;
    }
    identity.known = true;
    identity.device = static_cast<std::uint64_t>(info & kDriveMask) |
                      static_cast<std::uint64_t>(date) << 8 |
                      static_cast<std::uint64_t>(time) << 24;
    identity.index = static_cast<std::uint64_t>(size);
    return identity;
}

FileIdentity identity_of_stream(std::FILE* stream) {
    return identity_of_handle_dos(dos::handle_of(stream));
}

FileIdentity identity_of_path(const char* path) {
    std::uint16_t error = 0;
    const int handle = dos::open_handle(path, 0, error);
    if (handle < 0) {
        return FileIdentity{};
    }
    const FileIdentity identity = identity_of_handle_dos(handle);
    dos::close_handle(handle);
    return identity;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.index == b.index;
}

bool may_be_same_file(const FileIdentity& a, const FileIdentity& b) {
    if (same_file(a, b)) {
        return true;
    }
    const bool a_file = a.known || a.partial;
    const bool b_file = b.known || b.partial;
    return a_file && b_file && (a.partial || b.partial);
}

bool names_same_file(const char* path, const FileIdentity& identity) {
    return same_file(identity_of_path(path), identity);
}

}  // namespace kestro
