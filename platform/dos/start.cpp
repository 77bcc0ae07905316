// The program's entry from DOS, before main: the data segment made ready,
// the uninitialised data zeroed, the argument vector built from the command
// tail and the environment, main called and its status handed to DOS.
//
// DOS enters with DS = ES = the PSP's segment, CS:IP and SS:SP as the .EXE
// header says (platform/dos/exe.ld): the code and the data in segments of
// their own. The PSP stays where it is and is read as another segment.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/cp932.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos.h"
#include "platform/memory.h"

// The high halves of the 32-bit registers are set as the code expects them;
// the string instructions work with either width of address. A
// freestanding build gives main no C linkage: its name is the C++ one.
asm(R"(
    .section .text.start,"ax",@progbits
    .globl _start
_start:
    cld
    xorl %eax, %eax
    movw %ds, %dx
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    movl $0xFFFC, %esp
    xorl %ebp, %ebp
    xorl %eax, %eax
    xorl %ecx, %ecx
    xorl %edi, %edi
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    rep stosb
    movzwl %dx, %edx
    subl $4, %esp
    movl %esp, %eax
    pushl %edx
    pushl %eax
    calll kestro_dos_arguments
    addl $8, %esp
    popl %ecx
    pushl %eax
    pushl %ecx
    calll _Z4mainiPPc
    addl $8, %esp
    pushl %eax
    calll kestro_dos_exit
)");

namespace kestro::dos {

namespace {

constexpr std::uint16_t kTailLength = 0x80;
constexpr std::uint16_t kEnvironmentSegment = 0x2C;
// The names DOS gives back for a pattern: plain files and read-only ones.
constexpr std::uint16_t kFoundAttributes = 0x01;
constexpr std::size_t kFoundName = 0x1E;
constexpr std::size_t kFoundRecordSize = 43;
constexpr std::size_t kPathRoom = 128;

std::uint16_t far_word(std::uint16_t segment, std::uint16_t offset) {
    return static_cast<std::uint16_t>(far_byte(segment, offset) |
                                      far_byte(segment, static_cast<std::uint16_t>(offset + 1))
                                          << 8);
}

// The program's path, which DOS 3 and later keep behind the environment's
// strings and a count of 1; "" where there is none.
char* program_path(std::uint16_t psp) {
    const std::uint16_t segment = far_word(psp, kEnvironmentSegment);
    std::uint16_t at = 0;
    if (segment != 0) {
        // The strings end with an empty one; an environment is below 32 KB.
        while (at < 0x8000 && !(far_byte(segment, at) == 0 && far_byte(segment, at + 1) == 0)) {
            ++at;
        }
    }
    std::size_t n = 0;
    const bool found = segment != 0 && at < 0x8000 && far_byte(segment, at + 2) == 1 &&
                       far_byte(segment, at + 3) == 0;
    const auto start = static_cast<std::uint16_t>(at + 4);
    while (found && n < kPathRoom - 1 &&
           far_byte(segment, static_cast<std::uint16_t>(start + n)) != 0) {
        ++n;
    }
    auto* path = static_cast<char*>(alloc_or_abort(n + 1));
    for (std::size_t k = 0; k < n; ++k) {
        path[k] = static_cast<char>(far_byte(segment, static_cast<std::uint16_t>(start + k)));
    }
    path[n] = '\0';
    return path;
}

// The length of the pattern's directory part: up to its last single-byte
// '\', '/' or ':'.
std::size_t directory_length(const char* pattern) {
    std::size_t end = 0;
    for (std::size_t k = 0; pattern[k] != '\0';) {
        const auto byte = static_cast<unsigned char>(pattern[k]);
        if (is_lead_byte(byte) && pattern[k + 1] != '\0') {
            k += 2;
            continue;
        }
        ++k;
        if (byte == '\\' || byte == '/' || byte == ':') {
            end = k;
        }
    }
    return end;
}

// Calls `each` with every name that the pattern finds (4Eh, 4Fh), in the
// order DOS gives them.
template <typename Each>
void find_names(const char* pattern, unsigned char* found, Each&& each) {
    Registers r;
    r.ax = 0x1A00;
    r.dx = offset_of(found);
    (void)int21(r);
    r = Registers{};
    r.ax = 0x4E00;
    r.cx = kFoundAttributes;
    r.dx = offset_of(pattern);
    for (bool failed = int21(r); !failed; failed = int21(r)) {
        each(reinterpret_cast<const char*>(found + kFoundName));
        r = Registers{};
        r.ax = 0x4F00;
    }
}

}  // namespace

}  // namespace kestro::dos

// Element 0, then each word of the tail; a pattern that finds files becomes
// their names, each behind the pattern's directory, and one that finds none
// stays as it was typed. The handlers go in first: looking for a pattern's
// names is the first disk call, and a drive that is not ready must fail it
// rather than ask "Abort, Retry, Fail?". The vector lives as long as main:
// it and every string it points to are on the heap, which is never given
// back before the process ends.
extern "C" char** kestro_dos_arguments(int* argc, std::uint32_t psp_segment) {
    using namespace kestro;
    using namespace kestro::dos;
    install_handlers();
    TailWords words;
    unsigned char found[kFoundRecordSize];
    char tail[kTailLimit];
    const auto psp = static_cast<std::uint16_t>(psp_segment);
    std::size_t length = far_byte(psp, kTailLength);
    length = length > kTailLimit ? kTailLimit : length;
    for (std::size_t k = 0; k < length; ++k) {
        tail[k] = static_cast<char>(far_byte(psp, static_cast<std::uint16_t>(kTailLength + 1 + k)));
    }
    split_command_tail(tail, length, words);
    // The words' text, for the words that stay as they were typed.
    auto* text = static_cast<char*>(alloc_or_abort(sizeof words.text));
    std::memcpy(text, words.text, sizeof words.text);

    std::size_t total = 1;
    char* word = text;
    for (std::size_t k = 0; k < words.count; ++k, word += std::strlen(word) + 1) {
        std::size_t names = 0;
        if (words.pattern[k]) {
            find_names(word, found, [&names](const char*) { ++names; });
        }
        total += names == 0 ? 1 : names;
    }
    auto** argv = static_cast<char**>(alloc_or_abort((total + 1) * sizeof(char*)));
    std::size_t at = 0;
    argv[at++] = program_path(psp);
    word = text;
    for (std::size_t k = 0; k < words.count; ++k, word += std::strlen(word) + 1) {
        const std::size_t first = at;
        if (words.pattern[k]) {
            const std::size_t dir = directory_length(word);
            find_names(word, found, [&](const char* name) {
                const std::size_t n = std::strlen(name);
                auto* full = static_cast<char*>(alloc_or_abort(dir + n + 1));
                std::memcpy(full, word, dir);
                std::memcpy(full + dir, name, n + 1);
                if (at < total) {
                    argv[at++] = full;
                }
            });
        }
        if (at == first) {
            argv[at++] = word;
        }
    }
    argv[at] = nullptr;
    *argc = static_cast<int>(at);
    return argv;
}

extern "C" [[noreturn]] void kestro_dos_exit(int status) {
    kestro::dos::exit_process(status);
}
