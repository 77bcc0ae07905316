// Code page 932 as the names take it: the JIS X 0208 forms of seven
// characters accepted as their codes, and code page 932's own given back.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <iconv.h>
#endif

#include <string>

#include "platform/cp932.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

using test::utf8_of;

std::string bytes_of(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

#ifndef _WIN32
// One whole conversion by iconv; false where it stops.
bool iconv_text(const char* to, const char* from, const std::string& in, std::string& out) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string input = in;
    std::string buffer(in.size() * 4 + 8, '\0');
    char* in_p = input.data();
    std::size_t in_left = input.size();
    char* out_p = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    (void)iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || in_left != 0) {
        return false;
    }
    out.assign(buffer.data(), buffer.size() - out_left);
    return true;
}
#endif

TEST(Cp932, JisFormsAreTheirCodesAndComeBackAsTheCodePagesOwn) {
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    for (const JisForm& form : kJisForms) {
        const std::string code = bytes_of(form.code);
        const std::string jis = utf8_of(form.jis);
        const std::string own = utf8_of(form.own);
        // Either form, alone and amid other text, gives the code.
        for (const std::string& text : {jis, own}) {
            std::string bytes;
            EXPECT_TRUE(cp.utf8_to_cp932("a" + text + "あ" + text, bytes)) << text;
            EXPECT_BYTES("a" + code + test::sj("あ") + code, bytes);
        }
        // The code reads as the code page's own character, as dump writes it.
        std::string back;
        EXPECT_TRUE(cp.char_to_utf8(code.data(), code.size(), back)) << jis;
        EXPECT_BYTES(own, back);
    }
}

TEST(Cp932, JisFormsAgreeWithIconv) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no iconv to compare with";
#else
    for (const JisForm& form : kJisForms) {
        const std::string code = bytes_of(form.code);
        const std::string jis = utf8_of(form.jis);
        // CP932 reads the code as the code page's own character ...
        std::string text;
        ASSERT_TRUE(iconv_text("UTF-8", "CP932", code, text)) << jis;
        EXPECT_BYTES(utf8_of(form.own), text);
        // ... and SHIFT_JIS, JIS X 0208's mapping, as the JIS form, but for
        // the em dash, which glibc's SHIFT_JIS keeps as the horizontal bar
        // of the older table: CP932 takes it to the same code.
        std::string bytes;
        if (form.jis == 0x2014) {
            ASSERT_TRUE(iconv_text("UTF-8", "SHIFT_JIS", code, text));
            EXPECT_BYTES(utf8_of(form.own), text);
            ASSERT_TRUE(iconv_text("CP932", "UTF-8", jis, bytes));
        } else {
            ASSERT_TRUE(iconv_text("UTF-8", "SHIFT_JIS", code, text)) << jis;
            EXPECT_BYTES(jis, text);
            ASSERT_TRUE(iconv_text("SHIFT_JIS", "UTF-8", jis, bytes)) << jis;
        }
        EXPECT_BYTES(code, bytes);
    }
#endif
}

TEST(Cp932, CharactersWithoutACodeAreRefused) {
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    // The yen sign and the overline are JIS X 0201's, which code page 932
    // puts at the backslash and the tilde; an emoji has no code at all.
    for (const char* text : {"¥", "‾", "😀", "a¥b"}) {
        std::string bytes = "kept";
        EXPECT_FALSE(cp.utf8_to_cp932(text, bytes)) << text;
        EXPECT_EQ(bytes, "kept");
    }
}

}  // namespace
}  // namespace kestro
