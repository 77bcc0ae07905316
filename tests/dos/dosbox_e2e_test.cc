// KESTRO.EXE under DOSBox against the Linux build: one table of cases, run in
// one DOSBox session by RUNNER.EXE, each case's standard output, standard
// error, exit status and output file compared byte for byte with what the
// Linux kestro gives for the same words in a directory of the same files.
// Element 0 is the one DOS gives ("C:\KESTRO.EXE"), and the Linux run is
// given the same; every DOS spelling of a name that the cases use stands on
// the Linux side as a symbolic link to the file that DOS takes it for, so
// that even the messages that name it are the same bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

constexpr char kElementZero[] = "C:\\KESTRO.EXE";
// The longest tail that DOS passes on; the runner cuts nothing shorter.
constexpr std::size_t kLongestTail = 126;
// What the deepest run must leave of its stack.
constexpr long kStackReserve = 4096;

struct DosCase {
    const char* name;  // at most 8 letters: the names of its files under DOS
    // The words as UTF-8 (the Shift-JIS bytes are given), joined into the
    // tail with a space, a word with a space in double quotes.
    std::vector<std::string> words;
    // The tail as typed, where it is not the words joined: quotes and
    // patterns that the start-up code takes away.
    const char* tail = nullptr;
    const char* stdout_to = nullptr;  // appended to, as ">>" does; null: captured
    const char* output = nullptr;     // the -o file to compare; null: none
    const char* stderr_to = nullptr;  // appended to, as ">>" does; null: captured
};

std::string tail_of(const DosCase& c) {
    if (c.tail != nullptr) {
        return sj(c.tail);
    }
    std::string tail;
    for (const std::string& word : c.words) {
        const std::string bytes = sj(word);
        if (!tail.empty()) {
            tail += ' ';
        }
        tail += bytes.find(' ') == std::string::npos ? bytes : "\"" + bytes + "\"";
    }
    return tail;
}

