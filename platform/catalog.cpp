#include "platform/catalog.h"

#if defined(KESTRO_GETTEXT)
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string_view>
#include <string>
#endif

namespace kestro {

#if defined(KESTRO_GETTEXT)

namespace {

// Where the catalogues are: KESTRO_LOCALE_FROM_BINDIR (the install's locale
// directory as seen from its bin directory, "../share/locale") beside the
// running program, so that a tree installed under any prefix, and the Debian
// package that CPack lays out under /usr, find their own catalogue; the
// configured KESTRO_LOCALEDIR where /proc does not say where the program is.
std::string catalogue_directory() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) {
        return KESTRO_LOCALEDIR;
    }
    std::string dir(path, static_cast<std::size_t>(n));
    const std::size_t slash = dir.rfind('/');
    if (slash == std::string::npos) {
        return KESTRO_LOCALEDIR;
    }
    dir.resize(slash + 1);
    return dir + KESTRO_LOCALE_FROM_BINDIR;
}

}  // namespace

namespace {

// The locale that LC_MESSAGES takes from the environment, as setlocale
// finds it.
std::string_view messages_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

// Whether gettext would give every text in English anyway: in the C locale,
// whatever LANGUAGE says, and in C.UTF-8 when LANGUAGE names no language.
// Then the locale is not looked up at all, which costs a run more than its
// listing does (the locale alias file is read).
bool english_only() {
    const std::string_view locale = messages_locale();
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return true;
    }
    const char* language = std::getenv("LANGUAGE");
    return (language == nullptr || *language == '\0') && locale.substr(0, 2) == "C.";
}

}  // namespace

Catalog open_catalog(const char* domain) {
    if (english_only()) {
        return Catalog();
    }
    // Only LC_MESSAGES: the rest of the program reads and writes bytes, and
    // its character conversions must not change with the locale.
    (void)std::setlocale(LC_MESSAGES, "");
    const std::string dir = catalogue_directory();
    if (bindtextdomain(domain, dir.c_str()) == nullptr ||
        bind_textdomain_codeset(domain, "UTF-8") == nullptr) {
        return Catalog();
    }
    return Catalog(domain);
}

const char* Catalog::text(const char* english) const {
    // The empty text is the key of the catalogue's header.
    if (domain_ == nullptr || *english == '\0') {
        return english;
    }
    return dgettext(domain_, english);
}

const char* Catalog::text(const PluralText& english, std::size_t count) const {
    if (domain_ == nullptr) {
        return count == 1 ? english.singular : english.plural;
    }
    return dngettext(domain_, english.singular, english.plural, count);
}

#else

// No gettext in this C library: every text is English.
Catalog open_catalog(const char*) {
    return Catalog();
}

const char* Catalog::text(const char* english) const {
    return english;
}

const char* Catalog::text(const PluralText& english, std::size_t count) const {
    return count == 1 ? english.singular : english.plural;
}

#endif

std::string compose(const char* format, std::initializer_list<std::string_view> args) {
    // The text between two placeholders goes in as one piece.
    const std::string_view text(format);
    // Room for the format and every argument: one allocation for the text.
    std::size_t size = text.size();
    for (const std::string_view arg : args) {
        size += arg.size();
    }
    std::string out;
    out.reserve(size);
    auto next = args.begin();
    std::size_t at = 0;
    for (std::size_t mark = text.find("%s"); mark != std::string_view::npos;
         mark = text.find("%s", at)) {
        out.append(text, at, mark - at);
        if (next != args.end()) {
            out += *next++;
        }
        at = mark + 2;
    }
    out.append(text, at);
    return out;
}

}  // namespace kestro
