// The start and the end of a DOS process. DOS opens handles 0 to 4 for every
// program and closes them at its end, and has no signals: the start installs
// the handlers of Ctrl-C (INT 23h) and of critical errors (INT 24h), which
// DOS puts back as they were when the process ends.
#include "platform/process.h"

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

constexpr char kAbnormalEnd[] = "\r\nAbnormal program termination\r\n";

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

void start_process(LineEnds line_ends) {
    set_vector(0x23, kestro_dos_ctrl_c);
    set_vector(0x24, kestro_dos_critical_error);
    TextStream& out = standard_output();
    out.file = stdout;
    out.line_ends = line_ends;
    TextStream& err = standard_error();
    err.file = stderr;
    err.line_ends = line_ends;
    err.flush_each_call = true;
}

void abnormal_end() {
    if (!standard_error().spared) {
        (void)dos::write_handle(dos::kStandardError, kAbnormalEnd, sizeof kAbnormalEnd - 1);
    }
    dos::exit_process(3);
}

}  // namespace kestro
