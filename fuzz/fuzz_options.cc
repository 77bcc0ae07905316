// Fuzz target: an argument vector through the option scanner and the data
// path, checking the scanner's invariants as it goes: once with kestro's
// letters, once with long options beside the letters as kestro-menu scans.
//
// Input: the words of the vector separated by NUL bytes; the first word is
// element 0. Scanner messages go to a stream that discards them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/kestro/driver.h"
#include "cli/options.h"
#include "cli/kestro/path.h"
#include "platform/text_stream.h"

namespace {

bool is_operand(const char* s) {
    return s[0] != '-' || s[1] == '\0';
}

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

constexpr kestro::LongOption kLongOptions[] = {
    {"output", true, 'o'},
    {"help", false, 'h'},
    {"version", false, 'V'},
    {"verbose", false, 'v'},
};

constexpr kestro::OptionTexts kLongTexts{
    "prog", "%s: '-%c'\n", "%s: '-%c' argument\n", "%s: '%s'\n", "%s: '%s' argument\n",
    "%s: '%s' no argument\n", nullptr,
};

// One whole scan, with or without the long options.
void scan(const std::uint8_t* data, std::size_t size, bool with_long) {
    // Messages go to a stream with no file, which drops them.
    const auto messages = std::make_unique<kestro::TextStream>();
    kestro::OptionScanner scanner(*messages, with_long ? kLongTexts : kestro::kOptionTexts);
    const std::span<const kestro::LongOption> long_options =
        with_long ? std::span<const kestro::LongOption>(kLongOptions)
                  : std::span<const kestro::LongOption>();
    const char* option_string = with_long ? "o:hVv" : kestro::kOptionString;

    std::vector<std::string> words(1);
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[k]);
        }
    }
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    const std::vector<char*> original = argv;

    const auto owned = [&](const char* p) {
        for (const std::string& w : words) {
            if (p >= w.data() && p <= w.data() + w.size()) {
                return true;
            }
        }
        return false;
    };

    char* dir = nullptr;
    char* file = nullptr;
    int result = 0;
    bool saw_end_marker = false;
    // Every call moves on by a letter or an element at least.
    for (int calls = 0;; ++calls) {
        check(calls <= static_cast<int>(size) + argc + 2);
        result = scanner.next_option(argc, argv.data(), option_string, long_options);
        check(scanner.option_index >= 1 && scanner.option_index <= argc);
        if (result == -1) {
            break;
        }
        check(result == '?' || (result >= 1 && result <= 255));
        if (result == 'p' || result == 'd' || result == 'o' || result == 's' ||
            result == 'r') {
            check(!with_long || result == 'o');
            check(owned(scanner.option_argument));
            if (result == 'p') {
                dir = scanner.option_argument;
            } else if (result == 'd') {
                file = scanner.option_argument;
            }
        }
    }
    const auto first_operand = static_cast<std::size_t>(scanner.option_index);
    const auto count = static_cast<std::size_t>(argc);
    if (first_operand >= 2 && std::strcmp(argv[first_operand - 1], "--") == 0) {
        saw_end_marker = true;
    }

    // The vector is a permutation of the original, element 0 in place and
    // still ended by the null pointer.
    check(argv[0] == original[0] && argv[count] == nullptr);
    std::vector<char*> sorted_now(argv.begin(), argv.end() - 1);
    std::vector<char*> sorted_then(original.begin(), original.end() - 1);
    std::sort(sorted_now.begin(), sorted_now.end());
    std::sort(sorted_then.begin(), sorted_then.end());
    check(sorted_now == sorted_then);
    // Without "--", everything from the first operand on is an operand, in
    // the order in which the operands stood.
    if (!saw_end_marker) {
        std::size_t scan = 1;
        for (std::size_t k = first_operand; k < count; ++k) {
            check(is_operand(argv[k]));
            while (scan < original.size() - 1 && original[scan] != argv[k]) {
                ++scan;
            }
            check(scan < original.size() - 1);
        }
    }

    // The driver's path building on the arguments the scan produced.
    if (dir != nullptr && file != nullptr) {
        kestro::replace_all_chars(dir, '\\', '/');
        kestro::replace_all_chars(file, '\\', '/');
        char* path = kestro::join_path(dir, file);
        check(std::strlen(path) >= std::strlen(dir) + std::strlen(file));
        std::free(path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scan(data, size, false);
    scan(data, size, true);
    return 0;
}
