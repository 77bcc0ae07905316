// RUNNER.EXE: runs KESTRO.EXE once for each case of a table inside one DOS
// session and keeps what each run gave, for the test on the build machine
// to compare. COMMAND.COM cannot catch standard error (no "2>") nor pass
// an exact tail, so this does what a shell would: handles 1 and 2 onto
// files (45h, 46h), the program started with the case's tail (4B00h), the
// status taken from DOS (4Dh).
//
// CASES.TXT holds one case a line: its name, a tab, where standard output
// goes ("-" for NAME.OUT, ">FILE" to add to FILE as ">>" does), a tab,
// where standard error goes ("-" for NAME.ERR, ">FILE" as for standard
// output), a tab, the tail. STATUS.TXT gets a line for each:
// the name, the exit code, DOS's kind of end (0 normal, 1 Ctrl-C, 2
// critical error) and how many bytes of the stack were never touched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/dos/dos.h"

namespace {

using kestro::dos::far_byte;
using kestro::dos::int21;
using kestro::dos::offset_of;
using kestro::dos::Registers;

constexpr std::uint8_t kFill = 0xA7;
constexpr std::size_t kCasesRoom = 16 * 1024;
constexpr std::size_t kTailRoom = 126;

std::uint16_t data_segment() {
    std::uint32_t ds = 0;
    asm volatile("movw %%ds, %w0" : "=r"(ds));
    return static_cast<std::uint16_t>(ds);
}

// Fills 32 KB of another segment from its start.
void far_fill(std::uint16_t segment) {
    std::uint32_t at = 0;
    std::uint32_t n = 0x8000;
    asm volatile(
        "push %%es\n\t"
        "mov %w[seg], %%es\n\t"
        "rep stosb\n\t"
        "pop %%es"
        : "+D"(at), "+c"(n)
        : [seg] "r"(static_cast<std::uint32_t>(segment)), "a"(static_cast<std::uint32_t>(kFill))
        : "memory");
}

int open_file(const char* name, bool create) {
    std::uint16_t error = 0;
    return create ? kestro::dos::create_handle(name, error)
                  : kestro::dos::open_handle(name, 1, error);
}

// Where a standard handle of a case goes: ">FILE" is FILE, at its end, as
// ">>" opens it; anything else a new file of the case's name and `suffix`.
int open_destination(const char* mode, const char* name, std::size_t name_length,
                     const char* suffix) {
    if (mode[0] == '>') {
        const int handle = open_file(mode + 1, false);
        (void)kestro::dos::seek_handle(handle, 0, 2);
        return handle;
    }
    char file[16];
    std::memcpy(file, name, name_length);
    std::memcpy(file + name_length, suffix, 5);
    return open_file(file, true);
}

int duplicate(int handle) {
    Registers r;
    r.ax = 0x4500;
    r.bx = static_cast<std::uint16_t>(handle);
    return int21(r) ? -1 : r.ax;
}

void force(int handle, int onto) {
    Registers r;
    r.ax = 0x4600;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = static_cast<std::uint16_t>(onto);
    (void)int21(r);
}

// The free memory that the program will be loaded into, filled, so that
// the bytes of its stack that it never touched can be counted after.
// Returns its segment.
std::uint16_t fill_free_memory() {
    Registers r;
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    (void)int21(r);
    const std::uint16_t paragraphs = r.bx;
    r = Registers{};
    r.ax = 0x4800;
    r.bx = paragraphs;
    if (int21(r)) {
        return 0;
    }
    const std::uint16_t segment = r.ax;
    for (std::uint16_t k = 0; k < 0x2400 && k + 0x800 <= paragraphs; k += 0x800) {
        far_fill(static_cast<std::uint16_t>(segment + k));
    }
    std::uint32_t es = segment;
    std::uint32_t ax = 0x4900;
    asm volatile(
        "push %%es\n\t"
        "mov %w[seg], %%es\n\t"
        "int $0x21\n\t"
        "pop %%es"
        : "+a"(ax)
        : [seg] "r"(es)
        : "cc", "memory");
    return segment;
}

// The child's PSP: the first paragraph from `from` on that starts with INT
// 20h and names this program as its parent. Its data segment is the header's
// SS above the load segment (PSP + 10h); the longest run of filled bytes
// there is the stack that it never reached.
long untouched_stack(std::uint16_t from, std::uint16_t parent, std::uint16_t stack_segment) {
    for (std::uint16_t p = from; p < from + 0x1000; ++p) {
        if (far_byte(p, 0) == 0xCD && far_byte(p, 1) == 0x20 &&
            far_byte(p, 0x16) == (parent & 0xFF) && far_byte(p, 0x17) == (parent >> 8)) {
            const auto data = static_cast<std::uint16_t>(p + 0x10 + stack_segment);
            long best = 0;
            long run = 0;
            for (std::uint32_t at = 0; at < 0xFFFE; ++at) {
                run = far_byte(data, static_cast<std::uint16_t>(at)) == kFill ? run + 1 : 0;
                best = run > best ? run : best;
            }
            return best;
        }
    }
    return -1;
}

char* put_number(char* to, long n) {
    if (n < 0) {
        *to++ = '-';
        n = -n;
    }
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) {
        *to++ = digits[--k];
    }
    return to;
}

