// The MS-DOS system calls, INT 21h, for the rest of the DOS platform code.
//
// The program's data, heap and stack share one 64 KB segment (DS = ES =
// SS; the code has a segment of its own): a pointer to data is the offset
// of its byte in that segment, so a buffer is passed to DOS as DS:offset or
// ES:offset without any conversion.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestro::dos {

// The registers of one call; what DOS gives back replaces them.
struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
};

// Calls INT 21h with ES = DS. Returns true when DOS set the carry flag: the
// call failed, and ax holds the DOS error code.
bool int21(Registers& r);

// The offset of a byte of the program's segment, as DOS takes it.
inline std::uint16_t offset_of(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// One byte of another segment (the PSP, the environment, another program's
// memory).
std::uint8_t far_byte(std::uint16_t segment, std::uint16_t offset);

// DOS error codes that the program tells apart.
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kAccessDenied = 5;

inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Opens an existing file (3Dh) with the access mode in the low bits (0 read,
// 1 write, 2 both); returns the handle, or -1 with the error in `error`.
int open_handle(const char* path, std::uint8_t mode, std::uint16_t& error);

// Creates a file or cuts an existing one to nothing (3Ch).
int create_handle(const char* path, std::uint16_t& error);

// Creates a file that is not there yet (5Bh); a name that is taken fails
// with kFileExists.
int create_new_handle(const char* path, std::uint16_t& error);
inline constexpr std::uint16_t kFileExists = 80;

void close_handle(int handle);

// Removes a file by its name (41h); false where DOS refuses.
bool delete_file(const char* path);

// Gives a file another name in the same drive (56h); false where DOS
// refuses, among others where the new name is taken.
bool rename_file(const char* from, const char* to);

// Reads up to n bytes (3Fh, at most 65535); returns the count, or -1.
int read_handle(int handle, void* bytes, std::uint16_t n);

// Writes n bytes (40h); returns the count DOS took, or -1. Fewer than n
// means the disk is full. A write of 0 bytes cuts the file where it stands.
int write_handle(int handle, const void* bytes, std::uint16_t n);

// Moves the position (42h) by `offset` from the start (0), the position (1)
// or the end (2); the new position, or -1.
long seek_handle(int handle, long offset, std::uint8_t from);

// The device information word of IOCTL 4400h, or -1. kDeviceBit marks a
// device; for a file, bits 0 to 5 are its drive (0 = A:).
int device_info(int handle);
inline constexpr int kDeviceBit = 0x80;

// The date and time of a file through its handle (5700h); false where DOS
// gives none.
bool file_stamp(int handle, std::uint16_t& date, std::uint16_t& time);

// The attributes of a file by its name (4300h), or -1 where there is none.
// Bit 0 marks a read-only file.
int file_attributes(const char* path);

// Sets them (4301h); false where DOS refuses.
bool set_file_attributes(const char* path, int attributes);

// Sets the program's answers to Ctrl-C (INT 23h) and to a critical error
// (INT 24h), which DOS puts back as they were when the process ends. The
// start-up code calls it before its first disk call (the patterns of the
// command tail), so that no call ever meets DOS's own.
void install_handlers();

// Ends the process with the status (4Ch); DOS closes every handle.
[[noreturn]] void exit_process(int status);

}  // namespace kestro::dos
