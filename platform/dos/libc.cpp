// The few functions of the C library that the shared code calls, over
// INT 21h: the memory and string functions, writes to a stream, errno and a
// fixed heap. Built without the compiler's knowledge of these functions, so
// that none of them becomes a call to itself.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/stdio.h"
#include "platform/limits.h"

namespace kestro::dos {

namespace {

// The state below is the C library's own, which every C library keeps at
// namespace scope: malloc, errno and stdout are reached by the shared code
// through the standard names alone, with nothing passed to them, so there
// is nowhere else for it to be.

// The heap: blocks are handed out from the front and given back in the
// reverse order, which is how the tool frees them. A block other than the
// last stays taken until the process ends.
struct Heap {
    alignas(4) unsigned char bytes[kHeapArenaSize];
    std::size_t used = 0;
    std::size_t last = 0;  // where the block handed out last begins
};

Heap heap;
int error_number = 0;

// One stream for each standard handle and for each file the tool opens at
// once (the data file and the output).
DosFile files[4] = {{1, true, false, false},
                    {2, true, false, false},
                    {-1, false, false, false},
                    {-1, false, false, false}};

}  // namespace

std::FILE* stream_of_handle(int handle, bool created) {
    for (DosFile& f : files) {
        if (!f.in_use) {
            f.in_use = true;
            f.handle = handle;
            f.error = false;
            f.created = created;
            return reinterpret_cast<std::FILE*>(&f);
        }
    }
    return nullptr;
}

bool created_for(std::FILE* stream) {
    return reinterpret_cast<DosFile*>(stream)->created;
}

int handle_of(std::FILE* stream) {
    return reinterpret_cast<DosFile*>(stream)->handle;
}

void release_stream(std::FILE* stream) {
    DosFile* f = reinterpret_cast<DosFile*>(stream);
    f->in_use = false;
    f->handle = -1;
    f->created = false;
}

}  // namespace kestro::dos

using kestro::dos::handle_of;

extern "C" {

// Declared here, not through <cstring>, whose C++ forms of memchr and
// strchr would stand beside these.
void* memcpy(void* to, const void* from, std::size_t n) noexcept;
std::size_t strlen(const char* s) noexcept;

std::FILE* stdout = reinterpret_cast<std::FILE*>(&kestro::dos::files[0]);
std::FILE* stderr = reinterpret_cast<std::FILE*>(&kestro::dos::files[1]);

int* __errno_location() noexcept {
    return &kestro::dos::error_number;
}

void* memcpy(void* to, const void* from, std::size_t n) noexcept {
    void* d = to;
    asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(n) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, std::size_t n) noexcept {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (d <= s || d >= s + n) {
        return memcpy(to, from, n);
    }
    while (n > 0) {
        --n;
        d[n] = s[n];
    }
    return to;
}

void* memset(void* to, int c, std::size_t n) noexcept {
    void* d = to;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, std::size_t n) noexcept {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    for (std::size_t k = 0; k < n; ++k) {
        if (p[k] != q[k]) {
            return p[k] < q[k] ? -1 : 1;
        }
    }
    return 0;
}

void* memchr(const void* s, int c, std::size_t n) noexcept {
    const auto* p = static_cast<const unsigned char*>(s);
    for (std::size_t k = 0; k < n; ++k) {
        if (p[k] == static_cast<unsigned char>(c)) {
            return const_cast<unsigned char*>(p + k);
        }
    }
    return nullptr;
}

std::size_t strlen(const char* s) noexcept {
    std::size_t n = 0;
    while (s[n] != '\0') {
        ++n;
    }
    return n;
}

char* strchr(const char* s, int c) noexcept {
    for (;; ++s) {
        if (*s == static_cast<char>(c)) {
            return const_cast<char*>(s);
        }
        if (*s == '\0') {
            return nullptr;
        }
    }
}

int strcmp(const char* a, const char* b) noexcept {
    for (;; ++a, ++b) {
        const auto p = static_cast<unsigned char>(*a);
        const auto q = static_cast<unsigned char>(*b);
        if (p != q || p == 0) {
            return p < q ? -1 : p > q ? 1 : 0;
        }
    }
}

int strncmp(const char* a, const char* b, std::size_t n) noexcept {
    for (std::size_t k = 0; k < n; ++k) {
        const auto p = static_cast<unsigned char>(a[k]);
        const auto q = static_cast<unsigned char>(b[k]);
        if (p != q || p == 0) {
            return p < q ? -1 : p > q ? 1 : 0;
        }
    }
    return 0;
}

char* strcpy(char* to, const char* from) noexcept {
    return static_cast<char*>(memcpy(to, from, strlen(from) + 1));
}

void* malloc(std::size_t size) noexcept {
    kestro::dos::Heap& h = kestro::dos::heap;
    const std::size_t rounded = (size + 3) & ~static_cast<std::size_t>(3);
    if (rounded < size || rounded > sizeof h.bytes - h.used) {
        return nullptr;
    }
    h.last = h.used;
    h.used += rounded;
    return h.bytes + h.last;
}

void free(void* block) noexcept {
    kestro::dos::Heap& h = kestro::dos::heap;
    if (block == h.bytes + h.last && h.last < h.used) {
        h.used = h.last;
    }
}

// A short write is a full disk: DOS has no other reason to take fewer bytes
// from a file handle.
std::size_t fwrite(const void* bytes, std::size_t size, std::size_t count,
                   std::FILE* stream) {
    const std::size_t n = size * count;
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < n) {
        const std::size_t rest = n - done;
        const auto piece = static_cast<std::uint16_t>(rest < 0x8000 ? rest : 0x8000);
        const int written = kestro::dos::write_handle(handle_of(stream), p + done, piece);
        if (written < 0) {
            errno = EIO;
            break;
        }
        done += static_cast<std::size_t>(written);
        if (written < piece) {
            errno = ENOSPC;
            break;
        }
    }
    return size == 0 ? 0 : done / size;
}

