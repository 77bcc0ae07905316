#include "cli/options.h"

#include "cli/messages.h"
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

ScannerState scanner;

void reset_scanner() {
    scanner = ScannerState{};
}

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

int next_option(int argc, char** argv, const char* option_string) {
    ScannerState& st = scanner;
    if (st.scan_finished || st.option_index < 0) {
        st = ScannerState{};
        st.option_index = 1;
    }

    int i = st.option_index;
    for (;;) {
        if (i >= argc || argv[i] == nullptr) {
            if (st.first_skipped > 0) {
                st.option_index = st.first_skipped;
            }
            st.first_skipped = 0;
            st.scan_finished = true;
            return -1;
        }
        if (!is_operand(argv[i], st.cluster_pos)) {
            break;
        }
        if (st.first_skipped == 0) {
            st.first_skipped = i;
        }
        ++i;
    }

    // The element at i is an option; bring it in front of the operands this
    // call skipped.
    if (st.first_skipped > 0) {
        rotate_args(argv + st.first_skipped, i - st.first_skipped + 1);
        st.cluster_skipped = i - st.first_skipped;
        i = st.first_skipped;
        ++st.first_skipped;
    }

    char* element = argv[i];
    const auto c = static_cast<unsigned char>(element[st.cluster_pos]);
    char* rest = element + st.cluster_pos + 1;
    int result = 0;
    bool keep_element = false;

    if (c == '-' && *rest == '\0' && st.cluster_pos == 1) {
        st.scan_finished = true;
        result = -1;
    } else {
        const int kind = look_up(option_string, c);
        if (*rest != '\0' && kind != 2) {
            ++st.cluster_pos;
            keep_element = true;
        } else {
            st.cluster_pos = 1;
        }

        if (kind == 0) {
            stream_format(standard_error(), kUnrecognizedOption, argv[0], c);
            result = '?';
        } else if (kind == 1) {
            result = c;
        } else if (*rest != '\0') {
            st.option_argument = rest;
            result = c;
        } else {
            // The argument is the element that stood behind this one before
            // any move, now behind the operands it was moved over.
            const int argument = i + 1 + st.cluster_skipped;
            if (argument >= argc || argv[argument] == nullptr) {
                stream_format(standard_error(), kMissingArgument, argv[0], c);
                result = '?';
            } else {
                if (st.cluster_skipped > 0) {
                    rotate_args(argv + i + 1, argument - i);
                }
                i = i + 1;
                st.option_argument = argv[i];
                result = c;
            }
        }
        if (!keep_element) {
            st.cluster_skipped = 0;
        }
    }

    st.first_skipped = 0;
    st.option_index = keep_element ? i : i + 1;
    return result;
}

}  // namespace kestro
