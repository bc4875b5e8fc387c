#pragma once
// Watching one folder for changes with inotify, to see what a process
// created, wrote or changed there, and in which order.

#include <cstdint>
#include <string>
#include <vector>

namespace launcher_test {

/// One change of an entry of the folder.
struct FolderEvent {
  std::string name;
  std::uint32_t mask;  // IN_CREATE, IN_MODIFY, ...
};

/// Records every creation, write, attribute change, removal and move in
/// `folder` from construction on (not in its sub-folders).
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool Watching() const { return watch_ >= 0; }
  /// The events so far, in order, and since the last call.
  std::vector<FolderEvent> TakeEvents();

 private:
  int descriptor_ = -1;
  int watch_ = -1;
};

/// The names of the events with `mask`, in order.
std::vector<std::string> NamesOf(const std::vector<FolderEvent>& events, std::uint32_t mask);

}  // namespace launcher_test
