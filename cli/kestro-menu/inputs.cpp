#include "cli/kestro-menu/inputs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/kestro-menu/io.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "platform/catalog.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace kestro::kestro_menu {

namespace {

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the set at glob[at] (after its '[') holds c; `end` is set past its
// ']'. A set without its ']' is no set: false, and `end` is 0.
bool set_holds(std::string_view glob, std::size_t at, char c, std::size_t& end) {
    bool negated = false;
    if (at < glob.size() && (glob[at] == '!' || glob[at] == '^')) {
        negated = true;
        ++at;
    }
    bool holds = false;
    bool first = true;
    while (at < glob.size() && (first || glob[at] != ']')) {
        first = false;
        char low = glob[at];
        if (low == '\\' && at + 1 < glob.size()) {
            low = glob[++at];
        }
        char high = low;
        if (at + 2 < glob.size() && glob[at + 1] == '-' && glob[at + 2] != ']') {
            high = glob[at + 2];
            at += 2;
        }
        const auto b = static_cast<unsigned char>(c);
        const auto f = static_cast<unsigned char>(fold(c));
        const auto l = static_cast<unsigned char>(low);
        const auto h = static_cast<unsigned char>(high);
        const auto fl = static_cast<unsigned char>(fold(low));
        const auto fh = static_cast<unsigned char>(fold(high));
        holds = holds || (l <= b && b <= h) || (fl <= f && f <= fh);
        ++at;
    }
    if (at >= glob.size()) {
        end = 0;
        return false;
    }
    end = at + 1;
    return holds != negated;
}

bool is_separator(char c) {
    return c == '/' || (kBackslashSeparates && c == '\\');
}

// The separator that a walk of the operand `directory` joins names with:
// the one it ends with, or the system's own, so that a name found is
// spelled one way throughout.
char separator_of(std::string_view directory) {
    if (!directory.empty() && is_separator(directory.back())) {
        return directory.back();
    }
    return kBackslashSeparates ? '\\' : '/';
}

// A directory's name and a name in it, joined by `separator` unless the
// directory's name ends in a separator.
std::string joined(const std::string& directory, const std::string& name, char separator) {
    if (!directory.empty() && is_separator(directory.back())) {
        return directory + name;
    }
    return directory + separator + name;
}

// What a survey of the inputs hands each one to.
using Seen = std::function<bool(const char*, const FileIdentity&)>;

// One walk of the inputs, with what it has found and whether it goes on.
// A survey (`seen` not null) goes the same way before anything is read,
// reporting nothing and reading no file but the list of names.
struct Walk {
    const Invocation& invocation;
    const std::function<bool(const char*, Reading)>* each;
    const Seen* seen;
    std::string_view glob;
    bool whole = true;     // nothing failed to be read
    bool misused = false;  // standard input was named again
    bool stopped = false;  // `each` said stop
    bool read_standard_input = false;  // "-" or the list of names has read it
    bool compare_each = false;  // each listed name is compared with standard error

    // An operand or a listed name (`reading` how it is read): either may
    // be another name of standard input.
    void take(const char* name, Reading reading) {
        if (seen != nullptr) {
            found(name, is_standard_stream(name) ? invocation.standard_input
                                                 : identity_of_name(name));
            return;
        }
        // A "-" in a list of names: standard input is read once only, as
        // the command line says where it names it twice. The command line
        // is wrong, as with any usage error: no file after it is read.
        if (reads_standard_input(name, invocation.standard_input)) {
            if (read_standard_input) {
                (void)stream_flush(invocation.out);
                report(invocation.err, compose(invocation.texts.text(kStandardInputTwice),
                                               {invocation.command}));
                misused = true;
                stopped = true;
                return;
            }
            read_standard_input = true;
        }
        // A listed name that was not compared before the run: before
        // anything is said of it, as its message must not land in it.
        if (compare_each) {
            spare_standard_error_of(name, invocation.standard_input);
        }
        give(name, reading);
    }

    void give(const char* name, Reading reading) {
        if (!stopped && !(*each)(name, reading)) {
            stopped = true;
        }
    }

    void found(const char* name, const FileIdentity& identity) {
        if (!stopped && !(*seen)(name, identity)) {
            stopped = true;
        }
    }

    // A walked entry that matches but is no file to read: a pipe would
    // keep the walk waiting for a writer, a device may never end.
    void not_regular(const std::string& name) {
        (void)stream_flush(invocation.out);
        report(invocation.err,
               shown_name(invocation.texts, name) + ": " + invocation.texts.text(kNotRegularFile));
        whole = false;
    }

    void cannot_read(const std::string& name, FileResult result) {
        if (seen != nullptr) {
            return;  // said when the run comes to it
        }
        (void)stream_flush(invocation.out);
        report_file(invocation.err, invocation.texts, name, result, FileUse::kRead);
        whole = false;
    }

