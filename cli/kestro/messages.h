// Every text that kestro's command line writes, the option scanner's two
// messages included, as the Shift-JIS bytes that reach the terminal. The
// decoded text stands in the comment above each constant.
#pragma once

namespace kestro {

// kestro 1.1
// Copyright (C) 2026 the kestro developers. Free to use, copy and change.
// The banner's first line is the program's own fixed text, whatever
// release of the package it comes in.
inline constexpr char kVersionBanner[] =
    "kestro 1.1\n"
    "Copyright (C) 2026 the kestro developers. Free to use, copy and change.\n";

// kestro - 「ヴェスク」のメニューデータをテキストに変換して出力する
// usage: kestro [options] [--]
// options:
//     -o file     出力ファイル名
//     -p path     データパス
//     -i          項目名を出力する(省略時は出力しない)
//     -s str      項目を区切る文字列(省略時は水平タブ)
//     -d file     データファイル名(省略時は「MENU.DAT」)
//     -h          階層表示する(省略時は階層表示しない)
//     -r str      階層表示の字下げ文字列(省略時は水平タブ)
//     -V          バージョン表示
// example:
//     kestro -o mndat.txt -p C:/vesk/dat
inline constexpr char kUsageText[] =
    "kestro - \x81u\x83\x94\x83" "F\x83X\x83N\x81v\x82\xCC\x83\x81\x83j\x83\x85"
    "\x81[\x83" "f\x81[\x83^\x82\xF0\x83" "e\x83L\x83X\x83g\x82\xC9\x95\xCF\x8A"
    "\xB7\x82\xB5\x82\xC4\x8Fo\x97\xCD\x82\xB7\x82\xE9\n"
    "usage: kestro [options] [--]\n"
    "options:\n"
    "    -o file     \x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x96\xBC\n"
    "    -p path     \x83" "f\x81[\x83^\x83p\x83X\n"
    "    -i          \x8D\x80\x96\xDA\x96\xBC\x82\xF0\x8Fo\x97\xCD\x82\xB7\x82\xE9"
    "(\x8F\xC8\x97\xAA\x8E\x9E\x82\xCD\x8Fo\x97\xCD\x82\xB5\x82\xC8\x82\xA2)\n"
    "    -s str      \x8D\x80\x96\xDA\x82\xF0\x8B\xE6\x90\xD8\x82\xE9\x95\xB6\x8E"
    "\x9A\x97\xF1(\x8F\xC8\x97\xAA\x8E\x9E\x82\xCD\x90\x85\x95\xBD\x83^\x83u)\n"
    "    -d file     \x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8B\x96\xBC(\x8F\xC8"
    "\x97\xAA\x8E\x9E\x82\xCD\x81uMENU.DAT\x81v)\n"
    "    -h          \x8AK\x91w\x95\\\x8E\xA6\x82\xB7\x82\xE9(\x8F\xC8\x97\xAA\x8E"
    "\x9E\x82\xCD\x8AK\x91w\x95\\\x8E\xA6\x82\xB5\x82\xC8\x82\xA2)\n"
    "    -r str      \x8AK\x91w\x95\\\x8E\xA6\x82\xCC\x8E\x9A\x89\xBA\x82\xB0\x95"
    "\xB6\x8E\x9A\x97\xF1(\x8F\xC8\x97\xAA\x8E\x9E\x82\xCD\x90\x85\x95\xBD\x83"
    "^\x83u)\n"
    "    -V          \x83o\x81[\x83W\x83\x87\x83\x93\x95\\\x8E\xA6\n"
    "example:\n"
    "    kestro -o mndat.txt -p C:/vesk/dat\n";

// kestro: Error: ファイル %s がオープンできません
inline constexpr char kCannotOpenOutput[] =
    "kestro: Error: \x83t\x83@\x83" "C\x83\x8B %s \x82\xAA\x83I\x81[\x83v\x83\x93"
    "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n";

// kestro: Error: データファイル %s が処理できません
inline constexpr char kCannotProcessData[] =
    "kestro: Error: \x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8B %s \x82\xAA\x8F"
    "\x88\x97\x9D\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n";

// kestro: Error: ファイル %s に書き込めません
inline constexpr char kCannotWriteOutput[] =
    "kestro: Error: \x83t\x83@\x83" "C\x83\x8B %s \x82\xC9\x8F\x91\x82\xAB\x8D"
    "\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\n";

// After the exchange with the output, the file that another program had put
// under its name could not be put back, and keeps the new file's name.
// kestro: Error: ファイル %s に書き込めません。その名前にあったファイルは %s にあります
inline constexpr char kOutputLeftAside[] =
    "kestro: Error: \x83t\x83@\x83" "C\x83\x8B %s \x82\xC9\x8F\x91\x82\xAB\x8D"
    "\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81" "B\x82\xBB\x82\xCC\x96\xBC\x91O\x82\xC9"
    "\x82\xA0\x82\xC1\x82\xBD\x83t\x83@\x83" "C\x83\x8B\x82\xCD %s \x82\xC9\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB7\n";

// kestro: Error: 標準出力に書き込めません
inline constexpr char kCannotWriteStdout[] =
    "kestro: Error: \x95W\x8F\x80\x8Fo\x97\xCD\x82\xC9\x8F\x91\x82\xAB\x8D\x9E"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1\n";

// kestro: Error: 標準出力はデータファイルかもしれません
// (A disk file whose identity cannot be read whole, which may be the data
// file: nothing is written to it.)
inline constexpr char kStdoutMayBeData[] =
    "kestro: Error: \x95W\x8F\x80\x8Fo\x97\xCD\x82\xCD\x83" "f\x81[\x83^\x83t\x83@\x83"
    "C\x83\x8B\x82\xA9\x82\xE0\x82\xB5\x82\xEA\x82\xDC\x82\xB9\x82\xF1\n";

// The option scanner's messages; %s is element 0 of the argument vector.
inline constexpr char kUnrecognizedOption[] = "%s: unrecognized option '-%c'\n";
inline constexpr char kMissingArgument[] =
    "%s: option '-%c' requires an argument\n";

}  // namespace kestro
