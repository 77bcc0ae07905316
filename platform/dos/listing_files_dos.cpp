// kestro's output file under DOS: an existing file opened for writing as it
// is, a missing one created, and the file cut by a write of no bytes.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"

namespace kestro {

namespace {

constexpr std::uint8_t kWrite = 1;
constexpr int kReadOnlyAttribute = 0x01;

}  // namespace

// A read-only file is refused, not created anew: only a name that DOS finds
// no file by is created. Its attribute is looked at first, as not every DOS
// refuses to open such a file for writing. Devices (NUL, CON, PRN) have no
// identity and are never the data file; a disk file whose identity cannot
// be had is not written.
std::FILE* open_uncut(const char* name) {
    const int attributes = dos::file_attributes(name);
    if (attributes >= 0 && (attributes & kReadOnlyAttribute) != 0) {
        return nullptr;
    }
    std::uint16_t error = 0;
    int handle = dos::open_handle(name, kWrite, error);
    const bool created = handle < 0 && error == dos::kFileNotFound;
    if (created) {
        handle = dos::create_handle(name, error);
    }
    if (handle < 0) {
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
        return nullptr;
    }
    return file;
}

int cut_output_file(TextStream& out) {
    const int handle = dos::handle_of(out.file);
    const int info = dos::device_info(handle);
    if (info < 0) {
        return -1;
    }
    if ((info & dos::kDeviceBit) != 0) {
        return 0;
    }
    if (dos::seek_handle(handle, 0, 0) != 0 || dos::write_handle(handle, "", 0) != 0) {
        return -1;
    }
    return 0;
}

}  // namespace kestro
