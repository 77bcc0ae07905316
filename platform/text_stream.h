// Output streams whose every line feed reaches the file as CR LF, the
// abnormal end, and the only places that open files.
//
// The tool writes the same bytes on every host system: files are opened in
// binary mode and the translation to CR LF happens here, once, for the output
// file, standard output and standard error alike.
#pragma once

#include <cstddef>
#include <cstdio>

namespace kestro {

// Bytes collected before they are handed to the C library in one write.
inline constexpr std::size_t kStreamBufferSize = 64 * 1024;

struct TextStream {
    std::FILE* file = nullptr;
    // Set by the first write or flush that the system refused; never cleared,
    // so a run can report it once at the end.
    bool failed = false;
    // Standard error is flushed after every call, so that each message is out
    // before anything else happens.
    bool flush_each_call = false;
    std::size_t used = 0;
    char buffer[kStreamBufferSize];
};

// Prepares standard output and standard error and returns their streams.
// The first call sets the standard streams to binary mode where the host
// system would otherwise translate line ends itself.
TextStream* standard_output();
TextStream* standard_error();

// Writes n bytes, each line feed as CR LF.
void stream_write(TextStream* s, const char* bytes, std::size_t n);

// Copies n bytes to `to` with each line feed as CR LF and returns the number
// written; `to` has room for 2 * n bytes. For text that is written many
// times: translated once, then written with stream_write_translated.
std::size_t translate_line_ends(char* to, const char* bytes, std::size_t n);

// Writes bytes that translate_line_ends made, as they stand.
void stream_write_translated(TextStream* s, const char* bytes, std::size_t n);
// Writes a NUL-terminated string, each line feed as CR LF.
void stream_puts(TextStream* s, const char* text);
// Writes a template in which %s takes a string, %c a byte, %d an int and %%
// a percent sign; every other byte stands for itself. No field widths, no
// buffer: arguments of any length are written whole.
void stream_format(TextStream* s, const char* format, ...);

// Hands the buffered bytes to the system. Returns 0, or -1 when this or any
// earlier write on the stream failed.
int stream_flush(TextStream* s);

// Results of open_output_file.
inline constexpr int kOpenOk = 0;
inline constexpr int kOpenFailed = -1;
inline constexpr int kOpenIsGuarded = -2;

// Opens the output file `name` for writing, created or truncated, in binary
// mode, into the stream *out. Returns kOpenIsGuarded, having created or
// truncated nothing, when `name` refers to the existing file `guarded_path`
// (by any spelling or link); kOpenFailed when the file cannot be opened.
int open_output_file(TextStream** out, const char* name,
                     const char* guarded_path);

// Flushes and closes a stream that open_output_file opened. Returns 0, or -1
// when any write, the flush or the close failed.
int close_output_file(TextStream* s);

// Opens a file for binary reading: every byte as stored, including CR, LF
// and 0x1A. Returns null when it cannot be opened.
std::FILE* open_binary_input(const char* path);

// Ends the process normally with the given status; the C library flushes and
// closes its streams. Standard error is always current; standard output is
// flushed first.
[[noreturn]] void end_process(int status);

// Writes "\r\nAbnormal program termination\r\n" straight to descriptor 2 and
// ends the process with status 3, flushing nothing.
[[noreturn]] void abnormal_end();

}  // namespace kestro
