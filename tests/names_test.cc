// Names as text and back: readable where the bytes are code page 932
// characters, escaped everywhere else, and never a byte lost.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#elif KESTRO_HAVE_ICU
#include <unicode/unorm2.h>
#endif

#include <string>

#include "menu/names.h"
#include "menu/text.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

using test::sj;

std::string field_of(const std::string& bytes, std::size_t width) {
    std::string field(width, '\0');
    field.replace(0, bytes.size(), bytes);
    return field;
}

TEST(NameText, ReadableWhereItCanBeEscapedWhereItMustBe) {
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {sj("メインメニュー"), "メインメニュー"},
        {"MAIN", "MAIN"},
        {"", ""},
        {"a b", "a b"},
        {" ab ", "\\x20ab\\x20"},
        {sj("　掲示板　"), "\\x81\\x40掲示板\\x81\\x40"},
        {"a|b\\c", "a\\|b\\\\c"},
        {std::string("A\0B", 3), "A\\x00B"},
        {"\t\n\r\x1A\x7F", "\\x09\\x0A\\x0D\\x1A\\x7F"},
        {"\x81", "\\x81"},                      // a lead byte cut off
        {"\x82\x20", "\\x82\\x20"},             // no second byte of a character
        {"\x87\x90", "\\x87\\x90"},             // ≒ by its duplicate code
        {"\x87\x90" "A", "\\x87\\x90A"},         // ... read as one pair, not \x87 and 植
        {"X\xED\x40Y", "X\\xED\\x40Y"},         // 纊 by its other code
        {"\x81\xE0", "≒"},
        {"\xB1\xDD", "ｱﾝ"},                     // single-byte katakana
        {"\x80\xA0\xFD\xFF", "\\x80\\xA0\\xFD\\xFF"},
    };
    for (const auto& c : cases) {
        const std::string field = field_of(c.bytes, 20);
        EXPECT_EQ(name_to_text(cp, field.data(), 20), c.text) << c.text;
        char back[20];
        std::string_view bad;
        ASSERT_EQ(text_to_name(cp, c.text, back, 20, bad), kNameOk) << c.text;
        EXPECT_BYTES(field, std::string(back, 20));
    }
}

TEST(NameText, TextThatIsNoName) {
    Cp932 cp;
    const struct {
        const char* text;
        int result;
        const char* bad;
    } cases[] = {
        {"ABCDEFGHIJK", kNameTooLong, "ABCDEFGHIJK"},
        {"メニュー名前", kNameTooLong, "メニュー名前"},  // 12 bytes once encoded
        {"a\\qb", kNameBadEscape, "\\qb"},
        {"a\\x4", kNameBadEscape, "\\x4"},
        {"a\\", kNameBadEscape, "\\"},
        {"x\\x4G", kNameBadEscape, "\\x4G"},
        // What is quoted ends at the end of a character, not inside one.
        {"a\\~あい", kNameBadEscape, "\\~あ"},
        {"a\\あい", kNameBadEscape, "\\あ"},
        {"\\😀", kNameBadEscape, "\\😀"},
        {"\\~\xFF" "ab", kNameBadEscape, "\\~\xFF" "a"},
        {"ok😀", kNameNotCp932, "ok😀"},
        // Characters the code page lacks, though iconv has look-alikes.
        {"¥", kNameNotCp932, "¥"},
        {"a‾", kNameNotCp932, "a‾"},
        // The wave dash is taken as its JIS X 0208 code; the yen sign
        // beside it still has none.
        {"〜¥", kNameNotCp932, "〜¥"},
        {"\xFF\xFE", kNameNotCp932, "\xFF\xFE"},
    };
    for (const auto& c : cases) {
        char field[10] = "unchanged";
        std::string_view bad;
        EXPECT_EQ(text_to_name(cp, c.text, field, 10, bad), c.result) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
        EXPECT_STREQ(field, "unchanged");
    }
}

TEST(NameText, JisFormsAreTheCodesTheHostShows) {
    // What an input method on Linux or macOS types: the bytes are code page
    // 932's, and the text of them its own characters.
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"10〜20", "10～20"}, {"−5", "－5"}, {"a‖b", "a∥b"}, {"—", "―"},
        {"¢£¬", "￠￡￢"},
    };
    for (const auto& c : cases) {
        char field[10];
        std::string_view bad;
        ASSERT_EQ(text_to_name(cp, c.typed, field, 10, bad), kNameOk) << c.typed;
        EXPECT_EQ(name_to_text(cp, field, 10), c.shown) << c.typed;
        char again[10];
        ASSERT_EQ(text_to_name(cp, c.shown, again, 10, bad), kNameOk) << c.shown;
        EXPECT_BYTES(std::string(field, 10), std::string(again, 10));
    }
}