// Nothing is buffered below the tool's own streams.
int fflush(std::FILE*) {
    return 0;
}

int setvbuf(std::FILE*, char*, int, std::size_t) noexcept {
    return 0;
}

// Files are opened for reading only: writing goes through the handles of
// the platform's own opens.
std::FILE* fopen(const char* path, const char* mode) {
    if (mode[0] != 'r' || mode[1] == '+' || (mode[1] != '\0' && mode[2] == '+')) {
        return nullptr;
    }
    std::uint16_t error = 0;
    const int handle = kestro::dos::open_handle(path, 0, error);
    if (handle < 0) {
        errno = error == kestro::dos::kAccessDenied ? EACCES : ENOENT;
        return nullptr;
    }
    std::FILE* stream = kestro::dos::stream_of_handle(handle);
    if (stream == nullptr) {
        kestro::dos::close_handle(handle);
    }
    return stream;
}

int fclose(std::FILE* stream) {
    kestro::dos::Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(handle_of(stream));
    const bool failed = kestro::dos::int21(r);
    kestro::dos::release_stream(stream);
    return failed ? EOF : 0;
}

std::size_t fread(void* bytes, std::size_t size, std::size_t count, std::FILE* stream) {
    const std::size_t n = size * count;
    const auto piece = static_cast<std::uint16_t>(n < 0xFFFF ? n : 0xFFFF);
    const int got = kestro::dos::read_handle(handle_of(stream), bytes, piece);
    if (got < 0) {
        reinterpret_cast<kestro::dos::DosFile*>(stream)->error = true;
        errno = EIO;
        return 0;
    }
    return size == 0 ? 0 : static_cast<std::size_t>(got) / size;
}

int ferror(std::FILE* stream) noexcept {
    return reinterpret_cast<kestro::dos::DosFile*>(stream)->error ? 1 : 0;
}

[[noreturn]] void _Exit(int status) noexcept {
    kestro::dos::exit_process(status);
}

}  // extern "C"
