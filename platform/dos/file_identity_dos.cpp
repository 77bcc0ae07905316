// A file's identity under DOS. A DOS file has no number that outlives its
// name, and a handle does not tell which file it is, so what DOS gives
// through a handle stands in: the drive (IOCTL 4400h), the date and time
// (5700h) and the size. Two handles of one file agree in all of them,
// whatever name each was opened by (case, ".\", "C:", "..\", either slash,
// SUBST); two files that agree in all of them are taken for one, so that
// the guard refuses rather than harms. A disk file that tells less is
// partial: it may be any file.
#include "platform/file_identity.h"

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"

namespace kestro {

namespace {

constexpr int kDeviceBit = 0x80;
constexpr int kDriveMask = 0x3F;

// The size of an open file, its position kept as it was.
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

// Devices (CON, NUL, PRN) have none.
FileIdentity identity_of_handle(int handle) {
    FileIdentity identity;
    const int info = dos::device_info(handle);
    if (info >= 0 && (info & kDeviceBit) != 0) {
        return identity;
    }
    identity.regular = true;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    const long size = info < 0 ? -1 : handle_size(handle);
    if (size < 0 || !dos::file_stamp(handle, date, time)) {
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

}  // namespace

FileIdentity identity_of_stream(std::FILE* stream) {
    return identity_of_handle(dos::handle_of(stream));
}

FileIdentity identity_of_path(const char* path) {
    std::uint16_t error = 0;
    const int handle = dos::open_handle(path, 0, error);
    if (handle < 0) {
        return FileIdentity{};
    }
    const FileIdentity identity = identity_of_handle(handle);
    dos::close_handle(handle);
    return identity;
}

}  // namespace kestro
