#pragma once
// Taking a request address apart: host, port and path. Every input, the
// empty text included, gives a result; no routine changes its argument.

#include <optional>

#include "utilities/text/text_operations.h"

namespace vorpek {

/// The text after the first ":", spaces trimmed; empty without a ":".
Text TextAfterFirstColon(const Text& text);

/// The lower-cased host between the scheme and the next "/". With
/// `last_two_labels`, its last two labels; with `label_count` given (any
/// value, 0 included), the label-count rules apply; `keep_port` keeps a
/// ":port" suffix.
Text UrlHost(const Text& address, std::optional<bool> last_two_labels = std::nullopt,
             std::optional<bool> keep_port = std::nullopt,
             std::optional<int> label_count = std::nullopt);

/// The port the address names (0 for a ":" without digits), else 443 for an
/// https address and 80 for any other.
int UrlPort(const Text& address);

/// The path from the first "/" after the host, query and fragment included,
/// in the address's own case; "/" when there is none.
Text UrlPath(const Text& address);

}  // namespace vorpek
