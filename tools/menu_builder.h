// Builds menu data files record by record: the project's own way to make
// test fixtures, fuzz seeds and benchmark inputs. (A whole host is better
// written as a description and built with kestro-menu.)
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

}  // namespace kestro
