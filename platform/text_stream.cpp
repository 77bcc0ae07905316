#include "platform/text_stream.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestro {

namespace {

TextStream out_stream;
TextStream err_stream;
TextStream file_stream;
bool standard_streams_ready = false;

constexpr char kAbnormalEnd[] = "\r\nAbnormal program termination\r\n";

void prepare_standard_streams() {
    if (standard_streams_ready) {
        return;
    }
    standard_streams_ready = true;
#ifdef _WIN32
    // The C runtime would turn each LF into CR LF a second time.
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
#endif
    // Our own buffer collects the bytes; a second one in stdio would only
    // copy them again.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
    out_stream.file = stdout;
    err_stream.file = stderr;
    err_stream.flush_each_call = true;
}

// Hands the buffer to the system. After the first failure nothing more is
// written: the run is already lost, and the flag says so at the end.
void drain(TextStream* s) {
    if (s->used == 0) {
        return;
    }
    if (s->file != nullptr && !s->failed &&
        std::fwrite(s->buffer, 1, s->used, s->file) != s->used) {
        s->failed = true;
    }
    s->used = 0;
}

void append_raw(TextStream* s, const char* bytes, std::size_t n) {
    std::size_t room = kStreamBufferSize - s->used;
    if (n <= room) {
        std::memcpy(s->buffer + s->used, bytes, n);
        s->used += n;
        return;
    }
    while (n > 0) {
        if (s->used == kStreamBufferSize) {
            drain(s);
        }
        room = kStreamBufferSize - s->used;
        const std::size_t k = n < room ? n : room;
        std::memcpy(s->buffer + s->used, bytes, k);
        s->used += k;
        bytes += k;
        n -= k;
    }
}

// Translates as much as surely fits the buffer: each byte becomes at most
// two. A nearly full buffer is drained first, so that every round makes
// good progress.
void append_translated(TextStream* s, const char* bytes, std::size_t n) {
    while (n > 0) {
        std::size_t room = kStreamBufferSize - s->used;
        if (room / 2 < n && room < kStreamBufferSize / 2) {
            drain(s);
            room = kStreamBufferSize;
        }
        const std::size_t k = n < room / 2 ? n : room / 2;
        s->used += translate_line_ends(s->buffer + s->used, bytes, k);
        bytes += k;
        n -= k;
    }
}

void end_call(TextStream* s) {
    if (s->flush_each_call) {
        drain(s);
    }
}

}  // namespace

// The one place where a line feed becomes CR LF.
std::size_t translate_line_ends(char* to, const char* bytes, std::size_t n) {
    char* out = to;
    const char* const end = bytes + n;
    while (bytes < end) {
        const auto rest = static_cast<std::size_t>(end - bytes);
        const void* found = std::memchr(bytes, '\n', rest);
        if (found == nullptr) {
            std::memcpy(out, bytes, rest);
            out += rest;
            break;
        }
        const char* lf = static_cast<const char*>(found);
        const auto before = static_cast<std::size_t>(lf - bytes);
        std::memcpy(out, bytes, before);
        out += before;
        *out++ = '\r';
        *out++ = '\n';
        bytes = lf + 1;
    }
    return static_cast<std::size_t>(out - to);
}

TextStream* standard_output() {
    prepare_standard_streams();
    return &out_stream;
}

TextStream* standard_error() {
    prepare_standard_streams();
    return &err_stream;
}

void stream_write(TextStream* s, const char* bytes, std::size_t n) {
    append_translated(s, bytes, n);
    end_call(s);
}

void stream_write_translated(TextStream* s, const char* bytes, std::size_t n) {
    append_raw(s, bytes, n);
    end_call(s);
}

void stream_puts(TextStream* s, const char* text) {
    stream_write(s, text, std::strlen(text));
}

void stream_format(TextStream* s, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const char* p = format;
    while (*p != '\0') {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            append_translated(s, p, std::strlen(p));
            break;
        }
        append_translated(s, p, static_cast<std::size_t>(percent - p));
        const char kind = percent[1];
        if (kind == 's') {
            const char* text = va_arg(args, const char*);
            append_translated(s, text, std::strlen(text));
        } else if (kind == 'c') {
            const char byte = static_cast<char>(va_arg(args, int));
            append_translated(s, &byte, 1);
        } else if (kind == 'd') {
            char digits[16];
            const auto result =
                std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
            append_raw(s, digits, static_cast<std::size_t>(result.ptr - digits));
        } else {
            // "%%" is one percent sign; a lone or unknown directive stands
            // for itself, and what follows the sign is read as text again.
            append_raw(s, "%", 1);
            p = percent + (kind == '%' ? 2 : 1);
            continue;
        }
        p = percent + 2;
    }
    va_end(args);
    end_call(s);
}

int stream_flush(TextStream* s) {
    drain(s);
    if (s->file != nullptr && std::fflush(s->file) != 0) {
        s->failed = true;
    }
    return s->failed ? -1 : 0;
}

int open_output_file(TextStream** out, const char* name,
                     const char* guarded_path) {
#ifdef _WIN32
    std::error_code error;
    if (std::filesystem::equivalent(name, guarded_path, error) && !error) {
        return kOpenIsGuarded;
    }
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        return kOpenFailed;
    }
#else
    // Open without truncating, so that a name which turns out to be the
    // data file can still be refused with the file untouched. Asking the
    // opened descriptor, not the name, leaves no gap between check and use.
    const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return kOpenFailed;
    }
    struct stat opened {};
    struct stat guarded {};
    if (fstat(fd, &opened) != 0) {
        (void)close(fd);
        return kOpenFailed;
    }
    if (stat(guarded_path, &guarded) == 0 && guarded.st_dev == opened.st_dev &&
        guarded.st_ino == opened.st_ino) {
        (void)close(fd);
        return kOpenIsGuarded;
    }
    if (S_ISREG(opened.st_mode) && ftruncate(fd, 0) != 0) {
        (void)close(fd);
        return kOpenFailed;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        (void)close(fd);
        return kOpenFailed;
    }
#endif
    (void)std::setvbuf(file, nullptr, _IONBF, 0);
    file_stream.file = file;
    file_stream.failed = false;
    file_stream.used = 0;
    *out = &file_stream;
    return kOpenOk;
}

int close_output_file(TextStream* s) {
    int status = stream_flush(s);
    if (std::fclose(s->file) != 0) {
        status = -1;
    }
    s->file = nullptr;
    return status;
}

std::FILE* open_binary_input(const char* path) {
    return std::fopen(path, "rb");
}

void end_process(int status) {
    (void)stream_flush(&out_stream);
    (void)stream_flush(&err_stream);
    std::exit(status);
}

void abnormal_end() {
    const char* p = kAbnormalEnd;
    std::size_t left = sizeof kAbnormalEnd - 1;
    while (left > 0) {
#ifdef _WIN32
        const int n = _write(2, p, static_cast<unsigned>(left));
#else
        const ssize_t n = write(2, p, left);
#endif
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    std::_Exit(3);
}

}  // namespace kestro
