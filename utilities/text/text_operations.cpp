#include "utilities/text/text_operations.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string_view>

#include "utilities/text/character_scan.h"

namespace vorpek {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
constexpr unsigned char kFullWidthLead = 0xA1;
constexpr unsigned char kFullWidthAsciiLead = 0xA3;

// Bytes cut from a Text hold no zero byte, so no search for one is needed.
Text TextOf(std::string_view bytes) {
  Text text;
  text.AppendBytes(bytes);
  return text;
}

unsigned char ByteAt(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

// Bytes in the character at `index`: two from a lead byte, but only one for a
// lead byte that ends the text.
std::size_t CharacterLength(std::string_view bytes, std::size_t index) {
  if (IsLeadByte(ByteAt(bytes, index)) && index + 1 < bytes.size()) return 2;
  return 1;
}

// The length of the space that begins the character at `index`, else 0.
std::size_t SpaceLengthAt(std::string_view bytes, std::size_t index) {
  const unsigned char byte = ByteAt(bytes, index);
  if (byte == ' ') return 1;
  if (byte == kFullWidthLead && index + 1 < bytes.size() &&
      ByteAt(bytes, index + 1) == kFullWidthLead) {
    return 2;
  }
  return 0;
}

// Start positions are 1-based; left out or below 1 they mean the first byte.
std::size_t StartOffset(std::optional<int> start) {
  if (!start || *start < 1) return 0;
  return static_cast<std::size_t>(*start) - 1;
}

// A limit given as a negative number limits nothing, as one left out.
std::size_t LimitOf(std::optional<int> limit) {
  if (!limit || *limit < 0) return kNoLimit;
  return static_cast<std::size_t>(*limit);
}

Comparison ComparisonFor(bool ignore_case) {
  return ignore_case ? Comparison::kIgnoreAsciiCase : Comparison::kExact;
}

int Position(std::size_t offset) { return static_cast<int>(offset) + 1; }

bool IsWhiteSpace(unsigned char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// Reads a text by characters with the full-width forms A3 A1..A3 FE as the
// ASCII bytes 0x21..0x7E and A1 A1 as a space; any other two-byte character
// reads as its lead byte, which is no sign, digit or white space.
class WideAsAsciiReader {
 public:
  explicit WideAsAsciiReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return index_ >= bytes_.size(); }
  /// REQUIRES: !AtEnd().
  unsigned char Peek() const {
    const unsigned char byte = ByteAt(bytes_, index_);
    if (CharacterLength(bytes_, index_) == 1) return byte;
    const unsigned char second = ByteAt(bytes_, index_ + 1);
    if (byte == kFullWidthAsciiLead && second >= 0xA1 && second <= 0xFE) return second - 0x80;
    if (byte == kFullWidthLead && second == kFullWidthLead) return ' ';
    return byte;
  }
  void Advance() { index_ += CharacterLength(bytes_, index_); }

 private:
  std::string_view bytes_;
  std::size_t index_ = 0;
};

}  // namespace

int TextLength(const Text& text) { return static_cast<int>(text.size()); }

Text TextLeft(const Text& text, int n) {
  if (n <= 0) return Text();
  return TextOf(text.view().substr(0, static_cast<std::size_t>(n)));
}

Text TextRight(const Text& text, int n) {
  if (n <= 0) return Text();
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(n));
  return TextOf(text.view().substr(text.size() - kept));
}

Text TextMiddle(const Text& text, int start, int n) {
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || n <= 0) return Text();
  return TextOf(
      text.view().substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n)));
}

int FindText(const Text& text, const Text& sought, std::optional<int> start, bool ignore_case) {
  const std::size_t begin = StartOffset(start);
  if (begin >= text.size()) return -1;
  if (sought.empty()) return 1;
  CharacterScan scan(text.view().substr(begin), sought.view(), ComparisonFor(ignore_case));
  const std::size_t match = scan.Next();
  if (match == CharacterScan::kNotFound) return -1;
  return Position(begin + match);
}

int FindTextReverse(const Text& text, const Text& sought, std::optional<int> start,
                    bool ignore_case) {
  std::size_t part_length = text.size();
  if (start) part_length = *start <= 1 ? 0 : std::min(part_length, StartOffset(start));
  if (part_length == 0) return -1;
  if (sought.empty()) return 1;
  CharacterScan scan(text.view().substr(0, part_length), sought.view(), ComparisonFor(ignore_case));
  int last = -1;
  for (std::size_t match = scan.Next(); match != CharacterScan::kNotFound; match = scan.Next()) {
    last = Position(match);
    scan.StepOver(match);
  }
  return last;
}

Text ReplaceText(const Text& text, const Text& sought, const std::optional<Text>& replacement,
                 std::optional<int> start, std::optional<int> count, bool case_sensitive) {
  const std::size_t begin = StartOffset(start);
  const std::size_t limit = LimitOf(count);
  if (text.empty() || sought.empty() || begin >= text.size() || limit == 0) return text;
  const std::string_view part = text.view().substr(begin);
  CharacterScan scan(part, sought.view(), ComparisonFor(!case_sensitive));
  std::size_t match = scan.Next();
  if (match == CharacterScan::kNotFound) return text;

  const std::string_view replacement_bytes = replacement ? replacement->view() : std::string_view();
  Text result;
  result.Reserve(text.size());
  result.AppendBytes(text.view().substr(0, begin));
  std::size_t copied = 0;
  std::size_t replaced = 0;
  while (match != CharacterScan::kNotFound && replaced < limit) {
    result.AppendBytes(part.substr(copied, match - copied));
    result.AppendBytes(replacement_bytes);
    copied = match + sought.size();
    ++replaced;
    scan.SkipMatch(match);
    if (replaced < limit) match = scan.Next();
  }
  result.AppendBytes(part.substr(copied));
  return result;
}