std::vector<DosCase> cases() {
    const std::string dashes(120, '-');
    return {
        {"NOARGS", {}},
        {"FLAT", {"-d", "MENU.DAT"}},
        {"TREE", {"-h"}},
        {"HEADER", {"-i", "-h"}},
        {"CLUSTER", {"-ih", "-s", "|", "-r", ".."}},
        {"SJIS", {"-i", "-h", "-s", "＜区切り＞", "-r", "　字下げ"}},
        {"LONGSEP", {"-h", "-s", std::string(100, '='), "-r", std::string(8, '>')}},
        {"TAIL126", {"-h", "-s", dashes}},
        {"QUOTED", {"-s", "a b", "-i"}},
        {"BSQUOTE", {"-s", "\"x\"", "-r", "\\\\", "-h"}, "-s \\\"x\\\" -r \\\\ -h"},
        {"PATTERN", {"-h", "-d", "DEEP.DAT"}, "-h -d DEE*.DAT"},
        {"NOPATT", {"-d", "DEE*.DAT"}, "-d \"DEE*.DAT\""},
        {"OUTFILE", {"-o", "OUT.TXT", "-h", "-i"}, nullptr, nullptr, "OUT.TXT"},
        {"ATTACHED", {"-oOUT2.TXT", "-i"}, nullptr, nullptr, "OUT2.TXT"},
        {"KEEPOLD", {"-o", "OLD.TXT", "-d", "EMPTY.DAT"}, nullptr, nullptr, "OLD.TXT"},
        {"DEVICE", {"-o", "NUL", "-h"}},
        {"PBACK", {"-p", "DAT\\SUB", "-h"}},
        {"PSLASH", {"-p", "DAT/SUB/", "-h"}},
        {"PDRIVE", {"-p", "C:\\DAT\\SUB"}},
        {"PDRIVE2", {"-p", "C:DAT/SUB", "-i"}},
        {"PMISSING", {"-p", "NODIR"}},
        {"DFILE", {"-d", "OTHER.DAT"}},
        {"VERSION", {"-V"}},
        {"VERLATE", {"-h", "-V", "-x"}},
        {"UNKNOWN", {"-x"}},
        {"NOARG", {"-h", "-o"}},
        {"NOARG2", {"-s"}},
        {"OPERAND", {"-h", "EXTRA"}},
        {"DASHES", {"-h", "--"}},
        {"MISSING", {"-d", "NONE.DAT"}},
        {"EMPTY", {"-d", "EMPTY.DAT"}},
        {"SHORT", {"-d", "SHORT.DAT", "-h"}},
        {"BIG", {"-d", "BIG.DAT"}},
        {"DEEP", {"-h", "-d", "DEEP.DAT", "-r", "  "}},
        {"DEEPOUT", {"-h", "-d", "DEEP.DAT", "-o", "DEEP.TXT"}, nullptr, nullptr, "DEEP.TXT"},
        {"FULL", {"-h", "-d", "FULL.DAT"}},
        {"GUARD1", {"-o", "MENU.DAT"}},
        {"GUARD2", {"-o", "menu.dat", "-h"}},
        {"GUARD3", {"-o", ".\\MENU.DAT"}},
        {"GUARD4", {"-o", "C:MENU.DAT"}},
        {"GUARD5", {"-o", "C:\\MENU.DAT"}},
        {"GUARD6", {"-o", "C:/MENU.DAT"}},
        {"GUARD7", {"-p", "DAT\\SUB", "-o", "DAT\\SUB\\..\\SUB\\MENU.DAT"}},
        {"GUARD8", {"-p", "C:DAT/SUB", "-o", "c:\\dat\\sub\\menu.dat"}},
        {"APPEND", {"-h"}, nullptr, "MENU.DAT"},
        {"APPEND2", {"-d", "OTHER.DAT"}, nullptr, "OTHER.DAT"},
        {"TWIN", {"-d", "MENU.DAT"}, nullptr, "TWIN.DAT"},
        // Drive D: is C:'s directory again: the data file by another drive.
        {"DRIVED", {"-o", "D:\\MENU.DAT"}},
        {"APPENDD", {"-h"}, nullptr, "D:\\MENU.DAT"},
        // An output created beside a standard error that the runner has
        // just created: both empty, of one time, and still two files.
        {"NEWOUT1", {"-d", "NONE.DAT", "-o", "N1.TXT"}, nullptr, nullptr, "N1.TXT"},
        {"NEWOUT3", {"-p", "NODIR", "-o", "N3.TXT"}, nullptr, nullptr, "N3.TXT"},
        {"NEWOUT4", {"-d", "EMPTY.DAT", "-o", "N4.TXT"}, nullptr, nullptr, "N4.TXT"},
        // Drive A: is a 360 KB floppy image with little room, a log file
        // with room left in its cluster and a read-only file. The first
        // run fills the disk; its message still reaches standard error on
        // that drive, in the log's cluster.
        {"FULLERR", {"-h", "-d", "DEEP.DAT", "-r", std::string(80, '.'), "-o", "A:\\FULL2.TXT"},
         nullptr, nullptr, nullptr, "A:\\LOG.TXT"},
        {"DISKFULL", {"-h", "-d", "DEEP.DAT", "-r", std::string(80, '.'), "-o", "A:\\FULL.TXT"}},
        {"READONLY", {"-o", "A:\\RO.TXT", "-h"}},
        // An earlier output on the floppy that a listing too long for its
        // room would have replaced, and a hidden one that one replaces.
        {"KEEPFULL",
         {"-h", "-d", "DEEP.DAT", "-r", std::string(80, '.'), "-o", "A:\\OLDLIST.TXT"}},
        {"HIDDEN", {"-o", "A:\\HIDDEN.TXT", "-h"}},
        // An earlier output in C: replaced by the listing; one in a
        // directory where the first new file's name is taken.
        {"REPLACE", {"-o", "OLD2.TXT", "-h"}, nullptr, nullptr, "OLD2.TXT"},
        {"TAKEN", {"-o", "DAT/OLD3.TXT", "-i"}, nullptr, nullptr, "DAT/OLD3.TXT"},
        // DOS's own: the names that a pattern finds fill the heap.
        {"ABNORMAL", {}, "-d MANY\\*.DAT"},
    };
}

RecordSpec menu_record(const std::string& name, std::uint16_t level, std::uint16_t function,
                std::vector<std::uint8_t> children, std::uint16_t bbs, const std::string& jump) {
    RecordSpec r;
    r.name = name;
    r.level = level;
    r.function = function;
    r.children = std::move(children);
    r.bbs = bbs;
    r.jump = jump;
    return r;
}

