// Names on POSIX systems: the arguments are the bytes the system gave.
#include "platform/unicode.h"

namespace kestro {

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    for (int k = 0; k < argc; ++k) {
        pointers_.push_back(argv[k]);
    }
    pointers_.push_back(nullptr);
}

}  // namespace kestro
