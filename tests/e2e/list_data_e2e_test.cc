// What other programs read of kestro-menu's data: Python's json and csv
// modules and jq read back the records of list, and of check, over every
// odd file and files of random names, the very bytes of every name; check
// over many files at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/list_support.h"

namespace kestro::test {
namespace {

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Files of random names: ASCII with its control bytes and backslashes,
// characters of both widths, duplicate codes, the user-defined area, bytes
// that are no character, lead bytes cut off; with fixed seeds, so that a
// failure comes back.
std::vector<Host> random_hosts() {
    std::vector<Host> all;
    std::mt19937 random(27);
    const auto byte = [&](int low, int high) {
        return static_cast<char>(std::uniform_int_distribution<int>(low, high)(random));
    };
    const auto name = [&](std::size_t width) {
        std::string n;
        while (n.size() < width) {
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
            case 0:
                n += byte(1, 0x7F);
                break;
            case 1:
                n += "\\x8";
                break;
            case 2:
                n += byte(0x81, 0x9F);
                n += byte(0x40, 0xFC);
                break;
            case 3:
                n += byte(0xE0, 0xFC);
                n += byte(0x40, 0xFC);
                break;
            case 4:
                n += byte(0x80, 0xFF);
                break;
            default:
                n += byte(0x20, 0x7E);
            }
        }
        return n.substr(0, width);
    };
    for (int file = 0; file < 8; ++file) {
        std::vector<RecordSpec> records;
        for (int k = 0; k < 30; ++k) {
            RecordSpec r = record(name(std::uniform_int_distribution<std::size_t>(0, 20)(random)),
                                  static_cast<std::uint16_t>(1 + k % 3));
            r.jump = name(std::uniform_int_distribution<std::size_t>(0, 10)(random));
            records.push_back(r);
        }
        all.push_back({"random names " + std::to_string(file), build_menu_file(records)});
    }
    return all;
}

// Python's json and csv modules read the listings of every odd file and of
// files of random names, all in one run, and find in them the records,
// levels and depths of the text listing and the very bytes of every name.
TEST_F(ListRun, PythonReadsTheDataOfEveryFile) {
    SKIP_WITHOUT_PYTHON();
    std::vector<std::string> names;
    std::vector<std::vector<RawRecord>> raw;
    std::vector<Host> all = hosts();
    for (Host& random_host : random_hosts()) {
        all.push_back(std::move(random_host));
    }
    for (const Host& host : all) {
        names.push_back("host" + std::to_string(names.size()) + ".dat");
        put(names.back(), host.bytes);
        raw.push_back(raw_records(host.bytes));
    }
    for (const bool tree : {false, true}) {
        std::vector<std::string> base = {"list"};
        if (tree) {
            base.push_back("--tree");
        }
        // The fields of each text line, as the data formats give them, the
        // names as the bytes of the record.
        std::vector<std::string> expected;
        for (std::size_t file = 0; file < names.size(); ++file) {
            const std::string& name = names[file];
            std::vector<std::string> text_args = base;
            text_args.insert(text_args.end(), {"--indent=>", name});
            std::set<std::string> seen;
            for (const std::string& line : split(menu(text_args).out, '\n')) {
                if (line.empty()) {
                    continue;
                }
                const std::size_t depth = line.find_first_not_of('>');
                const std::vector<std::string> c = split(line.substr(depth), '\t');
                const RawRecord& r = raw[file][static_cast<std::size_t>(std::stoi(c[0]) - 1)];
                expected.push_back(name + "\t" + c[0] + "\t" + hex_of(r.name) + "\t" +
                                   hex_of(r.jump) + "\t" + c[3] + "\t" + c[4] + "\t" + c[5] +
                                   (tree ? "\t" + std::to_string(depth) +
                                               (seen.count(c[0]) ? "\ttrue" : "\tfalse")
                                         : ""));
                seen.insert(c[0]);
            }
        }
        ASSERT_GT(expected.size(), 500u);
        for (const std::string format : {"json", "csv"}) {
            std::vector<std::string> args = base;
            args.push_back("--format=" + format);
            args.insert(args.end(), names.begin(), names.end());
            const RunResult data = menu(args);
            ASSERT_EQ(data.status, 0);
            std::vector<std::string> lines = split(python_reads("list-" + format, data.out).out, '\n');
            lines.pop_back();
            ASSERT_EQ(lines.size(), expected.size()) << format;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                // Python's fields carry the level as a number: drop it (the
                // fifth) and the sub-menus (JSON's last).
                std::vector<std::string> f = split(lines[k], '\t');
                f.erase(f.begin() + 4);
                if (format == "json") {
                    f.pop_back();
                }
                std::string joined;
                for (const std::string& x : f) {
                    joined += (joined.empty() ? "" : "\t") + x;
                }
                EXPECT_EQ(joined, expected[k]) << format << " tree " << tree;
            }
        }
    }
}

