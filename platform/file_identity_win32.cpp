// A file's identity on Windows: the volume serial number and file index of
// a disk file, or its index alone where that is all that can be read.
#include "platform/file_identity.h"

#include <io.h>
#include <windows.h>
#include <winternl.h>

#include "platform/unicode.h"

namespace kestro {

FileIdentity identity_of_handle(void* handle) {
    const auto h = static_cast<HANDLE>(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || h == nullptr || GetFileType(h) != FILE_TYPE_DISK) {
        return FileIdentity{};
    }
    if (GetFileInformationByHandle(h, &info) == 0) {
        // A disk file all the same. Its index is the one that
        // GetFileInformationByHandle gives, asked for alone: Wine has it for
        // a POSIX shell's descriptor, whose volume it cannot tell.
        FileIdentity partial;
        partial.partial = true;
        partial.regular = true;
        IO_STATUS_BLOCK status{};
        FILE_INTERNAL_INFORMATION internal{};
        if (NtQueryInformationFile(h, &status, &internal, sizeof internal,
                                   FileInternalInformation) >= 0) {
            partial.index_known = true;
            partial.index = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
        }
        return partial;
    }
    FileIdentity identity;
    identity.known = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.regular = true;
    return identity;
}

FileIdentity identity_of_path(const char* path) {
    // No access to the contents is asked for, so any existing file answers.
    HANDLE h = CreateFileW(wide_ansi_name(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity identity = identity_of_handle(h);
    if (h != INVALID_HANDLE_VALUE) {
        (void)CloseHandle(h);
    }
    return identity;
}

FileIdentity identity_of_stream(std::FILE* stream) {
    return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

}  // namespace kestro
