// kestro's files opened, read and guarded, the same on every system but for
// what platform/listing_files_system.h asks of each.
#include "platform/listing_files.h"

#include "platform/listing_files_system.h"

namespace kestro {

namespace {

// Rounds of the guarded open. One is enough unless a program replaces the
// data file again and again faster than two files can be opened.
constexpr int kGuardRounds = 8;

}  // namespace

DataFile open_data_file(const char* path) {
    DataFile data;
    data.file = open_binary_input(path);
    data.identity = data.file != nullptr ? identity_of_stream(data.file) : identity_of_path(path);
    return data;
}

void close_data_file(DataFile& data) {
    if (data.file != nullptr) {
        (void)std::fclose(data.file);  // read only: closing cannot lose data
        data.file = nullptr;
    }
}

FileResult read_data_file(DataFile& data, unsigned char* bytes, std::size_t capacity,
                          std::size_t& n) {
    n = 0;
    if (data.file == nullptr) {
        return FileResult::kNotFound;
    }
    n = std::fread(bytes, 1, capacity, data.file);
    const bool failed = std::ferror(data.file) != 0;
    close_data_file(data);
    return failed ? FileResult::kReadFailed : FileResult::kOk;
}

// The output is opened without cutting it, and compared by what was opened,
// not by its name, so a refused name leaves its file as it was. The data
// file was opened before, and its name is looked at again after: while it
// names the file that is held open, it named that file throughout (a held
// file's number cannot pass to another), so an output that is another file
// was not the data file when it was opened.
FileResult open_output_file(TextStream& out, const char* name, const char* data_path,
                            DataFile& data, FileIdentity& opened_identity) {
    opened_identity = FileIdentity{};
    for (int round = 0; round < kGuardRounds; ++round) {
        std::FILE* file = open_uncut(name);
        if (file == nullptr) {
            return FileResult::kWriteFailed;
        }
        const FileIdentity opened = identity_of_stream(file);
        // The opened file's identity is whole (open_uncut), so no partial
        // one is compared.
        if (OutputGuard(data.identity, Tolerance::kPartialIdentity).refuses(opened)) {
            (void)std::fclose(file);
            return FileResult::kIsGuarded;
        }
        // Without a data file nothing is read, so nothing will be written:
        // the name as it was before is all there is to compare.
        bool settled = data.file == nullptr || !data.identity.known;
        if (!settled) {
            const FileIdentity now = identity_of_path(data_path);
            if (OutputGuard(now, Tolerance::kPartialIdentity).refuses(opened)) {
                (void)std::fclose(file);
                return FileResult::kIsGuarded;
            }
            settled = same_file(now, data.identity);
        }
        if (settled) {
            (void)std::setvbuf(file, nullptr, _IONBF, 0);
            out.file = file;
            out.result = FileResult::kOk;
            out.used = 0;
            opened_identity = opened;
            return FileResult::kOk;
        }
        (void)std::fclose(file);
        close_data_file(data);
        data = open_data_file(data_path);
    }
    return FileResult::kWriteFailed;
}

int close_output_file(TextStream& out) {
    int status = stream_flush(out);
    if (std::fclose(out.file) != 0) {
        status = -1;
    }
    out.file = nullptr;
    return status;
}

// A stream without a file takes every write and keeps none, as its
// default state does. Bytes not yet handed over go too: they would land in
// the guarded file.
void spare_standard_error(const OutputGuard& guard) {
    TextStream& err = standard_error();
    if (err.file != nullptr && guard.refuses_stream(err.file)) {
        err.file = nullptr;
        err.used = 0;
        err.spared = true;
    }
}

std::FILE* open_binary_input(const char* path) {
    return std::fopen(path, "rb");
}

}  // namespace kestro
