#pragma once
// The text and conversion operations every routine stands on. Positions and
// lengths count bytes, positions from 1, -1 for not found. The character
// scan steps over two-byte characters (a byte of 0x80 or more begins one), so
// a match never begins on a second byte. Case folding touches ASCII letters
// only. Every operation is a pure function of its arguments.

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "runtime/kernel/text.h"

namespace vorpek {

using rt::Bytes;
using rt::Text;
using rt::TextList;

/// Number of bytes.
int TextLength(const Text& text);
/// The first n bytes; n <= 0: empty; n >= length: the whole text.
Text TextLeft(const Text& text, int n);
/// The last n bytes; n <= 0: empty; n >= length: the whole text.
Text TextRight(const Text& text, int n);
/// n bytes from position `start`, shortened at the end; empty when start < 1,
/// start > length or n <= 0.
Text TextMiddle(const Text& text, int start, int n);

/// First occurrence of `sought` beginning at a character at or after `start`
/// (left out or < 1: byte 1), else -1. An empty `sought` gives 1 when the
/// searched part holds a byte (1, not start), else -1. `ignore_case` folds
/// ASCII letters in every compared byte.
int FindText(const Text& text, const Text& sought, std::optional<int> start = std::nullopt,
             bool ignore_case = false);
/// Last occurrence lying wholly within the first start - 1 bytes (left out:
/// the whole text; start <= 1: nothing), found by the forward character scan;
/// overlapping occurrences count. Empty `sought`: 1 when that part holds a
/// byte, else -1.
int FindTextReverse(const Text& text, const Text& sought,
                    std::optional<int> start = std::nullopt, bool ignore_case = false);
/// Replaces occurrences of `sought` from `start` (left out or < 1: 1), left
/// to right without overlap, at most `count` of them (left out: all; 0:
/// none). Note the flag's sense: `case_sensitive` true compares exactly,
/// false ignores ASCII case. Unchanged for an empty text or sought text, or
/// start - 1 >= length.
Text ReplaceText(const Text& text, const Text& sought,
                 const std::optional<Text>& replacement = std::nullopt,
                 std::optional<int> start = std::nullopt, std::optional<int> count = std::nullopt,
                 bool case_sensitive = false);
/// The parts between occurrences of `separator` (exact comparison). Empty
/// text: no item; empty separator: the whole text as one item; a separator at
/// the very end adds no empty item. `maximum` limits the items (0: none).
TextList SplitText(const Text& text, const Text& separator,
                   std::optional<int> maximum = std::nullopt);
/// Without the leading and trailing spaces: 0x20 and the full-width A1 A1
/// where a character begins; tab, CR and LF are not spaces.
Text TrimSpaces(const Text& text);
/// Without any space (as TrimSpaces counts them).
Text StripSpaces(const Text& text);
/// ASCII capitals made small; two-byte characters left whole.
Text LowerText(const Text& text);

/// Decimal form: "-12", "0".
Text ToText(int value);
/// The bytes up to, and without, the first zero byte.
Text ToText(const Bytes& bytes);
/// Full-width A3 A1..A3 FE read as ASCII 0x21..0x7E and A1 A1 as a space;
/// leading white space (0x20, 0x09-0x0D) skipped, one sign, then digits; 0
/// when no digit follows.
int ToInteger(const Text& text);
/// The text's bytes, without an ending zero byte.
Bytes ToBytes(const Text& text);
/// A one-byte Text of the code's low byte; code 0 gives the absent Text.
Text CharFromCode(int code);
/// n spaces; n <= 0: empty.
Text BlankText(int n);
/// n zero bytes; n <= 0: empty.
Bytes ZeroBytes(int n);
int BytesLength(const Bytes& bytes);
/// The first n bytes; n <= 0: empty; n >= length: the whole buffer.
Bytes BytesLeft(const Bytes& bytes, int n);
/// Bitwise OR of all the values.
int BitOr(std::initializer_list<int> values);

}  // namespace vorpek
