// edit: the data file's description in the user's editor, built and
// written back in one command. The data file is written only once the text
// builds and the file still holds what was dumped; on every other end the
// user's text is kept in its file, whose name is said.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kestro-menu/io.h"
#include "cli/kestro-menu/messages.h"
#include "cli/kestro-menu/report.h"
#include "cli/kestro-menu/subcommands.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "platform/cp932.h"
#include "platform/editor.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/output_guard.h"
#include "platform/text_stream.h"

namespace kestro::kestro_menu {

namespace {

// The temporary description's name: "kestro-menu-XXXXXX.txt", so that an
// editor takes it for text.
constexpr std::string_view kTextStem = "kestro-menu-";
constexpr std::string_view kTextSuffix = ".txt";

// The text without the marked lines that a round with errors put at its
// top (kEditMark), which the user may have left there.
std::string_view without_marks(std::string_view text) {
    const std::string_view mark = kEditMark;
    while (text.substr(0, mark.size()) == mark || text.substr(0, 3) == "#!\n") {
        const std::size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return text;
}

// The problems moved down by `lines`, the marked lines above the text.
std::vector<DescriptionProblem> moved_down(std::vector<DescriptionProblem> problems, int lines) {
    for (DescriptionProblem& p : problems) {
        if (p.line > 0) {
            p.line += lines;
        }
    }
    return problems;
}

// The marked lines for the problems of a text: a head, then one a problem.
// Each is one line: a message never holds a line end.
std::string marked_lines(const Catalog& texts, const std::vector<DescriptionProblem>& problems) {
    std::string lines = std::string(kEditMark) + texts.text(kEditMarkedHead) + "\n";
    for (const DescriptionProblem& p : problems) {
        const std::string message = problem_text(texts, p);
        lines += kEditMark;
        lines += p.line > 0
                     ? compose(texts.text(kEditMarkedLine), {std::to_string(p.line), message})
                     : message;
        lines += '\n';
    }
    return lines;
}

// One edit of one data file: what it began with and where its text is.
class EditSession {
public:
    EditSession(const Invocation& invocation, Cp932& cp, const TerminationRequests& ending)
        : in_(invocation), cp_(cp), ending_(ending) {}

    int run() {
        const char* name = in_.input;
        FileIdentity identity;
        if (read_menu_data(in_, name, original_, identity) != 0) {
            return kExitFailed;
        }
        // Found out before the user's work, not after it, as visudo does.
        std::string about;
        const FileResult writable = check_replaceable(name, &about);
        if (writable != FileResult::kOk) {
            report_file(in_.err, in_.texts, name, writable, FileUse::kWrite, 0, in_.input, about);
            return kExitFailed;
        }
        original_bytes_ = encode_menu_file(original_);
        dumped_ = dump_description(cp_, original_, SubMenuStyle::kByName);
        const FileResult made = write_private_temp_file(kTextStem, kTextSuffix, dumped_, path_);
        if (made != FileResult::kOk) {
            report(in_.err, compose(in_.texts.text(kEditNoTemporaryFile),
                                    {printable(path_), file_failure(in_.texts, made, FileUse::kWrite, 0, {})}));
            return kExitFailed;
        }
        const std::string editor = editor_command();
        for (;;) {
            // What was said so far stands above the editor's screen.
            (void)stream_flush(in_.err);
            (void)stream_flush(in_.out);
            const EditorRun ran = run_editor(editor, path_);
            std::string text;
            FileIdentity text_identity;
            const FileResult read = read_whole_file(path_.c_str(), kDescriptionLimit, text,
                                                    text_identity);
            if (ending_.received() != 0 || ran.end != EditorEnd::kOk) {
                if (ending_.received() != 0) {
                    say_ended();
                } else {
                    say_editor_end(editor, ran);
                }
                return read == FileResult::kOk && without_marks(text) == dumped_ ? discard()
                                                                                  : keep();
            }
            if (read != FileResult::kOk && read != FileResult::kNotFound) {
                report_file(in_.err, in_.texts, path_, read, FileUse::kRead, kDescriptionLimit);
                return keep();
            }
            if (read != FileResult::kOk) {
                return keep();
            }
            const std::string body(without_marks(text));
            if (body == dumped_) {
                say(kEditUnchanged);
                return discard(kExitOk);
            }
            MenuFile edited;
            std::vector<DescriptionProblem> problems;
            if (parse_description(cp_, body, edited, problems) == 0) {
                // The warnings where they stand in the text as it was saved.
                const auto marks = std::count(text.begin(),
                                              text.end() - static_cast<std::ptrdiff_t>(body.size()),
                                              '\n');
                report_problems(in_.err, in_.texts, path_.c_str(),
                                moved_down(std::move(problems), static_cast<int>(marks)));
                return write_back(edited, text_identity);
            }
            // The problems where they stand in the text with its marks.
            const int head = 1 + static_cast<int>(problems.size());
            problems = moved_down(std::move(problems), head);
            const std::string marked = marked_lines(in_.texts, problems) + body;
            const FileResult rewritten =
                write_whole_file(path_.c_str(), marked, OutputGuard(identity));
            report_problems(in_.err, in_.texts, path_.c_str(), problems);
            if (rewritten != FileResult::kOk) {
                report_file(in_.err, in_.texts, path_, rewritten, FileUse::kWrite);
            }
            say(kEditHasErrors);
            if (!standard_input_is_terminal() || !edit_again()) {
                if (ending_.received() != 0) {
                    say_ended();
                }
                return keep();
            }
        }
    }

private:
    // "kestro-menu: FILE: ..." for the data file.
    void say(const char* text) {
        report(in_.err, compose(in_.texts.text(text), {shown_name(in_.texts, in_.input)}));
    }

    // The process was asked to end (the editor, if it ran, has ended).
    void say_ended() {
        report(in_.err, compose(in_.texts.text(kEditEnded), {shown_name(in_.texts, in_.input),
                                                             std::to_string(ending_.received())}));
    }

    void say_editor_end(const std::string& editor, const EditorRun& ran) {
        const std::string file = shown_name(in_.texts, in_.input);
        const std::string command = printable(editor);
        switch (ran.end) {
        case EditorEnd::kOk:
            return;
        case EditorEnd::kFailed:
            report(in_.err, compose(in_.texts.text(kEditorFailed),
                                    {file, command, std::to_string(ran.detail)}));
            return;
        case EditorEnd::kNotFound:
            report(in_.err, compose(in_.texts.text(kEditorNotFound), {file, command}));
            return;
        case EditorEnd::kCannotRun:
            report(in_.err, compose(in_.texts.text(kEditorCannotRun), {file, command}));
            return;
        case EditorEnd::kSignal:
            report(in_.err, compose(in_.texts.text(kEditorSignal),
                                    {file, command, std::to_string(ran.detail)}));
            return;
        }
    }

    // Asks whether to edit again; the end of the input is to quit.
    bool edit_again() {
        for (;;) {
            const std::string prompt =
                std::string(kMenuProgram) + ": " + in_.texts.text(kEditPrompt);
            stream_write(in_.err, prompt.data(), prompt.size());
            (void)stream_flush(in_.err);
            std::string answer;
            if (!read_standard_input_line(answer)) {
                stream_write(in_.err, "\n", 1);
                return false;
            }
            if (answer == "e" || answer == "E") {
                return true;
            }
            if (answer == "q" || answer == "Q") {
                return false;
            }
        }
    }

    // The data file replaced by the edited menus, where it still holds what
    // was dumped: the host may have written it meanwhile.
    int write_back(const MenuFile& edited, const FileIdentity& text_identity) {
        const std::string bytes = encode_menu_file(edited);
        MenuFile now;
        FileIdentity identity;
        if (read_menu_data(in_, in_.input, now, identity) != 0) {
            return keep();
        }
        if (encode_menu_file(now) != original_bytes_) {
            say(kEditChangedOnDisk);
            return keep();
        }
        if (bytes == original_bytes_) {
            say(kEditSameMenus);
            return discard(kExitOk);
        }
        if (write_menu_output(in_, in_.input, bytes, text_identity) != 0) {
            return keep();
        }
        say(kEditWritten);
        return discard(kExitOk);
    }

    // The text stays for the user, who is told where.
    int keep() {
        if (!identity_of_name(path_.c_str()).known) {
            say(kEditTextRemoved);
            return kExitFailed;
        }
        report(in_.err, compose(in_.texts.text(kEditTextKept), {printable(path_)}));
        return kExitFailed;
    }

    // The text holds nothing of the user's that the data file lacks.
    int discard(int status = kExitFailed) {
        (void)remove_file(path_);
        return status;
    }

    const Invocation& in_;
    Cp932& cp_;
    const TerminationRequests& ending_;
    MenuFile original_;
    std::string original_bytes_;
    std::string dumped_;
    std::string path_;
};

}  // namespace

int run_edit(const Invocation& invocation) {
    if (is_standard_stream(invocation.input)) {
        report(invocation.err, invocation.texts.text(kEditTakesAFile));
        return kRunUsage;
    }
    Cp932 cp;
    if (!cp.ready()) {
        report(invocation.err, invocation.texts.text(kNoCp932));
        return kExitFailed;
    }
    // A request to end while the text is open waits for the editor and for
    // the text to be put safe; then the process ends as it was asked to.
    const TerminationRequests ending;
    const int status = EditSession(invocation, cp, ending).run();
    if (ending.received() != 0) {
        (void)stream_flush(invocation.err);
        (void)stream_flush(invocation.out);
        ending.end_where_received();
    }
    return status;
}

}  // namespace kestro::kestro_menu
