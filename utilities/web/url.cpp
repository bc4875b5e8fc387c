#include "utilities/web/url.h"

#include "utilities/text/extraction.h"

namespace vorpek {
namespace {

bool Contains(const Text& text, const Text& sought) { return FindText(text, sought) != -1; }

// Everything before the first ":" (a port suffix), or the whole text.
Text WithoutPort(const Text& host) {
  const int colon = FindText(host, ":"_t);
  if (colon == -1) return host;
  return TextLeft(host, colon - 1);
}

// The host as the scheme and the first "/" after it delimit it; the port
// suffix is still attached.
Text HostAfterScheme(Text address) {
  if (TextRight(address, 1) != "/"_t) address += "/"_t;
  if (TextLeft(address, 8) == "https://"_t) return TextBetween(address, "https://"_t, "/"_t);
  // "http://" is looked for anywhere, not only at the start, so an address
  // that carries another address in its query yields the inner host.
  if (!Contains(address, "http://"_t)) address = "http://"_t + address;
  return TextBetween(address, "http://"_t, "/"_t);
}

// Where the host that HostAfterScheme reads begins. Searching the address for
// the host text instead would stop inside the scheme for hosts such as "h" or
// "http" and make the scheme part of the path.
int HostPosition(const Text& address) {
  const Text lowered = LowerText(address);
  if (TextLeft(lowered, 8) == "https://"_t) return 9;
  const int scheme = FindText(lowered, "http://"_t);
  if (scheme == -1) return 1;
  return scheme + 7;
}

// A port, when present, stays on the last label and travels with it.
Text LastTwoLabels(const Text& host) {
  const TextList labels = SplitText(host, "."_t);
  const std::size_t count = labels.size();
  if (count < 2) return host;
  return labels[count - 2] + "."_t + labels[count - 1];
}

Text HostByLabelCount(Text host, bool last_two_labels, int label_count) {
  host = ReplaceText(host, "http://"_t, Text(), std::nullopt, std::nullopt, true);
  host = ReplaceText(host, "https://"_t, Text(), std::nullopt, std::nullopt, true);
  const int slash = FindText(host, "/"_t);
  if (slash != -1) host = TextLeft(host, slash - 1);

  const int length = TextLength(host);
  // Starting the reverse search at the length leaves the last byte out, so a
  // trailing "." never separates labels.
  int position = length;
  // Once no "." is left the position stays -1, so a huge count ends early
  // instead of searching billions of times.
  for (int step = 0; step < label_count && position != -1; ++step) {
    position = FindTextReverse(host, "."_t, position);
  }
  const int last_dot = FindTextReverse(host, "."_t, position);
  if (last_two_labels) return TextRight(host, length - last_dot);
  if (last_dot == -1) return host;
  const int dot_before = FindTextReverse(host, "."_t, last_dot);
  if (dot_before == -1) return host;
  return TextRight(host, length - dot_before);
}

}  // namespace

Text TextAfterFirstColon(const Text& text) {
  const int colon = FindText(text, ":"_t);
  if (colon == -1) return Text();
  return TrimSpaces(TextRight(text, TextLength(text) - colon));
}

Text UrlHost(const Text& address, std::optional<bool> last_two_labels,
             std::optional<bool> keep_port, std::optional<int> label_count) {
  const bool by_last_two = last_two_labels.value_or(false);
  Text host = LowerText(address);
  if (label_count.has_value()) {
    host = HostByLabelCount(host, by_last_two, *label_count);
  } else {
    host = HostAfterScheme(host);
    if (by_last_two) host = LastTwoLabels(host);
  }
  if (keep_port.value_or(false)) return host;
  return WithoutPort(host);
}

int UrlPort(const Text& address) {
  const Text host = UrlHost(address, std::nullopt, true);
  // The first ":" ends the host name, but the port is read after the last one.
  const int colon = FindTextReverse(host, ":"_t);
  if (colon != -1) return ToInteger(TextRight(host, TextLength(host) - colon));
  if (LowerText(TextLeft(address, 5)) == "https"_t) return 443;
  return 80;
}

Text UrlPath(const Text& address) {
  const int slash = FindText(address, "/"_t, HostPosition(address));
  if (slash == -1) return "/"_t;
  return TextRight(address, TextLength(address) - slash + 1);
}

}  // namespace vorpek
