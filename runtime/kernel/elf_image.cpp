/*
 * Parses an ELF image held in memory and hands out parts of it. The constructor checks the file
 * header and section table once and records a problem if it finds one. Later lookups take a
 * section's header from HeaderOfSection, which answers nothing once a problem is set, and then its
 * bytes from Content, which checks that section's own range. Section names and the SONAME are
 * offsets into string tables, which StringAt resolves.
 */
#include "runtime/kernel/elf_image.h"

#include <elf.h>

#include <cstring>

namespace rt {
namespace {

// Subtracts instead of adding, so a huge size cannot wrap round: with 100 bytes, offset 90 and
// size 20, the 20 is compared with the 10 left and fails. The first test keeps the subtraction
// from going below zero.
bool Within(std::string_view bytes, std::uint64_t offset, std::uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

// The bytes need not be aligned for the structures, so they are copied out.
template <typename Structure>
Structure Read(std::string_view bytes, std::uint64_t offset) {
  Structure structure;
  std::memcpy(&structure, bytes.data() + offset, sizeof(Structure));
  return structure;
}

// The zero-ended string at `offset` of a string table; nullopt when it runs
// past the table.
std::optional<std::string_view> StringAt(std::string_view table, std::uint64_t offset) {
  if (offset >= table.size()) return std::nullopt;
  std::string_view rest = table.substr(offset);
  std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  return rest.substr(0, end);
}

}  // namespace

ElfImage::ElfImage(std::string_view bytes) : bytes_(bytes) {
  if (bytes.size() < SELFMAG || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) {
    problem_ = ElfProblem::kNotElf;
    return;
  }
  // Class and byte order come before the full header size, because a 32-bit header is shorter and
  // must count as foreign, not damaged.
  if (bytes.size() < EI_NIDENT || bytes[EI_CLASS] != ELFCLASS64 || bytes[EI_DATA] != ELFDATA2LSB) {
    problem_ = ElfProblem::kForeignMachine;
    return;
  }
  if (bytes.size() < sizeof(Elf64_Ehdr)) {
    problem_ = ElfProblem::kDamaged;
    return;
  }
  auto header = Read<Elf64_Ehdr>(bytes, 0);
  if (header.e_machine != EM_X86_64) {
    problem_ = ElfProblem::kForeignMachine;
    return;
  }
  if (header.e_type != ET_DYN) {
    problem_ = ElfProblem::kNotSharedObject;
    return;
  }
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff == 0 ||
      !Within(bytes, header.e_shoff, sizeof(Elf64_Shdr))) {
    problem_ = ElfProblem::kDamaged;
    return;
  }
  section_table_offset_ = header.e_shoff;
  // Past 0xff00 sections the counts move into the first section header.
  auto first = Read<Elf64_Shdr>(bytes, header.e_shoff);
  section_count_ = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
  section_name_index_ = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
  // Dividing the room left avoids overflow in a product: 1000 bytes with the table at 800 leave
  // 200 / 64 = 3 headers, so a count of 4 is damaged. HeaderOfSection relies on this and checks
  // only the index. A count of 0 fails too, since no name index lies below it.
  if (section_count_ > (bytes.size() - header.e_shoff) / sizeof(Elf64_Shdr) ||
      section_name_index_ >= section_count_) {
    problem_ = ElfProblem::kDamaged;
  }
}

std::optional<ElfImage::SectionHeader> ElfImage::HeaderOfSection(std::uint64_t index) const {
  if (problem_ != ElfProblem::kNone || index >= section_count_) return std::nullopt;
  auto header = Read<Elf64_Shdr>(bytes_, section_table_offset_ + index * sizeof(Elf64_Shdr));
  return SectionHeader{header.sh_name, header.sh_type, header.sh_link, header.sh_offset,
                       header.sh_size};
}

// A SHT_NOBITS section has a size in memory but no bytes in the file, so its offset and size say
// nothing about readable content.
std::optional<std::string_view> ElfImage::Content(const SectionHeader& header) const {
  if (header.type == SHT_NOBITS || !Within(bytes_, header.offset, header.size)) {
    return std::nullopt;
  }
  return bytes_.substr(header.offset, header.size);
}

std::optional<std::string_view> ElfImage::Section(std::string_view name) const {
  std::optional<SectionHeader> names_header = HeaderOfSection(section_name_index_);
  if (!names_header) return std::nullopt;
  std::optional<std::string_view> names = Content(*names_header);
  if (!names) return std::nullopt;
  for (std::uint64_t index = 0; index < section_count_; ++index) {
    std::optional<SectionHeader> header = HeaderOfSection(index);
    // A name offset outside the table gives nullopt, which equals no name, so such a section is
    // passed over.
    if (StringAt(*names, header->name) != name) continue;
    std::optional<std::string_view> content = Content(*header);
    if (content) return content;
  }
  return std::nullopt;
}

std::optional<std::string> ElfImage::SharedObjectName() const {
  for (std::uint64_t index = 0; index < section_count_; ++index) {
    std::optional<SectionHeader> header = HeaderOfSection(index);
    if (!header || header->type != SHT_DYNAMIC) continue;
    std::optional<std::string_view> dynamic = Content(*header);
    // The link field of a dynamic section is the index of the string table its entries point into.
    std::optional<SectionHeader> strings_header = HeaderOfSection(header->link);
    if (!dynamic || !strings_header) return std::nullopt;
    std::optional<std::string_view> strings = Content(*strings_header);
    if (!strings) return std::nullopt;
    // Testing the entry's end leaves out a partial one: 40 bytes hold entries at 0 and 16, but 32
    // + 16 = 48 is too far.
    for (std::uint64_t offset = 0; offset + sizeof(Elf64_Dyn) <= dynamic->size();
         offset += sizeof(Elf64_Dyn)) {
      auto entry = Read<Elf64_Dyn>(*dynamic, offset);
      if (entry.d_tag == DT_NULL) return std::nullopt;
      if (entry.d_tag != DT_SONAME) continue;
      std::optional<std::string_view> soname = StringAt(*strings, entry.d_un.d_val);
      if (!soname) return std::nullopt;
      return std::string(*soname);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace rt
