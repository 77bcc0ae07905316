/*
 * Splits the tail in one pass: the outer loop skips blanks and starts a word, the inner loop
 * copies its bytes into one shared buffer with the quoting taken out. The text never outgrows its
 * input by more than one byte, since a blank before each later word makes room for a NUL. So n
 * must be at most kTailLimit for the words to fit.
 */
#include "platform/dos/command_tail.h"

#include "platform/cp932.h"

namespace kestro::dos {

void split_command_tail(const char* tail, std::size_t n, TailWords& words) {
    words.count = 0;
    std::size_t at = 0;  // where the next byte of text goes
    std::size_t k = 0;
    while (k < n) {
        while (k < n && (tail[k] == ' ' || tail[k] == '\t')) {
            ++k;
        }
        // Blanks at the end of the tail would otherwise add an empty word.
        if (k == n) {
            break;
        }
        bool quoted = false;
        bool any_quote = false;
        bool wild = false;
        while (k < n && (quoted || (tail[k] != ' ' && tail[k] != '\t'))) {
            const char c = tail[k];
            if (is_lead_byte(static_cast<unsigned char>(c)) && k + 1 < n) {
                words.text[at++] = c;
                words.text[at++] = tail[k + 1];
                k += 2;
                continue;
            }
            if (c == '\\') {
                std::size_t run = 0;
                while (k + run < n && tail[k + run] == '\\') {
                    ++run;
                }
                const bool before_quote = k + run < n && tail[k + run] == '"';
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash and leave the quote to the next pass, which flips quoted.
                const std::size_t kept = before_quote ? run / 2 : run;
                for (std::size_t b = 0; b < kept; ++b) {
                    words.text[at++] = '\\';
                }
                k += run;
                if (before_quote && run % 2 == 1) {
                    words.text[at++] = '"';
                    ++k;
                }
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
                any_quote = true;
                ++k;
                continue;
            }
            if (c == '*' || c == '?') {
                wild = true;
            }
            words.text[at++] = c;
            ++k;
        }
        words.text[at++] = '\0';
        words.pattern[words.count] = wild && !any_quote;
        ++words.count;
    }
}

}  // namespace kestro::dos
