#pragma once
// The text and conversion operations every routine stands on. Positions and
// lengths count bytes, positions from 1, -1 for not found. The character
// scan steps over two-byte characters (a byte of 0x80 or more begins one), so
// a match never begins on a second byte; a lead byte that ends the text is a
// character of one byte. Case folding touches ASCII letters only. Every
// operation is a pure function of its arguments. Text concatenation (+) and
// equality (==, same bytes, case matters) come with rt::Text, and those of
// byte buffers with rt::Bytes.

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "runtime/kernel/text.h"

namespace vorpek {

using rt::Bytes;
using rt::Text;
using rt::TextList;

/// Number of bytes; 0 for the empty text.
int TextLength(const Text& text);
/// The first n bytes; n <= 0: empty; n >= length: the whole text.
Text TextLeft(const Text& text, int n);
/// The last n bytes; n <= 0: empty; n >= length: the whole text.
Text TextRight(const Text& text, int n);
/// n bytes from position `start`, shortened at the end; empty when start < 1,
/// start > length or n <= 0.
Text TextMiddle(const Text& text, int start, int n);

/// Position of the first occurrence of `sought` at or after `start` (left out
/// or < 1: byte 1), else -1. The scan takes the byte at `start` as a
/// character start, whatever precedes it. An empty `sought` gives 1 when the
/// searched part holds a byte (1, not start), else -1. `ignore_case` true
/// folds ASCII letters in every compared byte, second bytes included.
int FindText(const Text& text, const Text& sought, std::optional<int> start = std::nullopt,
             bool ignore_case = false);
/// Position of the last occurrence lying wholly within the first start - 1
/// bytes (left out: the whole text; start <= 1: nothing), as found by the
/// forward character scan from byte 1; overlapping occurrences count. Empty
/// `sought`: 1 when that part holds a byte, else -1. `ignore_case` as in
/// FindText.
int FindTextReverse(const Text& text, const Text& sought, std::optional<int> start = std::nullopt,
                    bool ignore_case = false);
/// Replaces occurrences of `sought` by `replacement` (left out: deletes
/// them), scanning from `start` (left out or < 1: 1; the bytes before it are
/// kept), left to right without overlap and never within replacement text,
/// at most `count` of them (left out or negative: all; 0: none). Note the
/// flag's sense: `case_sensitive` true compares exactly, false ignores ASCII
/// case. Unchanged for an empty text or sought text, or start - 1 >= length.
Text ReplaceText(const Text& text, const Text& sought,
                 const std::optional<Text>& replacement = std::nullopt,
                 std::optional<int> start = std::nullopt, std::optional<int> count = std::nullopt,
                 bool case_sensitive = false);
/// The parts between occurrences of `separator` (exact comparison). Empty
/// text: no item; empty separator: the whole text as one item; a separator at
/// the very end adds no empty item; two in a row or one at the start give an
/// empty item. `maximum` keeps the first that many items and drops the rest
/// of the text (0: no item; negative: as left out).
TextList SplitText(const Text& text, const Text& separator,
                   std::optional<int> maximum = std::nullopt);
/// Without the leading and trailing spaces: 0x20 and the full-width A1 A1
/// where a character begins (a 0x20 or A1 that is a second byte is no space);
/// tab, CR and LF are not spaces. All spaces: empty.
Text TrimSpaces(const Text& text);
/// Without any space (as TrimSpaces counts them).
Text StripSpaces(const Text& text);
/// ASCII capitals A-Z made small; two-byte characters keep both bytes.
Text LowerText(const Text& text);

/// Decimal form: "-12", "0".
Text ToText(int value);
/// The bytes up to, and without, the first zero byte; all of them when there
/// is none.
Text ToText(const Bytes& bytes);
/// Full-width A3 A1..A3 FE read as ASCII 0x21..0x7E and A1 A1 as a space;
/// leading white space (0x20, 0x09-0x0D) skipped, one sign, then digits; 0
/// when no digit follows; anything after the digits is ignored. Beyond the
/// 32-bit range the result stays at INT_MAX or INT_MIN.
int ToInteger(const Text& text);
/// The text's bytes, without an ending zero byte.
Bytes ToBytes(const Text& text);
/// A one-byte Text of the code's low byte; code 0 (or any low byte 0) gives
/// the absent Text, which is the empty one.
Text CharFromCode(int code);
/// n spaces; n <= 0: empty.
Text BlankText(int n);
/// n zero bytes; n <= 0: empty.
Bytes ZeroBytes(int n);
/// Number of bytes; 0 for the empty buffer.
int BytesLength(const Bytes& bytes);
/// The first n bytes; n <= 0: empty; n >= length: the whole buffer.
Bytes BytesLeft(const Bytes& bytes, int n);
/// Bitwise OR of all the values; 0 for none.
int BitOr(std::initializer_list<int> values);

}  // namespace vorpek
