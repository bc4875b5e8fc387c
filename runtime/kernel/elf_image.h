#pragma once
// Reading an ELF shared object's bytes without loading it: the header checks
// for this machine, sections by name and the shared object name (SONAME).
// Every offset is checked against the bytes, so damaged input gives a
// problem or nothing, never a read outside them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

/// Why bytes are not an ELF shared object for this machine.
enum class ElfProblem {
  kNone,
  kNotElf,           // no ELF magic
  kForeignMachine,   // not ELF64, little-endian, x86-64
  kNotSharedObject,  // not ET_DYN
  kDamaged,          // header or section table outside the bytes
};

/// A view of the bytes of an ELF64 little-endian x86-64 shared object.
class ElfImage {
 public:
  /// Checks the header and the section table of `bytes`, which must outlive
  /// the image.
  explicit ElfImage(std::string_view bytes);

  ElfProblem problem() const { return problem_; }

  /// The content of the first section named `name` that has bytes in the
  /// file (not SHT_NOBITS); nullopt when there is none or the image has a
  /// problem.
  std::optional<std::string_view> Section(std::string_view name) const;

  /// The DT_SONAME of the dynamic section; nullopt when there is none.
  std::optional<std::string> SharedObjectName() const;

 private:
  struct SectionHeader {
    std::uint32_t name;
    std::uint32_t type;
    std::uint32_t link;
    std::uint64_t offset;
    std::uint64_t size;
  };

  std::optional<SectionHeader> HeaderOfSection(std::uint64_t index) const;
  std::optional<std::string_view> Content(const SectionHeader& header) const;

  std::string_view bytes_;
  ElfProblem problem_ = ElfProblem::kNone;
  std::uint64_t section_table_offset_ = 0;
  std::uint64_t section_count_ = 0;
  std::uint64_t section_name_index_ = 0;
};

}  // namespace rt
