#pragma once
// Saving what a download fetched: whole or not at all, and never an empty or
// cut-off result over a file an earlier download wrote.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Writes `bytes` as the file at `path`: into a new temporary file in the
/// same folder, renamed over `path` once it is written whole, so `path`
/// holds either its old content or all of `bytes`, and no temporary file
/// stays behind on any failure. Empty `bytes` leave a non-empty file at
/// `path` as it is (a fetch that gave nothing must not destroy an earlier
/// download), while a missing or empty file is written empty. A file that
/// may not be written (read-only) is not replaced. True when `path` now
/// holds `bytes` or was kept so; false when nothing could be written (a name
/// or folder refused, a read-only file, a full disk), with nothing changed.
bool SaveFile(const Text& path, const Bytes& bytes);

/// Fetches `address` with the HTTP read and saves the result at `path` as
/// SaveFile does. A read that failed part way (a body cut off, a transfer
/// error, the time-out or the body limit ending it) counts as a failed one
/// and saves nothing: an earlier non-empty file stays, else the file is
/// written empty. Once the run has stopped (RunStopped) neither the request
/// nor the write is made.
void SaveFetchedFile(const Text& address, const Text& path);

}  // namespace vorpek
