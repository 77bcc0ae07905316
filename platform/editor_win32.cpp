// The editor on Windows: the command line as CreateProcess splits it, the
// file quoted after it; the temporary file in the user's own directory.
#include "platform/editor.h"

#include <cstdlib>

#include "platform/temp_file.h"
#include "platform/unicode.h"

#include <windows.h>

namespace kestro {

namespace {

// A value of the environment as UTF-8, or "" where it is unset.
std::string environment_value(const wchar_t* name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n <= 1) {
        return "";
    }
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
    if (got == 0 || got >= n) {
        return "";
    }
    value.resize(got);
    return utf8_name(value.c_str());
}

// Ctrl-C at a question is an answer, to stop: the console's read ends with
// no byte, and the caller says where the text is kept instead of the
// process ending without a word. Other events end the process as before.
BOOL WINAPI stop_answer(DWORD event) {
    return event == CTRL_C_EVENT ? TRUE : FALSE;
}

}  // namespace

std::string editor_command() {
    for (const wchar_t* name : {L"VISUAL", L"EDITOR"}) {
        std::string value = environment_value(name);
        if (!value.empty()) {
            return value;
        }
    }
    return "notepad";
}

EditorRun run_editor(const std::string& command, const std::string& path) {
    // A temporary file's name holds no quote, so quoting it whole keeps it
    // one word.
    std::wstring line = wide_name((command + " \"" + path + "\"").c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EditorRun run;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        const DWORD error = GetLastError();
        run.end = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                      ? EditorEnd::kNotFound
                      : EditorEnd::kCannotRun;
        return run;
    }
    // Ctrl-C in the console is the editor's while it runs.
    (void)SetConsoleCtrlHandler(nullptr, TRUE);
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    (void)SetConsoleCtrlHandler(nullptr, FALSE);
    DWORD code = 0;
    if (!GetExitCodeProcess(process.hProcess, &code)) {
        run.end = EditorEnd::kCannotRun;
    } else if (code != 0) {
        run.end = EditorEnd::kFailed;
        run.detail = static_cast<int>(code);
    }
    (void)CloseHandle(process.hProcess);
    (void)CloseHandle(process.hThread);
    return run;
}

bool standard_input_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool read_standard_input_line(std::string& line) {
    line.clear();
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    (void)SetConsoleCtrlHandler(stop_answer, TRUE);
    bool any = false;
    for (;;) {
        char c = 0;
        DWORD got = 0;
        const bool read = ReadFile(in, &c, 1, &got, nullptr) != 0;
        if (!read || got == 0) {
            (void)SetConsoleCtrlHandler(stop_answer, FALSE);
            // A read that Ctrl-C broke off stops, whatever was typed.
            return read && any;
        }
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            (void)SetConsoleCtrlHandler(stop_answer, FALSE);
            return true;
        }
        line += c;
    }
}

FileResult write_private_temp_file(std::string_view stem, std::string_view suffix,
                                   std::string_view bytes, std::string& path) {
    wchar_t directory[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, directory);
    if (n == 0 || n > MAX_PATH) {
        return FileResult::kNotFound;
    }
    // The user's temporary directory is in the user's profile, whose access
    // list gives the file to its owner alone.
    path = utf8_name(directory);
    const std::string prefix = path + std::string(stem);
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        const std::string name = prefix + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(attempt) + std::string(suffix);
        const HANDLE h = CreateFileW(wide_name(name.c_str()).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return FileResult::kWriteFailed;
        }
        DWORD written = 0;
        const bool ok = bytes.empty() ||
                        (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                   nullptr) &&
                         written == bytes.size());
        const bool closed = CloseHandle(h) != 0;
        if (!ok || !closed) {
            (void)DeleteFileW(wide_name(name.c_str()).c_str());
            return FileResult::kWriteFailed;
        }
        path = name;
        return FileResult::kOk;
    }
    return FileResult::kWriteFailed;
}

// Windows has no request to end a console program that it could wait out:
// closing the console ends it within seconds whatever it does.
TerminationRequests::TerminationRequests() = default;
TerminationRequests::~TerminationRequests() = default;

int TerminationRequests::received() const {
    return 0;
}

void TerminationRequests::end_where_received() const {}

bool remove_file(const std::string& path) {
    return DeleteFileW(wide_name(path.c_str()).c_str()) != 0;
}

}  // namespace kestro
