#pragma once
// The value types every routine of the system passes around: Text (bytes in the
// system code page, GBK, never a zero byte), Bytes (a counted run of any bytes),
// TextList (1-based in the routines, a vector here) and the literal form "…"_t.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

/// Bytes in the system code page (GBK). Never holds a zero byte: building one
/// from bytes keeps what comes before the first zero byte. Empty and absent are
/// one value.
class Text {
 public:
  Text() = default;
  /// The bytes of `bytes` up to, and without, the first zero byte.
  static Text FromBytes(std::string_view bytes);

  std::string_view view() const { return bytes_; }
  const char* c_str() const { return bytes_.c_str(); }
  const char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  /// Byte at 0-based `index`; REQUIRES: index < size().
  unsigned char operator[](std::size_t index) const {
    return static_cast<unsigned char>(bytes_[index]);
  }

  Text& operator+=(const Text& other) {
    bytes_ += other.bytes_;
    return *this;
  }
  friend Text operator+(Text left, const Text& right) {
    left += right;
    return left;
  }
  friend bool operator==(const Text& left, const Text& right) = default;

  /// Appends raw bytes; REQUIRES: `bytes` holds no zero byte.
  void AppendBytes(std::string_view bytes) { bytes_.append(bytes); }
  void Reserve(std::size_t size) { bytes_.reserve(size); }
  /// Releases the storage (the value becomes empty).
  void Release() { std::string().swap(bytes_); }

 private:
  std::string bytes_;
};

/// A counted run of bytes that may hold zero bytes: a download, a file's
/// content, a request body. Empty and absent are one value.
class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  explicit Bytes(std::string&& bytes) : bytes_(std::move(bytes)) {}
  explicit Bytes(const char* bytes) : bytes_(bytes) {}

  std::string_view view() const { return bytes_; }
  const char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  void Append(std::string_view bytes) { bytes_.append(bytes); }
  Bytes& operator+=(const Bytes& other) {
    bytes_ += other.bytes_;
    return *this;
  }
  friend Bytes operator+(Bytes left, const Bytes& right) {
    left += right;
    return left;
  }
  friend bool operator==(const Bytes& left, const Bytes& right) = default;

 private:
  std::string bytes_;
};

/// An ordered list of Texts. The routines speak of items 1 to the count; here
/// item i is `list[i - 1]`.
using TextList = std::vector<Text>;

/// The GBK form of UTF-8 source text, converted through the code-page codec.
/// Used once per literal by "…"_t; see codec.h for conversion at the edges.
Text TextFromUtf8Literal(std::string_view utf8);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
  constexpr Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
  char bytes[N];
};
}  // namespace detail

/// "宝贝下载"_t: the literal as GBK Text, converted once on first use.
template <detail::Utf8Literal literal>
const Text& operator""_t() {
  static const Text text = TextFromUtf8Literal(literal.view());
  return text;
}

}  // namespace rt

using rt::operator""_t;
