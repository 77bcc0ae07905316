// info's SHA-256: the standard's own examples and any split of the input
// into pieces (the e2e tests hold it against the system's sha256sum on
// random files of every length around a block's).
#include <gtest/gtest.h>

#include <string>

#include "views/sha256.h"

namespace kestro {
namespace {

std::string digest(const std::string& bytes) {
    Sha256 sha;
    sha.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return sha.finish();
}

TEST(Sha256, TheStandardsExamples) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digest(c.message), c.digest) << c.message.size();
    }
}

// The digest does not depend on how the bytes come: any two pieces give
// the digest of the whole.
TEST(Sha256, AnySplitGivesTheSameDigest) {
    std::string message;
    for (int k = 0; k < 200; ++k) {
        message += static_cast<char>(k * 7 + 3);
    }
    const std::string whole = digest(message);
    for (std::size_t at = 0; at <= message.size(); ++at) {
        Sha256 sha;
        const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
        sha.update(bytes, at);
        sha.update(bytes + at, message.size() - at);
        EXPECT_EQ(sha.finish(), whole) << at;
    }
}

}  // namespace
}  // namespace kestro
