#include "runtime/kernel/codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace rt {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";

bool IsAscii(std::string_view bytes) {
  for (char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

// iconv descriptors are not thread-safe, so each conversion opens its own;
// opening one costs little next to the edges this serves (names, window texts).
std::string Convert(std::string_view input, const char* to, const char* from,
                    std::string_view replacement) {
  if (IsAscii(input)) return std::string(input);
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  std::string output;
  output.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    output.append(buffer, out - buffer);
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an undecodable byte, or a sequence cut at the end.
    output.append(replacement);
    ++in;
    --in_left;
  }
  iconv_close(converter);
  return output;
}

}  // namespace

std::string TextToUtf8(const Text& text) {
  return Convert(text.view(), "UTF-8", "GB18030", kReplacementUtf8);
}

Text TextFromUtf8(std::string_view utf8) {
  return Text::FromBytes(Convert(utf8, "GB18030", "UTF-8", kReplacementGb18030));
}

}  // namespace rt
