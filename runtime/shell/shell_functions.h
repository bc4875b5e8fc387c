#pragma once
// Stand-ins for the shell and path functions the utilities call, under the
// names they call them by. Paths are system Text bytes (GBK) in the host's
// form, "/" between folders; each function turns them into the host's file
// name (UTF-8, codec.h) and hands them to the host unchanged otherwise.

#include <cstdint>

namespace rt {

inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
/// ShellExecuteA's results: the file is empty or the verb unknown; no program
/// could be started to open it; anything above 32 means it started.
inline constexpr std::intptr_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;
inline constexpr std::intptr_t kShellExecuteStarted = 42;

/// With the verb "open": starts `xdg-open` (found on PATH) with `file` as its
/// single argument, never through a shell, in a session of its own with its
/// standard streams on /dev/null and none of our other descriptors, reaped
/// when it ends; returns at once, kShellExecuteStarted when it started, else
/// SE_ERR_NOASSOC. Any other verb, or a null or empty file:
/// ERROR_FILE_NOT_FOUND. `owner`, `parameters`, `directory` and `show` have
/// no counterpart here and are ignored.
std::intptr_t ShellExecuteA(void* owner, const char* verb, const char* file, const char* parameters,
                            const char* directory, int show);

/// Creates, from the root down, each missing folder named before the path's
/// last separator; folders that exist are left alone. Stops at the first
/// level that cannot be created (a name refused, a file in the way). 1 when
/// all of them exist afterwards (also when none is named), 0 otherwise and
/// for nullptr.
int MakeSureDirectoryPathExists(const char* path);

/// FILE_ATTRIBUTE_DIRECTORY for an existing folder (or a link to one), else 0.
std::uint32_t PathIsDirectoryA(const char* path);

/// The dot that begins the extension of the path's last component (after
/// the last separator), or the terminating zero byte when it has no dot;
/// nullptr for nullptr.
const char* PathFindExtensionA(const char* path);

/// 1 when a file or a folder exists at the path (a link counts by what it
/// points at), else 0.
int PathFileExistsA(const char* path);

}  // namespace rt
