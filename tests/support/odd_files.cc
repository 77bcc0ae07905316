#include "tests/support/odd_files.h"

#include "menu/menu_file.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro::test {

namespace {

// A deterministic spread of every byte value.
std::string noise(std::size_t n, std::uint32_t seed) {
    std::string out;
    for (std::size_t k = 0; k < n; ++k) {
        seed = seed * 1103515245u + 12345u;
        out += static_cast<char>(seed >> 24);
    }
    return out;
}

}  // namespace

std::vector<OddFile> odd_files() {
    std::vector<RecordSpec> past_host(245);
    past_host[0] = record("TOP", 1, {244});
    past_host[244] = record("FAR", 1);
    std::vector<RecordSpec> zero_tail(300);
    zero_tail[0] = record("TOP", 1);

    RecordSpec limits = record("ABCDEFGHIJKLMNOPQRST", 0xFFFF,
                             {255, 240, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 254});
    limits.level = 0xFFFF;
    limits.bbs = 0xFFFF;
    limits.jump = "ABCDEFGHIJ";
    limits.aux_byte = 0xFF;
    limits.aux_text = "ABCDEFGHIJKL";
    RecordSpec behind_nul = record(std::string("A\0BC", 4), 1);
    behind_nul.jump = std::string("\0\0X", 3);
    behind_nul.aux_text = std::string("\0Z", 2);
    RecordSpec only_level = record("", 0);
    only_level.level = 0x00FF;
    RecordSpec only_aux;
    only_aux.aux_byte = 1;
    RecordSpec deep_ref = record("D", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});

    std::vector<RecordSpec> escapes;
    for (const std::string& name :
         {std::string("\x81"), std::string("AB\x82\x20"), std::string("\x87\x90"),
          std::string("\t\n\r\x1A\x7F"), std::string("a|b\\c"), std::string(" lead"),
          std::string("trail "), sj("　全角　"), std::string("\x80\xA0\xFD\xFE\xFF"),
          std::string("#=- "), std::string("ABCDEFGHIJKLMNOPQRS\x82"), sj("メインメニュー画面です"),
          std::string("\xB1\xDD\x81\xE0")}) {
        RecordSpec r = record(name, 1);
        r.jump = name.substr(0, 10);
        r.aux_text = name.substr(0, 12);
        escapes.push_back(r);
    }
    // Jump names that a dump writes as references, and those it cannot:
    // one a number or blank could be taken for, one two menus share, one a
    // deleted menu's leftovers share with a used menu, none at all.
    std::vector<RecordSpec> named;
    for (const std::string& jump : {std::string("TOP"), std::string("CHAT"), std::string("3D"),
                                    std::string("DUP"), std::string("DUP"), std::string("OLD"),
                                    std::string("A B"), std::string("records"), std::string(),
                                    std::string("OLD"), sj("雑談"), std::string("-")}) {
        RecordSpec r = record(jump.empty() ? "NONE" : jump, 1);
        r.jump = jump;
        named.push_back(r);
    }
    named[0].children = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 255, 1, 0};
    named[1].children = {1, 10, 0, 11};
    named[9].function = 0;
    named[9].children = {5};

    std::string every_byte;
    for (int b = 0; b < 256; ++b) {
        every_byte += static_cast<char>(b);
    }

    return {
        {"a file of 0 bytes", ""},
        {"one byte", "\x01"},
        {"a partial record alone", std::string(63, '\xFF')},
        {"a whole record, then a partial one", build_menu_file({record("A", 1)}) + "\0\x01"},
        {"records past the 240 the host reads", build_menu_file(past_host)},
        {"records past 240 that are all zero", build_menu_file(zero_tail)},
        {"records all zero, nothing else", std::string(3 * 64, '\0')},
        {"zero records between used ones", build_menu_file({record("A", 1), {}, {}, record("B", 2)})},
        {"records of function 0 that are not all zero",
         build_menu_file({record("DELETED", 0), only_level, only_aux})},
        {"every field at its limits", build_menu_file({limits})},
        {"references after empty places", build_menu_file({deep_ref, record("", 1, {0, 0, 5})})},
        {"bytes behind the first NUL", build_menu_file({behind_nul})},
        {"references to menus by jump names", build_menu_file(named)},
        {"names that need escapes", build_menu_file(escapes)},
        {"every byte value in every place", every_byte + every_byte.substr(1) + every_byte},
        {"noise", noise(10000, 1)},
        {"noise past the host's records", noise(20 * 1024 + 17, 7)},
        {"the largest file taken", noise(kMenuFileLimit, 3)},
    };
}

}  // namespace kestro::test
