// A process of its own for the cookie store tests, so that the test sees
// what the store leaves behind. "fetch ADDRESS..." reads each address with
// the HTTP read and prints each body's size on a line. "script STEP..." runs
// each step in turn: "load" (takes the store's cookies), "signal:PATH"
// (makes the file PATH), "await:PATH" (waits up to a minute for PATH to
// exist), "store:NAME=VALUE" (a cookie of 127.0.0.1 for "/" that lasts an
// hour), "remove:NAME" (removes that cookie); any other step fails with
// status 2.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "runtime/internet/cookie_store.h"
#include "runtime/internet/internet.h"

namespace {

constexpr std::int64_t kHour = 3600;

rt::CookieRecord CookieNamed(const std::string& name, const std::string& value,
                             std::int64_t expires) {
  return rt::CookieRecord{"127.0.0.1", false, "/", false, false, expires, name, value};
}

bool Await(const std::string& path) {
  auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool RunStep(const std::string& step) {
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  if (step == "load") {
    rt::SharedCookies();
    return true;
  }
  if (step.starts_with("signal:")) return static_cast<bool>(std::ofstream(step.substr(7)));
  if (step.starts_with("await:")) return Await(step.substr(6));
  if (step.starts_with("store:")) {
    std::string cookie = step.substr(6);
    std::size_t equals = cookie.find('=');
    if (equals == std::string::npos) return false;
    return rt::StoreSharedCookie(
        CookieNamed(cookie.substr(0, equals), cookie.substr(equals + 1), now + kHour));
  }
  if (step.starts_with("remove:")) {
    return rt::StoreSharedCookie(CookieNamed(step.substr(7), "", now - kHour));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "fetch") == 0) {
    for (int index = 2; index < argc; ++index) {
      rt::Bytes body = rt::GetHttpFile(rt::Text::FromBytes(argv[index]));
      std::printf("%zu\n", body.size());
    }
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "script") == 0) {
    for (int index = 2; index < argc; ++index) {
      if (RunStep(argv[index])) continue;
      std::fprintf(stderr, "%s: step failed: %s\n", argv[0], argv[index]);
      return 2;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: %s fetch ADDRESS... | script STEP...\n", argv[0]);
  return 2;
}
