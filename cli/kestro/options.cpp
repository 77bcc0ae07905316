#include "cli/kestro/options.h"

#include "cli/kestro/messages.h"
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

void OptionScanner::restart() {
    option_index = -1;
}

int OptionScanner::next_option(int argc, char** argv, const char* option_string) {
    if (scan_finished_ || option_index < 0) {
        option_index = 1;
        option_argument = nullptr;
        scan_finished_ = false;
        first_skipped_ = 0;
        cluster_pos_ = 1;
        cluster_skipped_ = 0;
    }

    int i = option_index;
    for (;;) {
        if (i >= argc || argv[i] == nullptr) {
            if (first_skipped_ > 0) {
                option_index = first_skipped_;
            }
            first_skipped_ = 0;
            scan_finished_ = true;
            return -1;
        }
        if (!is_operand(argv[i], cluster_pos_)) {
            break;
        }
        if (first_skipped_ == 0) {
            first_skipped_ = i;
        }
        ++i;
    }

    // The element at i is an option; bring it in front of the operands this
    // call skipped.
    if (first_skipped_ > 0) {
        rotate_args(argv + first_skipped_, i - first_skipped_ + 1);
        cluster_skipped_ = i - first_skipped_;
        i = first_skipped_;
        ++first_skipped_;
    }

    char* element = argv[i];
    const auto c = static_cast<unsigned char>(element[cluster_pos_]);
    char* rest = element + cluster_pos_ + 1;
    int result = 0;
    bool keep_element = false;

    if (c == '-' && *rest == '\0' && cluster_pos_ == 1) {
        scan_finished_ = true;
        result = -1;
    } else {
        const int kind = look_up(option_string, c);
        if (*rest != '\0' && kind != 2) {
            ++cluster_pos_;
            keep_element = true;
        } else {
            cluster_pos_ = 1;
        }

        if (kind == 0) {
            stream_format(messages_, kUnrecognizedOption, argv[0], c);
            result = '?';
        } else if (kind == 1) {
            result = c;
        } else if (*rest != '\0') {
            option_argument = rest;
            result = c;
        } else {
            // The argument is the element that stood behind this one before
            // any move, now behind the operands it was moved over.
            const int argument = i + 1 + cluster_skipped_;
            if (argument >= argc || argv[argument] == nullptr) {
                stream_format(messages_, kMissingArgument, argv[0], c);
                result = '?';
            } else {
                if (cluster_skipped_ > 0) {
                    rotate_args(argv + i + 1, argument - i);
                }
                i = i + 1;
                option_argument = argv[i];
                result = c;
            }
        }
        if (!keep_element) {
            cluster_skipped_ = 0;
        }
    }

    first_skipped_ = 0;
    option_index = keep_element ? i : i + 1;
    return result;
}

}  // namespace kestro