    // The files below `directory` that match, depth first in sorted order;
    // each directory's entries are held only while it is walked. A walked
    // file is never standard input's other name: that is no regular file
    // where it matters.
    void walk(const std::string& directory, char separator) {
        std::vector<DirectoryEntry> entries;
        const FileResult result = read_directory(directory.c_str(), entries);
        if (result != FileResult::kOk) {
            cannot_read(directory, result);
            return;
        }
        for (const DirectoryEntry& entry : entries) {
            if (stopped) {
                return;
            }
            if (entry.kind == EntryKind::kDirectory) {
                walk(joined(directory, entry.name, separator), separator);
                continue;
            }
            if (!name_matches(glob, entry.name)) {
                continue;
            }
            const std::string path = joined(directory, entry.name, separator);
            if (seen != nullptr) {
                if (entry.kind == EntryKind::kFile) {
                    found(path.c_str(),
                          entry.identity.known ? entry.identity : identity_of_name(path.c_str()));
                }
            } else if (entry.kind == EntryKind::kFile || entry.kind == EntryKind::kDangling) {
                // A link to nothing is named by the read, as find lists it.
                give(path.c_str(), Reading::kRegularOnly);
            } else if (entry.kind == EntryKind::kSpecial) {
                not_regular(path);
            }
        }
    }

    // The operands, each directory walked where --recursive is given, then
    // the names --files-from lists.
    void run() {
        const ViewOptions& view = invocation.view;
        for (const char* operand : invocation.inputs) {
            if (stopped) {
                return;
            }
            if (view.recursive && !is_standard_stream(operand) && is_directory(operand)) {
                walk(operand, separator_of(operand));
            } else if (seen == nullptr) {
                take(operand, Reading::kAnyFile);
            }
        }
        if (view.files_from != nullptr && !stopped) {
            read_list();
        }
    }

    void read_list();
};

// The names of a --files-from list, as its pieces come: each line (a CR
// before its LF left out) or each NUL-ended name, empty ones skipped.
class ListedNames final : public PieceSink {
public:
    ListedNames(Walk& walk, bool null) : walk_(walk), end_(null ? '\0' : '\n') {}

    void take(const char* bytes, std::size_t n) override {
        for (std::size_t k = 0; k < n; ++k) {
            if (bytes[k] == end_) {
                finish();
            } else {
                name_ += bytes[k];
            }
        }
    }

    // The last name, where no line end follows it.
    void finish() {
        if (end_ == '\n' && !name_.empty() && name_.back() == '\r') {
            name_.pop_back();
        }
        if (!name_.empty()) {
            walk_.take(name_.c_str(), Reading::kRegularOnly);
        }
        name_.clear();
    }

private:
    Walk& walk_;
    char end_;
    std::string name_;
};

}  // namespace

bool name_matches(std::string_view glob, std::string_view name) {
    // The usual walk with one place to go back to: after the last '*'.
    std::size_t g = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_n = 0;
    while (n < name.size()) {
        if (g < glob.size() && glob[g] == '*') {
            star = g++;
            star_n = n;
            continue;
        }
        if (g < glob.size()) {
            std::size_t next = g + 1;
            bool one = false;
            if (glob[g] == '?') {
                one = true;
            } else if (glob[g] == '[') {
                std::size_t end = 0;
                one = set_holds(glob, g + 1, name[n], end);
                if (end == 0) {
                    one = name[n] == '[';  // no set: the bracket itself
                } else {
                    next = end;
                }
            } else {
                char c = glob[g];
                if (c == '\\' && g + 1 < glob.size()) {
                    c = glob[g + 1];
                    next = g + 2;
                }
                one = fold(c) == fold(name[n]);
            }
            if (one) {
                g = next;
                ++n;
                continue;
            }
        }
        if (star == std::string_view::npos) {
            return false;
        }
        g = star + 1;
        n = ++star_n;
    }
    while (g < glob.size() && glob[g] == '*') {
        ++g;
    }
    return g == glob.size();
}

bool reads_standard_input(const char* name, const FileIdentity& standard_input) {
    if (is_standard_stream(name)) {
        return true;
    }
    // Only a name's identity tells: /dev/stdin, /dev/fd/0, /proc/self/fd/0
    // and any link to them.
    return name != nullptr && standard_input.known && !standard_input.regular &&
           same_file(identity_of_name(name), standard_input);
}

void Walk::read_list() {
    const char* list = invocation.view.files_from;
    const bool from_standard_input = reads_standard_input(list, invocation.standard_input);
    // A list on standard input or in a pipe gives its names once: each is
    // compared when it comes.
    if (seen != nullptr && (from_standard_input || !identity_of_name(list).regular)) {
        return;
    }
    read_standard_input = read_standard_input || from_standard_input;
    // Standard error that is a file is compared with each name as it comes
    // where the list was not gone through before the run.
    compare_each = invocation.err.file != nullptr &&
                   identity_of_stream(invocation.err.file).regular &&
                   (from_standard_input || !identity_of_name(list).regular);
    ListedNames names(*this, invocation.view.null);
    std::string none;
    FileIdentity identity;
    const FileResult read = is_standard_stream(list)
                                ? read_standard_input_start(0, none, identity, &names)
                                : read_file_start(list, 0, none, identity, &names);
    if (read != FileResult::kOk) {
        cannot_read(list, read);
    } else {
        names.finish();
    }
}

InputsRead for_each_input(const Invocation& invocation,
                          const std::function<bool(const char*, Reading)>& each) {
    const ViewOptions& view = invocation.view;
    Walk walk{invocation, &each, nullptr, view.name != nullptr ? view.name : kDefaultName};
    walk.run();
    return walk.misused ? InputsRead::kMisused
           : walk.whole ? InputsRead::kAll
                        : InputsRead::kSomeUnread;
}

void survey_inputs(const Invocation& invocation, const Seen& seen) {
    const ViewOptions& view = invocation.view;
    Walk walk{invocation, nullptr, &seen, view.name != nullptr ? view.name : kDefaultName};
    walk.run();
}

}  // namespace kestro::kestro_menu
