/*
 * Fetches a file and stores it, keeping an earlier download when the fetch gave nothing.
 */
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
  const Bytes bytes = rt::GetHttpFile(address);
  // Tested again because the first test says nothing about the time the request took.
  if (RunStopped()) return;
  SaveFile(path, bytes);
}

}  // namespace vorpek
