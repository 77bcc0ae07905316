// Writes the benchmark's menu data files:
//   wide  - the largest realistic host: 240 used records, each listing 15
//           sub-menus, most of them references back to menus already
//           written (about 3,600 tree lines);
//   chain - 240 records, each the only sub-menu of the one before.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "menu/menu_table.h"
#include "menu/names.h"
#include "fixtures/menu_builder.h"

namespace {

const char* const kNames[] = {"メインメニュー", "掲示板一覧", "パソコン通信", "ファイル交換",
                              "シスオペ室", "雑談コーナー", "会員専用広場", "ゲスト案内所"};
const std::uint16_t kLevels[] = {0x00FF, 0x00FE, 0x00FC, 0x00F8, 0x0100, 0x4000};

kestro::RecordSpec make_record(kestro::Cp932& cp, int slot) {
    kestro::RecordSpec record_spec;
    const std::string name = std::string(kNames[slot % 8]) + std::to_string(slot);
    (void)cp.utf8_to_cp932(name, record_spec.name);
    record_spec.jump = "JMP" + std::to_string(slot);
    record_spec.level = kLevels[slot % 6];
    record_spec.function = slot % 4 == 3 ? 2 : 1;
    record_spec.bbs = static_cast<std::uint16_t>(slot);
    return record_spec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "wide") != 0 && std::strcmp(argv[1], "chain") != 0)) {
        std::fprintf(stderr, "usage: make_bench_menu wide|chain OUTPUT\n");
        return 2;
    }
    const bool wide = std::strcmp(argv[1], "wide") == 0;
    kestro::Cp932 cp;
    std::vector<kestro::RecordSpec> records;
    for (int slot = 0; slot < kestro::kMaxRecords; ++slot) {
        kestro::RecordSpec record_spec = make_record(cp, slot);
        for (int k = 0; k < kestro::kChildCount; ++k) {
            int child = 0;
            if (wide) {
                // Slot 0 and slots 1 to 15 fan out into new menus, two levels
                // deep; every other entry points back at a menu already
                // expanded: the record itself, its parent or slot 1.
                child = slot * kestro::kChildCount + k + 1;
                if (child >= kestro::kMaxRecords) {
                    const int parent = (slot - 1) / kestro::kChildCount;
                    const int back[3] = {slot, parent == 0 ? slot : parent, 1};
                    child = back[k % 3];
                }
            } else if (k == 0 && slot + 1 < kestro::kMaxRecords) {
                child = slot + 1;
            }
            record_spec.children.push_back(static_cast<std::uint8_t>(child));
        }
        records.push_back(record_spec);
    }
    const std::string bytes = kestro::build_menu_file(records);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
