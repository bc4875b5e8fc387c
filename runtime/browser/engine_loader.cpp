// Loading the engine module that the kit's file carries: its bytes go into
// an anonymous memory file, which the dynamic linker loads like any other.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/browser/browser_engine.h"

// Laid out by the generated browser_engine_image.S.
extern "C" {
extern const char vantrelo_browser_engine_0_begin[], vantrelo_browser_engine_0_end[];
}

namespace rt {
namespace {

const BrowserEngine* loaded_engine = nullptr;
bool load_tried = false;

bool WriteAll(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

QtMessageHandler handler_before_load = nullptr;

// Qt WebEngine warns when it is loaded after the application object was
// made without a shared OpenGL context. That is so on purpose here (see
// engine_entry.cpp), so that one warning is not passed on.
void DropLateLoadWarning(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (type == QtWarningMsg &&
      message.startsWith(QStringLiteral("Qt WebEngine seems to be initialized from a plugin"))) {
    return;
  }
  if (handler_before_load) handler_before_load(type, context, message);
}

std::string LoadEngine(const BrowserEngine*& engine) {
  const std::string_view image(
      vantrelo_browser_engine_0_begin,
      static_cast<std::size_t>(vantrelo_browser_engine_0_end - vantrelo_browser_engine_0_begin));
  const int file = memfd_create("WebBrowserKit engine", MFD_CLOEXEC);
  if (file < 0) return "memfd_create failed";
  if (!WriteAll(file, image)) {
    close(file);
    return "the engine could not be written out";
  }
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  handler_before_load = qInstallMessageHandler(DropLateLoadWarning);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  qInstallMessageHandler(handler_before_load);
  // The mapping outlives the file descriptor.
  close(file);
  if (!module) {
    const char* error = dlerror();
    return error ? error : "dlopen failed";
  }
  using Entry = const BrowserEngine* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, kBrowserEngineSymbol));
  if (!entry || !(engine = entry())) return "the engine exports no operations";
  return {};
}

}  // namespace

const BrowserEngine* TheBrowserEngine() {
  if (load_tried) return loaded_engine;
  load_tried = true;
  const BrowserEngine* engine = nullptr;
  const std::string failure = LoadEngine(engine);
  if (!failure.empty()) {
    std::fprintf(stderr, "vantrelo: the web browser engine cannot be loaded: %s\n",
                 failure.c_str());
    return nullptr;
  }
  loaded_engine = engine;
  if (!StoredUserAgent().empty()) loaded_engine->set_user_agent(StoredUserAgent());
  return loaded_engine;
}

const BrowserEngine* LoadedBrowserEngine() { return loaded_engine; }

}  // namespace rt
