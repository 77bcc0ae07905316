// What the tests of the description share: a data file's bytes as a file
// and as its dump, the record lines of a dump, the problems of build as it
// reports them, and a fixture that builds a text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/kestro-menu/report.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "platform/catalog.h"

namespace kestro::test {

inline MenuFile decoded(const std::string& bytes) {
    MenuFile file;
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return file;
}

inline std::string dump_bytes(Cp932& cp, const std::string& bytes,
                              SubMenuStyle style = SubMenuStyle::kByName) {
    return dump_description(cp, decoded(bytes), style);
}

// The record lines of a dump: what follows the `format 2` line.
inline std::string records_of(const std::string& dump) {
    const std::string format = std::string("\n") + kFormatLine;
    const std::size_t at = dump.find(format);
    return at == std::string::npos ? "no format line in:\n" + dump : dump.substr(at + format.size());
}

// The problems as build reports them after the file name: "LINE: text",
// or the text alone for the description as a whole; one a line.
inline std::string problems_of(const std::vector<DescriptionProblem>& problems) {
    std::string out;
    for (const DescriptionProblem& p : problems) {
        out += (p.line > 0 ? std::to_string(p.line) + ": " : "") +
               kestro_menu::problem_text(Catalog(), p) + "\n";
    }
    return out;
}

class Description : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cp_.ready()); }

    // Builds text; on success returns the file's bytes.
    int build(const std::string& text, std::string& bytes, std::string& problems) {
        MenuFile file;
        std::vector<DescriptionProblem> found;
        const int status = parse_description(cp_, text, file, found);
        problems = problems_of(found);
        bytes = status == 0 ? encode_menu_file(file) : std::string();
        if (status != 0) {
            EXPECT_TRUE(file.records.empty() && file.partial.empty()) << "a failed build left records";
        }
        return status;
    }

    Cp932 cp_;
};

}  // namespace kestro::test
