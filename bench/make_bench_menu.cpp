// Writes the benchmark's menu data files:
//   wide  - the largest realistic host: 240 used records, each listing 15
//           sub-menus, most of them references back to menus already
//           written (about 3,600 tree lines);
//   chain - 240 records, each the only sub-menu of the one before;
//   hosts - N hosts of 20 to 240 records each into a directory, as
//           host00001.dat and on: menus of a few sub-menus each, boards,
//           the odd reference back; names that are all Shift-JIS text.
#include <cstdio>
#include <cstdlib>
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

// One host of many: its size and shape from `seed`.
std::string make_host(kestro::Cp932& cp, std::uint32_t seed) {
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % n);
    };
    const int count = 20 + next(221);
    std::vector<kestro::RecordSpec> records;
    for (int slot = 0; slot < count; ++slot) {
        kestro::RecordSpec record_spec = make_record(cp, slot + next(1000));
        // A tree of four sub-menus a menu, and now and then a reference to
        // a menu elsewhere.
        for (int k = 0; k < 4 && slot * 4 + k + 1 < count; ++k) {
            record_spec.children.push_back(static_cast<std::uint8_t>(slot * 4 + k + 1));
        }
        if (next(4) == 0) {
            record_spec.children.push_back(
                static_cast<std::uint8_t>(1 + next(static_cast<std::uint32_t>(count - 1))));
        }
        records.push_back(record_spec);
    }
    return kestro::build_menu_file(records);
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "hosts") == 0) {
        kestro::Cp932 cp;
        const int n = std::atoi(argv[3]);
        for (int k = 1; k <= n; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "/host%05d.dat", k);
            if (!write_file(argv[2] + std::string(name),
                            make_host(cp, static_cast<std::uint32_t>(k)))) {
                return 1;
            }
        }
        return 0;
    }
    if (argc != 3 || (std::strcmp(argv[1], "wide") != 0 && std::strcmp(argv[1], "chain") != 0)) {
        std::fprintf(stderr, "usage: make_bench_menu wide|chain OUTPUT | hosts DIR N\n");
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
    return write_file(argv[2], kestro::build_menu_file(records)) ? 0 : 1;
}
