// No console of the Windows kind: a terminal takes the bytes as they are.
#include "platform/console.h"

namespace kestro {

bool writes_to_console(std::FILE*) {
    return false;
}

int write_console_text(std::FILE*, std::string_view) {
    return -1;
}

}  // namespace kestro
