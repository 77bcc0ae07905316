#include "menu/description.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "menu/description/words.h"
#include "menu/display.h"
#include "menu/links.h"
#include "menu/names.h"
#include "menu/text.h"

namespace kestro {

namespace {

using namespace description;

bool all_zero(const char* bytes, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        if (bytes[k] != '\0') {
            return false;
        }
    }
    return true;
}

// Whether a name's text may stand for its menu among the sub-menus, where
// build splits words at blanks and takes a word that starts with a digit
// for a number: one word, no escape (so no byte that is not plain text),
// nothing that a reader could take for a number, a '-', a directive or two
// words (the ideographic space), and text that converts back to the bytes.
bool is_reference_name(Cp932& cp, const std::string& text, const char* field) {
    if (text.empty() || is_digit(text[0]) || text[0] == '-' || text[0] == '+' ||
        text == kFormatWord || text == kRecordsWord || text == kPartialWord) {
        return false;
    }
    if (text.find_first_of(" \t\\|") != std::string::npos ||
        text.find("\xE3\x80\x80") != std::string::npos) {
        return false;
    }
    char back[kJumpNameWidth];
    std::string_view bad;
    return text_to_name(cp, text, back, kJumpNameWidth, bad) == kNameOk &&
           std::memcmp(back, field, kJumpNameWidth) == 0;
}

// How each reference of a dump is written: by the jump name of its target
// where build reads that name back as the same menu, by number otherwise.
class SubMenuWords {
public:
    SubMenuWords(Cp932& cp, const MenuFile& file, SubMenuStyle style) {
        if (style != SubMenuStyle::kByName) {
            return;
        }
        // build looks a name up among the used records of the whole file,
        // so a name is written only where one of them has it.
        std::map<std::string, int> holders;
        for (const MenuRecord& r : file.records) {
            if (is_used(r)) {
                ++holders[std::string(r.jump_name, kJumpNameWidth)];
            }
        }
        const std::size_t targets =
            std::min<std::size_t>(file.records.size(), kMaxReference + 1);
        names_.resize(targets);
        for (std::size_t slot = 1; slot < targets; ++slot) {
            const MenuRecord& r = file.records[slot];
            if (!is_used(r) || holders[std::string(r.jump_name, kJumpNameWidth)] != 1) {
                continue;
            }
            std::string text = name_to_text(cp, r.jump_name, kJumpNameWidth);
            if (is_reference_name(cp, text, r.jump_name)) {
                names_[slot] = std::move(text);
            }
        }
    }

    // The word for a reference byte that is not 0.
    std::string word(std::uint16_t ref) const {
        if (ref < names_.size() && !names_[ref].empty()) {
            return names_[ref];
        }
        return std::to_string(ref + 1);
    }

private:
    std::vector<std::string> names_;  // by slot; empty where the number is written
};

// The board as the listing shows it, or nothing for a record that is no
// board and stores 0.
std::string board_text(const MenuRecord& r) {
    if (r.bbs_no == 0 && !is_board(r)) {
        return std::string();
    }
    return std::to_string(static_cast<std::uint16_t>(shown_board(r)));
}

std::string record_line(Cp932& cp, std::size_t slot, const MenuRecord& r,
                        const SubMenuWords& words) {
    std::string line = std::to_string(slot + 1);
    line += " | ";
    line += name_to_text(cp, r.menu_name, kMenuNameWidth);
    line += " | ";
    line += name_to_text(cp, r.jump_name, kJumpNameWidth);
    line += " | 0x";
    put_hex(line, r.access_level, 4);
    line += " | ";
    line += std::to_string(static_cast<std::uint16_t>(r.function_no));
    line += " | ";
    line += board_text(r);
    line += " |";
    const std::size_t places = places_to_last_reference(r);
    for (std::size_t k = 0; k < places; ++k) {
        line += ' ';
        line += r.children[k] == 0 ? std::string("-") : words.word(r.children[k]);
    }
    if (r.aux_byte != 0) {
        line += " | ";
        line += kSpareByte;
        line += "=0x";
        put_hex(line, r.aux_byte, 2);
    }
    if (!all_zero(r.aux_text, kAuxTextWidth)) {
        line += " | ";
        line += kSpareText;
        line += '=';
        line += name_to_text(cp, r.aux_text, kAuxTextWidth);
    }
    line += '\n';
    return line;
}

}  // namespace

std::string dump_description(Cp932& cp, const MenuFile& file, SubMenuStyle style) {
    std::string out = kDescriptionHeader;
    out += kFormatLine;
    const SubMenuWords words(cp, file, style);
    std::size_t lines_give = 0;  // the count that the record lines alone give
    for (std::size_t slot = 0; slot < file.records.size(); ++slot) {
        if (!is_zero_record(file.records[slot])) {
            out += record_line(cp, slot, file.records[slot], words);
            lines_give = slot + 1;
        }
    }
    // A description of no line at all is refused as a mistake, and so is one
    // without a line for the top menu: the empty file, and a file whose first
    // record is 64 zero bytes, say what they hold.
    const bool empty_file = file.records.empty() && file.partial.empty();
    const bool empty_top = !file.records.empty() && is_zero_record(file.records[0]);
    if (lines_give != file.records.size() || empty_file || empty_top) {
        out += kRecordsWord;
        out += ' ';
        out += std::to_string(file.records.size());
        out += '\n';
    }
    if (!file.partial.empty()) {
        out += kPartialWord;
        for (const char c : file.partial) {
            out += ' ';
            put_hex(out, static_cast<unsigned char>(c), 2);
        }
        out += '\n';
    }
    return out;
}

}  // namespace kestro
