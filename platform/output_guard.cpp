// The guard of every output: the same on every system, as the identities
// it compares are made alike by each system's file_identity.
#include "platform/output_guard.h"

namespace kestro {

namespace {

// Whether the identity is of a file at all: whole, or partial.
bool is_a_file(const FileIdentity& identity) {
    return identity.known || identity.partial;
}

// The partial-identity rule: where a or b is a disk file whose identity
// could not be read whole, the two may be one file unless both file indexes
// are known and differ (one file has one index, by whatever handle it is
// reached). Never where either is no file.
bool partial_may_be_same_file(const FileIdentity& a, const FileIdentity& b) {
    if (!(a.partial || b.partial) || !is_a_file(a) || !is_a_file(b)) {
        return false;
    }
    const bool both_indexes = (a.known || a.index_known) && (b.known || b.index_known);
    return !both_indexes || a.index == b.index;
}

bool may_be_one_file(const FileIdentity& output, const FileIdentity& input, Tolerance tolerance) {
    switch (tolerance) {
    case Tolerance::kNothing:
        return same_file(output, input) || partial_may_be_same_file(output, input);
    case Tolerance::kPartialIdentity:
        return same_file(output, input);
    case Tolerance::kNonFileAndPartialInput:
        return output.regular && input.known && (output.partial || same_file(output, input));
    }
    return true;
}

}  // namespace

std::size_t OutputGuard::input_of(const FileIdentity& output) const {
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
        if (may_be_one_file(output, inputs_[k], tolerance_)) {
            return k;
        }
    }
    return kNoInput;
}

bool OutputGuard::refuses_stream(std::FILE* stream) const {
    // Nothing to guard, nothing to ask the system: the stream is not looked
    // at (a run without a data file asks nothing of its standard streams).
    bool any = false;
    for (const FileIdentity& input : inputs_) {
        any = any || is_a_file(input);
    }
    return any && refuses(identity_of_stream(stream));
}

}  // namespace kestro