std::string top_menu() {
    std::vector<RecordSpec> records;
    RecordSpec top = menu_record(sj("メインメニュー"), 0x00FF, 1, {2, 3, 9}, 0, "MAIN");
    RecordSpec boards =
        menu_record(sj("掲示板の一覧です全角"), 0x00FE, 1, {4, 5, 1}, 0, sj("ケイジバン"));
    RecordSpec mail = menu_record("MAIL", 0xF000, 3, {}, 0, "MAIL");
    RecordSpec board1 = menu_record(sj("雑談"), 0x00FF, 2, {}, 0, "ZATSU");
    RecordSpec board2 = menu_record(sj("お知らせ"), 0x4000, 2, {2}, 65535, "NEWS");
    records = {top, boards, mail, board1, board2};
    records.push_back(RecordSpec{});
    records.push_back(menu_record("ORPHAN", 0x1234, 0x8000, {}, 7, "X"));
    return build_menu_file(records);
}

std::string chain(int n) {
    std::vector<RecordSpec> records;
    for (int k = 0; k < n; ++k) {
        std::vector<std::uint8_t> next;
        if (k + 1 < n) {
            next.push_back(static_cast<std::uint8_t>(k + 1));
        }
        records.push_back(menu_record("M" + std::to_string(k), 0x00FF, 1, next, 0, "J"));
    }
    return build_menu_file(records);
}

std::string full_table() {
    std::vector<RecordSpec> records;
    for (int k = 0; k < 240; ++k) {
        std::vector<std::uint8_t> children;
        for (int j = 0; j < 15; ++j) {
            children.push_back(static_cast<std::uint8_t>((k * 7 + j * 13) % 239 + 1));
        }
        records.push_back(menu_record(sj("全") + std::to_string(k), 0x00FC,
                                     static_cast<std::uint16_t>(k % 3 + 1), children,
                                     static_cast<std::uint16_t>(k), "F"));
    }
    return build_menu_file(records);
}

// More names than the heap holds: each takes 12 bytes and a pointer.
constexpr int kManyFiles = 300;

constexpr char kReadOnlyText[] = "kept as it is\r\n";
constexpr char kLogText[] = "log\r\n";
constexpr char kOldListing[] = "yesterday's listing\r\n";
constexpr char kTakenName[] = "another program's\r\n";
constexpr std::size_t kSector = 512;
constexpr std::size_t kFloppySectors = 720;
constexpr std::size_t kFirstDataSector = 12;
constexpr std::size_t kSectorsPerCluster = 2;
constexpr std::size_t kRootDirectory = 5 * kSector;
constexpr std::size_t kEntrySize = 32;

