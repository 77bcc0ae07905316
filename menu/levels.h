// The ten access levels that have a name, as the Shift-JIS bytes that the
// listing writes, and the one lookup that the listing and the views use.
// The decoded text stands beside each. Every other value, a combination of
// these included, has none.
#pragma once

#include <cstdint>

namespace kestro {

struct LevelName {
    std::uint16_t level;
    const char* name;
};

// Matched whole: a combination of these values has no name.
inline constexpr LevelName kLevelNames[] = {
    {0x00F8, "\x8D\x82\x83\x8C\x83x\x83\x8B\x88\xC8\x8F\xE3"},  // 高レベル以上
    {0x00FC, "\x92\x86\x83\x8C\x83x\x83\x8B\x88\xC8\x8F\xE3"},  // 中レベル以上
    {0x00FE, "\x92\xE1\x83\x8C\x83x\x83\x8B\x88\xC8\x8F\xE3"},  // 低レベル以上
    {0x00FF, "\x90\xA7\x8C\xC0\x82\xC8\x82\xB5"},               // 制限なし
    {0x0100, "\x8Ag\x92\xA3" "1\x82\xCC\x82\xDD"},              // 拡張1のみ
    {0x0200, "\x8Ag\x92\xA3" "2\x82\xCC\x82\xDD"},              // 拡張2のみ
    {0x0400, "\x8Ag\x92\xA3" "3\x82\xCC\x82\xDD"},              // 拡張3のみ
    {0x0800, "\x8Ag\x92\xA3" "4\x82\xCC\x82\xDD"},              // 拡張4のみ
    {0x4000, "\x83V\x83X\x83I\x83y\x82\xCC\x82\xDD"},           // シスオペのみ
    {0xF000, "\x83V\x83X\x83I\x83y/\x83Q\x83X\x83g\x82\xCC\x82\xDD"},  // シスオペ/ゲストのみ
};

inline constexpr int kLevelCount = static_cast<int>(sizeof kLevelNames / sizeof kLevelNames[0]);

// The position of an access level in kLevelNames, or -1 when it names none
// of the ten: the one lookup of a level's name.
inline int level_index(std::uint16_t level) {
    for (int k = 0; k < kLevelCount; ++k) {
        if (kLevelNames[k].level == level) {
            return k;
        }
    }
    return -1;
}

// The name of an access level, or nullptr when it names none of the ten.
inline const char* find_level_name(std::uint16_t level) {
    const int k = level_index(level);
    return k < 0 ? nullptr : kLevelNames[k].name;
}

}  // namespace kestro
