// A program's texts in its user's language. The texts are written in English
// in the code and each is the key of its translation in a GNU gettext
// message catalogue (a .mo file, compiled from po/<language>.po), which the
// C library looks up for the language that the locale variables choose
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Where there is no catalogue for the
// language, where the locale is "C" or "POSIX", and in a build whose C
// library has no gettext (Windows), a text is its English self.
//
// N_("...") and NP_("...", "...") mark the texts in their one place, so that
// xgettext extracts them (po/README); they leave the text as it is.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#define N_(text) text
#define NP_(singular, plural) {singular, plural}

namespace kestro {

// A text that depends on a count, "1 byte" and "2 bytes"; the catalogue
// chooses by the rules of its language.
struct PluralText {
    const char* singular;
    const char* plural;
};

class Catalog {
public:
    // English: every text as it is written.
    constexpr Catalog() = default;

    // `english` in the catalogue's language, or `english` itself. The text
    // returned lives as long as the process.
    const char* text(const char* english) const;
    const char* text(const PluralText& english, std::size_t count) const;

    friend Catalog open_catalog(const char* domain);

private:
    explicit constexpr Catalog(const char* domain) : domain_(domain) {}

    const char* domain_ = nullptr;  // null: English
};

// The catalogue of `domain` (the program's name) for the user's language,
// read from share/locale/<language>/LC_MESSAGES/<domain>.mo beside the
// program's own bin directory, and from the directory the build was
// configured to install into where the program cannot tell where it is.
// Its texts come as UTF-8 whatever the locale's character set. Sets only
// the messages category of the locale from the environment: character
// types, numbers and the rest stay those of the "C" locale.
Catalog open_catalog(const char* domain);

// `format` (a text, or its translation) with each "%s" replaced by the next
// of args, in turn; a translation keeps the order of its "%s".
std::string compose(const char* format, std::initializer_list<std::string_view> args = {});

}  // namespace kestro
