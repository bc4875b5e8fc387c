/*
 * Tests the inspection of package bytes, which needs no loading. The mutation table starts from a
 * package built for the tests, changes its bytes in one respect per row and expects the problem
 * that names that fault. The helpers walk the ELF structures from header to section table to the
 * .rtpackage section, so a change lands in the right field whatever the layout of the built file.
 * Truncation, files on disk and the shared object name are covered after that.
 */
#include "runtime/kernel/package_file.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "runtime/kernel/elf_image.h"
#include "runtime/kernel/package.h"

namespace {

using rt::PackageProblem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string RunFile(const char* name) {
  return ReadFile(std::string(LOADER_RUN_DIRECTORY) + "/" + name);
}

template <typename Structure>
Structure ReadAt(const std::string& bytes, std::size_t offset) {
  // memcpy is used because the offset in the string need not be aligned for the structure. Offsets
  // are not checked, so callers must pass one with sizeof(Structure) bytes left.
  Structure structure;
  std::memcpy(&structure, bytes.data() + offset, sizeof(Structure));
  return structure;
}

template <typename Structure>
void WriteAt(std::string& bytes, std::size_t offset, const Structure& structure) {
  std::memcpy(bytes.data() + offset, &structure, sizeof(Structure));
}

// The file offset of the header of the section named `name`.
std::size_t SectionHeaderOffset(const std::string& bytes, const char* name) {
  auto header = ReadAt<Elf64_Ehdr>(bytes, 0);
  // e_shstrndx is the index of the section whose data holds the section names; each sh_name is an
  // offset into that data.
  auto names = ReadAt<Elf64_Shdr>(bytes, header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr));
  for (std::size_t index = 0; index < header.e_shnum; ++index) {
    std::size_t offset = header.e_shoff + index * sizeof(Elf64_Shdr);
    auto section = ReadAt<Elf64_Shdr>(bytes, offset);
    if (std::strcmp(bytes.data() + names.sh_offset + section.sh_name, name) == 0) return offset;
  }
  // ADD_FAILURE marks the test as failed but goes on, so callers receive 0, the offset of the ELF
  // header.
  ADD_FAILURE() << "no section " << name;
  return 0;
}

std::size_t DescriptorOffset(const std::string& bytes) {
  return ReadAt<Elf64_Shdr>(bytes, SectionHeaderOffset(bytes, ".rtpackage")).sh_offset;
}

void SetHeader(std::string& bytes, const std::function<void(Elf64_Ehdr&)>& change) {
  auto header = ReadAt<Elf64_Ehdr>(bytes, 0);
  change(header);
  WriteAt(bytes, 0, header);
}

void SetDescriptorSection(std::string& bytes, const std::function<void(Elf64_Shdr&)>& change) {
  std::size_t offset = SectionHeaderOffset(bytes, ".rtpackage");
  auto section = ReadAt<Elf64_Shdr>(bytes, offset);
  change(section);
  WriteAt(bytes, offset, section);
}

void SetFirstSupportLibrary(std::string& bytes, std::string_view field) {
  std::size_t offset = DescriptorOffset(bytes) + offsetof(rt::PackageDescriptor, support_libraries);
  // The field is zeroed first, so a short name ends in a zero byte. A name as long as the field
  // leaves none, which the row with 32 characters relies on; a longer one would run into the bytes
  // after the field.
  std::memset(bytes.data() + offset, 0, rt::kSupportLibraryNameSize);
  std::memcpy(bytes.data() + offset, field.data(), field.size());
}

struct Mutation {
  const char* what;
  std::function<void(std::string&)> change;
  PackageProblem expected;
};

TEST(InspectPackageBytesTest, ReadsTheSupportLibrariesOfAPackage) {
  rt::PackageInspection inspection = rt::InspectPackageBytes(RunFile("supported.pkg"));
  EXPECT_EQ(inspection.problem, PackageProblem::kNone);
  EXPECT_EQ(inspection.support_libraries,
            (std::vector<std::string>{"runonly", "ordered", "orderprobe", "kernel"}));
  EXPECT_TRUE(rt::InspectPackageBytes(RunFile("twin.pkg")).support_libraries.empty());
}