TextList SplitText(const Text& text, const Text& separator, std::optional<int> maximum) {
  const std::size_t limit = LimitOf(maximum);
  TextList items;
  if (text.empty() || limit == 0) return items;
  if (separator.empty()) {
    items.push_back(text);
    return items;
  }
  const std::string_view bytes = text.view();
  CharacterScan scan(bytes, separator.view(), Comparison::kExact);
  std::size_t copied = 0;
  while (items.size() < limit) {
    const std::size_t match = scan.Next();
    if (match == CharacterScan::kNotFound) break;
    items.emplace_back().AppendBytes(bytes.substr(copied, match - copied));
    copied = match + separator.size();
    scan.SkipMatch(match);
  }
  if (items.size() < limit && copied < bytes.size())
    items.emplace_back().AppendBytes(bytes.substr(copied));
  return items;
}

Text TrimSpaces(const Text& text) {
  const std::string_view bytes = text.view();
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t space = SpaceLengthAt(bytes, begin);
    if (space == 0) break;
    begin += space;
  }
  if (begin == bytes.size()) return Text();

  // Only the tail made of space bytes can hold trailing spaces, so the
  // characters are stepped through from where that tail begins (or from the
  // character holding its first byte), not from the start of the text.
  std::size_t tail = bytes.size();
  while (tail > begin &&
         (ByteAt(bytes, tail - 1) == ' ' || ByteAt(bytes, tail - 1) == kFullWidthLead)) {
    --tail;
  }
  // A tail that starts on a second byte starts inside a character that is
  // no space; at the very end that is a lone lead byte.
  std::size_t index = BeginsCharacter(bytes, begin, tail) ? tail : std::min(tail + 1, bytes.size());
  std::size_t end = index;
  while (index < bytes.size()) {
    const std::size_t space = SpaceLengthAt(bytes, index);
    if (space != 0) {
      index += space;
      continue;
    }
    index += CharacterLength(bytes, index);
    end = index;
  }
  return TextOf(bytes.substr(begin, end - begin));
}

Text StripSpaces(const Text& text) {
  const std::string_view bytes = text.view();
  Text result;
  result.Reserve(bytes.size());
  std::size_t kept_from = 0;
  std::size_t index = 0;
  while (index < bytes.size()) {
    const std::size_t space = SpaceLengthAt(bytes, index);
    if (space == 0) {
      index += CharacterLength(bytes, index);
      continue;
    }
    result.AppendBytes(bytes.substr(kept_from, index - kept_from));
    index += space;
    kept_from = index;
  }
  result.AppendBytes(bytes.substr(kept_from));
  return result;
}

Text LowerText(const Text& text) {
  std::string lowered(text.view());
  std::size_t index = 0;
  while (index < lowered.size()) {
    const auto byte = static_cast<unsigned char>(lowered[index]);
    if (IsLeadByte(byte)) {
      index += 2;
      continue;
    }
    if (byte >= 'A' && byte <= 'Z') lowered[index] = static_cast<char>(byte - 'A' + 'a');
    ++index;
  }
  return TextOf(lowered);
}

Text ToText(int value) {
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  static_cast<void>(error);
  return TextOf(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

Text ToText(const Bytes& bytes) { return Text::FromBytes(bytes.view()); }

int ToInteger(const Text& text) {
  WideAsAsciiReader reader(text.view());
  while (!reader.AtEnd() && IsWhiteSpace(reader.Peek())) reader.Advance();
  bool negative = false;
  if (!reader.AtEnd() && (reader.Peek() == '+' || reader.Peek() == '-')) {
    negative = reader.Peek() == '-';
    reader.Advance();
  }
  // Counted as a negative value so that the smallest int is reachable;
  // beyond the range the result stays at its bound.
  constexpr long long kSmallest = std::numeric_limits<int>::min();
  long long value = 0;
  while (!reader.AtEnd() && IsDigit(reader.Peek())) {
    value = std::max(value * 10 - (reader.Peek() - '0'), kSmallest);
    reader.Advance();
  }
  if (negative) return static_cast<int>(value);
  return static_cast<int>(
      std::min(-value, static_cast<long long>(std::numeric_limits<int>::max())));
}

Bytes ToBytes(const Text& text) { return Bytes(text.view()); }

Text CharFromCode(int code) {
  const char byte = static_cast<char>(code & 0xFF);
  return Text::FromBytes(std::string_view(&byte, 1));
}

Text BlankText(int n) {
  if (n <= 0) return Text();
  return TextOf(std::string(static_cast<std::size_t>(n), ' '));
}

Bytes ZeroBytes(int n) {
  if (n <= 0) return Bytes();
  return Bytes(std::string(static_cast<std::size_t>(n), '\0'));
}

int BytesLength(const Bytes& bytes) { return static_cast<int>(bytes.size()); }

Bytes BytesLeft(const Bytes& bytes, int n) {
  if (n <= 0) return Bytes();
  return Bytes(bytes.view().substr(0, static_cast<std::size_t>(n)));
}

int BitOr(std::initializer_list<int> values) {
  int result = 0;
  for (const int value : values) result |= value;
  return result;
}

}  // namespace vorpek
