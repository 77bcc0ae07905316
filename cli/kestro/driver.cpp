#include "cli/kestro/driver.h"

#include <cstring>

#include "cli/kestro/messages.h"
#include "cli/kestro/path.h"
#include "cli/kestro/settings.h"
#include "cli/options.h"
#include "listing/listing.h"
#include "menu/menu_table.h"
#include "platform/memory.h"
#include "platform/listing_files.h"
#include "platform/output_guard.h"
#include "platform/text_stream.h"

namespace kestro {

namespace {

// The data path that `dir` and `file` build; a backslash in either is a
// separator, and is rewritten in place as one.
ByteBlock data_path_of(char* dir, char* file) {
    replace_all_chars(dir, '\\', '/');
    replace_all_chars(file, '\\', '/');
    return ByteBlock(join_path(dir, file));
}

// Leaves standard error without its file where it is, or may be, the data
// file at `path`. A path that cannot be examined may be any file, standard
// error among them (a shell with rights of its own opened it), so there
// the message goes unwritten rather than into the data file. What is there
// and no regular file (a FIFO, a device) is not opened, as its open may
// wait for a writer, and no write harms it.
void spare_standard_error_of(const char* path) {
    const FileIdentity named = identity_of_path(path);
    if (named.known && !named.regular) {
        return;
    }
    DataFile data = open_data_file(path);
    spare_standard_error(OutputGuard(data.may_be));
    close_data_file(data);
}

// A usage error's text must not land in the data file that the command
// line names ("kestro -p q -x 2>> q/MENU.DAT"): standard error is spared
// where it is, or may be, the data file that the options build, the last
// -p and -d of the whole line (past the element in error too), or the
// default one.
void spare_standard_error_of_usage_error(int argc, char** argv) {
    char default_dir[] = "";
    char default_file[] = "MENU.DAT";
    char* dir = default_dir;
    char* file = default_file;
    if (argc > 1) {
        // The scan moves the options in front: it moves pointers of a copy.
        ByteBlock copy(sizeof(char*) * (static_cast<std::size_t>(argc) + 1));
        auto** args = reinterpret_cast<char**>(copy.get());
        std::memcpy(args, argv, sizeof(char*) * (static_cast<std::size_t>(argc) + 1));
        OptionScanner scanner(kOptionTexts);
        for (int c = scanner.next_option(argc, args, kOptionString); c != -1;
             c = scanner.next_option(argc, args, kOptionString)) {
            if (c == 'p') {
                dir = scanner.option_argument;
            } else if (c == 'd') {
                file = scanner.option_argument;
            }
        }
    }
    spare_standard_error_of(data_path_of(dir, file).get());
    char default_data[] = "MENU.DAT";
    spare_standard_error_of(default_data);
}

// Writes the usage text to `messages`; the status of a usage error.
int usage_error(TextStream& messages) {
    stream_puts(messages, kUsageText);
    return 1;
}

int usage_error() {
    return usage_error(standard_error());
}

// Reads the options into the settings; their messages go to `messages`.
// Returns -1 to go on, or the exit status of a run that ends here.
int read_options(int argc, char** argv, OptionScanner& scanner, RunSettings& settings,
                 TextStream& messages) {
    for (;;) {
        const int c = scanner.next_option(argc, argv, kOptionString);
        switch (c) {
        case -1:
            return -1;
        case 'o':
            settings.out_name = scanner.option_argument;
            break;
        case 'p':
            settings.data_dir = scanner.option_argument;
            break;
        case 'i':
            settings.header_row = 1;
            break;
        case 's':
            settings.separator = scanner.option_argument;
            break;
        case 'd':
            settings.data_file = scanner.option_argument;
            break;
        case 'h':
            settings.tree = 1;
            break;
        case 'r':
            settings.indent = scanner.option_argument;
            break;
        case 'V':
            stream_puts(messages, kVersionBanner);
            return 0;
        default:
            return usage_error(messages);
        }
    }
}

// Flushes the output and closes a named one, putting a replaced file in its
// place. A write that the system refused anywhere in the run turns the run
// into a failure, and leaves a replaced file as it was.
int finish_output(const RunSettings& settings, bool to_file, OutputReplacement& replacement) {
    if ((to_file ? close_output_file(*settings.out, &replacement)
                 : stream_flush(*settings.out)) == 0) {
        return 0;
    }
    if (to_file && replacement.left_aside) {
        stream_format(standard_error(), kOutputLeftAside, settings.out_name,
                      replacement.temp_path.get());
    } else if (to_file) {
        stream_format(standard_error(), kCannotWriteOutput, settings.out_name);
    } else {
        stream_puts(standard_error(), kCannotWriteStdout);
    }
    return 1;
}

// The listing's way to standard output, refused where that is, or may be,
// the data file ("kestro -- >> MENU.DAT" would add the listing to the data
// file itself). Returns -1 to go on, or the exit status.
int use_standard_output(RunSettings& settings, const OutputGuard& data_guard, DataFile& data) {
    settings.out = &standard_output();
    if (data_guard.refuses_stream(settings.out->file)) {
        close_data_file(data);
        // A file that cannot be told from the data file (on Windows a
        // handle whose volume cannot be read) is said to be such.
        const bool partial = identity_of_stream(settings.out->file).partial;
        stream_puts(standard_error(), partial ? kStdoutMayBeData : kCannotWriteStdout);
        return 1;
    }
    return -1;
}

// One read of as much as the host reads, which closes the data file, into
// the table. Returns 0, or -1 when the file cannot be read or holds no
// byte. Kept out of the listing's frame: the bytes are given up before the
// tree walk's recursion needs the stack.
[[gnu::noinline]] int load_table(DataFile& data, MenuTable& table) {
    unsigned char bytes[kFileBufferSize];
    std::size_t n = 0;
    if (read_data_file(data, bytes, sizeof bytes, n) != FileResult::kOk) {
        return -1;
    }
    return load_menu_bytes(bytes, n, table);
}

// Opens the output and loads the table into the caller's objects, then
// writes the listing. Returns the exit status.
int list_menus(RunSettings& settings, TextStream& file_out, MenuTable& table) {
    bool to_file = settings.out_name != nullptr;
    // The data file is opened once, before the output: the file that the
    // outputs are compared with is the file that is read. That it cannot be
    // opened is told only after the output's failures, as ever. From here on
    // no message goes to a standard error that is the data file
    // ("kestro -- >> MENU.DAT 2>&1") or the output.
    DataFile data = open_data_file(settings.data_path);
    // The guard holds data.may_be where it lies, so that it guards a data
    // file that open_output_file opened again too. A data path that could
    // not be examined may be any file, and standard error too.
    const OutputGuard data_guard(data.may_be);
    spare_standard_error(data_guard);
    // The file on standard output, named (/dev/stdout, /dev/fd/1): the
    // listing goes through that stream, where the shell put it, as without
    // -o; replacing the file would lose what the shell wrote there before.
    // Asked of the name first, as the shell may have opened a file that
    // this user may not open; then of the file opened. An identity that two
    // files may share (under DOS) never sends the listing elsewhere.
    const FileIdentity standard_out =
        to_file ? identity_of_stream(standard_output().file) : FileIdentity{};
    const OutputGuard to_standard_output(standard_out);
    const auto is_standard_output = [&](const FileIdentity& named) {
        return !named.approximate && !standard_out.approximate &&
               to_standard_output.refuses(named);
    };
    if (to_file && is_standard_output(identity_of_path(settings.out_name))) {
        to_file = false;
    }
    if (to_file) {
        FileIdentity output;
        const FileResult opened =
            open_output_file(file_out, settings.out_name, settings.data_path, data, output);
        // A data file replaced meanwhile has been opened again. An output
        // that could not be opened is spared all the same: its message
        // must not land in it ("kestro -o old.txt 2>>old.txt" without a
        // free descriptor).
        spare_standard_error(data_guard);
        spare_standard_error(OutputGuard(output));
        if (opened != FileResult::kOk) {
            close_data_file(data);
            stream_format(standard_error(), kCannotOpenOutput, settings.out_name);
            return usage_error();
        }
        if (is_standard_output(output)) {
            (void)close_output_file(file_out);
            to_file = false;
        } else {
            settings.out = &file_out;
        }
    }
    if (!to_file) {
        // Compared with the data file itself: one that could not be
        // examined is not read, and nothing is written.
        const int status = use_standard_output(settings, OutputGuard(data.identity), data);
        if (status >= 0) {
            return status;
        }
    }

    if (load_table(data, table) != 0) {
        stream_format(standard_error(), kCannotProcessData, settings.data_path);
        if (to_file) {
            // Nothing was cut yet: yesterday's listing stays as it was.
            (void)close_output_file(file_out);
        }
        return 1;
    }
    // Only now is the old content of the output given up: the listing goes
    // to a new file that takes the old one's place at the end. A file that
    // cannot be so written is one that cannot be opened for the listing.
    OutputReplacement replacement;
    if (to_file && cut_output_file(file_out, settings.out_name, &replacement) != 0) {
        (void)close_output_file(file_out);
        stream_format(standard_error(), kCannotOpenOutput, settings.out_name);
        return usage_error();
    }

    const LineFormat format{settings.separator, settings.indent};
    if (settings.header_row == 1) {
        write_header_row(format, *settings.out);
    }
    if (settings.tree == 1) {
        list_tree(table, format, *settings.out);
    } else {
        list_flat(table, format, *settings.out);
    }
    return finish_output(settings, to_file, replacement);
}

// Reads the command line into the settings. Returns -1 to go on, or the
// exit status of a run that ends here, after its message. What the reading
// says waits until standard error is known to be none of the data files
// that a usage error's line builds; it lives here, not through the run.
int read_command_line(int argc, char** argv, RunSettings& settings) {
    TextStream held;
    held.line_ends = LineEnds::kAsIs;
    int status = 1;
    if (argc < 2) {
        status = usage_error(held);
    } else {
        OptionScanner scanner(held, kOptionTexts);
        status = read_options(argc, argv, scanner, settings, held);
        if (status < 0 && scanner.option_index < argc) {
            status = usage_error(held);
        }
    }
    if (status < 0) {
        return status;
    }
    if (status != 0) {
        spare_standard_error_of_usage_error(argc, argv);
    }
    stream_write(standard_error(), held.buffer, held.used);
    return status;
}

}  // namespace

int run(int argc, char** argv) {
    char default_data_dir[] = "";
    char default_data_file[] = "MENU.DAT";
    RunSettings settings;
    settings.data_dir = default_data_dir;
    settings.data_file = default_data_file;
    if (const int status = read_command_line(argc, argv, settings); status >= 0) {
        return status;
    }

    // The path comes first so that an output name which refers to the data
    // file can be refused before that file is harmed.
    const ByteBlock data_path(data_path_of(settings.data_dir, settings.data_file));
    settings.data_path = data_path.get();

    // The output file's stream and the table live here, for the whole run.
    // The table is not cleared first: a load that succeeds sets every slot.
    TextStream file_out;
    MenuTable table;
    return list_menus(settings, file_out, table);
}

}  // namespace kestro
