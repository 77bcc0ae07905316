// Writes the seed corpus of the fuzz targets into DIR/listing,
// DIR/options, DIR/description, DIR/check_graph, DIR/page and DIR/list, made with the
// project's record builder and the description's own dump.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/menu_builder.h"
#include "fixtures/old_description.h"
#include "menu/description.h"
#include "menu/names.h"

namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// flags, separator and indent, then the menu bytes: the listing target's input.
std::string listing_input(int flags, const std::string& sep, const std::string& indent,
                          const std::string& menu) {
    std::string in(1, static_cast<char>(flags));
    for (const std::string* s : {&sep, &indent}) {
        in += static_cast<char>(s->size() & 0xFF);
        in += static_cast<char>(s->size() >> 8);
    }
    return in + sep + indent + menu;
}

kestro::RecordSpec rec(const std::string& name, std::uint16_t function,
                       std::vector<std::uint8_t> children, std::uint16_t level = 0x00FF) {
    kestro::RecordSpec record_spec;
    record_spec.name = name;
    record_spec.function = function;
    record_spec.children = std::move(children);
    record_spec.level = level;
    record_spec.bbs = 7;
    record_spec.jump = "J" + name;
    return record_spec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "listing");
    std::filesystem::create_directories(dir / "options");
    std::filesystem::create_directories(dir / "description");
    std::filesystem::create_directories(dir / "check_graph");
    std::filesystem::create_directories(dir / "page");
    std::filesystem::create_directories(dir / "list");

    const std::string small = kestro::build_menu_file(
        {rec("TOP", 1, {1, 2, 3}), rec("A", 2, {2}), rec("B", 1, {1, 1, 250}), kestro::RecordSpec{},
         rec("C", 0xFFFF, {0, 5, 0, 7}, 0xF000)});
    std::vector<kestro::RecordSpec> chain;
    for (int i = 0; i < 240; ++i) {
        chain.push_back(rec("N", 1, {static_cast<std::uint8_t>(i + 1)}, 0x4000));
    }
    const std::string deep = kestro::build_menu_file(chain);
    write(dir / "listing" / "flat", listing_input(0, "\t", "\t", small));
    write(dir / "listing" / "tree-header", listing_input(3, "\t", "\t", small));
    write(dir / "listing" / "long-separator",
          listing_input(3, std::string(300, ','), std::string(5, '\n'), small));
    write(dir / "listing" / "chain", listing_input(2, "|", ".", deep));
    write(dir / "listing" / "partial", listing_input(1, "", "", small.substr(0, 100)));

    // The description target takes each input as a data file and as a
    // description: dumps of odd files in both styles of sub-menus and in the
    // form of kestro-menu 1.1, the data files themselves, and texts with
    // mistakes.
    kestro::Cp932 cp;
    const auto decoded = [](const std::string& bytes) {
        kestro::MenuFile file;
        kestro::decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 bytes.size(), file);
        return file;
    };
    const auto dump = [&](const std::string& bytes) {
        return kestro::dump_description(cp, decoded(bytes), kestro::SubMenuStyle::kByName);
    };
    const auto sjis = [&](const char* utf8) {
        std::string out;
        (void)cp.utf8_to_cp932(utf8, out);
        return out;
    };
    kestro::RecordSpec odd = rec(sjis("掲示板"), 2, {0, 0, 250, 3});
    odd.aux_byte = 0x80;
    odd.aux_text = std::string("\0x|\\ ", 6);
    kestro::RecordSpec escapes = rec(std::string("\x81 \x87\x90\t") + sjis("　"), 0, {});
    const std::string odd_file =
        kestro::build_menu_file({rec(sjis("メインメニュー"), 1, {1, 2}), odd, escapes, {}, {}}) +
        "\x01\x02";
    write(dir / "description" / "sample", dump(small));
    write(dir / "description" / "odd", dump(odd_file));
    write(dir / "description" / "odd-bytes", odd_file);
    std::vector<kestro::RecordSpec> far(246);
    far[0] = rec("TOP", 1, {245});
    far[245] = rec("FAR", 1, {});
    write(dir / "description" / "past-host", dump(kestro::build_menu_file(far) + std::string(64, '\0')));
    write(dir / "description" / "empty", dump(""));
    // Jump names that dump writes as references and those it cannot.
    std::vector<kestro::RecordSpec> named;
    for (const char* jump : {"TOP", "CHAT", "3D", "DUP", "DUP", "A B", "", "OLD"}) {
        named.push_back(rec(jump, 1, {}));
        named.back().jump = jump;
    }
    named[0].children = {1, 2, 3, 4, 5, 6, 7, 255, 1};
    named[7].function = 0;
    const std::string named_file = kestro::build_menu_file(named);
    write(dir / "description" / "names", dump(named_file));
    write(dir / "description" / "numbers",
          kestro::dump_description(cp, decoded(named_file), kestro::SubMenuStyle::kByNumber));
    write(dir / "description" / "old-form", kestro::old_description(cp, decoded(odd_file)));
    write(dir / "description" / "mistakes-2",
          "format 2\n1 | A | MAIN | 1 | 2 | | NOPE DUP MAIN 1 0 257 1x\n2 | B | DUP | 1 | 1 | 0 |\n"
          "3 | C | DUP | 1 | 1 | 65536 |\n300 | F | FAR | 1 | 1 | 1 | FAR\nformat 2\n");
    write(dir / "description" / "mistakes",
          "# c\r\n0 | A\\q | | 010 | 0x1G | 1 |\n0 | B | | 1 | 1 | 1 | 0 1 - 256\n"
          "records 3 4\npartial 0 1G\n1 | ABCDEFGHIJKLMNOPQRSTU | | 1 | 1 | 1 | | spare-byte=1 "
          "| spare-byte=2 | color=3\n16383 | X | | 1 | 1 | 1 |\npartial 00\n");

    // Whole files for the check and the graph: references to used, empty
    // and absent slots and past 240, a loop, leftovers, bad name bytes, a
    // partial record, records past the 240 that the host reads.
    kestro::RecordSpec leftover = rec("OLD", 0, {1});
    kestro::RecordSpec odd_names = rec("\"\\|{}<>&lt;\t\n\x82", 2, {1, 9, 245}, 0x0300);
    // A byte first chooses the view: the check (0) or the graph (1). The
    // page's target takes the file alone.
    const auto views = [](int which, const std::string& bytes) {
        return std::string(1, static_cast<char>(which)) + bytes;
    };
    const std::string odd_graph =
        kestro::build_menu_file({rec("TOP", 1, {1, 2, 5, 240}), odd_names, leftover,
                                 kestro::RecordSpec{}, rec("LOST", 1, {4, 1})}) +
        std::string(7, '\x55');
    std::vector<kestro::RecordSpec> past = chain;
    past.resize(250);
    past[245] = rec("PAST", 1, {1, 2});
    const std::string past_file = kestro::build_menu_file(past);
    write(dir / "check_graph" / "small", views(0, small));
    write(dir / "check_graph" / "small-graph", views(1, small));
    write(dir / "check_graph" / "odd", views(0, odd_graph));
    write(dir / "check_graph" / "odd-graph", views(1, odd_graph));
    write(dir / "check_graph" / "past-240", views(0, past_file));
    write(dir / "check_graph" / "past-240-graph", views(1, past_file));
    write(dir / "page" / "small", small);
    write(dir / "page" / "odd", odd_graph);
    write(dir / "page" / "past-240", past_file);

    // The list target: a flags byte (tree, header, twice, and the format in
    // bits 3 and 4: text, JSON Lines or CSV), then the file.
    const auto list_input = [](int flags, const std::string& bytes) {
        return std::string(1, static_cast<char>(flags)) + bytes;
    };
    kestro::RecordSpec names = rec(sjis("メインメニュー"), 1, {1, 2, 3});
    kestro::RecordSpec hostile = rec("\"\\,\t\n\r\x81\x85\x40", 2, {0, 1, 255});
    hostile.jump = std::string("\x87\x90\0\x80", 4);
    kestro::RecordSpec kana = rec("\xB1\xDD | x", 0x8000, {2});
    constexpr int kJson = 8;
    constexpr int kCsv = 16;
    const std::string names_file = kestro::build_menu_file({names, hostile, kana, odd, escapes});
    write(dir / "list" / "flat", list_input(0, small));
    write(dir / "list" / "flat-json", list_input(kJson, small));
    write(dir / "list" / "flat-csv", list_input(kCsv, small));
    write(dir / "list" / "tree-header-twice", list_input(7, small));
    write(dir / "list" / "tree-header-twice-json", list_input(7 | kJson, small));
    write(dir / "list" / "tree-header-twice-csv", list_input(7 | kCsv, small));
    write(dir / "list" / "names", list_input(3, names_file));
    write(dir / "list" / "names-json", list_input(3 | kJson, names_file));
    write(dir / "list" / "names-csv", list_input(3 | kCsv, names_file));
    write(dir / "list" / "chain", list_input(1, deep));
    write(dir / "list" / "partial", list_input(2 | kJson, small.substr(0, 150)));
    write(dir / "page" / "names", names_file);

    using namespace std::string_literals;
    const std::vector<std::string> vectors = {
        "kestro\0-i\0-h\0-o\0out\0-p\0C:\\VESK\\DAT"s,
        "kestro\0x\0-io\0file\0y\0-s\0S\0--\0-d"s,
        "\0-xi\0-o"s,
        "kestro\0-pD:\\\x95\\\\DAT\0-dSUB\\M.DAT\0-V"s,
    };
    int k = 0;
    for (const std::string& v : vectors) {
        write(dir / "options" / ("vector-" + std::to_string(k++)), v);
    }
    return 0;
}
