// The package's descriptor: what the run time loads for it and calls in it.
#include "runtime/kernel/package.h"

#include "downloader/program_state.h"
#include "downloader/window/main_window.h"

RT_PACKAGE_DESCRIPTOR = {
    .magic = "RTPACKAGE/1",
    .support_libraries = {"WebBrowserKit", "thread", "internet", "kernel", "shell"},
    .exports = {{"Vantrelo@7C173EC02D59443B425D8043F2DEA8BF", vorpek::RunMainWindow}},
    .startup = vorpek::PackageStartup,
};
