#include "tests/e2e/e2e_support.h"

namespace kestro::test {

std::string usage_bytes() {
    return crlf(sj("kestro - 「ヴェスク」のメニューデータをテキストに変換して出力する\n"
                   "usage: kestro [options] [--]\n"
                   "options:\n"
                   "    -o file     出力ファイル名\n"
                   "    -p path     データパス\n"
                   "    -i          項目名を出力する(省略時は出力しない)\n"
                   "    -s str      項目を区切る文字列(省略時は水平タブ)\n"
                   "    -d file     データファイル名(省略時は「MENU.DAT」)\n"
                   "    -h          階層表示する(省略時は階層表示しない)\n"
                   "    -r str      階層表示の字下げ文字列(省略時は水平タブ)\n"
                   "    -V          バージョン表示\n"
                   "example:\n"
                   "    kestro -o mndat.txt -p C:/vesk/dat\n"));
}

std::string data_error(const std::string& path) {
    return sj("kestro: Error: データファイル ") + path + sj(" が処理できません\r\n");
}

std::string open_error(const std::string& name) {
    return sj("kestro: Error: ファイル ") + name + sj(" がオープンできません\r\n");
}

RecordSpec record(const std::string& name, std::uint16_t function,
                  std::vector<std::uint8_t> children) {
    RecordSpec spec;
    spec.name = name;
    spec.function = function;
    spec.children = std::move(children);
    return spec;
}

}  // namespace kestro::test
