// Writes the seed corpus of the fuzz targets into DIR/listing,
// DIR/options and DIR/check_graph, made with the project's record builder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/menu_builder.h"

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
    std::filesystem::create_directories(dir / "check_graph");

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

    // Whole files for the check and the graph: references to used, empty
    // and absent slots and past 240, a loop, leftovers, bad name bytes, a
    // partial record, records past the 240 that the host reads.
    kestro::RecordSpec leftover = rec("OLD", 0, {1});
    kestro::RecordSpec odd_names = rec("\"\\|{}<>&lt;\t\n\x82", 2, {1, 9, 245}, 0x0300);
    write(dir / "check_graph" / "small", small);
    write(dir / "check_graph" / "odd",
          kestro::build_menu_file({rec("TOP", 1, {1, 2, 5, 240}), odd_names, leftover,
                                   kestro::RecordSpec{}, rec("LOST", 1, {4, 1})}) +
              std::string(7, '\x55'));
    std::vector<kestro::RecordSpec> past = chain;
    past.resize(250);
    past[245] = rec("PAST", 1, {1, 2});
    write(dir / "check_graph" / "past-240", kestro::build_menu_file(past));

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
