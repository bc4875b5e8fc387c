#pragma once
// A whole file mapped read-only, for reading a library's bytes before it is
// loaded.

#include <string>
#include <string_view>

namespace rt {

/// What opening a MappedFile found.
enum class MappedFileState { kMapped, kMissing, kNotAFile, kUnreadable };

/// The bytes of one regular file, mapped read-only for the object's life. An
/// empty file maps to no bytes.
class MappedFile {
 public:
  explicit MappedFile(const std::string& host_path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  MappedFileState state() const { return state_; }
  /// The system's reason when the state is kUnreadable, else "".
  const std::string& error() const { return error_; }
  /// The file's bytes; empty unless the state is kMapped.
  std::string_view bytes() const { return {static_cast<const char*>(address_), size_}; }

 private:
  MappedFileState state_ = MappedFileState::kUnreadable;
  std::string error_;
  void* address_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace rt
