#pragma once
// Taking a request address apart: host, port and path. Every input, the
// empty text included, gives a result; no routine changes its argument.

#include <optional>

#include "utilities/text/text_operations.h"

namespace vorpek {

/// The text after the first ":", blanks (not tabs, CR or LF) trimmed at both
/// ends; empty without a ":".
Text TextAfterFirstColon(const Text& text);

/// The lower-cased host between the scheme ("https://" at the start, else the
/// first "http://" anywhere, else none, read as http) and the next "/"; a "?"
/// or "#" before that "/" stays in it. Only the values of the two flags count
/// (left out: false). `last_two_labels`: the last two "."-separated labels.
/// `label_count` given (any value, 0 and below read as 0): the schemes are
/// removed wherever they stand and the last count + 2 labels are kept (count
/// + 1 with `last_two_labels`), a trailing "." staying on the last label.
/// `keep_port` keeps a ":port" suffix; otherwise the text stops at the first
/// ":". The empty address gives the empty host.
Text UrlHost(const Text& address, std::optional<bool> last_two_labels = std::nullopt,
             std::optional<bool> keep_port = std::nullopt,
             std::optional<int> label_count = std::nullopt);

/// The number after the host's last ":", read as ToInteger reads it (0 without
/// digits; a sign or a value beyond 65535 passes as it stands, so callers
/// check the range), else 443 when the address begins with "https" in any case
/// and 80 for any other.
int UrlPort(const Text& address);

/// The address from the first "/" after the start of the host that UrlHost
/// reads, query and fragment included, in the address's own case; "/" when
/// there is none.
Text UrlPath(const Text& address);

}  // namespace vorpek
