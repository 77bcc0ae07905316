// kestro's files: the data file opened for binary reading, once, and read,
// and the output file opened and guarded (platform/output_guard.h) so that
// neither it nor a standard stream can ever harm the data file or the
// output.
//
// "The same file" is the same device and file number (FileIdentity), by
// whatever name or link it is reached; the file compared is always the one
// that is open, never what its name stands for a moment later.
#pragma once

#include <cstdio>

#include "platform/file_identity.h"
#include "platform/file_result.h"
#include "platform/memory.h"
#include "platform/output_guard.h"
#include "platform/text_stream.h"

namespace kestro {

// The data file of a run, open for reading, and which file it is.
struct DataFile {
    // Null where the file cannot be opened.
    std::FILE* file = nullptr;
    // Taken from the open file. Where it cannot be opened, that of whatever
    // the path names, as an existing file that cannot be read may still be
    // written; unknown where it names nothing.
    FileIdentity identity;
    // What a standard stream is compared with: the identity, or, where the
    // path could neither be opened nor examined for another reason than
    // that nothing is there (no permission on a directory on its way, a name
    // too long, a loop of links, an I/O error), unexamined_file(): the data
    // file may then be any file.
    FileIdentity may_be;
};

// Opens the data file at path for binary reading: every byte as stored,
// including CR, LF and 0x1A. Only opens: sparing a standard error that is
// this file is the caller's (spare_standard_error with its identity).
DataFile open_data_file(const char* path);

// Closes a data file that is not handed to a load.
void close_data_file(DataFile& data);

// Reads the data file, up to `capacity` bytes, with one read request (the
// rest of the file is never looked at), and closes it. `n` is the number of
// bytes read. A read that fails is kReadFailed, even after some bytes: what
// came before a failure may be cut anywhere, so none of it is trusted. A
// data file that could not be opened is kNotFound.
FileResult read_data_file(DataFile& data, unsigned char* bytes, std::size_t capacity,
                          std::size_t& n);

// Opens the output file `name` for writing in binary mode into `out`,
// creating it where it is missing but cutting nothing yet: an existing file
// keeps its bytes until cut_output_file. Returns kIsGuarded, having
// changed nothing, when the name is the data path's own directory entry
// (the same last part in the same directory, whatever file it holds), and
// when the opened file is the data file: the one `data`
// holds open, or, where that could not be opened, the file that data_path
// named before the output was opened (so an output that creates the file by
// that name harms no data). A name is converted to the system's form
// exactly as the open of the data file converts it.
//
// When data_path comes to name another file while the output is opened (a
// program replaces the data file by a rename), the output may have been the
// data file in between; both are then opened again, and `data` holds the
// new data file. Returns kWriteFailed when the file cannot be opened, when
// its identity cannot be had, and when the data file keeps changing.
//
// Only opens: `opened` is the identity of the opened output, or, where it
// was not opened, of what the name stands for (unexamined_file() where that
// could not be examined for another reason than that nothing is there), for
// the caller to spare a standard error that is or may be that file.
FileResult open_output_file(TextStream& out, const char* name, const char* data_path,
                            DataFile& data, FileIdentity& opened);

// Where a regular output file's listing goes while it is written: a new
// file beside it, open to no one else, which close_output_file puts in its
// place once every byte is on the disk. Every signal whose default action
// ends the process removes it on POSIX systems; on Windows Ctrl-C,
// Ctrl-Break and the closing of the console do. Empty until cut_output_file
// fills it, and where the output is written in place. Each system keeps
// the names in its own form: on Windows with the cleanup, under DOS both
// in target_path, the new file's after the output's.
struct OutputReplacement {
    std::FILE* target = nullptr;  // the output that open_output_file opened, held to the end
    ByteBlock target_path;        // what is replaced: the name, or the file its link names
    ByteBlock temp_path;
    void* cleanup = nullptr;      // what removes the new file if the process is ended
    // A file that a program put under the output's name, which came out
    // from under it and could not be put back, is kept under temp_path.
    bool left_aside = false;
};

// Gives up the old contents of an output file that open_output_file opened,
// once the run is sure to write it. With a replacement, a regular file is
// written to a new file beside it, which close_output_file puts in its
// place, keeping the old file's owner, group, mode (on POSIX systems all
// its bits, and its extended attributes) and the link that names it: a run that fails leaves the earlier
// output whole (under DOS, which renames no file over another, the old file
// is removed and the new one renamed to its name). Without one the file is
// cut to nothing and written in place, as on Windows a file that another
// program holds open without sharing its deletion is, and on POSIX systems
// a file that a new one cannot stand for (more than one link, a directory
// that takes no new file, an owner, group or attribute that the new file
// does not take). Devices and FIFOs are written
// in place, never cut. Returns 0, or -1 when the file cannot be cut or the
// new file cannot be made.
int cut_output_file(TextStream& out, const char* name = nullptr,
                    OutputReplacement* replacement = nullptr);

// Flushes and closes a stream that open_output_file opened; with a
// replacement that cut_output_file began, puts the new file in the old
// one's place, or, where anything failed, removes it and leaves the old
// file as it was. Returns 0, or -1 when any write, the flush, the close or
// the replacement failed.
int close_output_file(TextStream& out, OutputReplacement* replacement = nullptr);

// Leaves standard error without its file where `guard` refuses it: every
// message written afterwards is dropped, and the run's status is what it
// would have been. The driver calls it with a guard of each identity that
// the opens give it.
void spare_standard_error(const OutputGuard& guard);

// The same, whatever file standard error is: for a file that may be an
// input though no identity says so yet (one that a walk may reach).
void spare_standard_error();

// Opens a file for binary reading: every byte as stored, including CR, LF
// and 0x1A. Returns null when it cannot be opened.
std::FILE* open_binary_input(const char* path);

}  // namespace kestro
