/*
 * Wraps INT 21h calls as plain functions. A wrapper fills a zeroed Registers with the function
 * number in the high byte of ax and its operands, and hands it to int21; where the caller is told
 * of failure, the carry flag becomes -1 or false. Results replace the operands in the same
 * Registers, so they are read only after the call. far_byte makes no DOS call and reads memory
 * itself.
 */
#include "platform/dos/dos.h"

namespace kestro::dos {

bool int21(Registers& r) {
    // The high halves start at zero, and DOS, a 16-bit system, leaves them
    // as they are: bit 16 of eax then carries the carry flag out. Only
    // registers are operands; ES is saved and set around the call on the
    // stack, which no memory operand may share.
    std::uint32_t a = r.ax;
    std::uint32_t b = r.bx;
    std::uint32_t c = r.cx;
    std::uint32_t d = r.dx;
    std::uint32_t s = r.si;
    std::uint32_t i = r.di;
    // The pop of ES leaves the flags alone, so the carry that DOS set still stands at the jump.
    asm volatile(
        "push %%es\n\t"
        "push %%ds\n\t"
        "pop %%es\n\t"
        "int $0x21\n\t"
        "pop %%es\n\t"
        "jnc 1f\n\t"
        "orl $0x10000, %%eax\n"
        "1:"
        : "+a"(a), "+b"(b), "+c"(c), "+d"(d), "+S"(s), "+D"(i)
        :
        : "cc", "memory");
    r.ax = static_cast<std::uint16_t>(a);
    r.bx = static_cast<std::uint16_t>(b);
    r.cx = static_cast<std::uint16_t>(c);
    r.dx = static_cast<std::uint16_t>(d);
    r.si = static_cast<std::uint16_t>(s);
    r.di = static_cast<std::uint16_t>(i);
    return (a & 0x10000U) != 0;
}

// DS points at the other segment for just the one load, so both operands must already be in
// registers: a memory operand would be read from the wrong segment.
std::uint8_t far_byte(std::uint16_t segment, std::uint16_t offset) {
    std::uint32_t value = 0;
    std::uint32_t at = offset;
    asm volatile(
        "push %%ds\n\t"
        "mov %w[seg], %%ds\n\t"
        "movb (%%esi), %%al\n\t"
        "pop %%ds"
        : "+a"(value)
        : [seg] "r"(static_cast<std::uint32_t>(segment)), "S"(at));
    return static_cast<std::uint8_t>(value);
}

// The handle is a 16-bit value widened to int, so it never collides with -1; error is written only
// on failure.
int open_handle(const char* path, std::uint8_t mode, std::uint16_t& error) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x3D00 | mode);
    r.dx = offset_of(path);
    if (int21(r)) {
        error = r.ax;
        return -1;
    }
    return r.ax;
}

int create_handle(const char* path, std::uint16_t& error) {
    Registers r;
    // cx stays 0, which asks DOS for a file with no special attributes.
    r.ax = 0x3C00;
    r.dx = offset_of(path);
    if (int21(r)) {
        error = r.ax;
        return -1;
    }
    return r.ax;
}

int create_new_handle(const char* path, std::uint16_t& error) {
    Registers r;
    r.ax = 0x5B00;
    r.dx = offset_of(path);
    if (int21(r)) {
        error = r.ax;
        return -1;
    }
    return r.ax;
}

bool delete_file(const char* path) {
    Registers r;
    r.ax = 0x4100;
    r.dx = offset_of(path);
    return !int21(r);
}

bool rename_file(const char* from, const char* to) {
    Registers r;
    r.ax = 0x5600;
    r.dx = offset_of(from);
    // DOS takes the new name at ES:DI, which works because int21 sets ES to DS.
    r.di = offset_of(to);
    return !int21(r);
}

void close_handle(int handle) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(handle);
    (void)int21(r);
}

int read_handle(int handle, void* bytes, std::uint16_t n) {
    Registers r;
    r.ax = 0x3F00;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = n;
    r.dx = offset_of(bytes);
    return int21(r) ? -1 : r.ax;
}

int write_handle(int handle, const void* bytes, std::uint16_t n) {
    Registers r;
    r.ax = 0x4000;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = n;
    r.dx = offset_of(bytes);
    return int21(r) ? -1 : r.ax;
}

long seek_handle(int handle, long offset, std::uint8_t from) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x4200 | from);
    r.bx = static_cast<std::uint16_t>(handle);
    // DOS takes the offset as two halves, cx high and dx low: -1 goes in as FFFFh and FFFFh. The
    // new position comes back in dx and ax, so dx 1 and ax 0 mean 65536.
    const auto u = static_cast<unsigned long>(offset);
    r.cx = static_cast<std::uint16_t>(u >> 16);
    r.dx = static_cast<std::uint16_t>(u);
    if (int21(r)) {
        return -1;
    }
    return static_cast<long>((static_cast<unsigned long>(r.dx) << 16) | r.ax);
}

int device_info(int handle) {
    Registers r;
    r.ax = 0x4400;
    r.bx = static_cast<std::uint16_t>(handle);
    return int21(r) ? -1 : r.dx;
}

bool file_stamp(int handle, std::uint16_t& date, std::uint16_t& time) {
    Registers r;
    r.ax = 0x5700;
    r.bx = static_cast<std::uint16_t>(handle);
    if (int21(r)) {
        return false;
    }
    // On failure the caller's date and time are left untouched.
    date = r.dx;
    time = r.cx;
    return true;
}

int file_attributes(const char* path) {
    Registers r;
    r.ax = 0x4300;
    r.dx = offset_of(path);
    return int21(r) ? -1 : r.cx;
}

bool set_file_attributes(const char* path, int attributes) {
    Registers r;
    r.ax = 0x4301;
    r.cx = static_cast<std::uint16_t>(attributes);
    r.dx = offset_of(path);
    return !int21(r);
}

void exit_process(int status) {
    Registers r;
    // Only the low byte fits beside the function number, so a status of 256 ends as 0.
    r.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF));
    (void)int21(r);
    __builtin_unreachable();
}

}  // namespace kestro::dos
