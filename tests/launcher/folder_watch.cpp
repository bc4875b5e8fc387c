/*
 * Subscribes to one folder's inotify events and hands them out as names with masks. The
 * constructor opens the descriptor, TakeEvents drains what has queued up without waiting, and
 * NamesOf filters the result by mask.
 */
#include "tests/launcher/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace launcher_test {

FolderWatch::FolderWatch(const std::string& folder) {
  descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) return;
  watch_ = inotify_add_watch(
      descriptor_, folder.c_str(),
      IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
}

FolderWatch::~FolderWatch() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::vector<FolderEvent> FolderWatch::TakeEvents() {
  std::vector<FolderEvent> events;
  if (descriptor_ < 0) return events;
  alignas(inotify_event) char buffer[64 * 1024];
  while (true) {
    ssize_t count = read(descriptor_, buffer, sizeof buffer);
    // The descriptor is non-blocking, so an empty queue makes read fail with EAGAIN and ends the
    // loop, as other errors do.
    if (count <= 0) return events;
    for (ssize_t offset = 0; offset < count;) {
      inotify_event header;
      std::memcpy(&header, buffer + offset, sizeof header);
      const char* name = buffer + offset + sizeof(inotify_event);
      events.push_back({header.len > 0 ? std::string(name) : std::string(), header.mask});
      // len includes the padding after the name: with the 16-byte header and a len of 16, the next
      // event starts 32 bytes on.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + header.len);
    }
  }
}

std::vector<std::string> NamesOf(const std::vector<FolderEvent>& events, std::uint32_t mask) {
  std::vector<std::string> names;
  for (const FolderEvent& event : events) {
    if (event.mask & mask) names.push_back(event.name);
  }
  return names;
}

}  // namespace launcher_test
