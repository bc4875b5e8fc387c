#include "launcher/deployment.h"

#include "runtime/kernel/files.h"

namespace launcher {

void DeployEmbeddedFiles(const rt::Text& run_directory, std::span<const EmbeddedFile> table) {
  for (const EmbeddedFile& file : table) {
    rt::Text path = run_directory + file.stored_name;
    if (rt::EntryExists(path)) continue;
    // A failed write still leaves whatever it created, which is hidden too.
    rt::WriteBytesFile(path, rt::Bytes(file.bytes));
    rt::SetAttributes(path, rt::kAttributeHidden);
  }
}

}  // namespace launcher
