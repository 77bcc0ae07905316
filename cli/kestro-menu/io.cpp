#include "cli/kestro-menu/io.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/kestro-menu/inputs.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "menu/description.h"
#include "platform/files.h"
#include "platform/listing_files.h"
#include "platform/output_guard.h"

namespace kestro::kestro_menu {

namespace {

// The -o file, or null for standard output.
const char* output_file(const char* name) {
    return is_standard_stream(name) ? nullptr : name;
}

// Reads a file, or standard input for "-", whole.
FileResult read_named(const char* name, std::size_t limit, std::string& bytes,
                      FileIdentity& identity, Reading reading) {
    return is_standard_stream(name) ? read_standard_input(limit, bytes, identity)
                                    : read_whole_file(name, limit, bytes, identity, reading);
}

// The files that a run names on its command line: the operands, the list
// of names and the baseline.
std::vector<const char*> named_inputs(const Invocation& invocation) {
    std::vector<const char*> names(invocation.inputs.begin(), invocation.inputs.end());
    for (const char* name : {invocation.view.files_from, invocation.view.baseline}) {
        if (name != nullptr) {
            names.push_back(name);
        }
    }
    return names;
}

// Refuses a description read in the place of the data file `name`.
// `written`, where not null, is the stream written so far: it is flushed
// before the message, so that what it holds comes out first.
int refuse_description(const Invocation& invocation, const char* name, std::string_view bytes,
                       TextStream* written) {
    const DescriptionEncoding encoding = description_encoding(bytes);
    if (encoding == DescriptionEncoding::kNone && !reads_as_description(bytes)) {
        return 0;
    }
    if (written != nullptr) {
        (void)stream_flush(*written);
    }
    const Catalog& texts = invocation.texts;
    const std::string what =
        encoding == DescriptionEncoding::kShiftJis
            ? compose(texts.text(kInputIsJapaneseDescription), {"Shift-JIS", "CP932"})
        : encoding == DescriptionEncoding::kEucJp
            ? compose(texts.text(kInputIsJapaneseDescription), {"EUC-JP", "EUC-JP"})
            : std::string(texts.text(kInputIsDescription));
    report(invocation.err, shown_name(texts, name) + ": " + what);
    return -1;
}

// Says that standard output is refused, as it is the input `name`.
int refuse_standard_output(const Invocation& invocation, const char* name) {
    report_file(invocation.err, invocation.texts, invocation.texts.text(kStandardOutput),
                FileResult::kIsGuarded, FileUse::kWrite, 0, name);
    return -1;
}

// Refuses the input `name`, read as `input`, where it is standard output
// (`out`), as the shell opened it for "kestro-menu list M.DAT >> M.DAT".
int refuse_input_as_output(const Invocation& invocation, const char* name,
                           const FileIdentity& input, const FileIdentity& out) {
    if (!OutputGuard(input).refuses(out)) {
        return 0;
    }
    (void)stream_flush(invocation.out);
    return refuse_standard_output(invocation, name);
}

// The standard stream whose file the output `name` is (-o /dev/stdout,
// /dev/fd/2, or the file itself by its name), or null. Replacing that file
// would lose what the shell wrote there before and after the run.
TextStream* stream_of_output(const Invocation& invocation, const char* name) {
    const FileIdentity named = identity_of_name(name);
    for (TextStream* stream : {&invocation.out, &invocation.err}) {
        if (stream->file == nullptr) {
            continue;
        }
        const FileIdentity open = identity_of_stream(stream->file);
        // An identity that two files may share never sends the output
        // elsewhere.
        if (!open.approximate && !named.approximate && OutputGuard(open).refuses(named)) {
            return stream;
        }
    }
    return nullptr;
}

}  // namespace

bool have_cp932(const Cp932& cp, const Invocation& invocation) {
    if (!cp.ready()) {
        report(invocation.err, invocation.texts.text(kNoCp932));
        return false;
    }
    return true;
}

std::string named_in_data(const Invocation& invocation, const char* name, bool as_data) {
    return is_standard_stream(name) && !as_data
               ? std::string(invocation.texts.text(kStandardInput))
               : std::string(name);
}

bool is_standard_stream(const char* name) {
    return name != nullptr && std::strcmp(name, "-") == 0;
}

bool may_be_a_walked_input(const Invocation& invocation, std::FILE* stream) {
    return may_be_a_walked_input(
        invocation.view.recursive || invocation.view.files_from != nullptr, stream);
}

bool may_be_a_walked_input(bool walks_or_lists, std::FILE* stream) {
    return walks_or_lists && stream_holds_nul(stream);
}

void spare_standard_error_of(const char* name, const FileIdentity& standard_input) {
    if (standard_error().file == nullptr) {
        return;
    }
    const FileIdentity input =
        is_standard_stream(name) ? standard_input : identity_a_name_may_be(name);
    spare_standard_error(OutputGuard(input));
}

void spare_standard_error_of_inputs(const Invocation& invocation) {
    if (invocation.err.file != nullptr && may_be_a_walked_input(invocation, invocation.err.file)) {
        spare_standard_error();
        return;
    }
    for (const char* name : named_inputs(invocation)) {
        spare_standard_error_of(name, invocation.standard_input);
    }
}

int read_input(const Invocation& invocation, const char* name, std::size_t limit,
               std::string& bytes, FileIdentity& identity, Reading reading) {
    const FileResult result = read_named(name, limit, bytes, identity, reading);
    if (result != FileResult::kOk) {
        report_file(invocation.err, invocation.texts, name, result, FileUse::kRead, limit);
        return -1;
    }
    return 0;
}

int read_menu_data(const Invocation& invocation, const char* name, MenuFile& file,
                   FileIdentity& identity, Reading reading) {
    std::string bytes;
    if (read_input(invocation, name, kMenuFileLimit, bytes, identity, reading) != 0 ||
        refuse_description(invocation, name, bytes, nullptr) != 0) {
        return -1;
    }
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return 0;
}

int read_data_to_write(const Invocation& invocation, MenuFile& file, FileIdentity& identity) {
    if (read_menu_data(invocation, invocation.input, file, identity) != 0 ||
        refuse_own_input(invocation, identity) != 0 ||
        refuse_data_file_as_output(invocation) != 0) {
        return -1;
    }
    return 0;
}

int read_data_or_description(const Invocation& invocation, const char* name, Cp932& cp,
                             MenuFile& file) {
    std::string bytes;
    FileIdentity identity;
    if (read_input(invocation, name, kDescriptionLimit, bytes, identity) != 0) {
        return -1;
    }
    const DescriptionEncoding encoding = description_encoding(bytes);
    if (encoding == DescriptionEncoding::kShiftJis || encoding == DescriptionEncoding::kEucJp) {
        // Its message says how to make it UTF-8, which build reads.
        return refuse_description(invocation, name, bytes, nullptr);
    }
    if (encoding != DescriptionEncoding::kNone) {
        std::vector<DescriptionProblem> problems;
        const int parsed = parse_description(cp, bytes, file, problems);
        report_problems(invocation.err, invocation.texts, name, problems);
        return parsed == 0 ? 0 : -1;
    }
    if (bytes.size() > kMenuFileLimit) {
        report_file(invocation.err, invocation.texts, name, FileResult::kTooLarge, FileUse::kRead,
                    kMenuFileLimit);
        return -1;
    }
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return 0;
}

Listed read_listed(const Invocation& invocation, const char* name, Reading reading,
                   const FileIdentity& out, std::string& bytes, std::size_t keep,
                   PieceSink* all) {
    FileIdentity identity;
    const FileResult result = is_standard_stream(name)
                                  ? read_standard_input_start(keep, bytes, identity, all)
                                  : read_file_start(name, keep, bytes, identity, all, reading);
    if (result != FileResult::kOk) {
        (void)stream_flush(invocation.out);
        report_file(invocation.err, invocation.texts, name, result, FileUse::kRead);
        return Listed::kSkipped;
    }
    if (refuse_input_as_output(invocation, name, identity, out) != 0) {
        return Listed::kRefused;
    }
    if (refuse_description(invocation, name, bytes, &invocation.out) != 0) {
        return Listed::kSkipped;
    }
    return Listed::kRead;
}

int write_standard_output(TextStream& out, TextStream& err, const Catalog& texts,
                          std::string_view text) {
    stream_write(out, text.data(), text.size());
    if (stream_flush(out) != 0) {
        report_file(err, texts, texts.text(kStandardOutput), out.result, FileUse::kWrite);
        return -1;
    }
    return 0;
}

int write_menu_output(const Invocation& invocation, const char* name, std::string_view bytes,
                      const FileIdentity& input, const char* input_name) {
    name = output_file(name);
    if (name == nullptr) {
        // The shell opened it: "kestro-menu dump M.DAT >> M.DAT" would add
        // the text to the data file itself. A disk file whose identity the
        // system cannot read whole is refused where it may be the input.
        if (OutputGuard(input).refuses_stream(invocation.out.file)) {
            return refuse_standard_output(
                invocation, input_name != nullptr ? input_name : invocation.input);
        }
        return write_standard_output(invocation.out, invocation.err, invocation.texts, bytes);
    }
    // The -o file that is the file open on standard output or error, by
    // name: written in place through that stream, as "-o -" is. (A file
    // written back in its place, as edit writes its data file, is not
    // named as an output.)
    TextStream* stream = name == invocation.output ? stream_of_output(invocation, name) : nullptr;
    if (stream != nullptr) {
        if (OutputGuard(input).refuses_stream(stream->file)) {
            report_file(invocation.err, invocation.texts, name, FileResult::kIsGuarded,
                        FileUse::kWrite, 0, invocation.input);
            return -1;
        }
        stream_write(*stream, bytes.data(), bytes.size());
        if (stream_flush(*stream) != 0) {
            report_file(invocation.err, invocation.texts, name, stream->result, FileUse::kWrite);
            return -1;
        }
        return 0;
    }
    std::string about;
    const FileResult result = write_whole_file(name, bytes, OutputGuard(input), &about);
    if (result != FileResult::kOk) {
        report_file(invocation.err, invocation.texts, name, result, FileUse::kWrite, 0,
                    invocation.input, about);
        return -1;
    }
    return 0;
}

int refuse_own_input(const Invocation& invocation, const FileIdentity& input) {
    const char* file = output_file(invocation.output);
    if (file != nullptr && OutputGuard(input).refuses(identity_of_name(file))) {
        report_file(invocation.err, invocation.texts, file, FileResult::kIsGuarded,
                    FileUse::kWrite, 0, invocation.input);
        return -1;
    }
    return 0;
}

int refuse_data_file_as_output(const Invocation& invocation) {
    const char* file = output_file(invocation.output);
    if (file != nullptr && file_holds_nul(file)) {
        report(invocation.err, printable(file) + ": " + invocation.texts.text(kOutputHoldsNul));
        return -1;
    }
    return 0;
}

int refuse_output_inputs(const Invocation& invocation) {
    const FileIdentity out = identity_of_stream(invocation.out.file);
    // Where the list of names comes on standard input or from a pipe, the
    // files it gives are not known before the output of those before them
    // is written: a data file as standard output is refused before anything
    // is written, as no text written here holds a NUL.
    if (may_be_a_walked_input(invocation, invocation.out.file)) {
        report(invocation.err, invocation.texts.text(kStandardOutput) + std::string(": ") +
                                   invocation.texts.text(kOutputHoldsNul));
        return -1;
    }
    // Standard input is the file the shell gave it, where it is one. The
    // list of names and the baseline are read as the files are.
    const std::vector<const char*> names = named_inputs(invocation);
    std::vector<FileIdentity> inputs(names.size());
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        inputs[k] =
            is_standard_stream(names[k]) ? invocation.standard_input : identity_of_path(names[k]);
    }
    const std::size_t k = OutputGuard(inputs).input_of(out);
    if (k != OutputGuard::kNoInput) {
        return refuse_standard_output(invocation, names[k]);
    }
    // The files a walk finds or a list in a file gives: each compared now,
    // where standard output or error is a file that a write changes (a
    // pipe or /dev/null is none: nothing more to do), so that no output of
    // the files before one of them is written to it and no message goes to
    // it. Standard error that is one of them is left without its file.
    // (Standard error already spared has no file.)
    const FileIdentity err = invocation.err.file != nullptr
                                 ? identity_of_stream(invocation.err.file)
                                 : FileIdentity{};
    if ((!invocation.view.recursive && invocation.view.files_from == nullptr) ||
        (!out.regular && !err.regular)) {
        return 0;
    }
    std::string refused;
    bool err_spared = !err.regular;
    survey_inputs(invocation, [&](const char* name, const FileIdentity& input) {
        const OutputGuard guard(input);
        if (refused.empty() && out.regular && guard.refuses(out)) {
            refused = name;
        }
        if (!err_spared && guard.refuses(err)) {
            spare_standard_error(guard);
            err_spared = true;
        }
        // On till standard error is known to be none of them: the refusal
        // is a message.
        return refused.empty() || !err_spared;
    });
    return refused.empty() ? 0 : refuse_standard_output(invocation, refused.c_str());
}

}  // namespace kestro::kestro_menu
