// The odd menu data files that every way of reading a whole file must take:
// empty and partial files, records past the 240 the host reads, zero and
// deleted records, fields at their limits, names that need escapes, noise.
#pragma once

#include <string>
#include <vector>

namespace kestro::test {

struct OddFile {
    const char* what;
    std::string bytes;
};

std::vector<OddFile> odd_files();

}  // namespace kestro::test
