// The listing's own texts: the six column names of the header row, as the
// Shift-JIS bytes written. The decoded text stands beside each.
#pragma once

namespace kestro {

inline constexpr const char* kColumnNames[6] = {
    "\x83\x81\x83j\x83\x85\x81[\x94\xD4\x8D\x86",  // メニュー番号
    "\x83\x81\x83j\x83\x85\x81[\x96\xBC",          // メニュー名
    "\x83W\x83\x83\x83\x93\x83v\x96\xBC",          // ジャンプ名
    "\x97\x98\x97p\x8E\xD2\x83\x8C\x83x\x83\x8B",  // 利用者レベル
    "\x8B@\x94\\\x94\xD4\x8D\x86",                 // 機能番号
    "BBS\x94\xD4\x8D\x86",                         // BBS番号
};

}  // namespace kestro
