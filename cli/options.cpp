#include "cli/options.h"

#include <cstring>
#include <string_view>

#include "platform/text_stream.h"

namespace kestro {

namespace {

// An operand is anything that does not start a cluster: no leading '-', or
// "-" alone. Inside a cluster the element is always an option.
bool is_operand(const char* element, int cluster_pos) {
    return element[0] != '-' || element[cluster_pos] == '\0';
}

// Finds letter c in the option string. Returns 0 when c is unknown, 1 for a
// letter without an argument and 2 for one that takes an argument.
int look_up(const char* option_string, unsigned char c) {
    for (const char* p = option_string; *p != '\0'; ++p) {
        if (*p != ':' && static_cast<unsigned char>(*p) == c) {
            return p[1] == ':' ? 2 : 1;
        }
    }
    return 0;
}

// The long option that `name` (n bytes) names: the one spelt so, or else the
// only one that it abbreviates. Null for none, and for an abbreviation of
// more than one; `abbreviated` is then how many it begins.
const LongOption* find_long(std::span<const LongOption> options, const char* name,
                            std::size_t n, int& abbreviated) {
    const LongOption* found = nullptr;
    abbreviated = 0;
    for (const LongOption& o : options) {
        if (std::strncmp(o.name, name, n) != 0) {
            continue;
        }
        if (o.name[n] == '\0') {
            return &o;
        }
        found = &o;
        ++abbreviated;
    }
    return n > 0 && abbreviated == 1 ? found : nullptr;
}

// The long options that the n bytes of `name` begin, as an ambiguous_name
// message lists them: "'--header' '--help'", cut to the room of `list`.
std::string_view candidates(std::span<const LongOption> options, const char* name,
                            std::size_t n, char (&list)[kShownOptionSize]) {
    std::size_t used = 0;
    const auto add = [&](const char* bytes, std::size_t size) {
        const std::size_t room = sizeof list - used;
        const std::size_t taken = size < room ? size : room;
        std::memcpy(list + used, bytes, taken);
        used += taken;
    };
    for (const LongOption& o : options) {
        if (std::strncmp(o.name, name, n) == 0) {
            add(used == 0 ? "'--" : " '--", used == 0 ? 3 : 4);
            add(o.name, std::strlen(o.name));
            add("'", 1);
        }
    }
    return std::string_view(list, used);
}

}  // namespace

void rotate_args(char** first, int n) {
    if (n <= 1) {
        return;
    }
    char* last = first[n - 1];
    for (int k = n - 1; k > 0; --k) {
        first[k] = first[k - 1];
    }
    first[0] = last;
}

// The move: finds the element of the next option from option_index on and
// brings it in front of the operands that lie before it, in one rotation:
//
//     before: [x][y][-i][z]      after: [-i][x][y][z]
//
// Returns its index, or -1 when only operands are left; option_index is then
// the first of them.
int OptionScanner::next_element(int argc, char** argv) {
    int i = option_index;
    int first_skipped = 0;
    while (i < argc && argv[i] != nullptr && is_operand(argv[i], cluster_pos_)) {
        if (first_skipped == 0) {
            first_skipped = i;
        }
        ++i;
    }
    if (i >= argc || argv[i] == nullptr) {
        if (first_skipped > 0) {
            option_index = first_skipped;
        }
        scan_finished_ = true;
        return -1;
    }
    if (first_skipped > 0) {
        rotate_args(argv + first_skipped, i - first_skipped + 1);
        cluster_skipped_ = i - first_skipped;
        i = first_skipped;
    }
    return i;
}

// The argument that follows the option element at i: the element that stood
// behind it before any move, now behind the operands it was moved over, is
// brought back behind it. False when the vector ends there.
bool OptionScanner::take_next_argument(int argc, char** argv, int i) {
    const int argument = i + 1 + cluster_skipped_;
    if (argument >= argc || argv[argument] == nullptr) {
        return false;
    }
    if (cluster_skipped_ > 0) {
        rotate_args(argv + i + 1, argument - i);
    }
    option_argument = argv[i + 1];
    return true;
}

// One letter of the cluster at i.
int OptionScanner::letter_step(int argc, char** argv, int i, const char* option_string) {
    char* element = argv[i];
    const auto c = static_cast<unsigned char>(element[cluster_pos_]);
    char* rest = element + cluster_pos_ + 1;
    const int kind = look_up(option_string, c);
    const char letter = static_cast<char>(c);
    const char* program = texts_.program != nullptr ? texts_.program : argv[0];

    // A letter without an argument that more letters follow keeps the
    // element current.
    if (*rest != '\0' && kind != 2) {
        ++cluster_pos_;
        option_index = i;
        if (kind == 0) {
            complain(texts_.unknown_letter, program, &letter, 1);
            return '?';
        }
        return c;
    }
    cluster_pos_ = 1;
    option_index = i + 1;
    int result = c;
    if (kind == 0) {
        complain(texts_.unknown_letter, program, &letter, 1);
        result = '?';
    } else if (kind == 2 && *rest != '\0') {
        option_argument = rest;
    } else if (kind == 2) {
        if (take_next_argument(argc, argv, i)) {
            option_index = i + 2;
        } else {
            complain(texts_.letter_needs_argument, program, &letter, 1);
            result = '?';
        }
    }
    cluster_skipped_ = 0;
    return result;
}

// The long option "--name" or "--name=argument" at i.
int OptionScanner::long_step(int argc, char** argv, int i,
                             std::span<const LongOption> long_options) {
    char* element = argv[i];
    const char* name = element + 2;
    const char* equals = std::strchr(name, '=');
    const std::size_t n = equals != nullptr ? static_cast<std::size_t>(equals - name)
                                            : std::strlen(name);
    const std::size_t given = n + 2;  // as the message shows it: "--name"
    const char* program = texts_.program != nullptr ? texts_.program : argv[0];
    int abbreviated = 0;
    const LongOption* option = find_long(long_options, name, n, abbreviated);

    option_index = i + 1;
    int result = '?';
    // "--" before a '=' names no option at all, though it begins them all.
    if (option == nullptr && n > 0 && abbreviated > 1 && texts_.ambiguous_name != nullptr) {
        char list[kShownOptionSize];
        complain(texts_.ambiguous_name, program, element, given,
                 candidates(long_options, name, n, list));
    } else if (option == nullptr) {
        complain(texts_.unknown_name, program, element, given);
    } else if (!option->takes_argument && equals != nullptr) {
        complain(texts_.name_takes_no_argument, program, element, given);
    } else if (!option->takes_argument) {
        result = option->letter;
    } else if (equals != nullptr) {
        option_argument = element + given + 1;
        result = option->letter;
    } else if (take_next_argument(argc, argv, i)) {
        option_index = i + 2;
        result = option->letter;
    } else {
        complain(texts_.name_needs_argument, program, element, given);
    }
    cluster_skipped_ = 0;
    return result;
}

int OptionScanner::next_option(int argc, char** argv, const char* option_string,
                               std::span<const LongOption> long_options) {
    if (scan_finished_ || option_index < 0) {
        option_index = 1;
        option_argument = nullptr;
        scan_finished_ = false;
        cluster_pos_ = 1;
        cluster_skipped_ = 0;
    }
    const int i = next_element(argc, argv);
    if (i < 0) {
        return -1;
    }
    const char* element = argv[i];
    if (cluster_pos_ == 1 && element[1] == '-') {
        if (element[2] == '\0') {
            // "--" ends the options; when it followed operands, it now stands
            // in front of them.
            scan_finished_ = true;
            cluster_skipped_ = 0;
            option_index = i + 1;
            return -1;
        }
        if (!long_options.empty()) {
            return long_step(argc, argv, i, long_options);
        }
    }
    return letter_step(argc, argv, i, option_string);
}

// Writes `text` with the program for its first %s, the n bytes of the
// option, as `show` shows them, for the %c or %s after it, and `more` for a
// third %s; in one call, so that standard error takes the message in one
// write.
void OptionScanner::complain(const char* text, const char* program, const char* option,
                             std::size_t n, std::string_view more) {
    if (messages_ == nullptr) {
        return;
    }
    char shown[kShownOptionSize];
    std::string_view option_text(option, n);
    if (texts_.show != nullptr) {
        option_text = std::string_view(shown, texts_.show(option, n, shown));
    }
    // No substr: its range check would bring in the C++ runtime, which kestro
    // does without.
    const std::string_view all = text;
    const auto piece = [&all](std::size_t from, std::size_t to) {
        return std::string_view(all.data() + from, to - from);
    };
    std::string_view pieces[7];
    std::size_t from = 0;
    int filled = 0;
    for (const std::string_view value : {std::string_view(program), option_text, more}) {
        std::size_t at = from;
        while (at + 1 < all.size() &&
               !(all[at] == '%' && (all[at + 1] == 's' || (filled > 0 && all[at + 1] == 'c')))) {
            ++at;
        }
        if (at + 1 >= all.size()) {
            break;
        }
        pieces[filled++] = piece(from, at);
        pieces[filled++] = value;
        from = at + 2;
    }
    pieces[filled] = piece(from, all.size());
    stream_write_pieces(*messages_, pieces, static_cast<std::size_t>(filled) + 1);
}

}  // namespace kestro
