// Builds menu data files from readable descriptions: the project's own way
// to make sample hosts, test fixtures, fuzz seeds and benchmark inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestro {

// One record as it should stand in the file. Texts are the stored bytes;
// longer ones are cut to their field, shorter ones padded with NUL bytes.
struct RecordSpec {
    std::string name;
    std::uint16_t level = 0;
    std::uint16_t function = 0;
    std::vector<std::uint8_t> children;  // at most 15 are stored
    std::uint16_t bbs = 0;
    std::string jump;
    std::uint8_t aux_byte = 0;
    std::string aux_text;
};

// The 64 bytes of one record.
std::string build_record(const RecordSpec& record_spec);

// The records back to back.
std::string build_menu_file(const std::vector<RecordSpec>& records);

// Converts UTF-8 text to Shift-JIS (code page 932) with iconv (on Windows,
// with the system's own code page tables). Returns false
// when the text has a character that code page lacks.
bool to_cp932(const std::string& utf8, std::string& sjis);

// Reads a description: one record a line,
//   slot | menu name | jump name | level | function | bbs | children
// with names in UTF-8 (stored as Shift-JIS), numbers in decimal or 0x hex,
// children as slot numbers separated by blanks. Slots not described are
// empty records; '#' starts a comment line. Returns false and says why in
// error (with the line number) when a line is not of that form.
bool parse_menu_description(const std::string& text,
                            std::vector<RecordSpec>& records, std::string& error);

}  // namespace kestro
