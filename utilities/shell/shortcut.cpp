#include "utilities/shell/shortcut.h"

#include "runtime/shell/com.h"
#include "runtime/shell/script_host.h"
#include "utilities/shell/folders.h"

namespace vorpek {
namespace {

constexpr int kShortcutWindowStyle = 2;

// Balances a successful CoInitialize when the scope ends, after every object
// reference declared later in that scope has been released.
class ComScope {
 public:
  ComScope() : initialised_(rt::SUCCEEDED(rt::CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) rt::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

void WriteShortcut(Text& path, const Text& target, const Text& icon, const Text& hot_key) {
  ComScope com;
  rt::DispatchReference shell;
  if (rt::FAILED(rt::CreateObject(rt::kScriptHostShellClassId, shell))) return;
  if (PathExtension(path) != ".url"_t) path += ".url"_t;
  rt::Variant created;
  // Each member call below runs whatever the one before gave: a call on an
  // object that was not delivered does nothing.
  rt::CallMethod(shell.get(), "CreateShortcut", {rt::Variant(path)}, &created);
  rt::DispatchReference shortcut = created.TakeObject();
  rt::PutProperty(shortcut.get(), "TargetPath", rt::Variant(target));
  rt::PutProperty(shortcut.get(), "WindowStyle", rt::Variant(kShortcutWindowStyle));
  rt::PutProperty(shortcut.get(), "IconLocation", rt::Variant(icon));
  rt::PutProperty(shortcut.get(), "Hotkey", rt::Variant(hot_key));
  rt::CallMethod(shortcut.get(), "Save");
  shortcut.Reset();
  shell.Reset();
}

}  // namespace

bool CreateUrlShortcut(Text& path, const Text& target, const std::optional<Text>& icon,
                       const std::optional<Text>& hot_key) {
  WriteShortcut(path, target, icon.value_or(Text()), hot_key.value_or(Text()));
  return FileExists(path);
}

}  // namespace vorpek
