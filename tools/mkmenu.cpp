// kestro-mkmenu DESCRIPTION OUTPUT: writes the menu data file that a
// readable description stands for (see tools/menu_builder.h).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/menu_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kestro-mkmenu DESCRIPTION OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "kestro-mkmenu: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<kestro::RecordSpec> records;
    std::string error;
    if (!kestro::parse_menu_description(text.str(), records, error)) {
        std::cerr << "kestro-mkmenu: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::string bytes = kestro::build_menu_file(records);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "kestro-mkmenu: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
