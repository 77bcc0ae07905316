// In-process capture of what the tool writes to a text stream.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/text_stream.h"
#include "tests/support/test_support.h"

namespace kestro::test {

// A text stream over a file in a temporary directory of its own.
// Not std::tmpfile: on Windows that makes its file in the root of the
// current drive, which an ordinary user may not write, and its names can
// meet those of another test process.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    TextStream& stream() { return *stream_; }
    // Everything written so far, as it reached the file.
    std::string bytes();

private:
    TempDir dir_;  // declared first: removed after the file is closed
    std::unique_ptr<TextStream> stream_;
    std::FILE* file_;
};

}  // namespace kestro::test
