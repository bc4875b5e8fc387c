/*
 * Tests the package loader against real files in the run directory and the kernel folder. Loading
 * happens inside the test process: the test packages call LoaderProbeRecord, which appends to the
 * list behind ProbeEvents, so a test reads there which start-up ran and in what order. The dynamic
 * linker is asked directly which objects are mapped and from which path. Tests that end a process
 * run a child program instead and compare its exit status and output.
 */
#include "runtime/kernel/loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/files.h"
#include "runtime/kernel/package.h"
#include "runtime/kernel/support_libraries.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& ProbeEvents() {
  static std::vector<std::string> events;
  return events;
}

std::string Utf8(const rt::Text& text) { return rt::TextToUtf8(text); }

bool IsLoadedUnder(const std::string& name) {
  // RTLD_NOLOAD returns a handle only for an object that is already loaded, so asking never loads
  // it. That handle adds a reference, which dlclose gives back.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

std::string RunPath(const std::string& file_name) {
  return std::string(LOADER_RUN_DIRECTORY) + "/" + file_name;
}

// Objects of the process whose file name (without folder) is `file_name`.
int CountLoadedObjectsNamed(const std::string& file_name) {
  // The callback is a plain function pointer and cannot capture, so the name and the count travel
  // through its data argument.
  struct Search {
    std::string file_name;
    int count = 0;
  } search{file_name};
  dl_iterate_phdr(
      [](dl_phdr_info* information, size_t, void* data) {
        auto* search = static_cast<Search*>(data);
        if (information->dlpi_name &&
            fs::path(information->dlpi_name).filename() == search->file_name) {
          ++search->count;
        }
        // Zero continues the walk; a nonzero value would stop it at the first match and hide a
        // duplicate.
        return 0;
      },
      &search);
  return search.count;
}

std::string LoadedPathOf(const char* symbol) {
  Dl_info information;
  // RTLD_DEFAULT searches the global scope, so a library opened with RTLD_LOCAL would give an
  // empty path here even though it is loaded.
  void* address = dlsym(RTLD_DEFAULT, symbol);
  if (!address || dladdr(address, &information) == 0) return std::string();
  return fs::canonical(information.dli_fname).string();
}

class PackageLoaderTest : public ::testing::Test {
 protected:
  // Clears the record but unloads nothing: in one process, the test that expects a package's
  // start-up event must be the first to load that package.
  void SetUp() override { ProbeEvents().clear(); }
};

TEST_F(PackageLoaderTest, LoadsThePackageRunsItsStartUpOnceAndRegistersEveryExport) {
  rt::RoutineSearch hello = rt::FindPackageRoutine("GOOD.Hello");
  ASSERT_NE(hello.routine, nullptr) << Utf8(hello.failure);
  EXPECT_TRUE(hello.failure.empty());
  EXPECT_EQ(ProbeEvents(), std::vector<std::string>{"good:startup"});
  hello.routine();
  rt::RoutineSearch second = rt::FindPackageRoutine("GOOD.Second");
  ASSERT_NE(second.routine, nullptr);
  second.routine();
  EXPECT_EQ(ProbeEvents(), (std::vector<std::string>{"good:startup", "good:Hello", "good:Second"}));
  EXPECT_EQ(rt::FindPackageRoutine("GOOD.Hello").routine, hello.routine);
  EXPECT_TRUE(rt::IsPackageLoaded("good"));
}

TEST_F(PackageLoaderTest, AKeyNotExportedByALoadedPackageIsMissingWithoutAReload) {
  ASSERT_NE(rt::FindPackageRoutine("GOOD.Hello").routine, nullptr);
  const std::vector<std::string> events_after_loading = ProbeEvents();
  // File names match with case ignored, but keys do not: good.Hello is refused although GOOD is
  // loaded. The empty routine name in "GOOD." counts as missing too.
  for (const char* key : {"GOOD.hello", "GOOD.Third", "GOOD.", "good.Hello", "Good.Second"}) {
    SCOPED_TRACE(key);
    rt::RoutineSearch search = rt::FindPackageRoutine(key);
    EXPECT_EQ(search.routine, nullptr);
    EXPECT_NE(Utf8(search.failure).find("已加载"), std::string::npos) << Utf8(search.failure);
  }
  EXPECT_EQ(ProbeEvents(), events_after_loading);
}

TEST_F(PackageLoaderTest, FindsThePackageFileWithAsciiCaseIgnored) {
  // The file on disk is MiXeD.pkg, so neither the exact nor a lowercased name would find it.
  rt::RoutineSearch search = rt::FindPackageRoutine("MIXED.Hello");
  ASSERT_NE(search.routine, nullptr) << Utf8(search.failure);
  EXPECT_EQ(ProbeEvents(), std::vector<std::string>{"mixed:startup"});
}

TEST_F(PackageLoaderTest, PrefersTheFileNamedExactlyAndLoadsOnePackageOfAName) {
  ASSERT_NE(rt::FindPackageRoutine("TWIN.Hello").routine, nullptr);
  // twin.pkg exists as a file of its own, yet once TWIN is loaded the name counts as taken in
  // either case and no second start-up appears.
  EXPECT_EQ(rt::FindPackageRoutine("twin.Hello").routine, nullptr);
  EXPECT_EQ(ProbeEvents(), std::vector<std::string>{"TWIN-exact:startup"});
}

TEST_F(PackageLoaderTest, FallsBackToTheKernelFolder) {
  rt::RoutineSearch search = rt::FindPackageRoutine("FALLBACK.Hello");
  ASSERT_NE(search.routine, nullptr) << Utf8(search.failure);
  EXPECT_EQ(ProbeEvents(), std::vector<std::string>{"fallback-kernel-folder:startup"});
}

struct RejectedPackage {
  const char* key;
  const char* file_name;  // in the run directory
  std::vector<std::string> reasons;
};

TEST_F(PackageLoaderTest, RejectsWhatCannotBeLoadedBeforeAnythingOfItRuns) {
  const std::string run = LOADER_RUN_DIRECTORY;
  const std::string kernel_folder = LOADER_KERNEL_FOLDER;
  const RejectedPackage rows[] = {
      {"TINY.Hello", "tiny.pkg", {run + "/tiny.pkg：文件太短"}},
      {"NOTELF.Hello", "notelf.pkg", {run + "/notelf.pkg：不是 ELF 文件"}},
      {"PLAIN.Hello", "plain.pkg", {run + "/plain.pkg：没有程序包描述"}},
      {"FOLDER.Hello", "folder.pkg", {run + "/folder.pkg：不是文件"}},
      {"NOWHERE.Hello",
       "NOWHERE.pkg",
       {run + "/NOWHERE.pkg：文件不存在", kernel_folder + "/NOWHERE.pkg：文件不存在"}},
      {"MISSINGSUPPORT.Hello",
       "missingsupport.pkg",
       {"找不到支持库 nosuchlibrary", run + "/nosuchlibrary.rtl"}},
      {"BROKENSUPPORT.Hello",
       "brokensupport.pkg",
       {"无法加载支持库 " + run + "/broken.rtl：", "ThisSymbolIsDefinedNowhere"}},
      {"UNLINKABLE.Hello", "unlinkable.pkg", {"无法加载程序包：", "ThisSymbolIsDefinedNowhere"}},
  };
  for (const RejectedPackage& row : rows) {
    SCOPED_TRACE(row.key);
    rt::RoutineSearch search = rt::FindPackageRoutine(row.key);
    EXPECT_EQ(search.routine, nullptr);
    std::string failure = Utf8(search.failure);
    for (const std::string& reason : row.reasons) {
      EXPECT_NE(failure.find(reason), std::string::npos) << failure;
    }
    EXPECT_FALSE(
        rt::IsPackageLoaded(std::string(row.key).substr(0, std::string(row.key).find('.'))));
    EXPECT_FALSE(IsLoadedUnder(RunPath(row.file_name)));
    // Not counted as loaded: the next call tries again and fails alike.
    EXPECT_EQ(Utf8(rt::FindPackageRoutine(row.key).failure), failure);
  }
  // The plain object records plain:loaded from a constructor, which would run on opening it, so
  // the empty list shows it was refused before that.
  EXPECT_TRUE(ProbeEvents().empty());
}

TEST_F(PackageLoaderTest, LoadsSupportLibrariesFromTheFourPlacesInOrderBeforeThePackage) {
  // Has to hold first, or the checks below could be met by a library that an earlier load left
  // behind.
  ASSERT_FALSE(IsLoadedUnder("runonly.rtl"));
  rt::RoutineSearch search = rt::FindPackageRoutine("SUPPORTED.Hello");
  ASSERT_NE(search.routine, nullptr) << Utf8(search.failure);
  EXPECT_EQ(ProbeEvents(), std::vector<std::string>{"supported:startup"});
  // Only in the run directory.
  EXPECT_EQ(LoadedPathOf("RunOnlyValue"), fs::canonical(RunPath("runonly.rtl")).string());
  // The run directory's ".rtk" before its ".rtl".
  EXPECT_TRUE(IsLoadedUnder("ordered.rtk"));
  // The search stops at the first file found, so the later candidate must stay unloaded.
  EXPECT_FALSE(IsLoadedUnder("ordered.rtl"));
  // The kernel folder's ".rtl" before the run directory's ".rtk".
  EXPECT_EQ(LoadedPathOf("OrderProbeRtl"),
            fs::canonical(fs::path(LOADER_KERNEL_FOLDER) / "orderprobe.rtl").string());
  EXPECT_FALSE(IsLoadedUnder("orderprobe.rtk"));
}

TEST(SupportLibraryTest, TheFourPlacesAreTheKernelFolderThenTheRunDirectory) {
  const std::string kernel_folder = Utf8(rt::KernelFolder());
  const std::string run = Utf8(rt::RunDirectory());
  std::vector<std::string> paths;
  for (const rt::Text& path : rt::SupportLibraryPaths("shell")) paths.push_back(Utf8(path));
  // KernelFolder ends in a separator and RunDirectory does not, hence the slash added for the run
  // directory alone.
  EXPECT_EQ(paths,
            (std::vector<std::string>{kernel_folder + "shell.rtk", kernel_folder + "shell.rtl",
                                      run + "/shell.rtk", run + "/shell.rtl"}));
}

TEST(SupportLibraryTest, NeverLoadsTheKernelOrALoadedSharedObjectASecondTime) {
  EXPECT_TRUE(rt::LoadSupportLibrary("kernel").empty());
  // kernelcopy.rtk and alias.rtl are copies that carry the SONAME of kernel.rtk
  // and of runonly.rtl.
  EXPECT_TRUE(rt::LoadSupportLibrary("kernelcopy").empty());
  // runonly has to be loaded before alias: the second is skipped because its SONAME is already
  // present.
  EXPECT_TRUE(rt::LoadSupportLibrary("runonly").empty());
  EXPECT_TRUE(rt::LoadSupportLibrary("alias").empty());
  // An empty result means success, and a skipped copy also returns it, so the counts tell whether
  // a second object was mapped.
  EXPECT_EQ(CountLoadedObjectsNamed("kernel.rtk"), 1);
  EXPECT_EQ(CountLoadedObjectsNamed("kernelcopy.rtk"), 0);
  EXPECT_EQ(CountLoadedObjectsNamed("runonly.rtl"), 1);
  EXPECT_EQ(CountLoadedObjectsNamed("alias.rtl"), 0);
}

TEST(KernelFolderTest, IsTheFolderOfTheLoadedKernelWithItsSeparator) {
  const std::string folder = Utf8(rt::KernelFolder());
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Joining an empty path adds the trailing separator that canonical leaves off.
  EXPECT_EQ(fs::path(folder), fs::canonical(LOADER_KERNEL_FOLDER) / "");
  EXPECT_NE(fs::canonical(folder), fs::canonical(Utf8(rt::RunDirectory())));
}

TEST(FindEntryIgnoringCaseTest, MatchesAsciiCaseOnlyAndPrefersTheExactName) {
  const std::string run = LOADER_RUN_DIRECTORY;
  EXPECT_EQ(rt::FindEntryIgnoringCase(run, "mixed.pkg"), "MiXeD.pkg");
  EXPECT_EQ(rt::FindEntryIgnoringCase(run, "TWIN.pkg"), "TWIN.pkg");
  EXPECT_EQ(rt::FindEntryIgnoringCase(run, "twin.pkg"), "twin.pkg");
  // Neither spelling is exact here, and TWIN.pkg is expected over twin.pkg; directory order is
  // unspecified, so the choice needs a fixed rule.
  EXPECT_EQ(rt::FindEntryIgnoringCase(run, "Twin.pkg"), "TWIN.pkg");
  EXPECT_EQ(rt::FindEntryIgnoringCase(run, "mixed.pk"), "");
  EXPECT_EQ(rt::FindEntryIgnoringCase(run + "/no-such-folder", "mixed.pkg"), "");
}

struct EndRow {
  const char* exit_code;
  int status;
};

TEST(EndProcessTest, RunsEachShutdownRoutineOnceInRegistrationOrder) {
  // The exit status keeps the low eight bits of the code, so -1 arrives as 255.
  for (const EndRow& row : {EndRow{"0", 0}, EndRow{"-1", 255}}) {
    SCOPED_TRACE(row.exit_code);
    test_support::ChildResult result = test_support::RunChild(LOADER_CHILD, {"end", row.exit_code});
    EXPECT_EQ(result.exit_status, row.status);
    EXPECT_EQ(result.output, "launcher\npackage\n");
  }
}

TEST(CallPackageRoutineTest, AMissingRoutineIsReportedThenEndsTheProcessWith255) {
  test_support::ChildResult result =
      test_support::RunChild(LOADER_CHILD, {"call", "NOWHERE.Vantrelo@0123"});
  EXPECT_EQ(result.exit_status, 255);
  // Only the start and the end are compared, since more text may follow the first reason, such as
  // the one for the kernel folder.
  const std::string expected_start = "找不到子程序 NOWHERE.Vantrelo@0123。\n" +
                                     std::string(LOADER_RUN_DIRECTORY) + "/NOWHERE.pkg：文件不存在";
  EXPECT_EQ(result.output.substr(0, expected_start.size()), expected_start) << result.output;
  const std::string expected_end = "\nlauncher\npackage\n";
  // Keeps the unsigned subtraction below from wrapping when the output is too short.
  ASSERT_GE(result.output.size(), expected_end.size());
  EXPECT_EQ(result.output.substr(result.output.size() - expected_end.size()), expected_end);
}

}  // namespace

// The packages' events, called by name from the packages.
extern "C" __attribute__((visibility("default"))) void LoaderProbeRecord(const char* event) {
  // The pointer belongs to the caller; push_back stores the text as a string of its own, so the
  // list does not depend on the package's memory.
  ProbeEvents().push_back(event);
}
