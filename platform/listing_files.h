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
// changed nothing, when the opened file is the data file: the one `data`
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
// Only opens: on kOk `opened` is the identity of the opened output (else
// unknown), for the caller to spare a standard error that is that file.
FileResult open_output_file(TextStream& out, const char* name, const char* data_path,
                            DataFile& data, FileIdentity& opened);

// Cuts an output file that open_output_file opened to nothing, once the run
// is sure to write it. Devices and pipes are left as they are. Returns 0, or
// -1 when the file cannot be cut.
int cut_output_file(TextStream& out);

// Flushes and closes a stream that open_output_file opened. Returns 0, or -1
// when any write, the flush or the close failed.
int close_output_file(TextStream& out);

// How kestro guards its standard streams: one that is no regular file (a
// terminal or /dev/null shared with the data path) changes nothing, a data
// file whose identity is not whole guards nothing, and a stream whose
// identity cannot be read whole (on Windows a handle that a POSIX shell
// passed in under Wine, or one without the right to read attributes) may be
// the data file, whatever its index.
inline constexpr Tolerance kStandardStreamTolerance = Tolerance::kNonFileAndPartialInput;

// Leaves standard error without its file where `guard` refuses it: every
// message written afterwards is dropped, and the run's status is what it
// would have been. The driver calls it with a guard of each identity that
// the opens give it.
void spare_standard_error(const OutputGuard& guard);

// Opens a file for binary reading: every byte as stored, including CR, LF
// and 0x1A. Returns null when it cannot be opened.
std::FILE* open_binary_input(const char* path);

}  // namespace kestro
