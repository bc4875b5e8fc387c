#pragma once
// Checking a package file from its bytes, before anything of it is loaded.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/kernel/text.h"

namespace rt {

/// A package file is larger than this many bytes.
inline constexpr std::size_t kTooShortPackageSize = 88;

/// Why a file is not a package file that can be loaded.
enum class PackageProblem {
  kNone,
  kMissing,
  kNotAFile,  // a folder or another entry that is no regular file
  kUnreadable,
  kTooShort,  // kTooShortPackageSize bytes or fewer
  kNotElf,
  kForeignMachine,
  kNotSharedObject,
  kDamaged,
  kNoDescriptor,   // no section ".rtpackage" starting with the magic
  kBadDescriptor,  // a support library name without its end or with a separator
};

/// What a package file's bytes say.
struct PackageInspection {
  PackageProblem problem = PackageProblem::kNone;
  /// The system's reason for kUnreadable, else "".
  std::string system_error;
  /// The support libraries the descriptor names, in its order (file names
  /// without extension); empty unless the problem is kNone.
  std::vector<std::string> support_libraries;
};

/// Checks `bytes`: larger than 88 bytes, an ELF64 little-endian x86-64
/// shared object, a section ".rtpackage" holding a whole descriptor that
/// begins with kPackageMagic. The first failed check is the problem.
PackageInspection InspectPackageBytes(std::string_view bytes);

/// InspectPackageBytes of the file at `host_path`, or why it cannot be read.
PackageInspection InspectPackageFile(const std::string& host_path);

/// The reason for the error message, such as "不是 ELF 文件".
Text DescribePackageProblem(const PackageInspection& inspection);

}  // namespace rt
