// Another program as a filter on Windows, where kestro-menu draws with
// none: nothing is started, as where the program is not installed.
#include "platform/program.h"

namespace kestro {

FilterRun run_filter(const char*, std::span<const char* const>, std::string_view) {
    return FilterRun{};
}

}  // namespace kestro
