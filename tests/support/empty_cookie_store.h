#pragma once
// Starting a test from an empty shared cookie store, whatever the tests run
// before it in the same process stored there. Header only: the programs that
// use it link the run time, the other test helpers do not.

#include "runtime/internet/cookie_store.h"

namespace test_support {

/// Removes every cookie of the process's shared store (and of its file).
inline void EmptySharedCookieStore() {
  for (rt::CookieRecord cookie : rt::SharedCookies()) {
    cookie.expires = -1;
    rt::StoreSharedCookie(cookie);
  }
}

}  // namespace test_support
