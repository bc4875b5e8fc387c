#include "utilities/text/character_scan.h"

#include <string.h>

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vorpek {
namespace {

// From this length on an exact search goes to glibc memmem: it skips far per
// step and stays linear on any text, while the vector filter's false
// candidates grow with the distance between the two bytes it checks.
constexpr std::size_t kLongSought = 16;

bool IsAsciiLetter(unsigned char byte) {
  return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
}

unsigned char FoldAsciiCase(unsigned char byte) {
  return IsAsciiLetter(byte) ? static_cast<unsigned char>(byte | 0x20) : byte;
}

// OR-ing 0x20 lets exactly the capital and the small form of a letter
// through, and nothing else.
unsigned char FoldFor(unsigned char byte, Comparison comparison) {
  return comparison == Comparison::kIgnoreAsciiCase && IsAsciiLetter(byte) ? 0x20 : 0;
}

unsigned char ByteAt(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

}  // namespace

bool BeginsCharacter(std::string_view bytes, std::size_t origin, std::size_t position) {
  // The byte after one below 0x80 always begins a character, so only the run
  // of lead bytes since then decides: each pair of them is one character.
  std::size_t run_begin = position;
  while (run_begin > origin && IsLeadByte(ByteAt(bytes, run_begin - 1))) --run_begin;
  return (position - run_begin) % 2 == 0;
}

CharacterScan::CharacterScan(std::string_view part, std::string_view sought, Comparison comparison)
    : part_(part), sought_(sought), comparison_(comparison) {
  const unsigned char first = ByteAt(sought_, 0);
  const unsigned char last = ByteAt(sought_, sought_.size() - 1);
  first_fold_ = FoldFor(first, comparison_);
  first_value_ = first | first_fold_;
  last_fold_ = FoldFor(last, comparison_);
  last_value_ = last | last_fold_;
  method_ = Method::kFilter;
  if (sought_.size() == 1 && first_fold_ == 0) method_ = Method::kMemchr;
  if (comparison_ == Comparison::kExact && sought_.size() >= kLongSought) {
    method_ = Method::kMemmem;
  }
  if (comparison_ != Comparison::kIgnoreAsciiCase) return;
  folded_sought_.resize(sought_.size());
  for (std::size_t index = 0; index < sought_.size(); ++index) {
    folded_sought_[index] = static_cast<char>(FoldAsciiCase(ByteAt(sought_, index)));
  }
}

std::size_t CharacterScan::Next() {
  for (;;) {
    const std::size_t candidate = FindCandidate(from_);
    if (candidate == kNotFound) return kNotFound;
    if (BeginsCharacter(part_, known_start_, candidate)) return candidate;
    // The candidate is the second byte of a character, so the next byte
    // begins one.
    known_start_ = candidate + 1;
    from_ = known_start_;
  }
}

void CharacterScan::StepOver(std::size_t match) {
  known_start_ = match + (IsLeadByte(ByteAt(part_, match)) ? 2 : 1);
  from_ = known_start_;
}

void CharacterScan::SkipMatch(std::size_t match) {
  known_start_ = match + sought_.size();
  from_ = known_start_;
}

std::size_t CharacterScan::FindCandidate(std::size_t from) const {
  if (from > part_.size() || part_.size() - from < sought_.size()) return kNotFound;
  const char* begin = part_.data() + from;
  const std::size_t length = part_.size() - from;
  const void* hit = nullptr;
  switch (method_) {
    case Method::kFilter:
      return FindFilteredCandidate(from);
    case Method::kMemchr:
      hit = memchr(begin, first_value_, length);
      break;
    case Method::kMemmem:
      hit = memmem(begin, length, sought_.data(), sought_.size());
      break;
  }
  if (hit == nullptr) return kNotFound;
  return static_cast<std::size_t>(static_cast<const char*>(hit) - part_.data());
}

namespace {

// The two sought bytes that the filter checks for each candidate: its first
// byte and the one where the sought text's last byte would be.
struct EndPatterns {
  unsigned char first_value;
  unsigned char first_fold;
  unsigned char last_value;
  unsigned char last_fold;
};

// The candidates from `candidate` on, a block of 32 at a time, up to the
// first block with a candidate whose two bytes fit: its start and a mask of
// those candidates (bit i for start + i); the mask is 0 when no whole block
// before `end` has one. Free of calls, so that the patterns stay in
// registers.
struct Block {
  std::size_t start;
  std::uint32_t fits;
};
constexpr std::size_t kBlockSize = 32;

#if defined(__SSE2__)
Block NextBlock(EndPatterns patterns, const char* bytes, std::size_t last_offset,
                std::size_t candidate, std::size_t end) {
  const __m128i first_value = _mm_set1_epi8(static_cast<char>(patterns.first_value));
  const __m128i first_fold = _mm_set1_epi8(static_cast<char>(patterns.first_fold));
  const __m128i last_value = _mm_set1_epi8(static_cast<char>(patterns.last_value));
  const __m128i last_fold = _mm_set1_epi8(static_cast<char>(patterns.last_fold));
  const auto fits = [&](const char* heads) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heads));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heads + last_offset));
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, first_fold), first_value),
                         _mm_cmpeq_epi8(_mm_or_si128(tail, last_fold), last_value));
  };
  for (; candidate + kBlockSize <= end; candidate += kBlockSize) {
    const __m128i low = fits(bytes + candidate);
    const __m128i high = fits(bytes + candidate + 16);
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                      static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
    if (mask != 0) return {candidate, mask};
  }
  return {candidate, 0};
}
#endif

