// The data file and the output through DOS handles. DOS runs one program at
// a time and has no links: a name that DOS makes canonical (60h: drive,
// every directory, upper case, SUBST resolved) names one file, and no other
// program renames it while the tool runs. So the -o guard compares the
// canonical names, before anything is opened for writing.
#include "platform/output_file.h"

#include <cstdint>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"

namespace kestro {

FileIdentity identity_of_handle_dos(int handle);

namespace {

constexpr int kDeviceBit = 0x80;
constexpr std::size_t kNameRoom = 128;
constexpr std::uint8_t kRead = 0;
constexpr std::uint8_t kWrite = 1;

// Whether a write to the handle could change the file `guarded`: the handle
// is a disk file that agrees with it in drive, date, time and size, or
// tells too little to rule that out.
bool may_change(int handle, const FileIdentity& guarded) {
    if (!guarded.known) {
        return false;
    }
    const int info = dos::device_info(handle);
    if (info >= 0 && (info & kDeviceBit) != 0) {
        return false;
    }
    const FileIdentity identity = identity_of_handle_dos(handle);
    return !identity.known || same_file(identity, guarded);
}

FileResult open_failure(std::uint16_t error) {
    switch (error) {
    case dos::kFileNotFound:
    case dos::kPathNotFound:
        return FileResult::kNotFound;
    case dos::kAccessDenied:
    case dos::kWriteProtected:
        return FileResult::kDenied;
    default:
        return FileResult::kWriteFailed;
    }
}

}  // namespace

DataFile open_data_file(const char* path) {
    DataFile data;
    data.file = open_binary_input(path);
    data.identity = data.file != nullptr ? identity_of_stream(data.file) : identity_of_path(path);
    return data;
}

void close_data_file(DataFile& data) {
    if (data.file != nullptr) {
        dos::close_handle(dos::handle_of(data.file));
        dos::release_stream(data.file);
        data.file = nullptr;
    }
}

FileResult read_data_file(DataFile& data, unsigned char* bytes, std::size_t capacity,
                          std::size_t& n) {
    n = 0;
    if (data.file == nullptr) {
        return FileResult::kNotFound;
    }
    const auto want = static_cast<std::uint16_t>(capacity < 0xFFFF ? capacity : 0xFFFF);
    const int got = dos::read_handle(dos::handle_of(data.file), bytes, want);
    close_data_file(data);
    if (got < 0) {
        return FileResult::kReadFailed;
    }
    n = static_cast<std::size_t>(got);
    return FileResult::kOk;
}

FileResult open_output_file(TextStream& out, const char* name, const char* data_path,
                            DataFile& data, FileIdentity& opened) {
    (void)data;
    opened = FileIdentity{};
    char output_name[kNameRoom];
    char data_name[kNameRoom];
    if (!dos::canonical_name(name, output_name)) {
        return FileResult::kWriteFailed;
    }
    if (dos::canonical_name(data_path, data_name) &&
        std::strcmp(output_name, data_name) == 0) {
        return FileResult::kIsGuarded;
    }
    // An existing file is opened as it is; only a missing one is created,
    // and a read-only one is refused, not replaced.
    std::uint16_t error = 0;
    int handle = dos::open_handle(name, kWrite, error);
    if (handle < 0 && error == dos::kFileNotFound) {
        handle = dos::create_handle(name, error);
    }
    if (handle < 0) {
        return open_failure(error);
    }
    std::FILE* file = dos::stream_of_handle(handle);
    if (file == nullptr) {
        dos::close_handle(handle);
        return FileResult::kWriteFailed;
    }
    out.file = file;
    out.result = FileResult::kOk;
    out.used = 0;
    opened = identity_of_handle_dos(handle);
    return FileResult::kOk;
}

// A write of no bytes cuts a DOS file where its position stands.
int cut_output_file(TextStream& out) {
    const int handle = dos::handle_of(out.file);
    const int info = dos::device_info(handle);
    if (info < 0) {
        return -1;
    }
    if ((info & kDeviceBit) != 0) {
        return 0;
    }
    if (dos::seek_handle(handle, 0, 0) != 0 || dos::write_handle(handle, "", 0) != 0) {
        return -1;
    }
    return 0;
}

int close_output_file(TextStream& out) {
    int status = stream_flush(out);
    dos::Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(dos::handle_of(out.file));
    if (dos::int21(r)) {
        status = -1;
    }
    dos::release_stream(out.file);
    out.file = nullptr;
    return status;
}

bool standard_output_is_data_file(const DataFile& data) {
    return may_change(dos::kStandardOutput, data.identity);
}

void spare_standard_error(const FileIdentity& guarded) {
    TextStream& err = standard_error();
    if (err.file != nullptr && may_change(dos::kStandardError, guarded)) {
        err.file = nullptr;
        err.used = 0;
        err.spared = true;
    }
}

std::FILE* open_binary_input(const char* path) {
    std::uint16_t error = 0;
    const int handle = dos::open_handle(path, kRead, error);
    if (handle < 0) {
        return nullptr;
    }
    std::FILE* file = dos::stream_of_handle(handle);
    if (file == nullptr) {
        dos::close_handle(handle);
    }
    return file;
}

}  // namespace kestro
