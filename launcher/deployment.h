#pragma once
// Laying out embedded files beside the executable.

#include <span>

#include "launcher/embedded_files.h"
#include "runtime/kernel/text.h"

namespace launcher {

/// For each file of `table` in order: when nothing of its name exists in
/// `run_directory` (a file, a folder or a link, whatever it holds), writes
/// its bytes there and then makes it hidden with no other attribute, the
/// latter also when the write failed. What exists is not touched. Reports
/// nothing.
void DeployEmbeddedFiles(const rt::Text& run_directory, std::span<const EmbeddedFile> table);

}  // namespace launcher
