// How kestro-menu's subcommands read their files and write their output,
// and where a run refuses to go on: an output is never one of its inputs
// (each such refusal asks the output guard, platform/output_guard.h), and a
// data file is never taken for a description or a text. Each refusal is
// one function that says why in its message and returns -1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/kestro-menu/invocation.h"
#include "menu/menu_file.h"
#include "platform/catalog.h"
#include "platform/cp932.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/text_stream.h"

namespace kestro::kestro_menu {

// An operand "-" is standard input and "-o -" standard output, as with other
// tools; a file of that name is reached as "./-".
bool is_standard_stream(const char* name);

// Whether the system has the code page 932 conversion that the names need
// (without it every name outside ASCII would read as bytes that are no
// text); where it has none, says so.
bool have_cp932(const Cp932& cp, const Invocation& invocation);

// A file as the findings, the listings and the pages name it: byte for byte
// as given, or "standard input" for "-" in the user's language; in data
// (JSON, CSV), which a program reads, "-" as given, the same in every
// language.
std::string named_in_data(const Invocation& invocation, const char* name, bool as_data);

// Leaves standard error without its file where it is or may be one of the
// run's inputs (the operands, the list of names, the baseline): "2>>
// MENU.DAT" gets no message, nor does a file at all where an input cannot
// be examined (behind a directory that may not be searched, past the
// longest path, in a loop of links), as it may then be any file. The
// run's status is what it would have been.
// With --recursive or --files-from, a standard error that is a data file
// (a regular file that holds a NUL byte, as no text does) is spared from
// the start, as a standard output that is one is refused; the files that a
// walk finds or a list in a regular file gives are each compared with both
// streams before the run (refuse_output_inputs), and those of a list on
// standard input or in a pipe, which gives its names once, with standard
// error as each comes (spare_standard_error_of).
void spare_standard_error_of_inputs(const Invocation& invocation);

// Leaves standard error without its file where it is or may be the input
// `name` ("-" the file on standard input, `standard_input`). A name that
// cannot be examined may be any file, standard error among them, also on a
// usage error, when nothing is read: a shell with rights of its own may
// have opened the data file behind it.
void spare_standard_error_of(const char* name, const FileIdentity& standard_input);

// Whether `stream` (standard output or error, as the shell opened it) may
// be a file that a walk or a list of names of the run will reach: a regular
// file that holds a NUL byte, with --recursive or --files-from.
bool may_be_a_walked_input(const Invocation& invocation, std::FILE* stream);
// The same, where `walks_or_lists` says whether the command line holds
// --recursive or --files-from.
bool may_be_a_walked_input(bool walks_or_lists, std::FILE* stream);

// Reads a file or standard input whole, up to `limit` bytes, or says why not
// and returns -1.
// `reading` says which files a name is read as (platform/files.h).
int read_input(const Invocation& invocation, const char* name, std::size_t limit,
               std::string& bytes, FileIdentity& identity,
               Reading reading = Reading::kAnyFile);

// Reads the data file `name` whole, up to kMenuFileLimit bytes, into `file`;
// a description in its place is refused.
int read_menu_data(const Invocation& invocation, const char* name, MenuFile& file,
                   FileIdentity& identity, Reading reading = Reading::kAnyFile);

// Reads `name` as diff does: a description is built in memory (its
// problems reported as build reports them), anything else is a data file of
// up to kMenuFileLimit bytes. Says why not and returns -1.
int read_data_or_description(const Invocation& invocation, const char* name, Cp932& cp,
                             MenuFile& file);
// Reads the data file of a command that writes what it makes of it (dump,
// graph, a page of html), as read_menu_data does, then refuses a -o file
// that is that file (refuse_own_input) or holds a NUL byte
// (refuse_data_file_as_output).
int read_data_to_write(const Invocation& invocation, MenuFile& file, FileIdentity& identity);

// What became of one of list's files.
enum class Listed {
    kRead,     // its bytes are there to list
    kSkipped,  // said why not; the other files are still listed
    kRefused,  // it is standard output: the run stops
};

// Reads the first `keep` bytes of one of list's or info's data files, of
// any size (by default the 240 records that kestro reads, and no more of
// the file), and with `all` the whole file through it (platform/files.h),
// beside the output on standard output (`out` its identity): what was
// written before comes out before a message. `reading` as for_each_input
// gives it.
Listed read_listed(const Invocation& invocation, const char* name, Reading reading,
                   const FileIdentity& out, std::string& bytes,
                   std::size_t keep = kFileBufferSize, PieceSink* all = nullptr);

// Writes the whole text to standard output and hands it to the system; a
// write that fails is reported by its reason.
int write_standard_output(TextStream& out, TextStream& err, const Catalog& texts,
                          std::string_view text);

// Writes `bytes` to the file `name`, replacing it whole (platform/files.h),
// or to standard output when name is null or "-". Refuses an output that is
// `input`, the file read, which messages name as `input_name` (by default
// the first input).
int write_menu_output(const Invocation& invocation, const char* name, std::string_view bytes,
                      const FileIdentity& input, const char* input_name = nullptr);

// Refuses a -o file that is the input, before the input is looked at, so
// that a mistaken command line gets its one clear message and not those
// about the input. (The write checks again, at the moment it writes.)
int refuse_own_input(const Invocation& invocation, const FileIdentity& input);

// Refuses a -o file that holds a NUL byte, for dump and graph, which write
// text: it is no text, and most likely the data file named in the place of
// the input.
int refuse_data_file_as_output(const Invocation& invocation);

// Refuses a run whose standard output is one of its input files, as in
// "kestro-menu list M.DAT >> M.DAT", its list of names or its baseline, or
// one that a walk finds or a list of names in a file gives, before anything
// is written; standard error that is one of the latter gets no message.
int refuse_output_inputs(const Invocation& invocation);

}  // namespace kestro::kestro_menu
