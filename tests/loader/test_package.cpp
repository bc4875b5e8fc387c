// A small package for the loader's tests. Its events go to the test
// program's probe; the compile definitions choose its tag, its support
// libraries and whether it can be linked at all.
#include "runtime/kernel/package.h"

extern "C" void LoaderProbeRecord(const char* event);
#ifdef TEST_PACKAGE_USES_RUNONLY
extern "C" int RunOnlyValue();
#endif
#ifdef TEST_PACKAGE_UNRESOLVED
extern "C" void ThisSymbolIsDefinedNowhere();
#endif

namespace {

void Startup() {
#ifdef TEST_PACKAGE_USES_RUNONLY
  if (RunOnlyValue() != 1) return;
#endif
#ifdef TEST_PACKAGE_UNRESOLVED
  ThisSymbolIsDefinedNowhere();
#endif
  LoaderProbeRecord(TEST_PACKAGE_TAG ":startup");
}

void Hello() { LoaderProbeRecord(TEST_PACKAGE_TAG ":Hello"); }

void Second() { LoaderProbeRecord(TEST_PACKAGE_TAG ":Second"); }

}  // namespace

RT_PACKAGE_DESCRIPTOR = {
    .magic = "RTPACKAGE/1",
    .support_libraries = {TEST_SUPPORT_LIBRARIES},
    .exports = {{"Hello", Hello}, {"Second", Second}},
    .startup = Startup,
};
