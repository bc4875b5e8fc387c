/*
 * Opens a file, checks that it is a regular one and maps its bytes for reading until the object is
 * destroyed. The constructor reports failure through the state, which starts as kUnreadable, so
 * the early returns that leave it alone mean just that.
 */
#include "runtime/kernel/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt {

MappedFile::MappedFile(const std::string& host_path) {
  int descriptor = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    state_ = errno == ENOENT ? MappedFileState::kMissing : MappedFileState::kUnreadable;
    error_ = std::strerror(errno);
    return;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    // Read before close, which may overwrite errno.
    error_ = std::strerror(errno);
    close(descriptor);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    state_ = MappedFileState::kNotAFile;
    close(descriptor);
    return;
  }
  size_ = static_cast<std::size_t>(status.st_size);
  // mmap refuses a length of zero; an empty file simply has no bytes.
  if (size_ > 0) {
    void* address = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (address == MAP_FAILED) {
      error_ = std::strerror(errno);
      // Reset so that bytes() does not pair a null address with a length.
      size_ = 0;
      close(descriptor);
      return;
    }
    address_ = address;
  }
  // The mapping stays valid after its descriptor is closed.
  close(descriptor);
  state_ = MappedFileState::kMapped;
}

MappedFile::~MappedFile() {
  if (address_) munmap(address_, size_);
}

}  // namespace rt
