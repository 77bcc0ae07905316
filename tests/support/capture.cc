#include "tests/support/capture.h"

#include <gtest/gtest.h>

namespace kestro::test {

Capture::Capture() : own_(new TextStream), stream_(own_.get()), file_(std::tmpfile()) {
    stream_->file = file_;
}

Capture::Capture(TextStream* borrowed)
    : stream_(borrowed), saved_file_(borrowed->file), file_(std::tmpfile()) {
    (void)stream_flush(stream_);
    stream_->file = file_;
}

Capture::~Capture() {
    (void)stream_flush(stream_);
    if (saved_file_ != nullptr) {
        stream_->file = saved_file_;
    }
    stream_->failed = false;
    std::fclose(file_);
}

std::string Capture::bytes() {
    if (stream_flush(stream_) != 0) {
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