#if defined(__x86_64__) && !defined(VANTRELO_SCAN_WITHOUT_AVX2)
// NextBlock with one 32-byte vector, where the processor has AVX2: about
// twice as fast.
__attribute__((target("avx2"))) Block NextBlockAvx2(EndPatterns patterns, const char* bytes,
                                                    std::size_t last_offset, std::size_t candidate,
                                                    std::size_t end) {
  const __m256i first_value = _mm256_set1_epi8(static_cast<char>(patterns.first_value));
  const __m256i first_fold = _mm256_set1_epi8(static_cast<char>(patterns.first_fold));
  const __m256i last_value = _mm256_set1_epi8(static_cast<char>(patterns.last_value));
  const __m256i last_fold = _mm256_set1_epi8(static_cast<char>(patterns.last_fold));
  for (; candidate + kBlockSize <= end; candidate += kBlockSize) {
    const char* heads = bytes + candidate;
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heads));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heads + last_offset));
    const __m256i fits =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, first_fold), first_value),
                         _mm256_cmpeq_epi8(_mm256_or_si256(tail, last_fold), last_value));
    const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(fits));
    if (mask != 0) return {candidate, mask};
  }
  return {candidate, 0};
}

bool HasAvx2() {
  static const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has_avx2;
}
#define VANTRELO_SCAN_HAS_AVX2 1
#endif

// The next block with a fitting candidate, by the widest vectors at hand;
// without any, the start of the bytes no block covers.
Block NextFittingBlock(EndPatterns patterns, const char* bytes, std::size_t last_offset,
                       std::size_t candidate, std::size_t end) {
#if defined(VANTRELO_SCAN_HAS_AVX2)
  if (HasAvx2()) return NextBlockAvx2(patterns, bytes, last_offset, candidate, end);
#endif
#if defined(__SSE2__)
  return NextBlock(patterns, bytes, last_offset, candidate, end);
#else
  static_cast<void>(patterns);
  static_cast<void>(bytes);
  static_cast<void>(last_offset);
  static_cast<void>(end);
  return {candidate, 0};
#endif
}

}  // namespace

// Checks the first and the last sought byte of many candidates at once, and
// compares the rest only where both fit.
std::size_t CharacterScan::FindFilteredCandidate(std::size_t from) const {
  const char* bytes = part_.data();
  const std::size_t last_offset = sought_.size() - 1;
  // One past the last position where the sought text still fits.
  const std::size_t end = part_.size() - last_offset;
  const EndPatterns patterns{first_value_, first_fold_, last_value_, last_fold_};
  std::size_t candidate = from;
  for (;;) {
    const Block block = NextFittingBlock(patterns, bytes, last_offset, candidate, end);
    candidate = block.start;
    if (block.fits == 0) break;
    for (std::uint32_t fits = block.fits; fits != 0; fits &= fits - 1) {
      const std::size_t position = candidate + static_cast<std::size_t>(__builtin_ctz(fits));
      if (MiddleMatchesAt(position)) return position;
    }
    candidate += kBlockSize;
  }
  for (; candidate < end; ++candidate) {
    if ((ByteAt(part_, candidate) | first_fold_) == first_value_ &&
        (ByteAt(part_, candidate + last_offset) | last_fold_) == last_value_ &&
        MiddleMatchesAt(candidate)) {
      return candidate;
    }
  }
  return kNotFound;
}

// The first and last bytes are already known to fit. A frequent separator
// brings a candidate every few hundred bytes, so the exact test is one memcmp
// rather than a loop with bounds-checked views.
bool CharacterScan::MiddleMatchesAt(std::size_t position) const {
  if (sought_.size() <= 2) return true;
  const char* candidate = part_.data() + position;
  if (comparison_ == Comparison::kExact) {
    return memcmp(candidate + 1, sought_.data() + 1, sought_.size() - 2) == 0;
  }
  for (std::size_t index = 1; index + 1 < sought_.size(); ++index) {
    if (FoldAsciiCase(static_cast<unsigned char>(candidate[index])) !=
        ByteAt(folded_sought_, index)) {
      return false;
    }
  }
  return true;
}

}  // namespace vorpek