void put16(std::string& image, std::size_t at, unsigned value) {
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

// A directory entry of the floppy: a file of one cluster, of 2022-01-01
// 12:00.
void put_entry(std::string& image, std::size_t slot, const char* name, char attributes,
               unsigned cluster, const std::string& text) {
    const std::size_t entry = kRootDirectory + slot * kEntrySize;
    image.replace(entry, 11, name);
    image[entry + 11] = attributes;
    put16(image, entry + 22, 0x6000);
    put16(image, entry + 24, 0x5421);
    put16(image, entry + 26, cluster);
    put16(image, entry + 28, static_cast<unsigned>(text.size()));
    image.replace((kFirstDataSector + (cluster - 2) * kSectorsPerCluster) * kSector, text.size(),
                  text);
}

// A file of the floppy as its directory entry says: the bytes of its one
// cluster, as long as its size.
std::string floppy_file(const std::string& image, std::size_t slot) {
    const std::size_t entry = kRootDirectory + slot * kEntrySize;
    const auto word = [&image](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(image[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(image[at + 1])) << 8;
    };
    const std::size_t cluster = word(entry + 26);
    const std::size_t size = word(entry + 28);
    return image.substr((kFirstDataSector + (cluster - 2) * kSectorsPerCluster) * kSector, size);
}

// The slot of the floppy's root directory that holds the file `name` (as
// a directory entry spells it, "LOG     TXT"), or -1 where none does; and
// the names of all its files.
int floppy_slot(const std::string& image, const std::string& name) {
    for (std::size_t slot = 0; slot < 112; ++slot) {
        if (image.compare(kRootDirectory + slot * kEntrySize, 11, name) == 0) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

std::string floppy_names(const std::string& image) {
    std::string names;
    for (std::size_t slot = 0; slot < 112; ++slot) {
        const char first = image[kRootDirectory + slot * kEntrySize];
        if (first == '\0') {
            break;
        }
        if (first != '\xE5') {  // a removed file's entry
            names += image.substr(kRootDirectory + slot * kEntrySize, 11) + "|";
        }
    }
    return names;
}

// A 360 KB FAT12 floppy with four files of a cluster each: RO.TXT,
// read-only, LOG.TXT, with room left in its cluster, and two earlier
// listings, OLDLIST.TXT and HIDDEN.TXT, hidden. A drive whose 350 free
// clusters a long listing fills, and whose attributes DOSBox keeps (on its
// drives of host directories, run as root, it would not).
std::string floppy_image() {
    std::string image(kFloppySectors * kSector, '\0');
    const std::string boot = "\xEB\x3C\x90KESTRO  ";
    image.replace(0, boot.size(), boot);
    put16(image, 11, kSector);
    image[13] = 2;                      // sectors per cluster
    put16(image, 14, 1);                // reserved sectors
    image[16] = 2;                      // FATs
    put16(image, 17, 112);              // root directory entries
    put16(image, 19, kFloppySectors);   // sectors
    image[21] = '\xFD';                 // media: 360 KB
    put16(image, 22, 2);                // sectors per FAT
    put16(image, 24, 9);                // sectors per track
    put16(image, 26, 2);                // heads
    image[510] = '\x55';
    image[511] = '\xAA';
    for (std::size_t fat : {1U, 3U}) {
        // Media byte, the end mark of entry 1, and clusters 2 to 5 each
        // the whole of a file: twelve bits an entry.
        const std::string entries = "\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
        image.replace(fat * kSector, entries.size(), entries);
    }
    put_entry(image, 0, "RO      TXT", '\x21', 2, kReadOnlyText);  // read-only, archive
    put_entry(image, 1, "LOG     TXT", '\x20', 3, kLogText);       // archive
    put_entry(image, 2, "OLDLIST TXT", '\x20', 4, kOldListing);
    put_entry(image, 3, "HIDDEN  TXT", '\x22', 5, kOldListing);     // hidden, archive
    return image;
}

// The files of every case, on both sides.
void write_fixtures(const fs::path& dir) {
    fs::create_directories(dir / "DAT" / "SUB");
    write_file_at(dir / "MENU.DAT", top_menu());
    write_file_at(dir / "DAT" / "SUB" / "MENU.DAT",
                  build_menu_file({record("SUB", 1, {2}), record(sj("下位"), 2)}));
    write_file_at(dir / "OTHER.DAT", build_menu_file({record("OTHER", 4)}));
    write_file_at(dir / "EMPTY.DAT", "");
    write_file_at(dir / "SHORT.DAT", build_record(record("SHORT")) + std::string(36, 'x'));
    write_file_at(dir / "DEEP.DAT", chain(240));
    write_file_at(dir / "BIG.DAT", chain(300));
    write_file_at(dir / "FULL.DAT", full_table());
    write_file_at(dir / "OLD.TXT", kOldListing);
    write_file_at(dir / "OLD2.TXT", kOldListing);
    write_file_at(dir / "DAT" / "OLD3.TXT", kOldListing);
    write_file_at(dir / "DAT" / "KESTRO00.TMP", kTakenName);
    // A copy with the data file's date and time: what DOS cannot tell from
    // it through a handle.
    write_file_at(dir / "TWIN.DAT", top_menu());
    // Older than any file a run makes: DOS tells files apart through a
    // handle by their size, date and time, to two seconds.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        fs::last_write_time(entry.path(), past);
    }
}

// The names by which DOS reaches a file, as links on the Linux side.
void link_dos_spellings(const fs::path& dir) {
    const std::map<std::string, std::string> links = {
        {"menu.dat", "MENU.DAT"},
        {".\\MENU.DAT", "MENU.DAT"},
        {"C:MENU.DAT", "MENU.DAT"},
        {"D:\\MENU.DAT", "MENU.DAT"},
        {"C:\\MENU.DAT", "MENU.DAT"},
        {"C:DAT", "DAT"},
        {"DAT\\SUB\\..\\SUB\\MENU.DAT", "DAT/SUB/MENU.DAT"},
        {"c:\\dat\\sub\\menu.dat", "DAT/SUB/MENU.DAT"},
    };
    for (const auto& [name, target] : links) {
        fs::create_symlink(target, dir / name);
    }
    fs::create_symlink("/dev/null", dir / "NUL");
    // Drive A: on Linux: a device that is always full, and a name that
    // cannot be opened for writing.
    fs::create_symlink("/dev/full", dir / "A:\\FULL.TXT");
    fs::create_symlink("/dev/full", dir / "A:\\FULL2.TXT");
    fs::create_symlink("/dev/full", dir / "A:\\OLDLIST.TXT");
    write_file_at(dir / "A:\\HIDDEN.TXT", kOldListing);
    write_file_at(dir / "A:\\LOG.TXT", kLogText);
    fs::create_directory(dir / "A:\\RO.TXT");
    fs::create_directory(dir / "C:");
    fs::create_symlink("../MENU.DAT", dir / "C:" / "MENU.DAT");
    fs::create_symlink("../DAT", dir / "C:" / "DAT");
}

// A standard handle's column of the runner's table.
std::string destination(const char* appended_to) {
    return appended_to == nullptr ? std::string("-") : ">" + std::string(appended_to);
}

struct DosResult {
    int status = -1;
    int kind = -1;
    long free_stack = -1;
};

class DosBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::string(KESTRO_DOS_MISSING).empty() == false) {
            return;
        }
        dir_ = new TempDir;
        const fs::path dos = dir_->path() / "dos";
        fs::create_directories(dos);
        write_fixtures(dos);
        fs::copy_file(fs::path(KESTRO_DOS_DIR) / "KESTRO.EXE", dos / "KESTRO.EXE");
        fs::copy_file(fs::path(KESTRO_DOS_DIR) / "RUNNER.EXE", dos / "RUNNER.EXE");
        std::string table;
        for (const DosCase& c : cases()) {
            table += std::string(c.name) + "\t" + destination(c.stdout_to) + "\t" +
                     destination(c.stderr_to) + "\t" + tail_of(c) + "\r\n";
        }
        write_file_at(dos / "CASES.TXT", table);
        fs::create_directory(dos / "MANY");
        for (int k = 0; k < kManyFiles; ++k) {
            write_file_at(dos / "MANY" / ("F" + std::to_string(1000 + k) + ".DAT"), "");
        }
        write_file_at(dir_->path() / "FLOPPY.IMG", floppy_image());
        fs::copy_file(KESTRO_DOSBOX_CONF, dir_->path() / "dosbox.conf");
        // One session for the whole table; its own home, so that DOSBox
        // writes its settings nowhere else.
        const std::string command =
            "cd '" + dir_->path().string() + "' && HOME='" + dir_->path().string() +
            "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 '" KESTRO_DOSBOX
            "' -conf dosbox.conf -c 'mount c dos' -c 'mount d dos'"
            " -c 'imgmount a FLOPPY.IMG -t floppy' -c 'c:'"
            " -c 'RUNNER.EXE' -c exit"
            " >dosbox.log 2>&1";
        session_status_ = std::system(command.c_str());
        std::istringstream lines(read_file_at(dos / "STATUS.TXT"));
        std::string name;
        DosResult r;
        while (lines >> name >> r.status >> r.kind >> r.free_stack) {
            (*results_)[name] = r;
        }
    }

    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (!std::string(KESTRO_DOS_MISSING).empty()) {
            GTEST_SKIP() << KESTRO_DOS_MISSING;
        }
    }

    static fs::path dos_dir() { return dir_->path() / "dos"; }

    static TempDir* dir_;
    static int session_status_;
    static std::map<std::string, DosResult>* results_;
};

