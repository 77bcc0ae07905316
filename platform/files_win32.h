// The part of kestro-menu's whole-file writes on Windows that writes a file
// where it stands (a device, or a disk file of more than one name), apart,
// so that what it does when the name has come to stand for another file
// can be tried on its own.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_result.h"
#include "platform/output_guard.h"

namespace kestro {

// Writes a device as it is, or cuts a disk file and writes it (`cut`). The
// name is opened once and the opened file is asked again: by now the name
// may stand for another file, and a refused one is neither cut nor written.
FileResult write_in_place(const std::wstring& name, std::string_view bytes,
                          const OutputGuard& guard, bool cut);

}  // namespace kestro
