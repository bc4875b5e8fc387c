// Starting the window system without a display to reach.
#include <gtest/gtest.h>

#include "tests/support/child_process.h"

namespace {

TEST(WindowSystemTest, WithoutAnyDisplayNamedTheStartIsRefusedInsteadOfAborting) {
  const test_support::ChildResult result = test_support::RunChild(
      NO_DISPLAY_CHILD, {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.output, "refused\n");
}

TEST(WindowSystemTest, NamedPlatformStarts) {
  const test_support::ChildResult result = test_support::RunChild(
      NO_DISPLAY_CHILD, {}, {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "started\n");
}

}  // namespace
