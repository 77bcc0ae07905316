// The files that list, check and info go through, at the scale of an
// archive: the operands, the files found in the directories they name
// (--recursive, those whose names match --name, MENU.DAT in any case by
// default), and the names that a file lists (--files-from, one a line or,
// with --null, each ended by a NUL), one after another and never all held
// at once.
#pragma once

#include <functional>
#include <string_view>

#include "cli/kestro-menu/invocation.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace kestro::kestro_menu {

// The name a walk takes where --name does not say.
inline constexpr char kDefaultName[] = "MENU.DAT";

// Whether `name` (the last part of a file's name) matches the pattern
// `glob`: '*' any run of bytes, '?' any one byte, [...] one of a set (with
// ranges, '!' or '^' first for none of it), '\' the next byte as it is;
// letters of ASCII match either case, as the host's system names files.
bool name_matches(std::string_view glob, std::string_view name);

// Whether the input `name` reads standard input: "-", or another name of
// the very stream on standard input (/dev/stdin, /dev/fd/0) where that is
// no regular file (`standard_input` its identity_of_stream): a pipe or a
// terminal gives its bytes once, while a regular file reads the same
// twice.
bool reads_standard_input(const char* name, const FileIdentity& standard_input);

// How a run's inputs were gone through.
enum class InputsRead {
    kAll,        // every one that was there was given to `each`
    kSomeUnread, // a directory, a list or a walked entry could not be read
    kMisused,    // a list of names read from standard input names it again:
                 // a usage error, whose message has been written, and no
                 // file after it was given
};

// Calls `each` with every input in order: each operand, where --recursive
// is given and it names a directory its files that match --name, walked in
// the sorted order of their names, depth first; then each name that
// --files-from lists, in its order. A directory or a list that cannot be
// read, or a walked entry that matches but is no regular file (a pipe
// would block the walk), is named in its message and the rest go on.
// `each` is given how to read each name: an operand as it is named (a
// pipe as cat reads it), a file found or listed as a regular file only,
// so that neither a pipe there nor one put in its place keeps the run
// waiting. `each` returns false to stop the run.
InputsRead for_each_input(const Invocation& invocation,
                          const std::function<bool(const char*, Reading)>& each);

// Goes through the files that a walk will find and that a list of names
// in a file gives, before any is read, so that an output among them is
// refused before anything is written: `seen` is given each name and what
// the directory (where it tells, without a look at the file) or the name
// says the file is, and returns false to stop. A list that is no regular
// file (standard input, a pipe) is not gone through: it gives its names
// once. Nothing is reported and no file but the list is read.
void survey_inputs(const Invocation& invocation,
                   const std::function<bool(const char*, const FileIdentity&)>& seen);

}  // namespace kestro::kestro_menu
