#include "platform/text_stream.h"

#include "platform/console.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <string_view>

namespace kestro {

namespace {

// A console takes characters: the bytes of one that is not all there yet
// wait for the rest, unless the stream is flushed.
void drain_to_console(TextStream& s, bool all) {
    const std::size_t n = all ? s.used : whole_characters(std::string_view(s.buffer, s.used));
    if (s.result == FileResult::kOk &&
        (std::fflush(s.file) != 0 ||
         write_console_text(s.file, std::string_view(s.buffer, n)) != 0)) {
        s.result = FileResult::kWriteFailed;
    }
    std::memmove(s.buffer, s.buffer + n, s.used - n);
    s.used -= n;
}

// Hands the buffer to the system. After the first failure nothing more is
// written: the run is already lost, and the flag says so at the end.
void drain(TextStream& s, bool all = false) {
    if (s.used == 0) {
        return;
    }
    if (s.utf8_console && s.file != nullptr) {
        drain_to_console(s, all);
        return;
    }
    if (s.file != nullptr && s.result == FileResult::kOk &&
        std::fwrite(s.buffer, 1, s.used, s.file) != s.used) {
        s.result = write_failure(errno);
    }
    s.used = 0;
}

void append_raw(TextStream& s, const char* bytes, std::size_t n) {
    std::size_t room = kStreamBufferSize - s.used;
    if (n <= room) {
        std::memcpy(s.buffer + s.used, bytes, n);
        s.used += n;
        return;
    }
    while (n > 0) {
        if (s.used == kStreamBufferSize) {
            drain(s);
        }
        room = kStreamBufferSize - s.used;
        const std::size_t k = n < room ? n : room;
        std::memcpy(s.buffer + s.used, bytes, k);
        s.used += k;
        bytes += k;
        n -= k;
    }
}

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

// Translates as much as surely fits the buffer: each byte becomes at most
// two. A nearly full buffer is drained first, so that every round makes
// good progress.
void append_text(TextStream& s, const char* bytes, std::size_t n) {
    if (s.line_ends == LineEnds::kAsIs) {
        append_raw(s, bytes, n);
        return;
    }
    while (n > 0) {
        std::size_t room = kStreamBufferSize - s.used;
        if (room / 2 < n && room < kStreamBufferSize / 2) {
            drain(s);
            room = kStreamBufferSize - s.used;
        }
        const std::size_t k = n < room / 2 ? n : room / 2;
        s.used += translate_line_ends(s.buffer + s.used, bytes, k);
        bytes += k;
        n -= k;
    }
}

void end_call(TextStream& s) {
    if (s.flush_each_call) {
        drain(s);
    }
}

// The two streams that live for the whole process. Their buffers are, with
// the name of kestro-menu's temporary file while it exists (for the signal
// handler that removes it, platform/files_*.cpp), the only state the tools
// keep outside what their callers own.
TextStream standard_out;
TextStream standard_err;

}  // namespace

TextStream& standard_output() {
    return standard_out;
}

TextStream& standard_error() {
    return standard_err;
}

void show_utf8_on_consoles() {
    standard_output().utf8_console = writes_to_console(stdout);
    standard_error().utf8_console = writes_to_console(stderr);
}

std::size_t stream_translate(const TextStream& s, char* to, const char* bytes,
                             std::size_t n) {
    if (s.line_ends == LineEnds::kAsIs) {
        std::memcpy(to, bytes, n);
        return n;
    }
    return translate_line_ends(to, bytes, n);
}

void stream_write(TextStream& s, const char* bytes, std::size_t n) {
    append_text(s, bytes, n);
    end_call(s);
}

void stream_write_translated(TextStream& s, const char* bytes, std::size_t n) {
    append_raw(s, bytes, n);
    end_call(s);
}

void stream_puts(TextStream& s, const char* text) {
    stream_write(s, text, std::strlen(text));
}

void stream_write_pieces(TextStream& s, const std::string_view* pieces, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        append_text(s, pieces[k].data(), pieces[k].size());
    }
    end_call(s);
}

void stream_format(TextStream& s, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const char* p = format;
    while (*p != '\0') {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            append_text(s, p, std::strlen(p));
            break;
        }
        append_text(s, p, static_cast<std::size_t>(percent - p));
        const char kind = percent[1];
        if (kind == 's') {
            const char* text = va_arg(args, const char*);
            append_text(s, text, std::strlen(text));
        } else if (kind == 'c') {
            const char byte = static_cast<char>(va_arg(args, int));
            append_text(s, &byte, 1);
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

int stream_flush(TextStream& s) {
    drain(s, true);
    if (s.file != nullptr && std::fflush(s.file) != 0 && s.result == FileResult::kOk) {
        s.result = write_failure(errno);
    }
    return s.result == FileResult::kOk ? 0 : -1;
}

}  // namespace kestro
