#pragma once
// Stand-ins for the shell and path functions the utilities call, under the
// names they call them by. Paths are system Text bytes (GBK) in the host's
// form; each function turns them into the host's file name (UTF-8).

#include <cstdint>

namespace rt {

inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;

/// With the verb "open": starts `xdg-open` with `file` as its single
/// argument, detached and never through a shell, and returns at once (a value
/// above 32 when it started, as the shell's does). Any other verb, or an
/// empty file: 2 (ERROR_FILE_NOT_FOUND). `parameters`, `directory` and
/// `show` have no counterpart here and are ignored.
std::intptr_t ShellExecuteA(void* owner, const char* verb, const char* file,
                            const char* parameters, const char* directory, int show);

/// Creates, from the root down, each missing folder named before the path's
/// last separator. 1 when all of them exist afterwards, else 0.
int MakeSureDirectoryPathExists(const char* path);

/// FILE_ATTRIBUTE_DIRECTORY for an existing folder, else 0.
std::uint32_t PathIsDirectoryA(const char* path);

/// The dot that begins the extension of the path's last component, or the
/// terminating zero byte when it has none; nullptr for nullptr.
const char* PathFindExtensionA(const char* path);

/// 1 when a file or a folder exists at the path, else 0.
int PathFileExistsA(const char* path);

}  // namespace rt
