#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestro::test {

namespace {

// A capture without its file would crash the test at the first write, far
// from the cause; stop here with the reason instead.
std::FILE* open_capture_file(const TempDir& dir) {
    const std::string name = dir.file("capture");
    std::FILE* file = std::fopen(name.c_str(), "w+b");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot make the capture file %s\n", name.c_str());
        std::abort();
    }
    return file;
}

}  // namespace

Capture::Capture() : stream_(new TextStream), file_(open_capture_file(dir_)) {
    stream_->file = file_;
}

Capture::~Capture() {
    (void)stream_flush(*stream_);
    std::fclose(file_);
}

std::string Capture::bytes() {
    if (stream_flush(*stream_) != 0) {
        ADD_FAILURE() << "capture stream failed";
    }
    std::string out;
    std::rewind(file_);
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
        out.append(chunk, n);
    }
    std::fseek(file_, 0, SEEK_END);
    return out;
}

}  // namespace kestro::test
