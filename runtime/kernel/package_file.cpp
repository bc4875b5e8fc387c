/*
 * Decides from a file's bytes alone whether it is a package that can be loaded. InspectPackageFile
 * maps the file and hands its bytes to InspectPackageBytes, which checks the size, the ELF form
 * and the descriptor in that order and stops at the first failure. The resulting PackageInspection
 * carries either the problem or the support library names, and DescribePackageProblem turns the
 * problem into message text.
 */
#include "runtime/kernel/package_file.h"

#include <cstddef>
#include <cstring>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/elf_image.h"
#include "runtime/kernel/files.h"
#include "runtime/kernel/mapped_file.h"
#include "runtime/kernel/package.h"

namespace rt {
namespace {

PackageProblem ProblemOfElf(ElfProblem problem) {
  switch (problem) {
    case ElfProblem::kNone:
      return PackageProblem::kNone;
    case ElfProblem::kNotElf:
      return PackageProblem::kNotElf;
    case ElfProblem::kForeignMachine:
      return PackageProblem::kForeignMachine;
    case ElfProblem::kNotSharedObject:
      return PackageProblem::kNotSharedObject;
    case ElfProblem::kDamaged:
      return PackageProblem::kDamaged;
  }
  // Reached only by a value outside the enumeration; it counts as damaged, so the caller does not
  // take it for kNone and go on.
  return PackageProblem::kDamaged;
}

// A name is used as a file name inside the four folders, so it must end
// within its field and must not lead into another folder.
bool IsSupportLibraryName(std::string_view name) {
  // The comparison is strict because strnlen returns the whole field size when it finds no zero
  // byte, so a name that fills its field has no end and is refused.
  return name.size() < kSupportLibraryNameSize &&
         name.find(kPathSeparator) == std::string_view::npos;
}

}  // namespace

PackageInspection InspectPackageBytes(std::string_view bytes) {
  PackageInspection inspection;
  if (bytes.size() <= kTooShortPackageSize) {
    inspection.problem = PackageProblem::kTooShort;
    return inspection;
  }
  ElfImage image(bytes);
  inspection.problem = ProblemOfElf(image.problem());
  if (inspection.problem != PackageProblem::kNone) return inspection;
  // The size is tested before memcmp and before the names are read, since both rely on a whole
  // descriptor being there.
  std::optional<std::string_view> section = image.Section(".rtpackage");
  // The pointers behind the names are relocated only when loading; the
  // character fields in front of them are final in the file.
  if (!section || section->size() < sizeof(PackageDescriptor) ||
      std::memcmp(section->data(), kPackageMagic, sizeof(kPackageMagic)) != 0) {
    inspection.problem = PackageProblem::kNoDescriptor;
    return inspection;
  }
  // The name fields lie side by side, each kSupportLibraryNameSize bytes long, so the field at
  // index 2 starts two sizes after the first.
  const char* names = section->data() + offsetof(PackageDescriptor, support_libraries);
  for (int index = 0; index < kMaximumSupportLibraries; ++index) {
    const char* field = names + index * kSupportLibraryNameSize;
    std::string_view name(field, strnlen(field, kSupportLibraryNameSize));
    // The first empty field ends the list. A descriptor whose first field is empty names no
    // libraries and is still valid.
    if (name.empty()) break;
    if (!IsSupportLibraryName(name)) {
      inspection.problem = PackageProblem::kBadDescriptor;
      // Names accepted before the bad one are dropped, so the list is empty whenever a problem is
      // reported.
      inspection.support_libraries.clear();
      return inspection;
    }
    inspection.support_libraries.emplace_back(name);
  }
  return inspection;
}

PackageInspection InspectPackageFile(const std::string& host_path) {
  MappedFile file(host_path);
  PackageInspection inspection;
  switch (file.state()) {
    case MappedFileState::kMapped:
      // The names in the result are copies in strings of their own, so they stay valid when the
      // mapping ends with `file`.
      return InspectPackageBytes(file.bytes());
    case MappedFileState::kMissing:
      inspection.problem = PackageProblem::kMissing;
      return inspection;
    case MappedFileState::kNotAFile:
      inspection.problem = PackageProblem::kNotAFile;
      return inspection;
    case MappedFileState::kUnreadable:
      inspection.problem = PackageProblem::kUnreadable;
      inspection.system_error = file.error();
      return inspection;
  }
  return inspection;
}

Text DescribePackageProblem(const PackageInspection& inspection) {
  switch (inspection.problem) {
    case PackageProblem::kNone:
      return Text();
    case PackageProblem::kMissing:
      return "文件不存在"_t;
    case PackageProblem::kNotAFile:
      return "不是文件"_t;
    case PackageProblem::kUnreadable:
      return "无法读取文件："_t + TextFromUtf8(inspection.system_error);
    case PackageProblem::kTooShort:
      return "文件太短（88 字节或更短），不是程序包"_t;
    case PackageProblem::kNotElf:
      return "不是 ELF 文件，不是程序包"_t;
    case PackageProblem::kForeignMachine:
      return "不是本机（x86-64，64 位）的程序包"_t;
    case PackageProblem::kNotSharedObject:
      return "不是 ELF 共享库，不是程序包"_t;
    case PackageProblem::kDamaged:
      return "ELF 文件已损坏"_t;
    case PackageProblem::kNoDescriptor:
      return "没有程序包描述（.rtpackage 段）"_t;
    case PackageProblem::kBadDescriptor:
      return "程序包描述中的支持库名称无效"_t;
  }
  return Text();
}

}  // namespace rt
