#include "cli/kestro/driver.h"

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

// Writes the usage text to standard error; the status of a usage error.
int usage_error() {
    stream_puts(standard_error(), kUsageText);
    return 1;
}

// Reads the options into the settings. Returns -1 to go on, or the exit
// status of a run that ends here.
int read_options(int argc, char** argv, OptionScanner& scanner, RunSettings& settings) {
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
            stream_puts(standard_error(), kVersionBanner);
            return 0;
        default:
            return usage_error();
        }
    }
}

// Flushes the output and closes a named one. A write that the system
// refused anywhere in the run turns the run into a failure.
int finish_output(const RunSettings& settings, bool to_file) {
    if ((to_file ? close_output_file(*settings.out) : stream_flush(*settings.out)) == 0) {
        return 0;
    }
    if (to_file) {
        stream_format(standard_error(), kCannotWriteOutput, settings.out_name);
    } else {
        stream_puts(standard_error(), kCannotWriteStdout);
    }
    return 1;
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
    const bool to_file = settings.out_name != nullptr;
    // The data file is opened once, before the output: the file that the
    // outputs are compared with is the file that is read. That it cannot be
    // opened is told only after the output's failures, as ever. From here on
    // no message goes to a standard error that is the data file
    // ("kestro -- >> MENU.DAT 2>&1") or the output.
    DataFile data = open_data_file(settings.data_path);
    // The guard holds data.identity where it lies, so that it guards a data
    // file that open_output_file opened again too.
    const OutputGuard data_guard(data.identity, kStandardStreamTolerance);
    spare_standard_error(data_guard);
    if (!to_file) {
        settings.out = &standard_output();
        // The shell opened it: "kestro -- >> MENU.DAT" would add the listing
        // to the data file itself.
        if (data_guard.refuses_stream(settings.out->file)) {
            close_data_file(data);
            stream_puts(standard_error(), kCannotWriteStdout);
            return 1;
        }
    } else {
        FileIdentity output;
        const FileResult opened =
            open_output_file(file_out, settings.out_name, settings.data_path, data, output);
        // A data file replaced meanwhile has been opened again.
        spare_standard_error(data_guard);
        if (opened != FileResult::kOk) {
            close_data_file(data);
            stream_format(standard_error(), kCannotOpenOutput, settings.out_name);
            return usage_error();
        }
        spare_standard_error(OutputGuard(output, kStandardStreamTolerance));
        settings.out = &file_out;
    }

    if (load_table(data, table) != 0) {
        stream_format(standard_error(), kCannotProcessData, settings.data_path);
        if (to_file) {
            // Nothing was cut yet: yesterday's listing stays as it was.
            (void)close_output_file(file_out);
        }
        return 1;
    }
    // Only now is the old content of the output given up. A file that
    // cannot be cut is one that cannot be opened for the listing.
    if (to_file && cut_output_file(file_out) != 0) {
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
    return finish_output(settings, to_file);
}

}  // namespace

int run(int argc, char** argv) {
    if (argc < 2) {
        return usage_error();
    }
    char default_data_dir[] = "";
    char default_data_file[] = "MENU.DAT";
    RunSettings settings;
    settings.data_dir = default_data_dir;
    settings.data_file = default_data_file;
    OptionScanner scanner(standard_error(), kOptionTexts);
    const int status = read_options(argc, argv, scanner, settings);
    if (status >= 0) {
        return status;
    }
    if (scanner.option_index < argc) {
        return usage_error();
    }

    // The path comes first so that an output name which refers to the data
    // file can be refused before that file is harmed.
    replace_all_chars(settings.data_dir, '\\', '/');
    replace_all_chars(settings.data_file, '\\', '/');
    const ByteBlock data_path(join_path(settings.data_dir, settings.data_file));
    settings.data_path = data_path.get();

    // The output file's stream and the table live here, for the whole run.
    // The table is not cleared first: a load that succeeds sets every slot.
    TextStream file_out;
    MenuTable table;
    return list_menus(settings, file_out, table);
}

}  // namespace kestro
