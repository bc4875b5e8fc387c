/*
 * Adapts the shell library's path functions to Text, turning their integer and pointer results
 * into bool and Text.
 */
#include "utilities/shell/folders.h"

#include "runtime/kernel/files.h"
#include "runtime/shell/shell_functions.h"

namespace vorpek {

void EnsureFolder(Text& path) {
  const Text& separator = rt::PathSeparatorText();
  // In the Windows function of that name, text after the last separator counts as a file name and
  // is not created.
  if (path.empty() || TextRight(path, 1) != separator) path += separator;
  rt::MakeSureDirectoryPathExists(path.c_str());
}

bool IsFolder(const Text& path) {
  return rt::PathIsDirectoryA(path.c_str()) == rt::FILE_ATTRIBUTE_DIRECTORY;
}

Text PathExtension(const Text& path) {
  const char* extension = rt::PathFindExtensionA(path.c_str());
  if (extension == nullptr) return Text();
  return Text::FromBytes(extension);
}

bool FileExists(const Text& path) { return rt::PathFileExistsA(path.c_str()) == 1; }

}  // namespace vorpek
