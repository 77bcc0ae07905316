// kestro's files opened, read and guarded, the same on every system but for
// what platform/listing_files_system.h asks of each.
#include "platform/listing_files.h"

#include "platform/listing_files_system.h"

#include <cerrno>
#include <cstring>

#include "platform/cp932.h"
#include "platform/memory.h"

namespace kestro {

namespace {

// Rounds of the guarded open. One is enough unless a program replaces the
// data file again and again faster than two files can be opened.
constexpr int kGuardRounds = 8;

// Where the last part of a name begins: after its last single-byte '/',
// '\\' or ':' (the second byte of a double-byte character may look like a
// backslash, and is never taken for one).
std::size_t last_part(const char* name) {
    std::size_t start = 0;
    for (std::size_t k = 0; name[k] != '\0'; ++k) {
        const auto byte = static_cast<unsigned char>(name[k]);
        if (is_lead_byte(byte) && name[k + 1] != '\0') {
            ++k;
        } else if (byte == '/' || byte == '\\' || byte == ':') {
            start = k + 1;
        }
    }
    return start;
}

// The identity of the directory that holds a name's last part.
FileIdentity directory_of(const char* name, std::size_t part) {
    if (part == 0) {
        return identity_of_path(".");
    }
    ByteBlock directory(part + 2);
    std::memcpy(directory.get(), name, part);
    // "C:" alone is the drive's current directory; "C:." says so to either
    // system, as "/." and "d/." name "/" and "d".
    directory.get()[part] = '.';
    directory.get()[part + 1] = '\0';
    return identity_of_path(directory.get());
}

// Whether two names are one directory entry: the same last part in one
// directory. Whatever file that entry holds at the moment, a program that
// exchanges two names may put the data file there the next.
bool same_entry(const char* a, const char* b) {
    const std::size_t a_part = last_part(a);
    const std::size_t b_part = last_part(b);
    return std::strcmp(a + a_part, b + b_part) == 0 && a[a_part] != '\0' &&
           same_file(directory_of(a, a_part), directory_of(b, b_part));
}


}  // namespace

DataFile open_data_file(const char* path) {
    DataFile data;
    data.file = open_binary_input(path);
    if (data.file != nullptr) {
        data.identity = identity_of_stream(data.file);
        data.may_be = data.identity;
        return data;
    }
    const int cause = errno;
    data.identity = identity_of_path(path);
    data.may_be = what_a_name_may_be(path, data.identity, cause);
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
    // The data path's own entry, by any spelling of its directory: refused
    // before it is opened, whichever file it holds. Where the data path
    // named nothing, nothing will be read and nothing written.
    if ((data.file != nullptr || data.identity.known) && same_entry(name, data_path)) {
        return FileResult::kIsGuarded;
    }
    for (int round = 0; round < kGuardRounds; ++round) {
        std::FILE* file = open_uncut(name);
        if (file == nullptr) {
            const int cause = errno;
            opened_identity = what_a_name_may_be(name, identity_of_path(name), cause);
            return FileResult::kWriteFailed;
        }
        const FileIdentity opened = identity_of_stream(file);
        if (OutputGuard(data.identity).refuses(opened)) {
            (void)std::fclose(file);
            return FileResult::kIsGuarded;
        }
        // Without a data file nothing is read, so nothing will be written:
        // the name as it was before is all there is to compare.
        bool settled = data.file == nullptr || !data.identity.known;
        if (!settled) {
            const FileIdentity now = identity_of_path(data_path);
            if (OutputGuard(now).refuses(opened)) {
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
    opened_identity = FileIdentity{};
    return FileResult::kWriteFailed;
}

int close_output_file(TextStream& out, OutputReplacement* replacement) {
    int status = stream_flush(out);
    if (replacement != nullptr && replacement->target != nullptr) {
        return finish_replacement(out, *replacement, status);
    }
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
    const TextStream& err = standard_error();
    if (err.file != nullptr && guard.refuses_stream(err.file)) {
        spare_standard_error();
    }
}

void spare_standard_error() {
    TextStream& err = standard_error();
    err.file = nullptr;
    err.used = 0;
    err.spared = true;
}

std::FILE* open_binary_input(const char* path) {
    return std::fopen(path, "rb");
}

}  // namespace kestro
