// Starting the window system without a display to reach.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace {

// Starts NO_DISPLAY_CHILD as a separate process under different display variables and judges it by
// exit status and output. The outcomes told apart are 3 with "refused", 255 with a message on the
// error stream, and 0 with "started". A child process keeps an abort or exit during the start from
// ending the test run.
TEST(WindowSystemTest, WithoutAnyDisplayNamedTheStartIsRefusedInsteadOfAborting) {
  const test_support::ChildResult result = test_support::RunChild(
      NO_DISPLAY_CHILD, {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.output, "refused\n");
}

TEST(WindowSystemTest, ADisplayNamedButNotReachableEndsWith255AndSaysSo) {
  test_support::TemporaryFolder logs;
  test_support::ProcessOptions options;
  // No X server listens on a display number this high.
  options.set_variables = {{"DISPLAY", ":4093"}, {"QT_QPA_PLATFORM", ""}};
  options.removed_variables = {"WAYLAND_DISPLAY"};
  // The file lies in the temporary folder, so logs has to live until the message has been read.
  options.error_file = logs.path() + "/stderr";
  const test_support::ChildResult result = test_support::RunToEnd(NO_DISPLAY_CHILD, {}, options);
  EXPECT_EQ(result.exit_status, 255) << "not aborted";
  EXPECT_EQ(result.output, "");
  std::ifstream in(options.error_file);
  const std::string error{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(error.find("vantrelo: the window system cannot start (DISPLAY=:4093)"),
            std::string::npos)
      << error;
}

TEST(WindowSystemTest, NamedPlatformStarts) {
  // The offscreen platform needs no display server, so the empty DISPLAY does not prevent the
  // start.
  const test_support::ChildResult result = test_support::RunChild(
      NO_DISPLAY_CHILD, {}, {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "started\n");
}

}  // namespace
