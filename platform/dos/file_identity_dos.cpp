// A file's identity under DOS. A DOS file has no number that outlives its
// name, and a handle does not tell which file it is, so what DOS gives
// through a handle stands in: the date and time (5700h) and the size. Two
// handles of one file agree in them, whatever name each was opened by
// (case, ".\", "C:", "..\", either slash, another drive letter for the same
// directory: a SUBST drive, or a second mount of it under an emulator); two
// files that agree in them are taken for one, so that the guard refuses
// rather than harms. The drive that IOCTL 4400h tells is left out for that
// reason: one file can be reached by two drives, so a copy on another drive
// is refused too. A disk file that tells less is partial: it may be any
// file.
//
// A file that DOS created for the tool's own output (no name found it
// before) cannot be any handle opened before it, standard ones included,
// however alike their size, date and time: its identity is set apart from
// every other file's, so that an empty standard error file created a moment
// before is not taken for it.
#include "platform/file_identity.h"

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"

namespace kestro {

namespace {

// Above the date and time (32 bits): the mark of a created file and its
// handle.
constexpr std::uint64_t kCreatedHere = std::uint64_t{1} << 40;
constexpr int kHandleShift = 32;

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
FileIdentity identity_of_handle(int handle, bool created) {
    FileIdentity identity;
    const int info = dos::device_info(handle);
    if (info >= 0 && (info & dos::kDeviceBit) != 0) {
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
    identity.device = static_cast<std::uint64_t>(date) | static_cast<std::uint64_t>(time) << 16;
    if (created) {
        identity.device |= kCreatedHere | static_cast<std::uint64_t>(handle) << kHandleShift;
    }
    identity.index = static_cast<std::uint64_t>(size);
    return identity;
}

}  // namespace

FileIdentity identity_of_stream(std::FILE* stream) {
    return identity_of_handle(dos::handle_of(stream), dos::created_for(stream));
}

FileIdentity identity_of_path(const char* path) {
    std::uint16_t error = 0;
    const int handle = dos::open_handle(path, 0, error);
    if (handle < 0) {
        return FileIdentity{};
    }
    const FileIdentity identity = identity_of_handle(handle, false);
    dos::close_handle(handle);
    return identity;
}

}  // namespace kestro
