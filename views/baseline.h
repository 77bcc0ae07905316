// check's baseline: the findings of an earlier `check --format=json`, by keys
// that stay the same across runs and renumberings (the file, the kind, and
// the menu's jump name where it has one, its number where it has none), so
// that a fleet's CI fails on new findings only. A key that the baseline
// holds n times leaves out n findings of that key.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace kestro {

// The key of one finding: the file's bytes as named (without a part "."
// or a run of slashes within, which name the same file), the kind's short
// name, and "jump:" and the jump name's bytes, or "menu:" and the menu
// number.
struct FindingKey {
    std::string file;
    std::string kind;
    std::string where;

    auto operator<=>(const FindingKey&) const = default;
};

// The key of a finding of the menu `menu` with the jump name `jump` (the
// bytes the host shows; empty for none).
FindingKey finding_key(std::string_view file, std::string_view kind, std::size_t menu,
                       std::string_view jump);

// A file's name as its key, where a backslash separates parts (on
// Windows) or not (on POSIX): the parts joined by '/', without "." and
// runs of separators. finding_key keys a file by the system's rule.
std::string file_key(std::string_view file, bool backslash_separates);

class Baseline {
public:
    // Reads the JSON Lines of `check --format=json`: each object's "file"
    // (or "file_bytes"), "kind", "menu" and "jump" (or "jump_bytes"). Returns
    // 0, or the number of the first line that is no such object.
    std::size_t read(std::string_view text);

    // Whether the baseline still holds `key`; if so, it holds it once less.
    bool take(const FindingKey& key);

private:
    std::map<FindingKey, std::size_t> counts_;
};

}  // namespace kestro
