// kestro's output file under DOS: an existing file opened for writing as it
// is, a missing one created, and a disk file's listing written to a new
// file in its directory, which takes the old one's place once it is whole.
// DOS renames no file over another: the old file is removed first, then the
// new one renamed to its name.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"
#include "platform/memory.h"

namespace kestro {

namespace {

constexpr std::uint8_t kWrite = 1;
constexpr int kReadOnlyAttribute = 0x01;
constexpr std::uint16_t kPathNotFound = 3;  // DOS error 3: a directory on the way is missing
constexpr int kHiddenOrSystem = 0x06;
constexpr int kArchive = 0x20;

// The new file's name in the output's directory, 8.3 as every DOS name:
// KESTRO00.TMP, or the next of the hundred that is free.
constexpr char kTempName[] = "KESTRO00.TMP";
constexpr std::size_t kTempDigits = 6;

// Where the last part of a name begins: after its last '\\', '/' or ':'
// (the second byte of a double-byte character may look like a backslash,
// and is never taken for one).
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

}  // namespace

// A read-only file is refused, not created anew: only a name that DOS finds
// no file by is created. Its attribute is looked at first, as not every DOS
// refuses to open such a file for writing. Devices (NUL, CON, PRN) have no
// identity and are never the data file; a disk file whose identity cannot
// be had is not written.
std::FILE* open_uncut(const char* name) {
    const int attributes = dos::file_attributes(name);
    if (attributes >= 0 && (attributes & kReadOnlyAttribute) != 0) {
        errno = EACCES;
        return nullptr;
    }
    std::uint16_t error = 0;
    int handle = dos::open_handle(name, kWrite, error);
    const bool created = handle < 0 && error == dos::kFileNotFound;
    if (created) {
        handle = dos::create_handle(name, error);
    }
    if (handle < 0) {
        // As the C library tells it: nothing there, or no way in.
        errno = error == dos::kFileNotFound || error == kPathNotFound ? ENOENT : EACCES;
        return nullptr;
    }
    std::FILE* file = dos::stream_of_handle(handle, created);
    const int info = dos::device_info(handle);
    const bool device = info >= 0 && (info & dos::kDeviceBit) != 0;
    if (file == nullptr || (!device && !identity_of_stream(file).known)) {
        if (file != nullptr) {
            dos::release_stream(file);
        }
        dos::close_handle(handle);
        errno = EIO;
        return nullptr;
    }
    return file;
}

// Without a replacement a disk file is cut by a write of no bytes where it
// stands, and written in place.
int cut_output_file(TextStream& out, const char* name, OutputReplacement* replacement) {
    const int handle = dos::handle_of(out.file);
    const int info = dos::device_info(handle);
    if (info < 0) {
        return -1;
    }
    if ((info & dos::kDeviceBit) != 0) {
        return 0;
    }
    if (replacement == nullptr || name == nullptr) {
        return dos::seek_handle(handle, 0, 0) != 0 || dos::write_handle(handle, "", 0) != 0 ? -1
                                                                                           : 0;
    }
    // One block holds both names: the output's, then the new file's.
    const std::size_t size = std::strlen(name) + 1;
    const std::size_t part = last_part(name);
    ByteBlock names(size + part + sizeof kTempName);
    char* temp = names.get() + size;
    std::memcpy(names.get(), name, size);
    std::memcpy(temp, name, part);
    std::memcpy(temp + part, kTempName, sizeof kTempName);
    // The two digits count from 00 to 99, the last one first.
    char* tens = temp + part + kTempDigits;
    char* ones = tens + 1;
    int temp_handle = -1;
    for (;;) {
        std::uint16_t error = 0;
        temp_handle = dos::create_new_handle(temp, error);
        if (temp_handle >= 0) {
            break;
        }
        if (error != dos::kFileExists || (*ones == '9' && *tens == '9')) {
            return -1;
        }
        if (++*ones > '9') {
            *ones = '0';
            ++*tens;
        }
    }
    std::FILE* temp_file = dos::stream_of_handle(temp_handle, true);
    if (temp_file == nullptr) {
        dos::close_handle(temp_handle);
        (void)dos::delete_file(temp);
        return -1;
    }
    replacement->target = out.file;
    replacement->target_path = std::move(names);
    out.file = temp_file;
    return 0;
}

// The new file is closed, which puts its bytes on the disk; then the old
// file, never written, is closed and removed and the new one takes its
// name, with its hidden and system attributes. Where the old file is gone
// but the new one could not be renamed, the listing stays under the new
// file's name.
int finish_replacement(TextStream& out, OutputReplacement& replacement, int status) {
    if (std::fclose(out.file) != 0) {
        status = -1;
    }
    out.file = nullptr;
    (void)std::fclose(replacement.target);
    replacement.target = nullptr;
    const char* target = replacement.target_path.get();
    const char* temp = target + std::strlen(target) + 1;
    const int attributes = dos::file_attributes(target);
    if (status == 0 && (attributes < 0 || !dos::delete_file(target))) {
        status = -1;
    }
    if (status != 0) {
        (void)dos::delete_file(temp);
        return status;
    }
    if (!dos::rename_file(temp, target)) {
        return -1;
    }
    if ((attributes & kHiddenOrSystem) != 0) {
        (void)dos::set_file_attributes(target, (attributes & kHiddenOrSystem) | kArchive);
    }
    return 0;
}

}  // namespace kestro
