#pragma once
// The code-page codec: the one place where system Text (GBK) meets the host's
// UTF-8. The edges use GB18030, which agrees with GBK on GBK's characters and
// can represent every Unicode character, so host text round-trips.

#include <string>
#include <string_view>

#include "runtime/kernel/text.h"

namespace rt {

/// UTF-8 of `text`. Bytes that do not decode become U+FFFD, never dropped.
std::string TextToUtf8(const Text& text);

/// System Text of UTF-8 `utf8`. Bytes that are not UTF-8 become U+FFFD's
/// GB18030 form; a zero byte ends the text.
Text TextFromUtf8(std::string_view utf8);

/// The host's file name for a system path: its UTF-8 form.
inline std::string HostPath(const Text& path) { return TextToUtf8(path); }

/// The system path of a host file name.
inline Text PathFromHost(std::string_view host_path) { return TextFromUtf8(host_path); }

}  // namespace rt