TempDir* DosBox::dir_ = nullptr;
int DosBox::session_status_ = -1;
std::map<std::string, DosResult>* DosBox::results_ = new std::map<std::string, DosResult>;

TEST_F(DosBox, EveryCaseGivesTheBytesOfTheLinuxBuild) {
    ASSERT_EQ(session_status_, 0) << read_file_at(dir_->path() / "dosbox.log");
    const fs::path linux_dir = dir_->path() / "linux";
    fs::create_directories(linux_dir);
    write_fixtures(linux_dir);
    link_dos_spellings(linux_dir);
    const std::string data_before = read_file_at(linux_dir / "MENU.DAT");
    const std::string other_before = read_file_at(linux_dir / "OTHER.DAT");

    for (const DosCase& c : cases()) {
        if (std::string(c.name) == "TWIN" || std::string(c.name) == "ABNORMAL") {
            continue;  // DOS's own: the tests below
        }
        SCOPED_TRACE(std::string(c.name) + ": kestro " + tail_of(c));
        std::vector<std::string> words;
        for (const std::string& word : c.words) {
            words.push_back(sj(word));
        }
        ASSERT_LE(tail_of(c).size(), kLongestTail);
        RunOptions options;
        options.cwd = linux_dir.string();
        options.argv0 = kElementZero;
        if (c.stdout_to != nullptr) {
            options.stdout_path = (linux_dir / c.stdout_to).string();
            options.append_stdout = true;
        }
        if (c.stderr_to != nullptr) {
            options.stderr_path = (linux_dir / c.stderr_to).string();
            options.append_stderr = true;
        }
        const RunResult expected = run_kestro(words, options);

        ASSERT_EQ(results_->count(c.name), 1U) << "no status from DOS";
        const DosResult& got = results_->at(c.name);
        EXPECT_EQ(got.kind, 0) << "DOS ended the run other than by its exit";
        EXPECT_EQ(got.status, expected.status);
        const std::string name = c.name;
        if (c.stdout_to == nullptr) {
            EXPECT_BYTES(expected.out, read_file_at(dos_dir() / (name + ".OUT")));
        }
        if (c.stderr_to == nullptr) {
            EXPECT_BYTES(expected.err, read_file_at(dos_dir() / (name + ".ERR")));
        }
        if (c.output != nullptr) {
            EXPECT_BYTES(read_file_at(linux_dir / c.output), read_file_at(dos_dir() / c.output));
        }
    }
    // No case wrote to a data file, by any name.
    EXPECT_BYTES(data_before, read_file_at(dos_dir() / "MENU.DAT"));
    EXPECT_BYTES(data_before, read_file_at(linux_dir / "MENU.DAT"));
    EXPECT_BYTES(other_before, read_file_at(dos_dir() / "OTHER.DAT"));
    EXPECT_BYTES(build_menu_file({record("SUB", 1, {2}), record(sj("下位"), 2)}),
                 read_file_at(dos_dir() / "DAT" / "SUB" / "MENU.DAT"));
    // The read-only file on the floppy as it was; the full one took all
    // there was room for.
    const std::string image = read_file_at(dir_->path() / "FLOPPY.IMG");
    EXPECT_BYTES(kReadOnlyText, floppy_file(image, 0));
    // The log on the full drive, standard error of FULLERR: its message
    // after what the log held.
    EXPECT_BYTES(read_file_at(linux_dir / "A:\\LOG.TXT"), floppy_file(image, 1));
    EXPECT_GT(floppy_file(image, 1).size(), sizeof kLogText - 1);
}

