// The temporary file of a write that replaces its target (kestro-menu's
// whole files, kestro's listing), on Windows: made beside the target under
// a lock that the console control handler takes too, so that Ctrl-C,
// Ctrl-Break and the closing of the console never leave it behind, and put
// in the target's place by ReplaceFileW, which keeps the replaced file's
// attributes and access list.
#pragma once

#include <windows.h>

#include <string>

#include "platform/file_result.h"
#include "platform/temp_file.h"

namespace kestro {

// The attributes that a replaced file keeps. Read-only is not among them: a
// read-only file is refused.
inline constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                         FILE_ATTRIBUTE_ARCHIVE |
                                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The part of a name up to and with its last separator ('\', '/' or the
// colon of a drive). A wide name has no double-byte characters whose second
// byte could be taken for a backslash.
inline std::wstring directory_prefix(const std::wstring& name) {
    const std::size_t end = name.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : name.substr(0, end + 1);
}

// The name as the system resolves it from the current directory: Wine's
// ReplaceFileW takes no other.
inline std::wstring full_name(const std::wstring& name) {
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return name;
    }
    std::wstring full(needed, L'\0');
    const DWORD got = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (got == 0 || got >= needed) {
        return name;
    }
    full.resize(got);
    return full;
}

// The temporary file that Ctrl-C, Ctrl-Break or the closing of the console
// must not leave behind. Windows runs a console control handler on a thread
// of its own and hands it no value, so the file's name is the one thing kept
// at namespace scope, and only under the lock: the writing thread sets it
// when the file is made and clears it once the file is in place or removed.
struct PendingTemp {
    SRWLOCK lock;
    const wchar_t* name;  // null while there is no temporary file
};
inline PendingTemp g_pending_temp = {SRWLOCK_INIT, nullptr};

// Removes the temporary file and ends the process as the default handler
// ends it on Ctrl-C (Wine's ends it with status 0). The lock stays taken, so
// the writing thread cannot put the file in place once it is gone. The file
// is open with FILE_SHARE_DELETE, so it may be removed while it is written;
// it goes when the end closes its handle. An event whose Ctrl-C the process
// ignores never reaches a handler.
inline BOOL WINAPI remove_temp_and_end(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    AcquireSRWLockExclusive(&g_pending_temp.lock);
    if (g_pending_temp.name != nullptr) {
        (void)DeleteFileW(g_pending_temp.name);
    }
    (void)TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// Whether a program holds the file open without sharing its deletion,
// which keeps it from being replaced.
inline bool held_open(const std::wstring& name) {
    HANDLE held = CreateFileW(name.c_str(), DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    (void)CloseHandle(held);
    return false;
}

// Whether a disk file is written in place rather than replaced: a new file
// in its place would take one of its names only, and its other names
// (hard links) would keep the old contents.
inline bool written_in_place(const BY_HANDLE_FILE_INFORMATION& info) {
    return info.nNumberOfLinks > 1;
}

// Puts the complete temporary file in the target's place. ReplaceFileW
// gives it the replaced file's access list (and, on Windows, its
// attributes; the temporary file was made with them for Wine, which keeps
// the new file's). Where ReplaceFileW has removed the old file but could not
// rename the new one, the move finishes what it began.
inline FileResult put_in_place(const std::wstring& temp, const std::wstring& target,
                               bool replacing) {
    if (replacing) {
        const std::wstring full_target = full_name(target);
        const std::wstring full_temp = full_name(temp);
        // Asked first: Wine's ReplaceFileW would leave a file of its own
        // (rfXXXX.tmp) behind.
        if (held_open(full_target)) {
            return FileResult::kInUse;
        }
        if (ReplaceFileW(full_target.c_str(), full_temp.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return FileResult::kOk;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
            error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            return windows_write_failure(error);
        }
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return windows_write_failure(GetLastError());
    }
    return FileResult::kOk;
}

// While it lives, Ctrl-C, Ctrl-Break and the closing of the console remove
// the temporary file before they end the process. The handler is put first
// and taken away outside the lock: Windows calls handlers under a lock of
// its own, which SetConsoleCtrlHandler takes too.
class TempFileGuard {
public:
    TempFileGuard() : installed_(SetConsoleCtrlHandler(remove_temp_and_end, TRUE) != 0) {}

    ~TempFileGuard() {
        AcquireSRWLockExclusive(&g_pending_temp.lock);
        g_pending_temp.name = nullptr;
        ReleaseSRWLockExclusive(&g_pending_temp.lock);
        if (installed_) {
            (void)SetConsoleCtrlHandler(remove_temp_and_end, FALSE);
        }
    }

    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

    // Creates the new file `name` with `attributes` and marks it for removal.
    // Returns its handle, or INVALID_HANDLE_VALUE with the last error set.
    HANDLE create(const std::wstring& name, DWORD attributes) {
        name_ = name;
        AcquireSRWLockExclusive(&g_pending_temp.lock);
        HANDLE h = CreateFileW(name_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, attributes, nullptr);
        const DWORD error = GetLastError();
        g_pending_temp.name = h != INVALID_HANDLE_VALUE ? name_.c_str() : nullptr;
        ReleaseSRWLockExclusive(&g_pending_temp.lock);
        SetLastError(error);
        return h;
    }

    // Creates a new file in the directory `prefix` (directory_prefix) by the
    // first free name of temp_name's for `stem`. Returns its handle, or
    // INVALID_HANDLE_VALUE with the last error set: ERROR_FILE_EXISTS where
    // every name tried was taken.
    HANDLE create_beside(const std::wstring& prefix, const char* stem, DWORD attributes) {
        for (int attempt = 0; attempt < kTempTries; ++attempt) {
            HANDLE h = create(temp_name(prefix, stem, GetCurrentProcessId(), attempt), attributes);
            const DWORD error = GetLastError();
            if (h != INVALID_HANDLE_VALUE ||
                (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)) {
                return h;
            }
        }
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }

    // Puts the closed temporary file in the target's place (put_in_place);
    // where that fails, it is still marked.
    FileResult place(const std::wstring& target, bool replacing) {
        AcquireSRWLockExclusive(&g_pending_temp.lock);
        const FileResult status = put_in_place(name_, target, replacing);
        if (status == FileResult::kOk) {
            g_pending_temp.name = nullptr;
        }
        ReleaseSRWLockExclusive(&g_pending_temp.lock);
        return status;
    }

    void remove() {
        AcquireSRWLockExclusive(&g_pending_temp.lock);
        (void)DeleteFileW(name_.c_str());
        g_pending_temp.name = nullptr;
        ReleaseSRWLockExclusive(&g_pending_temp.lock);
    }

private:
    bool installed_;
    std::wstring name_;
};

}  // namespace kestro
