// Whole files in and out, for kestro-menu: a bounded read of a file or of
// standard input into memory, and a write that replaces its target only once
// every new byte is on the disk, so that the target holds either its old
// contents or the new ones, never a part, and keeps what it had: its mode,
// its owner where the process may give it, its attributes and access list on
// Windows.
//
// Names are passed to the system as given, byte for byte; on Windows they
// are UTF-8 and go to the wide functions (platform/unicode.h), so that any
// file name can be named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/file_result.h"
#include "platform/output_guard.h"

namespace kestro {

// Reads the whole file at path into bytes. A file of more than `limit` bytes
// is kTooLarge and a directory kIsDirectory; pipes and devices are
// read to their end like files. `identity` is that of the opened file
// (unknown where the system has none for it). On failure `bytes` is empty
// and `identity` unknown.
FileResult read_whole_file(const char* path, std::size_t limit, std::string& bytes,
                           FileIdentity& identity);

// Reads standard input to its end, as read_whole_file reads a file: from
// where it stands, more than `limit` bytes refused.
FileResult read_standard_input(std::size_t limit, std::string& bytes, FileIdentity& identity);

// What a read of a file in pieces hands every piece to, in order: a
// checksum, a count.
class PieceSink {
public:
    virtual void take(const char* bytes, std::size_t n) = 0;

protected:
    ~PieceSink() = default;
};

// Reads the file at path from its start, of any size: keeps its first
// `keep` bytes (fewer where it is shorter) in `head`, and with `all`, reads
// on to its end and hands every byte, the kept ones too, to `all`; without,
// reads no more than it keeps. A directory is kIsDirectory. `identity` is
// that of the opened file. On failure `head` is empty and `identity`
// unknown.
FileResult read_file_start(const char* path, std::size_t keep, std::string& head,
                           FileIdentity& identity, PieceSink* all);

// The same for standard input, from where it stands.
FileResult read_standard_input_start(std::size_t keep, std::string& head, FileIdentity& identity,
                                     PieceSink* all);

// Whether `path` names an existing regular file that holds a byte 0 (no text
// file does). A device, a pipe, a directory or a name of nothing is false.
// The file is read in pieces, so its size does not matter.
bool file_holds_nul(const char* path);

// The same for the regular file an open stream writes (standard output as
// the shell opened it), read through a reading handle of its own; false
// where it is no regular file or cannot be read.
bool stream_holds_nul(std::FILE* stream);

// The identity of the file that `path` (a name as write_whole_file takes
// it) names now, for the output guard to compare; unknown where it names
// none.
FileIdentity identity_of_name(const char* path);

// What `path` (a name as read_whole_file takes it) may be, for the output
// guard to keep standard error off an input: the file it names; nothing
// where nothing is there; unexamined_file() where it cannot be examined for
// another reason (no permission on a directory on its way, a path longer
// than the system takes, a loop of links), as a file may be there then.
FileIdentity identity_a_name_may_be(const char* path);

// Makes the file at path hold exactly `bytes`.
//
// A regular file, or one that does not exist yet, is replaced whole: the
// bytes go to a new temporary file in the same directory, open to no one
// else, which is flushed to the disk and then takes the target's place
// where the name still holds the file that was checked (or, for a new
// file, where nothing has come to be there); on POSIX systems by an
// exchange of the two names, undone where another file comes out from
// under the name (kWriteFailed). On any failure, and when a signal whose
// default action ends the process ends it (on
// Windows Ctrl-C, Ctrl-Break or the closing of the console, which then end
// it as Ctrl-C does, with STATUS_CONTROL_C_EXIT), the temporary file is
// removed and the target is as it was. A replaced file
// keeps its owner, group, all its mode bits and its extended attributes,
// access list included (on Windows its attributes and access list); a
// symbolic link is followed, so the link stays and the file it names is
// replaced. On POSIX systems a regular file that a new one cannot stand for
// (more than one link, a directory that takes no new file: replaces_beside
// in platform/temp_file_posix.h; an owner, group or attribute that the new
// file does not take: give_what_it_had) is cut and written in place
// instead, and a write that fails leaves it cut. An existing
// file whose mode gives no one write permission (on Windows: read-only) is
// kDenied, whoever runs the process. An existing device or pipe
// (/dev/null, a FIFO) is written in place, as it cannot be replaced. A
// directory is kIsDirectory. When `guard` refuses the target, by any name
// or link it is reached, the result is kIsGuarded and nothing is created.
//
// Where the reason needs it, `about` is set to what it is about: the
// directory for kDirectoryDenied, the name the link holds for
// kLinkTargetMissing, the name that now holds the file another program put
// under the target's name, which could not be put back, for kLeftAside.
FileResult write_whole_file(const char* path, std::string_view bytes, const OutputGuard& guard,
                            std::string* about = nullptr);

#ifndef _WIN32
// Writes all of `bytes` to an open descriptor, again after an interrupted
// or partial write.
FileResult write_fd(int fd, std::string_view bytes);
#endif

// Whether write_whole_file could replace `path` as things stand, asked
// before work that would be lost if it could not: the same results for a
// write-protected file, a directory, a file the process may not write and
// a directory that takes no new file (then `about` names it). Nothing is
// made; kOk where only the write itself can tell.
FileResult check_replaceable(const char* path, std::string* about = nullptr);

}  // namespace kestro
