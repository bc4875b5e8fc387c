// OpenInExplorer runs whatever `xdg-open` comes first on PATH; the test puts
// a recording one there. It writes its arguments, its standard streams, its
// session and its open descriptors, then waits for the test's release before
// it says it is done, which shows that the caller did not wait for it.

#include "utilities/shell/explorer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/kernel/codec.h"
#include "runtime/shell/shell_functions.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using vorpek::Text;

constexpr char kRecordingOpener[] = R"script(#!/bin/sh
dir=${0%/*}
for argument in "$@"; do printf '%s\0' "$argument"; done > "$dir/arguments"
streams="$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)"
echo "$streams" > "$dir/streams"
for link in /proc/$$/fd/*; do readlink "$link"; done > "$dir/descriptors"
echo "$$ $(cut -d' ' -f6 /proc/$$/stat)" > "$dir/session"
released=no
tries=0
while [ $tries -lt 200 ]; do
  if [ -e "$dir/release" ]; then released=yes; break; fi
  sleep 0.05
  tries=$((tries + 1))
done
echo $released > "$dir/done.partial"
mv "$dir/done.partial" "$dir/done"
)script";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// Polls for a condition, giving up after a generous bound so that a broken
// opener fails the test instead of hanging it.
template <typename Condition>
bool EventuallyTrue(Condition condition) {
  for (int tries = 0; tries < 400; ++tries) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// Children of this process still in the process table, zombies included.
int ChildrenOfOurs() {
  int children = 0;
  const std::string ours = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadAll(entry.path() / "stat");
    const std::size_t end_of_name = stat.rfind(')');
    if (end_of_name == std::string::npos) continue;
    std::istringstream fields(stat.substr(end_of_name + 2));
    std::string state, parent;
    fields >> state >> parent;
    if (parent == ours) ++children;
  }
  return children;
}

class ExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = fs::path(folder_.path()) / "bin";
    fs::create_directories(bin_);
    std::ofstream(bin_ / "xdg-open") << kRecordingOpener;
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    previous_path_ = path != nullptr ? path : "";
    setenv("PATH", (bin_.string() + ":" + previous_path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", previous_path_.c_str(), 1); }

  bool Done() const { return fs::exists(bin_ / "done"); }
  void Release() const { std::ofstream(bin_ / "release") << "go"; }

  test_support::TemporaryFolder folder_;
  fs::path bin_;
  std::string previous_path_;
};

TEST_F(ExplorerTest, PathReachesTheOpenerAsOneArgumentUnchanged) {
  const std::string name = "a b \"c\" 'd' $(touch " + folder_.path() + "/pwned) `touch " +
                           folder_.path() + "/pwned` ; echo x & | > 宝贝下载";
  const std::string host_path = folder_.path() + "/" + name;
  fs::create_directories(host_path);
  vorpek::OpenInExplorer(rt::PathFromHost(host_path));
  // Released only after the call has returned: had it waited for the opener,
  // the opener would have given up and said so.
  Release();
  ASSERT_TRUE(EventuallyTrue([&] { return Done(); }));
  EXPECT_EQ(ReadAll(bin_ / "done"), "yes\n");
  EXPECT_EQ(ReadAll(bin_ / "arguments"), host_path + '\0');
  EXPECT_FALSE(fs::exists(fs::path(folder_.path()) / "pwned"));
}

TEST_F(ExplorerTest, OpenerIsDetachedFromUs) {
  // A descriptor of ours that an exec would keep: the opener must not get it.
  const std::string canary = (fs::path(folder_.path()) / "canary").string();
  const int descriptor = open(canary.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(rt::ShellExecuteA(nullptr, "open", folder_.path().c_str(), "", "", rt::SW_SHOWNORMAL),
            rt::kShellExecuteStarted);
  Release();
  ASSERT_TRUE(EventuallyTrue([&] { return Done(); }));
  close(descriptor);
  EXPECT_EQ(ReadAll(bin_ / "streams"), "/dev/null /dev/null /dev/null\n");
  EXPECT_EQ(ReadAll(bin_ / "descriptors").find(canary), std::string::npos);
  const std::vector<std::string> session = SplitAt(ReadAll(bin_ / "session"), ' ');
  ASSERT_EQ(session.size(), 2u);
  EXPECT_EQ(session[0] + "\n", session[1]);  // its own session's leader
  // Once it has ended it is reaped: no zombie of ours stays behind.
  EXPECT_TRUE(EventuallyTrue([] { return ChildrenOfOurs() == 0; }));
}

TEST_F(ExplorerTest, OnlyTheOpenVerbWithAPathStartsAnything) {
  EXPECT_EQ(rt::ShellExecuteA(nullptr, "edit", folder_.path().c_str(), "", "", 1),
            rt::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(rt::ShellExecuteA(nullptr, nullptr, folder_.path().c_str(), "", "", 1),
            rt::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(rt::ShellExecuteA(nullptr, "open", "", "", "", 1), rt::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(rt::ShellExecuteA(nullptr, "open", nullptr, "", "", 1), rt::ERROR_FILE_NOT_FOUND);
  vorpek::OpenInExplorer(Text());
}

TEST_F(ExplorerTest, MissingOpenerIsReportedNotFatal) {
  const fs::path empty = fs::path(folder_.path()) / "empty";
  fs::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  EXPECT_EQ(rt::ShellExecuteA(nullptr, "open", folder_.path().c_str(), "", "", 1),
            rt::SE_ERR_NOASSOC);
  vorpek::OpenInExplorer(rt::PathFromHost(folder_.path()));
}

}  // namespace
