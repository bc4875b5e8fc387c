#pragma once
// The run time's file operations. Paths are system Text (GBK) in the host's
// form, "/" between folders; they reach the host as UTF-8 (codec.h).
// Built without Qt so that the launcher can deploy before the kernel loads.

#include "runtime/kernel/text.h"

namespace rt {

/// The host's path separator, which stands wherever a path needs one.
inline constexpr char kPathSeparator = '/';
/// kPathSeparator as a Text.
const Text& PathSeparatorText();

/// Attribute bits of SetAttributes. Read-only is the write permission bits;
/// hidden is the name's line in the folder's ".hidden" file; system and
/// archive have no counterpart on this host and are accepted and ignored.
enum Attribute : int {
  kAttributeReadOnly = 0x01,
  kAttributeHidden = 0x02,
  kAttributeSystem = 0x04,
  kAttributeArchive = 0x20,
};

/// The executable's folder without a trailing separator: "" for an
/// executable in the root folder. The same on every call.
Text RunDirectory();

/// True when an entry of exactly that name exists: a file, a folder or a link
/// (dangling included), whatever its mode, size or content.
bool EntryExists(const Text& path);

/// Creates the file or truncates an existing one, writes `bytes` in order and
/// closes it. False for an empty path or a file that cannot be opened,
/// written or closed.
bool WriteBytesFile(const Text& path, const Bytes& bytes);

/// Writes `bytes` as the file at `path`, whole or not at all: into a new
/// temporary file beside it (a short hidden name of its own), renamed over
/// `path` once every byte is written, so `path` holds either what it held or
/// all of `bytes`, and no temporary file stays behind. An existing file that
/// may not be written (read-only) is not replaced. False, with nothing
/// changed, for an empty path or when the folder refuses the file.
bool ReplaceFileWhole(const Text& path, const Bytes& bytes);

/// The size in bytes of the regular file at `path` (a link followed); -1
/// when there is none: missing, a folder or anything else.
long long RegularFileSize(const Text& path);

/// Replaces the attributes of the entry at `path` with `attributes` masked to
/// 0x27: hidden adds the name to the folder's ".hidden" (and its absence
/// removes it); read-only clears the write bits (its absence restores the
/// owner's). False when the entry does not exist or cannot be changed.
bool SetAttributes(const Text& path, int attributes);

/// True when the name is listed in its folder's ".hidden" file.
bool IsHidden(const Text& path);

}  // namespace rt