// The listing goes to a new file beside the output, KESTRO00.TMP, which
// takes the output's name once it is whole: a disk that has no room for it
// leaves the earlier output as it was, a hidden output is replaced too, and
// no run leaves the new file behind.
TEST_F(DosBox, AnOutputIsReplacedOnlyByAWholeListing) {
    ASSERT_EQ(session_status_, 0);
    ASSERT_EQ(results_->count("KEEPFULL"), 1U);
    EXPECT_EQ(results_->at("KEEPFULL").status, 1);
    EXPECT_BYTES(sj("kestro: Error: ファイル A:\\OLDLIST.TXT に書き込めません\r\n"),
                 read_file_at(dos_dir() / "KEEPFULL.ERR"));
    const std::string image = read_file_at(dir_->path() / "FLOPPY.IMG");
    const int old_list = floppy_slot(image, "OLDLIST TXT");
    ASSERT_GE(old_list, 0) << floppy_names(image);
    EXPECT_BYTES(kOldListing, floppy_file(image, static_cast<std::size_t>(old_list)));

    ASSERT_EQ(results_->count("HIDDEN"), 1U);
    EXPECT_EQ(results_->at("HIDDEN").status, 0);
    EXPECT_BYTES("", read_file_at(dos_dir() / "HIDDEN.ERR"));
    const int hidden = floppy_slot(image, "HIDDEN  TXT");
    ASSERT_GE(hidden, 0) << floppy_names(image);
    // The same words as REPLACE's, whose listing the Linux build's matches.
    EXPECT_BYTES(read_file_at(dos_dir() / "OLD2.TXT"),
                 floppy_file(image, static_cast<std::size_t>(hidden)));
    // That it stays hidden is not shown: DOSBox sets no attributes (4301h
    // only looks that the file is there).

    // The removed outputs' entries are taken again; no KESTRO00.TMP stays.
    EXPECT_EQ(floppy_names(image),
              "RO      TXT|LOG     TXT|OLDLIST TXT|HIDDEN  TXT|FULL2   TXT|FULL    TXT|");
    // A name that was taken is left to its file, and the next one is used.
    EXPECT_BYTES(kTakenName, read_file_at(dos_dir() / "DAT" / "KESTRO00.TMP"));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dos_dir())) {
        if (e.path().filename() != "KESTRO00.TMP") {
            EXPECT_NE(e.path().extension(), ".TMP") << e.path().filename() << " left";
        }
    }
}

