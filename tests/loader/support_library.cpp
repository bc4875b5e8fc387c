// A support library for the loader's tests; SUPPORT_FUNCTION names its one
// function. With SUPPORT_BROKEN it needs a symbol no library has.
#ifdef SUPPORT_BROKEN
extern "C" void ThisSymbolIsDefinedNowhere();
#endif

extern "C" __attribute__((visibility("default"))) int SUPPORT_FUNCTION() {
#ifdef SUPPORT_BROKEN
  ThisSymbolIsDefinedNowhere();
#endif
  return 1;
}
