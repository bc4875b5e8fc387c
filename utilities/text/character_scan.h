#pragma once
// The character scan under FindText, FindTextReverse, ReplaceText and
// SplitText. A scan over a searched part begins at the part's first byte,
// whatever precedes it, and steps one byte, or two from a byte of 0x80 or
// more; the sought text is only tested at the positions it visits. This one
// finds those positions without stepping: a byte below 0x80 always ends a
// character, so candidates are found at full speed and each is kept only
// when the run of lead bytes just before it has an even length. Candidates
// come from memchr, from glibc memmem for long sought texts compared
// exactly, and otherwise from a vector filter on the first and last sought
// bytes (SSE2, or AVX2 where the processor has it), which keeps short and
// case-ignoring searches at memory speed.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorpek {

/// How the bytes of the sought text are compared with the text's.
enum class Comparison {
  kExact,
  /// ASCII letters (A-Z, a-z) of every compared byte match either case,
  /// second bytes of two-byte characters included; no other byte is folded.
  kIgnoreAsciiCase,
};

/// True for a byte that begins a two-byte character (0x80 or more).
inline bool IsLeadByte(unsigned char byte) { return byte >= 0x80; }

/// Whether a scan that steps by characters from `origin` (taken as a
/// character start) visits `position`, with no jumps in between.
/// REQUIRES: origin <= position <= bytes.size().
bool BeginsCharacter(std::string_view bytes, std::size_t origin, std::size_t position);

/// Finds the visited positions of one searched part at which the sought text
/// occurs wholly inside the part, left to right. Positions are 0-based
/// offsets into the part. REQUIRES: `sought` is not empty; `part` and
/// `sought` outlive the scan.
class CharacterScan {
 public:
  static constexpr std::size_t kNotFound = std::string_view::npos;

  CharacterScan(std::string_view part, std::string_view sought, Comparison comparison);
  CharacterScan(const CharacterScan&) = delete;
  CharacterScan& operator=(const CharacterScan&) = delete;

  /// The first match at or after the scan's current position, or kNotFound.
  /// Does not move the scan: a second call gives the same answer.
  std::size_t Next();
  /// Moves the scan on to the character after the one at `match`, so that
  /// overlapping occurrences are found too. REQUIRES: `match` came from Next().
  void StepOver(std::size_t match);
  /// Moves the scan past the matched bytes; the byte after them is taken as a
  /// character start, as a scan that consumes its matches does.
  /// REQUIRES: `match` came from Next().
  void SkipMatch(std::size_t match);

 private:
  // How candidates are found: memchr for a single byte compared exactly,
  // memmem for a long sought text compared exactly, else the vector filter.
  enum class Method { kMemchr, kMemmem, kFilter };

  std::size_t FindCandidate(std::size_t from) const;
  std::size_t FindFilteredCandidate(std::size_t from) const;
  bool MiddleMatchesAt(std::size_t position) const;

  std::string_view part_;
  std::string_view sought_;
  Comparison comparison_;
  Method method_;
  // A byte fits the first (last) sought byte when, OR-ed with the fold, it
  // equals the value: the fold is 0x20 for a letter when case is ignored.
  unsigned char first_value_;
  unsigned char first_fold_;
  unsigned char last_value_;
  unsigned char last_fold_;
  // The sought text with ASCII capitals made small, when case is ignored.
  std::string folded_sought_;
  // A position the scan is known to visit; candidates are judged from it.
  std::size_t known_start_ = 0;
  // Where the search for the next candidate begins; never before known_start_.
  std::size_t from_ = 0;
};

}  // namespace vorpek
