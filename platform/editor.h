// What edit needs of the system: the user's editor found and run on a file
// as a shell would run it, a private file for the text it edits, and the
// terminal that answers its questions.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_result.h"

namespace kestro {

// The editor the user chose: VISUAL, then EDITOR, where set and not empty;
// otherwise vi (notepad on Windows). A command that may hold arguments.
std::string editor_command();

// How an editor's run ended.
enum class EditorEnd {
    kOk,           // status 0
    kFailed,       // another status, in `detail`
    kNotFound,     // no such program
    kCannotRun,    // the program was found but could not be started
    kSignal,       // ended by the signal in `detail` (POSIX)
};

struct EditorRun {
    EditorEnd end = EditorEnd::kOk;
    int detail = 0;
};

// Runs `command` on the file `path` and waits for it to end. The command is
// split as a shell splits it (on POSIX by /bin/sh -c, the path given to it
// as an argument of its own, never pasted into the command; on Windows as
// CreateProcess splits a command line, the path quoted after it). While it
// runs, the terminal's interrupt and quit keys are the editor's alone.
EditorRun run_editor(const std::string& command, const std::string& path);

// Whether standard input is a terminal (on Windows: a console), where a
// user can answer a question.
bool standard_input_is_terminal();

// Reads one line from standard input, without its line end, byte by byte so
// that nothing after it is taken; false at the end of the input with no
// byte read, on an error, or when the interrupt key (Ctrl-C) is pressed
// or a termination is requested (TerminationRequests) while it waits.
bool read_standard_input_line(std::string& line);

// Makes a new file in the user's temporary directory (TMPDIR, else /tmp; on
// Windows the directory GetTempPath names), that only its owner may read or
// write, whose name begins with `stem` and ends in `suffix`, and which
// holds `bytes`. Its name is put in `path`. On failure nothing is left, and
// `path` names the directory where the file was to be.
FileResult write_private_temp_file(std::string_view stem, std::string_view suffix,
                                   std::string_view bytes, std::string& path);

// While one lives, a request to end the process (SIGTERM, SIGHUP; none on
// Windows) is taken note of instead of ending it at once, so that an edit
// can wait for its editor and say where the user's text is kept. The
// questions' read of standard input ends when one comes.
class TerminationRequests {
public:
    TerminationRequests();
    ~TerminationRequests();
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

    // The signal that asked, or 0.
    int received() const;
    // Ends the process as the signal received would have, where one came;
    // returns otherwise.
    void end_where_received() const;
};

// Removes a file; false where it cannot.
bool remove_file(const std::string& path);

}  // namespace kestro
