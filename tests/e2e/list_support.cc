/*
 * Supplies the listing tests with data files and with the means to take files and output apart.
 * hosts() gathers the files as bytes in memory: the sample from the source tree, a table of
 * awkward names built here, then the odd files. raw_records() decodes such bytes by fixed offsets,
 * without running the program under test, so its result can serve as an independent expectation.
 */
#include "tests/e2e/list_support.h"

#include <cstdint>

#include "fixtures/menu_builder.h"
#include "tests/support/odd_files.h"

namespace kestro::test {

namespace {

std::string sample_bytes() {
    return read_file(std::string(KESTRO_SOURCE_DIR) + "/examples/MENU.DAT");
}

// Names that are text but tricky: blanks at the ends and inside, the
// double-byte blank, '|', half-width katakana, codes that have a duplicate
// elsewhere in the code page, the longest names; in both listings.
std::string tricky_text_file() {
    std::vector<RecordSpec> records = {
        record(sj("メインメニュー"), 1, {1, 2, 3, 4, 1}),
        record(" lead", 2, {5}),
        record("trail ", 1, {1}),
        record(sj("　全角　"), 0xFFFF, {6}),
        record("a|b #=-~", 2),
        record("\xB1\xDD\xC3\xB2", 1, {2}),
        record("\x87\x90\xED\x40\xFA\x5C", 1),
        record("ABCDEFGHIJKLMNOPQRST", 1),
    };
    records[1].bbs = 0xFFFF;
    records[4].bbs = 41;
    records[7].jump = "0123456789";
    records[2].jump = sj("ジャンプ");
    for (std::size_t k = 0; k < records.size(); ++k) {
        records[k].level = static_cast<std::uint16_t>(k % 2 == 0 ? 0x00FF : 0xF000);
    }
    return build_menu_file(records);
}

}  // namespace

std::vector<RawRecord> raw_records(const std::string& bytes) {
    std::vector<RawRecord> records;
    // A tail shorter than 64 bytes is dropped. Slots with an empty name stay in, so the index in
    // the result is the slot number.
    for (std::size_t at = 0; at + 64 <= bytes.size() && records.size() < 240; at += 64) {
        const auto field = [&](std::size_t offset, std::size_t width) {
            const std::string f = bytes.substr(at + offset, width);
            // Without a NUL, find() gives npos and the full width is kept.
            return f.substr(0, f.find('\0'));
        };
        const auto lo = static_cast<unsigned char>(bytes[at + 22]);
        const auto hi = static_cast<unsigned char>(bytes[at + 23]);
        // Low byte first, then read as signed: FF FF gives -1.
        records.push_back({field(0, 20), field(42, 10), static_cast<std::int16_t>(lo | hi << 8)});
    }
    return records;
}

std::vector<Host> hosts() {
    std::vector<Host> all = {{"the sample host", sample_bytes()},
                             {"tricky text", tricky_text_file()}};
    for (const OddFile& odd : odd_files()) {
        all.push_back({std::string("odd file: ") + odd.what, odd.bytes});
    }
    return all;
}

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    // The step at size() closes the last part, so "a,,b" gives three parts and empty text gives
    // one empty part.
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == at) {
            parts.push_back(text.substr(from, k - from));
            from = k + 1;
        }
    }
    return parts;
}

}  // namespace kestro::test
