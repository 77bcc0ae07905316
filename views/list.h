// kestro-menu's listings: kestro's flat and tree listings of menu data
// files, one file after another in one run, from kestro's own code (the
// lines of listing/, the tree of menu/links.h), as UTF-8 text, as CSV or as
// JSON Lines. The output is always UTF-8, and no byte of a name is lost:
//
// text: kestro's lines, texts in UTF-8 and LF line ends. A name is written
//   as its text: every code page 932 character as its UTF-8 form, a
//   backslash as \\, a control byte and a byte that is no text as \xHH
//   (a lead byte and the byte after it both, where they make no
//   character), so that no name breaks a column or a line. For a file whose
//   names need none of these escapes, the listing is kestro's converted
//   from Shift-JIS to UTF-8 with each CR LF made LF.
// csv: RFC 4180, CR LF after each record; a header line first, then one
//   record a line: file, menu, name, jump, level, level_name, function,
//   board, and for the tree listing depth and repeat.
// json: JSON Lines, one object a line: "file", "menu", "name", "jump",
//   "level", "level_name" (null for a level without a name), "function",
//   "board" (null but for a message board), "submenus" (the menu numbers
//   that the references name, in their places, null for an empty place
//   before a later one), and for the tree listing "depth" and "repeat".
//
// In the data (CSV and JSON) a name is the string itself, with no escape of
// the listing's own: the file as it was named, a menu's names as the host
// shows them, each code page 932 character as its character. Where that
// text does not give the name's bytes back exactly (a byte that is no
// character, written as U+FFFD; a duplicate code, which reads as the same
// character as another; a character of the NEC-selected and IBM extensions,
// each of which has a twin and goes back to one or the other by the
// program; a private-use character or a C1 control, which no other program
// reads as the same bytes), the record also holds the bytes
// as upper-case hex: "file_bytes", "name_bytes", "jump_bytes", after the
// other fields. JSON has such a field only where it is needed; CSV has the
// three columns always, empty where the text is exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "menu/menu_table.h"
#include "platform/cp932.h"
#include "platform/text_stream.h"
#include "views/listed_names.h"

namespace kestro {

enum class ListFormat { kText, kCsv, kJson };

struct ListOptions {
    ListFormat format = ListFormat::kText;
    bool tree = false;
    // For text only: the header row before each listing, the strings
    // between the columns and once per level (UTF-8, as given), and a line
    // "==> FILE <==" before each listing, with an empty line between two.
    bool header = false;
    std::string_view separator = "\t";
    std::string_view indent = "\t";
    bool file_headers = false;
};

// One run of listings into one stream, whose bytes are written as they are
// (LineEnds::kAsIs). Whoever lists makes one, calls begin once and list for
// each file.
class MenuLister {
public:
    MenuLister(Cp932& cp, const ListOptions& options, TextStream& out);
    ~MenuLister();
    MenuLister(const MenuLister&) = delete;
    MenuLister& operator=(const MenuLister&) = delete;

    // Writes what comes before the first file: CSV's header line.
    void begin();

    // Lists the menu data file that `bytes` holds: its first 240 whole
    // records, as kestro reads them. `file` names it in the output: for the
    // text, UTF-8 as the header line shows it; for the data, its bytes as
    // named, which the data write as text where they are UTF-8.
    void list(std::string_view file, const unsigned char* bytes, std::size_t n);

    // A piece of the records made once and written into many: its bytes,
    // followed by room that a copy of kPieceCopy bytes may read, so that
    // a short piece goes in as one move of a known size.
    static constexpr std::size_t kPieceCopy = 32;
    struct Piece {
        std::string padded;
        std::size_t size = 0;
        void set(std::string bytes);
        std::string_view view() const { return {padded.data(), size}; }
    };

private:
    void fill_names();
    void list_text(std::string_view file);
    void list_records(std::string_view file);
    // The record of one line of the listing, CSV or JSON, at `to`, which
    // has room for record_room_ bytes and the file's values; returns its end.
    char* put_record(char* to, int depth, std::size_t slot, bool repeat);

    // A field of the data records of this run: its column (its place in the
    // table of columns), whether it holds a text's bytes, and what comes
    // before its value (JSON's key, the comma between two).
    struct DataField {
        std::size_t column;
        bool bytes;
        Piece lead;
    };

    ListOptions options_;
    TextStream& out_;
    ListedNames names_;
    std::unique_ptr<MenuTable> table_;
    std::unique_ptr<LineTexts> texts_;
    // What texts_ refers to: the names of the table, then the level and
    // column names, which stay for the whole run.
    std::unique_ptr<char[]> names_text_;
    std::vector<std::string> level_names_;
    std::vector<std::string> column_names_;
    // The data records' fields in their order, and each level's name and
    // the value of a level without one as the format writes them: all the
    // same for every record of the run.
    std::vector<DataField> fields_;
    std::vector<Piece> level_values_;
    Piece no_level_value_;
    std::size_t record_room_ = 0;
    // The records of the file being listed, on their way to the stream.
    std::string record_;
    // The file of the records being listed as the format writes it: its
    // text, and its bytes where the text does not give them back (empty
    // otherwise).
    Piece file_value_;
    Piece file_bytes_value_;
    // Both names' data text of the record being written.
    char name_text_[ListedNames::kDataBytesPerByte * (kMenuNameWidth + kJumpNameWidth)];
    int listed_ = 0;
};

}  // namespace kestro
