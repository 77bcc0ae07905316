// The standard handles of a DOS process, and the handlers of Ctrl-C
// (INT 23h) and of critical errors (INT 24h), which DOS puts back as they
// were when the process ends. DOS opens handles 0 to 4 for every program and
// closes them at its end, and has no signals.
#include "platform/process_system.h"

#include <cstdint>

#include "platform/dos/dos.h"

// The handlers are entered from DOS with any DS, and touch no memory.
//
// Ctrl-C and Ctrl-Break end the run at once, as SIGINT ends it elsewhere:
// nothing more is written or flushed, DOS closes the files, and the status
// is 130, the one a POSIX shell reports, so that a batch file's
// "IF ERRORLEVEL 1" sees the run fail.
//
// A critical error (a drive not ready, a write-protected disk) fails the
// call that met it, instead of DOS asking "Abort, Retry, Fail?" and waiting
// for a key: the tool reports the failure as any other, with its status.
asm(R"(
    .section .text.kestro_handlers,"ax",@progbits
    .globl kestro_dos_ctrl_c
kestro_dos_ctrl_c:
    movw $0x4C82, %ax
    int $0x21
    .globl kestro_dos_critical_error
kestro_dos_critical_error:
    movb $3, %al
    iretw
)");

extern "C" void kestro_dos_ctrl_c();
extern "C" void kestro_dos_critical_error();

namespace kestro {

namespace {

constexpr std::uint8_t kReadOnly = 0;

// The handler's address is CS:offset; DOS takes it from DS:DX.
void set_vector(std::uint8_t number, void (*handler)()) {
    std::uint32_t ax = 0x2500U | number;
    std::uint32_t dx = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handler));
    asm volatile(
        "push %%ds\n\t"
        "push %%cs\n\t"
        "pop %%ds\n\t"
        "int $0x21\n\t"
        "pop %%ds"
        : "+a"(ax), "+d"(dx)
        :
        : "cc", "memory");
}

}  // namespace

void dos::install_handlers() {
    set_vector(0x23, kestro_dos_ctrl_c);
    set_vector(0x24, kestro_dos_critical_error);
}

// DOS gives a new file the lowest free handle: a closed standard handle
// would be the next file's. NUL, opened for reading only, takes its place,
// so that a write to it still fails.
void reopen_closed_standard_descriptors() {
    for (int handle = 0; handle <= 2; ++handle) {
        if (dos::device_info(handle) >= 0) {
            continue;
        }
        std::uint16_t error = 0;
        const int null_handle = dos::open_handle("NUL", kReadOnly, error);
        if (null_handle >= 0 && null_handle != handle) {
            dos::Registers r;
            r.ax = 0x4600;
            r.bx = static_cast<std::uint16_t>(null_handle);
            r.cx = static_cast<std::uint16_t>(handle);
            (void)dos::int21(r);
            dos::close_handle(null_handle);
        }
    }
}

// DOS handles take bytes as they are; the answers to Ctrl-C and to critical
// errors were set by the start-up code (dos::install_handlers), before the
// patterns of the command tail were looked for on the disk.
void prepare_standard_descriptors() {}

long write_to_descriptor_2(const char* bytes, std::size_t n) {
    const auto piece = static_cast<std::uint16_t>(n < 0x8000 ? n : 0x8000);
    return dos::write_handle(dos::kStandardError, bytes, piece);
}

}  // namespace kestro