TEST(InspectPackageBytesTest, NamesTheFirstCheckThatFails) {
  // The two sizes mark the boundary of the length check: 88 bytes are too short, while 89 pass it
  // and fail because the section table lies beyond them.
  const Mutation rows[] = {
      {"intact", [](std::string&) {}, PackageProblem::kNone},
      {"empty", [](std::string& bytes) { bytes.clear(); }, PackageProblem::kTooShort},
      {"88 bytes", [](std::string& bytes) { bytes.resize(88); }, PackageProblem::kTooShort},
      {"89 bytes", [](std::string& bytes) { bytes.resize(89); }, PackageProblem::kDamaged},
      {"no ELF magic", [](std::string& bytes) { bytes[1] = 'X'; }, PackageProblem::kNotElf},
      {"32-bit", [](std::string& bytes) { bytes[EI_CLASS] = ELFCLASS32; },
       PackageProblem::kForeignMachine},
      {"big-endian", [](std::string& bytes) { bytes[EI_DATA] = ELFDATA2MSB; },
       PackageProblem::kForeignMachine},
      {"AArch64",
       [](std::string& bytes) {
         SetHeader(bytes, [](Elf64_Ehdr& h) { h.e_machine = EM_AARCH64; });
       },
       PackageProblem::kForeignMachine},
      {"executable",
       [](std::string& bytes) { SetHeader(bytes, [](Elf64_Ehdr& h) { h.e_type = ET_EXEC; }); },
       PackageProblem::kNotSharedObject},
      {"section table past the end",
       [](std::string& bytes) {
         // The table starts one byte too late: in a file of 10000 bytes e_shoff becomes 10000 - 64
         // + 1 = 9937, and the first header would end at 10001.
         SetHeader(bytes,
                   [&](Elf64_Ehdr& h) { h.e_shoff = bytes.size() - sizeof(Elf64_Shdr) + 1; });
       },
       PackageProblem::kDamaged},
      {"section count past the end",
       [](std::string& bytes) { SetHeader(bytes, [](Elf64_Ehdr& h) { h.e_shnum = 0xfeff; }); },
       PackageProblem::kDamaged},
      {"section names index out of range",
       [](std::string& bytes) {
         // Valid indexes end at e_shnum - 1, so this is the first one out of range.
         SetHeader(bytes, [](Elf64_Ehdr& h) { h.e_shstrndx = h.e_shnum; });
       },
       PackageProblem::kDamaged},
      {"magic changed", [](std::string& bytes) { bytes[DescriptorOffset(bytes)] = 'X'; },
       PackageProblem::kNoDescriptor},
      {"descriptor cut short",
       [](std::string& bytes) {
         SetDescriptorSection(bytes,
                              [](Elf64_Shdr& s) { s.sh_size = sizeof(rt::PackageDescriptor) - 1; });
       },
       PackageProblem::kNoDescriptor},
      {"descriptor size wraps around",
       [](std::string& bytes) {
         // With the largest 64-bit size, offset plus size wraps to offset - 1, so a check that
         // merely adds them would accept it.
         SetDescriptorSection(bytes, [](Elf64_Shdr& s) { s.sh_size = ~0ull; });
       },
       PackageProblem::kNoDescriptor},
      {"descriptor past the end",
       [](std::string& bytes) {
         SetDescriptorSection(bytes, [&](Elf64_Shdr& s) { s.sh_offset = bytes.size(); });
       },
       PackageProblem::kNoDescriptor},
      {"descriptor without bytes",
       [](std::string& bytes) {
         // SHT_NOBITS marks a section that occupies no file space, so its offset points at bytes
         // that are not its own.
         SetDescriptorSection(bytes, [](Elf64_Shdr& s) { s.sh_type = SHT_NOBITS; });
       },
       PackageProblem::kNoDescriptor},
      {"support library name without its end",
       [](std::string& bytes) { SetFirstSupportLibrary(bytes, std::string(32, 'k')); },
       PackageProblem::kBadDescriptor},
      {"support library name with a separator",
       [](std::string& bytes) { SetFirstSupportLibrary(bytes, "../kernel"); },
       PackageProblem::kBadDescriptor},
  };
  const std::string package = RunFile("good.pkg");
  // The resize rows must shorten the file; on a smaller one, resize would pad it instead.
  ASSERT_GT(package.size(), 88u);
  for (const Mutation& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh copy per row keeps the changes from adding up; the intact row shows that the
    // unchanged package passes.
    std::string bytes = package;
    row.change(bytes);
    rt::PackageInspection inspection = rt::InspectPackageBytes(bytes);
    EXPECT_EQ(inspection.problem, row.expected);
    if (row.expected != PackageProblem::kNone) {
      EXPECT_TRUE(inspection.support_libraries.empty());
    }
  }
}

TEST(InspectPackageBytesTest, AnObjectWithoutTheDescriptorIsNoPackage) {
  EXPECT_EQ(rt::InspectPackageBytes(RunFile("plain.pkg")).problem, PackageProblem::kNoDescriptor);
  EXPECT_EQ(rt::InspectPackageBytes(RunFile("runonly.rtl")).problem, PackageProblem::kNoDescriptor);
}

// The section table lies at the end of the file, so every shorter piece of a
// package is damaged, and none may be read past its end.
TEST(InspectPackageBytesTest, EveryTruncatedPackageIsRejected) {
  const std::string package = RunFile("good.pkg");
  // Starts at 89, since shorter pieces already fail the length check. ASSERT stops at the first
  // accepted size instead of reporting each one.
  for (std::size_t size = 89; size < package.size(); ++size) {
    std::string piece = package.substr(0, size);
    ASSERT_NE(rt::InspectPackageBytes(piece).problem, PackageProblem::kNone) << size;
  }
}

TEST(InspectPackageFileTest, TellsMissingFilesAndFoldersApart) {
  const std::string run = LOADER_RUN_DIRECTORY;
  EXPECT_EQ(rt::InspectPackageFile(run + "/no-such.pkg").problem, PackageProblem::kMissing);
  EXPECT_EQ(rt::InspectPackageFile(run + "/folder.pkg").problem, PackageProblem::kNotAFile);
  EXPECT_EQ(rt::InspectPackageFile(run + "/tiny.pkg").problem, PackageProblem::kTooShort);
  EXPECT_EQ(rt::InspectPackageFile(run + "/good.pkg").problem, PackageProblem::kNone);
}

TEST(ElfImageTest, ReadsTheSharedObjectName) {
  EXPECT_EQ(rt::ElfImage(RunFile("runonly.rtl")).SharedObjectName(), "runonly.rtl");
  EXPECT_EQ(rt::ElfImage(RunFile("alias.rtl")).SharedObjectName(), "runonly.rtl");
  // A valid object without a SONAME and bytes that are no ELF object give the same nullopt, so the
  // result cannot tell them apart.
  EXPECT_EQ(rt::ElfImage(RunFile("good.pkg")).SharedObjectName(), std::nullopt);
  EXPECT_EQ(rt::ElfImage("not an ELF object").SharedObjectName(), std::nullopt);
}

}  // namespace
