// Output streams whose every line feed reaches the file as CR LF, or as it
// stands, the same bytes on every host system.
//
// Files are opened in binary mode and any translation to CR LF happens here,
// once, for the output file, standard output and standard error alike. A
// stream remembers why its first write failed, for the run to report.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "platform/file_result.h"
#include "platform/limits.h"

namespace kestro {

enum class LineEnds {
    kCrLf,  // each line feed is written as CR LF
    kAsIs,  // bytes are written as they are
};

// A stream over a C library file. Whoever opens the file owns the stream.
struct TextStream {
    std::FILE* file = nullptr;
    LineEnds line_ends = LineEnds::kCrLf;
    // kOk until the first write or flush that the system refused, then why;
    // never cleared, so a run can report it once at the end.
    FileResult result = FileResult::kOk;
    // Standard error is flushed after every call, so that each message is out
    // before anything else happens.
    bool flush_each_call = false;
    // The bytes are UTF-8 text for a Windows console, which is given them as
    // characters (show_utf8_on_consoles).
    bool utf8_console = false;
    // The file behind the stream must take no more bytes (a standard error
    // that is the data file): the stream has no file, and the abnormal end
    // writes nothing there either.
    bool spared = false;
    std::size_t used = 0;
    char buffer[kStreamBufferSize];
};

// The process's standard output and standard error. start_process
// (platform/process.h) prepares them; they are the only streams that live
// for the whole process.
TextStream& standard_output();
TextStream& standard_error();

// For kestro-menu, whose texts are UTF-8: where standard output or standard
// error is a Windows console, it is given the text as characters, so that it
// shows whatever the console's code page. Elsewhere, and for kestro's
// Shift-JIS, the bytes go as they are.
void show_utf8_on_consoles();

// Writes n bytes, each line feed as the stream's line ends say.
void stream_write(TextStream& s, const char* bytes, std::size_t n);

// Copies n bytes to `to` with each line feed as the stream's line ends say,
// and returns the number written; `to` has room for 2 * n bytes. For text
// that is written many times: translated once, then written with
// stream_write_translated.
std::size_t stream_translate(const TextStream& s, char* to, const char* bytes, std::size_t n);

// Writes bytes that stream_translate made, as they stand.
void stream_write_translated(TextStream& s, const char* bytes, std::size_t n);

// Room for n more bytes at the end of the buffer, taken at once for bytes
// that stream_translate made; null when the buffer must be drained first, or
// the stream writes through at every call. The caller fills all n bytes.
inline char* stream_room(TextStream& s, std::size_t n) {
    if (n > kStreamBufferSize - s.used || s.flush_each_call) {
        return nullptr;
    }
    char* at = s.buffer + s.used;
    s.used += n;
    return at;
}

// Writes a NUL-terminated string.
void stream_puts(TextStream& s, const char* text);

// Writes `count` pieces one after another as one call, so that standard
// error takes a message made of pieces in one write.
void stream_write_pieces(TextStream& s, const std::string_view* pieces, std::size_t count);

// Writes a template in which %s takes a string, %c a byte, %d an int and %%
// a percent sign; every other byte stands for itself. No field widths, no
// buffer: arguments of any length are written whole.
void stream_format(TextStream& s, const char* format, ...);

// Hands the buffered bytes to the system. Returns 0, or -1 when this or any
// earlier write on the stream failed (`result` then says why).
int stream_flush(TextStream& s);

}  // namespace kestro
