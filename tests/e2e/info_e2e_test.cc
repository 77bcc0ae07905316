// kestro-menu info end to end: one record a file in each format, with the
// exact size, records, tail, top menu and findings; checksums that the
// system's sha256sum gives too, on random files of every length around a
// block's; files that cannot be read named while the rest go on.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "views/sha256.h"

namespace kestro::test {
namespace {

// Adds nothing to the fixture: TEST_F takes the suite's name from the class, so these tests get
// one of their own.
class InfoRun : public MenuToolRun {};

// Digest for the expected rows, from the project's own Sha256. Rows built with it show that the
// right digest stands in the right column; that the digests themselves are right rests on the
// comparison with sha256sum in the second test.
std::string sha256_of(const std::string& bytes) {
    Sha256 sha;
    sha.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return sha.finish();
}

RecordSpec open_record(const std::string& name, std::vector<std::uint8_t> children = {}) {
    RecordSpec r = record(name, 1, std::move(children));
    r.level = 0x00FF;  // open to all: no unnamed-level
    return r;
}

TEST_F(InfoRun, OneRecordAFileInEachFormat) {
    const std::string clean = build_menu_file({open_record("TOP", {1}), open_record("SUB")});
    // Ten bytes are too few for another 64-byte record, so the count stays at 2 and they are
    // reported as the tail: 2 * 64 + 10 = 138, with one warning.
    const std::string tail = clean + std::string(10, '\x01');
    // 300 records are built, yet the rows below expect 240 used, and no counts of findings: "-" in
    // text, empty fields in CSV, null in JSON.
    std::string big = build_menu_file(std::vector<RecordSpec>(300, open_record("TOP")));
    big += std::string(2 * 1024 * 1024 + 5, '\0');
    // Four bytes, 41 5C 78 81: a real backslash and "x", then a byte that is not ASCII. Text
    // doubles the backslash, so the real "\x" cannot be mistaken for the escape of 81. CSV and
    // JSON put U+FFFD for that byte and give the exact bytes as 415C7881 in top_bytes.
    const std::string odd_top = build_menu_file({open_record("A\\x\x81")});
    put("clean.dat", clean);
    put("tail.dat", tail);
    put("empty.dat", "");
    put("big.dat", big);
    put("odd.dat", odd_top);
    // none.dat is never written. It stands in the middle so that the rows of big.dat and odd.dat
    // show that the run goes on after it.
    const std::vector<std::string> files = {"clean.dat", "tail.dat", "empty.dat", "none.dat",
                                            "big.dat", "odd.dat"};
    // Whole records only, as the division drops the tail: 300 * 64 + 2097157 = 2116357 bytes make
    // 33068 records and 5 bytes over.
    const std::string big_records = std::to_string(big.size() / 64);
    const std::string big_size = std::to_string(big.size());
    const struct {
        std::string format;
        std::string out;
    } cases[] = {
        {"text",
         "clean.dat\t128\t" + sha256_of(clean) + "\t2\t2\t0\tTOP\t0\t0\t0\n" +
             "tail.dat\t138\t" + sha256_of(tail) + "\t2\t2\t10\tTOP\t0\t1\t0\n" +
             "empty.dat\t0\t" + sha256_of("") + "\t0\t0\t0\t-\t1\t0\t0\n" +
             "big.dat\t" + big_size + "\t" + sha256_of(big) + "\t" + big_records +
             "\t240\t5\tTOP\t-\t-\t-\n" +
             "odd.dat\t64\t" + sha256_of(odd_top) + "\t1\t1\t0\tA\\\\x\\x81\t0\t1\t0\n"},
        {"csv",
         "file,size,sha256,records,used,tail,top,errors,warnings,notes,file_bytes,top_bytes\r\n"
         "clean.dat,128," + sha256_of(clean) + ",2,2,0,TOP,0,0,0,,\r\n" +
             "tail.dat,138," + sha256_of(tail) + ",2,2,10,TOP,0,1,0,,\r\n" +
             "empty.dat,0," + sha256_of("") + ",0,0,0,,1,0,0,,\r\n" +
             "big.dat," + big_size + "," + sha256_of(big) + "," + big_records +
             ",240,5,TOP,,,,,\r\n" +
             "odd.dat,64," + sha256_of(odd_top) + ",1,1,0,A\\x\uFFFD,0,1,0,,415C7881\r\n"},
        {"json",
         "{\"file\":\"clean.dat\",\"size\":128,\"sha256\":\"" + sha256_of(clean) +
             "\",\"records\":2,\"used\":2,\"tail\":0,\"top\":\"TOP\",\"errors\":0,"
             "\"warnings\":0,\"notes\":0}\n"
             "{\"file\":\"tail.dat\",\"size\":138,\"sha256\":\"" +
             sha256_of(tail) +
             "\",\"records\":2,\"used\":2,\"tail\":10,\"top\":\"TOP\",\"errors\":0,"
             "\"warnings\":1,\"notes\":0}\n"
             "{\"file\":\"empty.dat\",\"size\":0,\"sha256\":\"" +
             sha256_of("") +
             "\",\"records\":0,\"used\":0,\"tail\":0,\"top\":null,\"errors\":1,"
             "\"warnings\":0,\"notes\":0}\n"
             "{\"file\":\"big.dat\",\"size\":" +
             big_size + ",\"sha256\":\"" + sha256_of(big) + "\",\"records\":" + big_records +
             ",\"used\":240,\"tail\":5,\"top\":\"TOP\",\"errors\":null,\"warnings\":null,"
             "\"notes\":null}\n"
             "{\"file\":\"odd.dat\",\"size\":64,\"sha256\":\"" +
             sha256_of(odd_top) +
             "\",\"records\":1,\"used\":1,\"tail\":0,\"top\":\"A\\\\x\uFFFD\",\"errors\":0,"
             "\"warnings\":1,\"notes\":0,\"top_bytes\":\"415C7881\"}\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"info", "--format=" + c.format};
        args.insert(args.end(), files.begin(), files.end());
        const RunResult r = run(args);
        // The 1 is for none.dat alone. Findings do not raise the status of info: the piped run
        // below has a warning and ends with 0.
        EXPECT_EQ(r.status, 1) << c.format;
        EXPECT_BYTES(c.out, r.out) << c.format;
        EXPECT_BYTES("kestro-menu: none.dat: cannot read: no such file or directory\n", r.err);
    }
    // Standard input is read whole as a file is; "-" in the data.
    RunOptions options;
    options.stdin_path = file("tail.dat");
    const RunResult piped = run({"info", "--format=csv", "-"}, options);
    EXPECT_EQ(piped.status, 0);
    EXPECT_BYTES("file,size,sha256,records,used,tail,top,errors,warnings,notes,file_bytes,"
                 "top_bytes\r\n-,138," + sha256_of(tail) + ",2,2,10,TOP,0,1,0,,\r\n",
                 piped.out);
}

// The checksums are those of the system's sha256sum, for files of random
// bytes of every length around one block and a few of many blocks.
TEST_F(InfoRun, ChecksumsAreThoseOfSha256sum) {
    if (std::string(KESTRO_SHA256SUM).empty()) {
        GTEST_SKIP() << KESTRO_SHA256SUM_MISSING;
    }
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(27);
    std::vector<std::string> names;
    std::vector<std::size_t> sizes;
    // Two blocks of 64 and a little more. SHA-256 padding needs at least 9 bytes, so 55 still fits
    // one block and 56 takes a second; 119 and 120 do the same one block later.
    for (std::size_t n = 0; n <= 130; ++n) {
        sizes.push_back(n);
    }
    // 15360 and 65536 are whole numbers of blocks (240 and 1024), the first also tried with a byte
    // less and a byte more; 1048577 is one byte past 1 MiB.
    for (const std::size_t n : {1000u, 15359u, 15360u, 15361u, 65536u, 1048577u, 3000001u}) {
        sizes.push_back(n);
    }
    for (const std::size_t n : sizes) {
        std::string bytes(n, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        // Sizes do not repeat, so neither do names. Plain names also keep sha256sum from starting
        // a line with a backslash, which would shift the digest.
        names.push_back("r" + std::to_string(n) + ".dat");
        put(names.back(), bytes);
    }
    std::vector<std::string> args = {"info"};
    args.insert(args.end(), names.begin(), names.end());
    const RunResult info = run(args);
    ASSERT_EQ(info.status, 0);
    RunOptions options;
    options.binary = KESTRO_SHA256SUM;
    options.argv0 = "sha256sum";
    // The names are relative, so sha256sum has to start in the directory where put() wrote the
    // files.
    options.cwd = dir_.path().string();
    const RunResult sums = run_kestro(names, options);
    ASSERT_EQ(sums.status, 0);
    // "DIGEST  FILE" against info's "FILE\tSIZE\tDIGEST\t...".
    std::string expected;
    std::string got;
    std::size_t at = 0;
    std::size_t from = 0;
    // Both programs were given the names in the same order, so line k of each output belongs to
    // names[k].
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t end = sums.out.find('\n', from);
        // Without this stop, npos + 1 would wrap to 0 and the next search would start again at the
        // first line.
        ASSERT_NE(end, std::string::npos);
        const std::string line = sums.out.substr(from, end - from);
        from = end + 1;
        expected += names[k] + "\t" + std::to_string(sizes[k]) + "\t" + line.substr(0, 64) + "\n";
        const std::size_t info_end = info.out.find('\n', at);
        ASSERT_NE(info_end, std::string::npos);
        const std::string record = info.out.substr(at, info_end - at);
        at = info_end + 1;
        // Finds the third tab, the one after the digest: "r5.dat\t5\tDIGEST" is kept. The later
        // fields are cut off, as they depend on the random bytes and sha256sum has nothing to set
        // against them.
        std::size_t cut = record.find('\t');
        cut = record.find('\t', cut + 1);
        cut = record.find('\t', cut + 1);
        got += record.substr(0, cut) + "\n";
    }
    EXPECT_BYTES(expected, got);
}

}  // namespace
}  // namespace kestro::test
