// Opening the files of a listing: the output file, guarded so that it can
// never harm the data file, and the data file for binary reading.
#pragma once

#include <cstdio>

#include "platform/file_result.h"
#include "platform/text_stream.h"

namespace kestro {

// Opens the output file `name` for writing in binary mode into `out`,
// creating it where it is missing but cutting nothing yet: an existing file
// keeps its bytes until cut_output_file. Returns kIsGuarded, having
// changed nothing, when `name` refers to `guarded_path` and that file existed
// before the output was opened (by any spelling or link; compared on the
// opened file, so no other file can slip in between); kWriteFailed when the
// file cannot be opened. A name is converted to the system's form exactly as
// the open of the guarded file converts it.
FileResult open_output_file(TextStream& out, const char* name, const char* guarded_path);

// Cuts an output file that open_output_file opened to nothing, once the run
// is sure to write it. Devices and pipes are left as they are. Returns 0, or
// -1 when the file cannot be cut.
int cut_output_file(TextStream& out);

// Flushes and closes a stream that open_output_file opened. Returns 0, or -1
// when any write, the flush or the close failed.
int close_output_file(TextStream& out);

// Whether standard output is a regular file that is the existing file
// `path`, so that writing the output would change it.
bool standard_output_is(const char* path);

// Opens a file for binary reading: every byte as stored, including CR, LF
// and 0x1A. Returns null when it cannot be opened.
std::FILE* open_binary_input(const char* path);

}  // namespace kestro
