#pragma once
// A real folder for tests that write files.

#include <string>

namespace test_support {

/// A new empty folder under $TMPDIR (or /tmp), removed with all it holds when
/// the object ends. Aborts the test program when no folder can be made.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  /// The folder's path, without a trailing "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace test_support
