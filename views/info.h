// kestro-menu's inventory: one record a data file, which ties whatever is
// said of it to the exact file (its size and SHA-256) and says what it
// holds at a glance (its records, the used ones, a partial tail, the top
// menu's name, the check's findings by severity), as text, CSV or JSON
// Lines. The names stand in the data as in list's (views/list.h): the text
// itself, with the bytes in hex beside it where the text does not give them
// back.
//
// text: one line a file, its fields in the order below joined by tabs, the
//   file as the line before a listing names it, the top menu's name as the
//   text listing writes it, and "-" for a field that has no value.
// csv: RFC 4180, CR LF after each line; a header line, then one record a
//   line: file, size, sha256, records, used, tail, top, errors, warnings,
//   notes, file_bytes, top_bytes.
// json: JSON Lines, one object a line with those fields; top is null where
//   the top menu is empty or missing, the counts are null where the file is
//   too large to check; file_bytes and top_bytes stand only where needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "views/list.h"

namespace kestro {

struct FileInfo {
    std::uint64_t size = 0;
    std::string sha256;        // 64 lower-case hex digits
    std::uint64_t records = 0;  // whole records in the whole file
    int used = 0;               // used records among the first 240
    int tail = 0;               // bytes after the last whole record, 0 to 63
    bool has_top = false;       // record 0 is there and used
    std::string top;            // its name as the host shows it
    bool checked = false;       // the check ran: the file was small enough
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};

// What is known of the whole file once it has been read: its size and
// digest; the rest from the first `n` bytes (all of them, where `checked`),
// with the findings of the check where it ran.
FileInfo describe_file(Cp932& cp, std::uint64_t size, std::string sha256,
                       const unsigned char* bytes, std::size_t n, bool checked);

// Writes the inventory records of files, one after another, into a stream.
class InfoWriter {
public:
    InfoWriter(Cp932& cp, ListFormat format, TextStream& out);

    // CSV's header line.
    void begin();

    // The record of one file: `file` as list's MenuLister::list takes it
    // (for the text, as the line shows it; for the data, its bytes).
    void write(std::string_view file, const FileInfo& info);

private:
    ListedNames names_;
    ListFormat format_;
    TextStream& out_;
    std::string line_;
};

}  // namespace kestro
