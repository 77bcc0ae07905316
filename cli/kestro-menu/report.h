// How kestro-menu says what went wrong: every message one line
// "kestro-menu: text" on standard error, whatever it repeats of the user's
// bytes made printable, and the one place that words each file result. The
// texts are those of cli/kestro-menu/messages.h in the user's language, as
// the catalogue `texts` has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menu/description.h"
#include "platform/catalog.h"
#include "platform/file_result.h"
#include "platform/text_stream.h"

namespace kestro::kestro_menu {

// The longest piece of the user's text that a message repeats.
inline constexpr std::size_t kEchoLimit = 64;

// `text` as it may stand in a message: UTF-8 characters that print stay,
// a byte order mark (U+FEFF), which prints as nothing, becomes "<U+FEFF>",
// every other byte becomes \xHH; more than `limit` bytes are cut at a
// character and end in "...".
std::string printable(std::string_view text, std::size_t limit = 4096);

// A file's name whole as printable shows it, and a backslash that is
// followed by "x" and two hex digits as \x5C, so that no two names show
// alike: how the line before each file's listing names it.
std::string printable_name(std::string_view name);

// Writes "kestro-menu: text" with a line end, the text as it stands.
void report(TextStream& err, std::string_view text);

// What was being done with a file when it failed.
enum class FileUse {
    kRead,
    kWrite,
};

// A file of the command line as messages name it: "-" is standard input.
// (An output "-" is standard output, and its messages say so themselves.)
std::string shown_name(const Catalog& texts, std::string_view name);

// What a message says after "NAME: " about a file that could not be read or
// written: "cannot read: why" or "cannot write: why", and for kIsGuarded
// "refused: it names the input file INPUT" (or "refused: it is the file on
// standard input" for the input "-"). `limit` is the size that a read
// refused more than; `input` the name of the input file; `about` what a
// kLinkTargetMissing or kDirectoryDenied is about (the link's target, the
// directory). kOk is no failure and has no text.
std::string file_failure(const Catalog& texts, FileResult result, FileUse use, std::size_t limit,
                         std::string_view input, std::string_view about = {});

// Writes "kestro-menu: NAME: " (NAME as shown_name shows it) and the
// file_failure text.
void report_file(TextStream& err, const Catalog& texts, std::string_view name, FileResult result,
                 FileUse use, std::size_t limit = 0, std::string_view input = {},
                 std::string_view about = {});

// The message of one problem of a description, without the prefix.
std::string problem_text(const Catalog& texts, const DescriptionProblem& problem);

// Writes every problem as "kestro-menu: NAME:LINE: text".
void report_problems(TextStream& err, const Catalog& texts, const char* name,
                     const std::vector<DescriptionProblem>& problems);

}  // namespace kestro::kestro_menu