// A standard output that agrees with the data file in drive, size, date and
// time is taken for it, and gets nothing: DOS tells no more of a handle, and
// the rule fails closed. (Linux tells the copy apart and writes to it.)
TEST_F(DosBox, TheDataFilesTwinIsTakenForIt) {
    ASSERT_EQ(session_status_, 0);
    ASSERT_EQ(results_->count("TWIN"), 1U);
    EXPECT_EQ(results_->at("TWIN").status, 1);
    EXPECT_BYTES(sj("kestro: Error: 標準出力に書き込めません\r\n"),
                 read_file_at(dos_dir() / "TWIN.ERR"));
    EXPECT_BYTES(top_menu(), read_file_at(dos_dir() / "TWIN.DAT"));
}

// Memory that runs out ends the run abnormally: the message straight to
// handle 2, status 3, nothing else written. Under DOS the heap is fixed,
// and a pattern that finds hundreds of files fills it before main begins.
TEST_F(DosBox, AFullHeapEndsTheRunAbnormally) {
    ASSERT_EQ(session_status_, 0);
    ASSERT_EQ(results_->count("ABNORMAL"), 1U);
    EXPECT_EQ(results_->at("ABNORMAL").status, 3);
    EXPECT_EQ(results_->at("ABNORMAL").kind, 0);
    EXPECT_BYTES("\r\nAbnormal program termination\r\n",
                 read_file_at(dos_dir() / "ABNORMAL.ERR"));
    EXPECT_BYTES("", read_file_at(dos_dir() / "ABNORMAL.OUT"));
}

TEST_F(DosBox, TheTailOfTheLongestCaseIsAllThatDosPasses) {
    for (const DosCase& c : cases()) {
        if (std::string(c.name) == "TAIL126") {
            EXPECT_EQ(tail_of(c).size(), kLongestTail);
        }
    }
}

// The deepest runs, the 240-deep chain listed to standard output and to a
// file, leave at least 4 KB of the stack untouched.
TEST_F(DosBox, TheDeepestRunLeavesStackToSpare) {
    ASSERT_EQ(session_status_, 0);
    long least = -1;
    for (const auto& [name, result] : *results_) {
        if (least < 0 || result.free_stack < least) {
            least = result.free_stack;
        }
    }
    for (const char* name : {"DEEP", "DEEPOUT", "FULL"}) {
        ASSERT_EQ(results_->count(name), 1U) << name;
        EXPECT_GE(results_->at(name).free_stack, kStackReserve) << name;
    }
    EXPECT_GE(least, kStackReserve);
    RecordProperty("least_free_stack", static_cast<int>(least));
    std::printf("least stack left untouched by any case: %ld bytes\n", least);
}

}  // namespace
}  // namespace kestro::test
