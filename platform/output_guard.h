// The one rule that keeps a run from writing over what it reads, for both
// programs and every output: an output (a file that is opened or named, or
// a standard stream that the shell opened) is refused where it is, or may
// be, one of the run's inputs (the files and standard streams it reads),
// each known by its identity (FileIdentity).
//
// The guard compares identities only. A name is turned into one by the
// program's own means, as it opens that name: kestro's names as the system
// takes them (identity_of_path), kestro-menu's as UTF-8 (identity_of_name,
// platform/files.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "platform/file_identity.h"

namespace kestro {

// What a comparison lets through that the rule refuses. The rule: an output
// that is an input by identity is refused; and a disk file whose identity
// cannot be read whole (FileIdentity::partial: on Windows a handle that a
// POSIX shell passed in under Wine) may be any file that its file index
// does not rule out, so it is refused unless both file indexes are known
// and differ. What is no file (an identity unknown and not partial: a pipe,
// on Windows any device) is never an input.
enum class Tolerance {
    // Nothing: the rule as it stands.
    kNothing,
    // A partial identity, which is taken for another file: only two whole
    // identities that agree are one file.
    kPartialIdentity,
    // An output that is no regular file (a terminal, /dev/null, a pipe) and
    // an input whose identity is not whole; a partial output, though, may
    // be any whole input, whatever its index.
    kNonFileAndPartialInput,
};

// The inputs of a run, for each output to be asked about before it is
// written. The inputs are held where the caller keeps them, and outlive
// the guard.
class OutputGuard {
public:
    // The place of an output that is none of the inputs.
    static constexpr std::size_t kNoInput = static_cast<std::size_t>(-1);

    // Guards nothing: every output goes.
    OutputGuard() = default;
    explicit OutputGuard(std::span<const FileIdentity> inputs,
                         Tolerance tolerance = Tolerance::kNothing)
        : inputs_(inputs), tolerance_(tolerance) {}
    explicit OutputGuard(const FileIdentity& input, Tolerance tolerance = Tolerance::kNothing)
        : inputs_(&input, 1), tolerance_(tolerance) {}
    // An input that would be gone before the guard is asked.
    OutputGuard(const FileIdentity&& input, Tolerance tolerance = Tolerance::kNothing) = delete;

    // The place among the inputs of the first that `output` (an opened file,
    // or the file a name stands for) is or may be; kNoInput where it goes.
    std::size_t input_of(const FileIdentity& output) const;

    // Whether `output` is refused: it is or may be one of the inputs.
    bool refuses(const FileIdentity& output) const { return input_of(output) != kNoInput; }

    // Whether writing to the open stream is refused (a standard stream,
    // which the shell opened): the same question for the file it writes.
    bool refuses_stream(std::FILE* stream) const;

private:
    std::span<const FileIdentity> inputs_;
    Tolerance tolerance_ = Tolerance::kNothing;
};

}  // namespace kestro