TEST(NameText, CharactersThatNormalisationChangesAreEscaped) {
    // An editor that normalises the description (NFC) would turn these into
    // other characters that look the same, and build would write other
    // bytes; as escapes they come back as they were.
    Cp932 cp;
    const struct {
        const char* character;
        const char* normalised;
    } cases[] = {
        {"\uFA19", "\u795E"},  // a compatibility ideograph and the ideograph
        {"\uFA10", "\u585A"},
        {"\uF929", "\u6717"},
        {"\u212B", "\u00C5"},  // the Angstrom sign and A with a ring above
    };
    for (const auto& c : cases) {
        const std::string bytes = sj(c.character);
        ASSERT_EQ(bytes.size(), 2u) << c.character;
        std::string escaped;
        put_escape(escaped, static_cast<unsigned char>(bytes[0]));
        put_escape(escaped, static_cast<unsigned char>(bytes[1]));
        const std::string field = field_of("A" + bytes + "B", 20);
        EXPECT_EQ(name_to_text(cp, field.data(), 20), "A" + escaped + "B") << c.character;
        std::string other;
        if (test::sjis_of(c.normalised, other)) {
            // The ideograph that NFC gives is text as any other.
            EXPECT_EQ(name_to_text(cp, field_of(other, 20).data(), 20), c.normalised);
        }
    }
}

#if defined(_WIN32) || KESTRO_HAVE_ICU

// A normalisation form by a library apart from the tool's table and from
// the script that made it: ICU, or Windows' own NormalizeString.
enum class Form { kC, kD };

std::u16string normalised(Form form, const std::u16string& text) {
    char16_t out[64];
#ifdef _WIN32
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    const int n = NormalizeString(form == Form::kC ? NormalizationC : NormalizationD,
                                  reinterpret_cast<const wchar_t*>(text.data()),
                                  static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(out),
                                  64);
    return n > 0 ? std::u16string(out, static_cast<std::size_t>(n)) : std::u16string();
#else
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* normaliser =
        form == Form::kC ? unorm2_getNFCInstance(&error) : unorm2_getNFDInstance(&error);
    const int32_t n = unorm2_normalize(normaliser, text.data(), static_cast<int32_t>(text.size()),
                                       out, 64, &error);
    return U_SUCCESS(error) ? std::u16string(out, static_cast<std::size_t>(n)) : std::u16string();
#endif
}

// UTF-8 of UTF-16 text, for the test's own conversion to code page 932.
std::string utf8_of(const std::u16string& text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::uint32_t c = text[k];
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++k] - 0xDC00u);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

#endif

TEST(NameText, NormalisingADumpCannotChangeWhatItBuilds) {
#if !defined(_WIN32) && !KESTRO_HAVE_ICU
    GTEST_SKIP() << "ICU was not found when the build was configured (scripts/install-deps "
                    "installs libicu-dev)";
#else
    // Every character of the code page, in the middle of a name: where dump
    // writes it as text, NFC leaves it as it is, and NFD either leaves it or
    // gives combining marks that the code page lacks, which build refuses.
    // Where NFC changes it, dump escapes it.
    Cp932 cp;
    std::u16string all_text;
    int text_count = 0;
    int escaped_for_normalisation = 0;
    for (std::uint32_t code = 0x80; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code < 0xE000) {
            continue;
        }
        const std::u16string c(1, static_cast<char16_t>(code));
        std::string bytes;
        if (!test::sjis_of(utf8_of(c), bytes) || bytes.empty()) {
            continue;
        }
        const std::string text = name_to_text(cp, field_of("A" + bytes + "B", 20).data(), 20);
        const bool as_text = text == "A" + utf8_of(c) + "B";
        const std::u16string nfc = normalised(Form::kC, c);
        const std::u16string nfd = normalised(Form::kD, c);
        ASSERT_FALSE(nfc.empty()) << "U+" << std::hex << code;
        if (nfc != c) {
            EXPECT_FALSE(as_text) << "U+" << std::hex << code << " is text, and NFC changes it";
            ++escaped_for_normalisation;
            continue;
        }
        if (!as_text) {
            continue;  // a duplicate code or a character the tool's tables lack
        }
        ++text_count;
        all_text += c;
        std::string nfd_bytes;
        EXPECT_TRUE(nfd == c || !test::sjis_of(utf8_of(nfd), nfd_bytes))
            << "U+" << std::hex << code << ": NFD gives other code page 932 text";
    }
    // Nor does normalising change a run of such characters: none of them is
    // a mark that combines with the character before it, one that stands
    // after the first in the decomposition of some character.
    std::u16string marks;
    for (std::uint32_t code = 0x80; code <= 0xFFFF; ++code) {
        if (code < 0xD800 || code >= 0xE000) {
            const std::u16string nfd = normalised(Form::kD, std::u16string(1, char16_t(code)));
            if (nfd.size() > 1) {
                marks += nfd.substr(1);
            }
        }
    }
    for (const char16_t c : all_text) {
        EXPECT_EQ(marks.find(c), std::u16string::npos)
            << "U+" << std::hex << static_cast<unsigned>(c) << " combines";
    }
    EXPECT_TRUE(normalised(Form::kC, all_text.substr(0, 60)) == all_text.substr(0, 60));
    EXPECT_GT(text_count, 7000);
    EXPECT_GE(escaped_for_normalisation, 20);
#endif
}

}  // namespace
}  // namespace kestro
