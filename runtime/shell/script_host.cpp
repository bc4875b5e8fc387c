/*
 * Serves a shell object whose CreateShortcut returns a shortcut object bound to one path. Property
 * writes only change that object's stored strings and style; the disk is touched when Save builds
 * the whole content in memory and writes it out. Properties must therefore be set before Save, and
 * later changes need another Save. The class enters the class table during static initialisation,
 * so CreateObject can find it without an explicit call.
 */
#include "runtime/shell/script_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/shell/com.h"

namespace rt {
namespace {

constexpr std::string_view kUrlExtension = ".url";
constexpr std::string_view kLineEnd = "\r\n";

bool EndsWithUrlExtension(std::string_view path) {
  // Keeps the subtraction below from wrapping on short paths. For "a.url", 5 - 4 = 1 and the tail
  // compared is ".url".
  if (path.size() < kUrlExtension.size()) return false;
  return SameMemberName(path.substr(path.size() - kUrlExtension.size()), kUrlExtension);
}

// A line break inside a value would start a line of its own in the file.
std::string_view FirstLine(std::string_view value) {
  // Searches for either character, not the pair, so "a\nb" gives "a". With no break found, the
  // count is npos and the whole value is kept.
  return value.substr(0, value.find_first_of(kLineEnd));
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  // Truncation happens at open, so a write that fails later leaves a partial file and the old
  // content is lost.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  bool written = true;
  while (!bytes.empty()) {
    // A write may take fewer bytes than asked: if 40 of 60 go out, the next pass sends the
    // remaining 20.
    const ssize_t count = write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (count <= 0) {
      written = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  // Some file systems report a delayed write error only at close, so its result counts as well.
  if (close(descriptor) != 0) written = false;
  return written;
}

HRESULT StoreString(std::span<const Variant> arguments, std::string& store) {
  // Needs at least one argument; Invoke has checked for exactly one before calling. The type is
  // tested before the assignment, so a wrong kind leaves the stored value alone.
  const std::string* value = arguments.front().String();
  if (value == nullptr) return DISP_E_TYPEMISMATCH;
  store = *value;
  return S_OK;
}

// The internet shortcut object for one path.
class UrlShortcut : public DispatchObject {
 public:
  explicit UrlShortcut(std::string path) : path_(std::move(path)) {}

  HRESULT Invoke(std::string_view member, InvokeKind kind, std::span<const Variant> arguments,
                 Variant* result) override {
    if (kind == InvokeKind::kMethod) {
      if (!SameMemberName(member, "Save")) return DISP_E_MEMBERNOTFOUND;
      if (!arguments.empty()) return DISP_E_BADPARAMCOUNT;
      if (result != nullptr) *result = Variant();
      return Save();
    }
    // The count is checked before the name, so an unknown property with two values gives
    // DISP_E_BADPARAMCOUNT.
    if (arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    if (SameMemberName(member, "TargetPath")) return StoreString(arguments, target_);
    if (SameMemberName(member, "IconLocation")) return StoreString(arguments, icon_);
    if (SameMemberName(member, "Hotkey")) return StoreString(arguments, hot_key_);
    if (SameMemberName(member, "WindowStyle")) {
      const int* style = arguments.front().Integer();
      if (style == nullptr) return DISP_E_TYPEMISMATCH;
      window_style_ = *style;
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  HRESULT Save() const {
    // With target "x:y" and no icon, the content is 20 bytes of header line and 9 of URL line, 29
    // in all.
    std::string content = "[InternetShortcut]";
    content += kLineEnd;
    content += "URL=";
    content += FirstLine(target_);
    content += kLineEnd;
    if (!icon_.empty()) {
      content += "IconFile=";
      content += FirstLine(icon_);
      content += kLineEnd;
    }
    return WriteWholeFile(path_, content) ? S_OK : E_FAIL;
  }

  std::string path_;
  std::string target_;
  std::string icon_;
  std::string hot_key_;
  int window_style_ = 1;
};

class ScriptHostShell : public DispatchObject {
 public:
  HRESULT Invoke(std::string_view member, InvokeKind kind, std::span<const Variant> arguments,
                 Variant* result) override {
    if (kind != InvokeKind::kMethod || !SameMemberName(member, "CreateShortcut")) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    const std::string* path = arguments.front().String();
    if (path == nullptr) return DISP_E_TYPEMISMATCH;
    // Only internet shortcuts have a form on this host.
    if (!EndsWithUrlExtension(*path)) return DISP_E_EXCEPTION;
    // The local reference owns the new object, so when the caller passes no result it is destroyed
    // on return and S_OK is still given.
    DispatchReference shortcut(new UrlShortcut(*path));
    if (result != nullptr) *result = Variant(std::move(shortcut));
    return S_OK;
  }
};

// The comma expression runs the registration for its effect and yields true. It works this early
// because the class table is built on first use.
const bool registered_at_load = (RegisterScriptHostShell(), true);

}  // namespace

void RegisterScriptHostShell() {
  RegisterClass(kScriptHostShellClassId, [] { return new ScriptHostShell(); });
}

}  // namespace rt
