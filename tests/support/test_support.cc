#include "tests/support/test_support.h"

#include <csignal>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <sstream>

namespace kestro::test {

namespace {

// The test's own conversion, apart from the code's: what the tests expect
// must not come from the tables under test. One whole conversion of `in`
// between UTF-8 and code page 932, exact: no best-fit look-alikes. Windows
// has no iconv; its own code page tables are the only other source.
#ifdef _WIN32

bool convert(bool to_sjis, const std::string& in, std::string& out) {
    const UINT from = to_sjis ? CP_UTF8 : 932;
    const UINT to = to_sjis ? 932 : CP_UTF8;
    const int in_len = static_cast<int>(in.size());
    const int wide_len =
        MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), in_len, nullptr, 0);
    if (wide_len <= 0) {
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(wide_len), L'\0');
    MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), in_len, wide.data(), wide_len);
    BOOL lossy = FALSE;
    const DWORD flags = to_sjis ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL* const lossy_p = to_sjis ? &lossy : nullptr;
    const int out_len =
        WideCharToMultiByte(to, flags, wide.data(), wide_len, nullptr, 0, nullptr, lossy_p);
    if (out_len <= 0 || lossy) {
        return false;
    }
    out.assign(static_cast<std::size_t>(out_len), '\0');
    WideCharToMultiByte(to, flags, wide.data(), wide_len, out.data(), out_len, nullptr, nullptr);
    return true;
}

#else

bool convert_by(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string input = in;
    std::string buffer(input.size() * 4 + 1, '\0');
    char* in_p = input.data();
    std::size_t in_left = input.size();
    char* out_p = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || in_left != 0) {
        return false;
    }
    buffer.resize(buffer.size() - out_left);
    out = buffer;
    return true;
}

bool convert(bool to_sjis, const std::string& in, std::string& out) {
    return to_sjis ? convert_by("CP932", "UTF-8", in, out) : convert_by("UTF-8", "CP932", in, out);
}

#endif

bool utf8_to_sjis(const std::string& utf8, std::string& sjis) {
    return convert(true, utf8, sjis);
}

}  // namespace

bool sjis_of(const std::string& utf8, std::string& sjis) {
    sjis.clear();
    return utf8.empty() || utf8_to_sjis(utf8, sjis);
}

bool utf8_of_sj(const std::string& sjis, std::string& utf8) {
    utf8.clear();
    return sjis.empty() || convert(false, sjis, utf8);
}

#ifndef _WIN32
std::string euc_jp(const std::string& utf8) {
    std::string bytes;
    if (!convert_by("EUC-JP", "UTF-8", utf8, bytes)) {
        ADD_FAILURE() << "iconv has no EUC-JP for: " << utf8;
    }
    return bytes;
}
#endif

std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string sj(const std::string& utf8) {
    std::string out;
    if (!utf8.empty() && !utf8_to_sjis(utf8, out)) {
        ADD_FAILURE() << "no Shift-JIS form for: " << utf8;
    }
    return out;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

namespace {

std::string hex_around(const std::string& s, std::size_t at) {
    const std::size_t from = at < 16 ? 0 : at - 16;
    std::ostringstream os;
    for (std::size_t k = from; k < s.size() && k < at + 24; ++k) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned char>(s[k]));
        os << (k == at ? "[" : "") << cell << (k == at ? "]" : "") << ' ';
    }
    return os.str();
}

}  // namespace

::testing::AssertionResult same_bytes(const std::string& expected,
                                      const std::string& actual) {
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << expected.size()
           << " bytes, got " << actual.size() << ")\n  expected: "
           << hex_around(expected, at) << "\n  actual:   " << hex_around(actual, at);
}

TempDir::TempDir() {
#ifdef _WIN32
    // Unique across the test processes that run at once: names are tried
    // until a new directory is made, a bounded number of times in case the
    // temporary directory cannot be written at all.
    static unsigned counter = 0;
    for (int tries = 0;; ++tries) {
        path_ = std::filesystem::temp_directory_path() /
                ("kestro-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(counter++));
        std::error_code error;
        if (std::filesystem::create_directory(path_, error) && !error) {
            break;
        }
        if (tries == 1000) {
            ADD_FAILURE() << "cannot make a temporary directory";
            break;
        }
    }
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestro-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory";
    }
    path_ = pattern;
#endif
}

#ifndef _WIN32
std::vector<int> ending_signals() {
    return {SIGHUP,  SIGINT,  SIGQUIT,   SIGABRT, SIGUSR1, SIGUSR2,  SIGPIPE,
            SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN,
            SIGRTMAX};
}

void dump_no_core() {
    const rlimit none{0, 0};
    (void)setrlimit(RLIMIT_CORE, &none);
}
#endif

std::string closed_to_nobody(const std::filesystem::path& dir) {
#ifdef _WIN32
    (void)dir;
    return "";
#else
    if (geteuid() != 0) {
        return "";
    }
    constexpr uid_t kNobody = 65534;
    const pid_t pid = fork();
    if (pid == 0) {
        const bool enters = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 &&
                            setuid(kNobody) == 0 && access(dir.c_str(), X_OK) == 0;
        _exit(enters ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return "no process could be started to look whether nobody can enter " + dir.string();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return "";
    }
    return "the user nobody cannot enter " + dir.string() +
           " (a directory above it is closed to others): set TMPDIR to one that it can";
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Through the C library's fopen, which takes a name as the tool does (in the
// ANSI code page on Windows).
RecordSpec record(const std::string& name, std::uint16_t function,
                  std::vector<std::uint8_t> children) {
    RecordSpec record_spec;
    record_spec.name = name;
    record_spec.function = function;
    record_spec.children = std::move(children);
    return record_spec;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out != nullptr &&
                         std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

void make_hard_link(const std::string& existing, const std::string& link) {
#ifdef _WIN32
    const bool made = CreateHardLinkA(link.c_str(), existing.c_str(), nullptr) != 0;
#else
    const bool made = ::link(existing.c_str(), link.c_str()) == 0;
#endif
    if (!made) {
        ADD_FAILURE() << "cannot link " << link << " to " << existing;
    }
}

std::string read_file(const std::string& path) {
    std::string bytes;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return bytes;
    }
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        bytes.append(chunk, n);
    }
    (void)std::fclose(in);
    return bytes;
}

}  // namespace kestro::test

namespace kestro::test {

namespace {

// The wide name on Windows, where the narrow one would lose characters.
std::FILE* open_at(const std::filesystem::path& path, bool writing) {
#ifdef _WIN32
    return _wfopen(path.c_str(), writing ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), writing ? "wb" : "rb");
#endif
}

}  // namespace

std::filesystem::path utf8_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void write_file_at(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* out = open_at(path, true);
    const bool written = out != nullptr &&
                         std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        const std::u8string name = path.u8string();
        ADD_FAILURE() << "cannot write " << std::string(name.begin(), name.end());
    }
}

std::string read_file_at(const std::filesystem::path& path) {
    std::string bytes;
    std::FILE* in = open_at(path, false);
    if (in == nullptr) {
        return bytes;
    }
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        bytes.append(chunk, n);
    }
    (void)std::fclose(in);
    return bytes;
}

}  // namespace kestro::test