struct ExecBlock {
    std::uint16_t environment;
    std::uint16_t tail_offset;
    std::uint16_t tail_segment;
    std::uint16_t fcb1_offset;
    std::uint16_t fcb1_segment;
    std::uint16_t fcb2_offset;
    std::uint16_t fcb2_segment;
};

}  // namespace

int main(int argc, char** argv) {
    // On the stack, which has the room: the data segment's top 16 KB and
    // more.
    char cases[kCasesRoom];
    const char* program = argc > 2 ? argv[2] : "KESTRO.EXE";
    std::uint16_t error = 0;
    const int in = kestro::dos::open_handle(argc > 1 ? argv[1] : "CASES.TXT", 0, error);
    if (in < 0) {
        return 2;
    }
    const int n = kestro::dos::read_handle(in, cases, kCasesRoom - 1);
    kestro::dos::close_handle(in);
    if (n < 0) {
        return 2;
    }
    cases[n] = '\0';
    // The stack segment that the program's header gives, relative to its
    // load segment.
    unsigned char header[16] = {};
    const int exe = kestro::dos::open_handle(program, 0, error);
    if (exe >= 0) {
        (void)kestro::dos::read_handle(exe, header, sizeof header);
        kestro::dos::close_handle(exe);
    }
    const auto stack_segment = static_cast<std::uint16_t>(header[14] | header[15] << 8);
    const int status_file = open_file("STATUS.TXT", true);
    const std::uint16_t ds = data_segment();
    Registers psp;
    psp.ax = 0x6200;
    (void)int21(psp);

    for (char* line = cases; *line != '\0';) {
        char* end = line;
        while (*end != '\0' && *end != '\n') {
            ++end;
        }
        char* next = *end == '\0' ? end : end + 1;
        if (end > line && end[-1] == '\r') {
            --end;
        }
        *end = '\0';
        char* name = line;
        char* mode = std::strchr(name, '\t');
        char* error_mode = mode == nullptr ? nullptr : std::strchr(mode + 1, '\t');
        char* tail = error_mode == nullptr ? nullptr : std::strchr(error_mode + 1, '\t');
        line = next;
        if (tail == nullptr) {
            continue;
        }
        *mode++ = '\0';
        *error_mode++ = '\0';
        *tail++ = '\0';

        const std::size_t name_length = std::strlen(name);
        const int out = open_destination(mode, name, name_length, ".OUT");
        const int err = open_destination(error_mode, name, name_length, ".ERR");
        const int saved_out = duplicate(1);
        const int saved_err = duplicate(2);
        force(out, 1);
        force(err, 2);
        kestro::dos::close_handle(out);
        kestro::dos::close_handle(err);

        char command_tail[kTailRoom + 2];
        std::size_t length = std::strlen(tail);
        length = length > kTailRoom ? kTailRoom : length;
        command_tail[0] = static_cast<char>(length);
        std::memcpy(command_tail + 1, tail, length);
        command_tail[length + 1] = '\r';
        const std::uint16_t memory = fill_free_memory();
        ExecBlock block{0, offset_of(command_tail), ds, 0x5C, ds, 0x6C, ds};
        Registers r;
        r.ax = 0x4B00;
        r.dx = offset_of(program);
        r.bx = offset_of(&block);
        const bool failed = int21(r);

        force(saved_out, 1);
        force(saved_err, 2);
        kestro::dos::close_handle(saved_out);
        kestro::dos::close_handle(saved_err);
        Registers code;
        code.ax = 0x4D00;
        (void)int21(code);

        char report[64];
        char* p = report;
        std::memcpy(p, name, name_length);
        p += name_length;
        *p++ = ' ';
        p = put_number(p, failed ? -1 : code.ax & 0xFF);
        *p++ = ' ';
        p = put_number(p, failed ? r.ax : code.ax >> 8);
        *p++ = ' ';
        p = put_number(p, untouched_stack(memory, psp.bx, stack_segment));
        *p++ = '\r';
        *p++ = '\n';
        (void)kestro::dos::write_handle(status_file, report,
                                        static_cast<std::uint16_t>(p - report));
    }
    kestro::dos::close_handle(status_file);
    return 0;
}
