/*
 * Builds Text from raw bytes, and from UTF-8 literals through the codec.
 */
#include "runtime/kernel/text.h"

#include "runtime/kernel/codec.h"

namespace rt {

Text Text::FromBytes(std::string_view bytes) {
  Text text;
  // Without a zero byte find returns npos, and substr then keeps everything.
  text.bytes_.assign(bytes.substr(0, bytes.find('\0')));
  return text;
}

Text TextFromUtf8Literal(std::string_view utf8) { return TextFromUtf8(utf8); }

}  // namespace rt
