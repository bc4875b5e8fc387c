#include "downloader/download/saved_file.h"

#include "downloader/download/product_download.h"
#include "runtime/internet/internet.h"
#include "runtime/kernel/files.h"

namespace vorpek {

bool SaveFile(const Text& path, const Bytes& bytes) {
  if (path.empty()) return false;
  if (bytes.empty() && rt::RegularFileSize(path) > 0) return true;
  return rt::ReplaceFileWhole(path, bytes);
}

void SaveFetchedFile(const Text& address, const Text& path) {
  if (RunStopped()) return;
  const rt::HttpFileRead read = rt::ReadHttpFile(address);
  if (RunStopped()) return;
  // Part of a file saved under its name would pass for all of it: a read
  // that broke off counts as one that failed.
  SaveFile(path, read.whole ? read.body : Bytes());
}

}  // namespace vorpek
