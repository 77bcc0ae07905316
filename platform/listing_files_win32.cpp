// kestro's output file on Windows: opened by its wide name with the right to
// read its attributes, which its identity needs, and, where it is a disk
// file, replaced by a new file beside it (platform/temp_file_win32.h), as
// kestro-menu replaces its files.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "platform/memory.h"
#include "platform/temp_file_win32.h"
#include "platform/unicode.h"

namespace kestro {

namespace {

// A handle as a C stream for writing in binary mode; null, the handle
// closed, where the C library takes no more.
std::FILE* stream_of_handle(HANDLE h) {
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        (void)CloseHandle(h);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        (void)_close(fd);
    }
    return file;
}

HANDLE handle_of(std::FILE* file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// What a replacement holds on Windows: the guard of the new file, and the
// name it replaces in the form that the wide functions take.
struct Replacing {
    TempFileGuard guard;
    std::wstring target;
};

void end_replacing(OutputReplacement& replacement) {
    auto* replacing = static_cast<Replacing*>(replacement.cleanup);
    replacing->~Replacing();
    std::free(replacing);
    replacement.cleanup = nullptr;
}

}  // namespace

std::FILE* open_uncut(const char* name) {
    // The right to read attributes is asked for, as the identity needs it.
    // Its deletion is shared, so that this handle does not keep the file
    // from being replaced.
    HANDLE h = CreateFileW(wide_ansi_name(name).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The cause as the C library would give it: nothing there, or a
        // name that could not be opened for another reason.
        const DWORD error = GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return nullptr;
    }
    // Devices (NUL, CON) have no identity, and are never the data file.
    const bool is_disk_file = GetFileType(h) == FILE_TYPE_DISK;
    std::FILE* file = stream_of_handle(h);
    if (file == nullptr) {
        return nullptr;
    }
    // An opened file whose identity cannot be had is not written.
    if (is_disk_file && !identity_of_stream(file).known) {
        (void)std::fclose(file);
        errno = EIO;
        return nullptr;
    }
    return file;
}

// A disk file is replaced as kestro-menu replaces one: the new file has the
// old one's kept attributes, and ReplaceFileW gives it the access list. The
// opened file was opened for writing, so it is no read-only file. Devices
// (NUL, CON) are written in place, and so are a file of more than one name,
// whose other names would keep the old listing, and a file that another program
// holds open without sharing its deletion (standard error sent to it,
// "2>> old.txt"), which cannot be replaced: the listing then goes into the
// file that the other program holds, rather than nowhere.
int cut_output_file(TextStream& out, const char* name, OutputReplacement* replacement) {
    const int fd = _fileno(out.file);
    const HANDLE h = handle_of(out.file);
    if (GetFileType(h) != FILE_TYPE_DISK) {
        return 0;
    }
    std::wstring target = name != nullptr ? wide_ansi_name(name) : std::wstring();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) {
        return -1;
    }
    if (replacement == nullptr || name == nullptr || written_in_place(info) ||
        held_open(full_name(target))) {
        return _chsize_s(fd, 0) == 0 ? 0 : -1;
    }
    const DWORD kept = info.dwFileAttributes & kKeptAttributes;
    auto* replacing = new (alloc_or_abort(sizeof(Replacing))) Replacing;
    replacing->target = std::move(target);
    const HANDLE t = replacing->guard.create_beside(directory_prefix(replacing->target), "kestro",
                                                    kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    std::FILE* temp_file = t != INVALID_HANDLE_VALUE ? stream_of_handle(t) : nullptr;
    if (temp_file == nullptr) {
        if (t != INVALID_HANDLE_VALUE) {
            replacing->guard.remove();
        }
        replacing->~Replacing();
        std::free(replacing);
        return -1;
    }
    (void)std::setvbuf(temp_file, nullptr, _IONBF, 0);
    replacement->target = out.file;
    replacement->cleanup = replacing;
    out.file = temp_file;
    return 0;
}

int finish_replacement(TextStream& out, OutputReplacement& replacement, int status) {
    auto* replacing = static_cast<Replacing*>(replacement.cleanup);
    if (status == 0 && !FlushFileBuffers(handle_of(out.file))) {
        status = -1;
    }
    if (std::fclose(out.file) != 0) {
        status = -1;
    }
    out.file = nullptr;
    // The name must still stand for the file that was opened and guarded:
    // a file put there meanwhile is not replaced.
    const FileIdentity opened = identity_of_stream(replacement.target);
    (void)std::fclose(replacement.target);  // never written: closing loses nothing
    replacement.target = nullptr;
    if (status == 0) {
        const HANDLE now = CreateFileW(replacing->target.c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (now == INVALID_HANDLE_VALUE) {
            status = -1;
        } else {
            if (!same_file(identity_of_handle(now), opened)) {
                status = -1;
            }
            (void)CloseHandle(now);
        }
    }
    if (status == 0 && replacing->guard.place(replacing->target, true) != FileResult::kOk) {
        status = -1;
    }
    if (status != 0) {
        replacing->guard.remove();
    }
    end_replacing(replacement);
    return status;
}

}  // namespace kestro
