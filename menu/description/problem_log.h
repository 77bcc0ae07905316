// The one way a problem of a description is recorded, by the line parser
// and the reader alike: in line order, with the errors beyond the first
// kMaxReportedErrors only counted, so that what is kept stays small
// whatever the description holds.
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "menu/description.h"

namespace kestro::description {

class ProblemLog {
public:
    explicit ProblemLog(std::vector<DescriptionProblem>& kept) : kept_(kept) {}

    void add(DescriptionIssue issue, int line, std::string a = {}, std::string b = {},
             std::string c = {}, std::string d = {}) {
        if (is_error(issue)) {
            ++errors_;
            // Lines come in order, and a later step adds errors to earlier
            // lines only: one past the last kept is never among the first.
            if (kept_errors_ >= kMaxReportedErrors && report_order(line) >= last_kept_) {
                return;
            }
            ++kept_errors_;
            last_kept_ = std::max(last_kept_, report_order(line));
        }
        DescriptionProblem p;
        p.issue = issue;
        p.line = line;
        p.args[0] = std::move(a);
        p.args[1] = std::move(b);
        p.args[2] = std::move(c);
        p.args[3] = std::move(d);
        kept_.push_back(std::move(p));
    }

    bool has_error() const { return errors_ > 0; }

    // Puts the problems in line order, keeps the first kMaxReportedErrors
    // errors among them, and adds the count of the rest.
    void finish() {
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const DescriptionProblem& a, const DescriptionProblem& b) {
                             return report_order(a.line) < report_order(b.line);
                         });
        int shown = 0;
        const auto past_limit = [&shown](const DescriptionProblem& p) {
            return is_error(p.issue) && ++shown > kMaxReportedErrors;
        };
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(), past_limit), kept_.end());
        if (errors_ > kMaxReportedErrors) {
            DescriptionProblem more;
            more.issue = DescriptionIssue::kMoreErrors;
            more.args[0] = std::to_string(errors_ - kMaxReportedErrors);
            kept_.push_back(std::move(more));
        }
    }

private:
    // Where a problem stands in the order of the report: by line, the
    // description as a whole last.
    static int report_order(int line) {
        return line == 0 ? std::numeric_limits<int>::max() : line;
    }

    std::vector<DescriptionProblem>& kept_;
    int errors_ = 0;
    int kept_errors_ = 0;
    int last_kept_ = 0;  // the report_order of the last error kept
};

}  // namespace kestro::description
