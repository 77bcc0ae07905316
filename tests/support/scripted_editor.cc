// An editor that makes one kind of change to the text it is given, for the
// tests of edit where there is no shell to write one in (Windows):
//   kestro_scripted_editor CHANGE FILE
// CHANGE is "keep" (nothing), "rename" (the board of the tests' two menus
// becomes 掲示板〜雑談), "error" (its level becomes 0x1G) or "fail" (the
// rename, then status 3).
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool replace_in(const char* path, const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        return false;
    }
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
        text.append(chunk, n);
    }
    (void)std::fclose(in);
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return false;
    }
    text.replace(at, from.size(), to);
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const char* change = argv[1];
    const char* path = argv[2];
    if (std::strcmp(change, "keep") == 0) {
        return 0;
    }
    if (std::strcmp(change, "error") == 0) {
        return replace_in(path, "| 0x00FF | 2 |", "| 0x1G | 2 |") ? 0 : 2;
    }
    const bool renamed = replace_in(path, "| 掲示板 |", "| 掲示板〜雑談 |");
    if (std::strcmp(change, "fail") == 0) {
        return 3;
    }
    return renamed && std::strcmp(change, "rename") == 0 ? 0 : 2;
}