// jq reads back the very bytes of every name of the random files: the text
// where the record has no "*_bytes" field, which code page 932 turns back
// into the name, and the hex of that field where it has one.
TEST_F(ListRun, JqReadsTheBytesOfEveryName) {
    if (std::string(KESTRO_JQ).empty()) {
        GTEST_SKIP() << KESTRO_JQ_MISSING;
    }
    std::vector<std::string> args = {"list", "--format=json"};
    std::vector<std::string> expected;
    for (const Host& host : random_hosts()) {
        args.push_back("r" + std::to_string(args.size()) + ".dat");
        put(args.back(), host.bytes);
        for (const RawRecord& r : raw_records(host.bytes)) {
            if (r.function != 0) {
                expected.push_back(r.name);
                expected.push_back(r.jump);
            }
        }
    }
    const RunResult data = menu(args);
    ASSERT_EQ(data.status, 0);
    const std::string path = dir_.file("jq-input");
    write_file(path, data.out);
    RunOptions options;
    options.binary = KESTRO_JQ;
    options.argv0 = "jq";
    // Each name's text and its hex, each ended by a NUL, which no name holds.
    const RunResult read = run_kestro(
        {"-j", R"(.name, "\u0000", (.name_bytes // ""), "\u0000", .jump, "\u0000",
                  (.jump_bytes // ""), "\u0000")",
         path},
        options);
    ASSERT_EQ(read.status, 0) << read.err;
    std::vector<std::string> fields = split(read.out, '\0');
    fields.pop_back();
    ASSERT_EQ(fields.size(), 2 * expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const std::string& text = fields[2 * k];
        const std::string& hex = fields[2 * k + 1];
        std::string bytes;
        if (hex.empty()) {
            EXPECT_TRUE(sjis_of(text, bytes)) << text;
        } else {
            for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
                bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
            }
        }
        EXPECT_EQ(hex_of(bytes), hex_of(expected[k])) << text;
    }
}

TEST_F(ListRun, CheckOfManyFiles) {
    put("clean.dat", build_menu_file({record("TOP", 1, {1}), record("SUB")}));
    put("lost.dat", build_menu_file({record("TOP"), record("LOST")}));
    RecordSpec hidden = record(std::string("AB\0\x80", 4));
    put("notes.dat", build_menu_file({hidden}));
    for (const char* name : {"clean.dat", "lost.dat"}) {
        std::string bytes = read_file(dir_.file(name));
        for (std::size_t at = 20; at < bytes.size(); at += 64) {
            bytes[at] = '\xFF';  // every level open to all: no unnamed-level
        }
        put(name, bytes);
    }
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"check", "clean.dat", "lost.dat", "none.dat", "notes.dat"},
         2,
         "lost.dat:2: warning: menu 2 (LOST) is not reached by any chain of references from "
         "the top menu; the tree listing leaves it out [unreachable]\n"
         "notes.dat:1: warning: menu 1 (AB\\x00\\x80) has access level 0x0000, which names none "
         "of the ten levels; the listing shows no level name [unnamed-level]\n"
         "notes.dat:1: note: menu 1 (AB\\x00\\x80) has 1 byte after the NUL at byte 3 of its "
         "menu name, which neither the host nor the listings show [hidden-bytes]\n",
         "kestro-menu: none.dat: cannot read: no such file or directory\n"},
        {{"check", "--ignore=unnamed-level", "clean.dat", "notes.dat"},
         0,
         "notes.dat:1: note: menu 1 (AB\\x00\\x80) has 1 byte after the NUL at byte 3 of its "
         "menu name, which neither the host nor the listings show [hidden-bytes]\n",
         ""},
        {{"check", "--ignore=hidden-bytes,unreachable", "--ignore", "unnamed-level", "lost.dat",
          "notes.dat"},
         0,
         "",
         ""},
        {{"check", "--format=json", "lost.dat"},
         1,
         "{\"file\":\"lost.dat\",\"menu\":2,\"jump\":null,\"severity\":\"warning\","
         "\"kind\":\"unreachable\","
         "\"message\":\"menu 2 (LOST) is not reached by any chain of references from the top "
         "menu; the tree listing leaves it out\"}\n",
         ""},
    };
    for (const auto& c : cases) {
        const RunResult r = menu(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.out, r.out) << ::testing::PrintToString(c.args);
        EXPECT_BYTES(c.err, r.err) << ::testing::PrintToString(c.args);
    }
}

TEST_F(ListRun, PythonReadsTheCheckOfEveryFile) {
    SKIP_WITHOUT_PYTHON();
    std::vector<std::string> args = {"check", "--format=json"};
    int k = 0;
    for (const Host& host : hosts()) {
        const std::string name = "host" + std::to_string(k++) + ".dat";
        put(name, host.bytes);
        args.push_back(name);
    }
    const RunResult json = menu(args);
    args.erase(args.begin() + 1);
    const RunResult text = menu(args);
    EXPECT_EQ(json.status, text.status);
    const RunResult read = python_reads("check-json", json.out);
    // The same findings as the text lines "FILE:N: severity: message [kind]".
    const std::vector<std::string> lines = split(text.out, '\n');
    const std::vector<std::string> fields = split(read.out, '\n');
    ASSERT_EQ(fields.size(), lines.size());
    ASSERT_GT(lines.size(), 20u);
    for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
        const std::vector<std::string> f = split(fields[n], '\t');
        ASSERT_EQ(f.size(), 5u);
        EXPECT_EQ(lines[n], f[0] + ":" + f[1] + ": " + f[2] + ": " + f[4] + " [" + f[3] + "]");
    }
}

}  // namespace
}  // namespace kestro::test
