// DOS shows the bytes that the tool writes in its own code page: no stream
// is a console that takes characters.
#include "platform/console.h"

namespace kestro {

bool writes_to_console(std::FILE*) {
    return false;
}

int write_console_text(std::FILE*, std::string_view) {
    return -1;
}

}  // namespace kestro
