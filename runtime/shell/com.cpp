/*
 * Creates objects by class id and calls their members by name. CreateObject checks the calling
 * thread's initialisation count, copies the factory out of the process-wide class table, runs it
 * and hands the new object's first reference to the caller. The table is guarded by a mutex, while
 * the count is separate for each thread, so every thread that creates objects must initialise
 * first.
 */
#include "runtime/shell/com.h"

#include <map>
#include <mutex>

#include "runtime/kernel/codec.h"

namespace rt {
namespace {

thread_local int initialisations = 0;

// Changes only A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched.
char LowerAscii(char byte) { return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte; }

std::string LowerAsciiText(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) byte = LowerAscii(byte);
  return lower;
}

// Function-local so that a library registering from its own static
// initialisers finds the table built, whatever the order of loading.
class ClassTable {
 public:
  static ClassTable& Instance() {
    static ClassTable table;
    return table;
  }

  void Register(std::string_view class_id, ClassFactory factory) {
    std::lock_guard lock(mutex_);
    // Keys are stored in lower case and looked up the same way, so "{AB}" and "{ab}" share one
    // entry.
    factories_[LowerAsciiText(class_id)] = std::move(factory);
  }
  bool Unregister(std::string_view class_id) {
    std::lock_guard lock(mutex_);
    return factories_.erase(LowerAsciiText(class_id)) > 0;
  }
  ClassFactory Find(std::string_view class_id) {
    std::lock_guard lock(mutex_);
    auto entry = factories_.find(LowerAsciiText(class_id));
    if (entry == factories_.end()) return nullptr;
    // Returns a copy, so the factory runs after the lock is released and may use the table itself
    // without deadlock.
    return entry->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, ClassFactory> factories_;
};

}  // namespace

// The old count decides the result: the first call sees 0 and gives S_OK, the second sees 1 and
// gives S_FALSE, and two CoUninitialize calls are then needed.
HRESULT CoInitialize(void* /*reserved*/) { return initialisations++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (initialisations > 0) --initialisations;
}

bool IsComInitialized() { return initialisations > 0; }

DispatchReference& DispatchReference::operator=(DispatchReference&& other) noexcept {
  // Without this test, Reset would release the very reference being moved.
  if (this == &other) return *this;
  Reset();
  object_ = other.object_;
  other.object_ = nullptr;
  return *this;
}

void DispatchReference::Reset() {
  DispatchObject* object = object_;
  // Emptied before Release, which may run the object's destructor; code reached from there finds
  // no stale pointer.
  object_ = nullptr;
  if (object != nullptr) object->Release();
}

Variant::Variant(const Text& text) : value_(TextToUtf8(text)) {}

Variant Variant::FromUtf8(std::string utf8) {
  Variant value;
  value.value_ = std::move(utf8);
  return value;
}

DispatchReference Variant::TakeObject() {
  DispatchReference* object = std::get_if<DispatchReference>(&value_);
  if (object == nullptr) return DispatchReference();
  DispatchReference taken = std::move(*object);
  // The move leaves an empty reference behind, which would still count as an object; this makes
  // IsEmpty true.
  value_ = std::monostate();
  return taken;
}

std::uint32_t DispatchObject::Release() {
  // The count is kept in a local because the member is gone after the delete. The decrement is not
  // atomic, so threads sharing an object must synchronise.
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

bool SameMemberName(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (LowerAscii(left[i]) != LowerAscii(right[i])) return false;
  }
  return true;
}

void RegisterClass(std::string_view class_id, ClassFactory factory) {
  ClassTable::Instance().Register(class_id, std::move(factory));
}

bool UnregisterClass(std::string_view class_id) {
  return ClassTable::Instance().Unregister(class_id);
}

HRESULT CreateObject(std::string_view class_id, DispatchReference& object) {
  object.Reset();
  if (!IsComInitialized()) return CO_E_NOTINITIALIZED;
  ClassFactory factory = ClassTable::Instance().Find(class_id);
  if (!factory) return REGDB_E_CLASSNOTREG;
  DispatchObject* created = factory();
  if (created == nullptr) return E_FAIL;
  // Adopts the count of one that the object was created with; adding another would keep it alive
  // forever.
  object = DispatchReference(created);
  return S_OK;
}

HRESULT CallMethod(DispatchObject* object, std::string_view name,
                   std::initializer_list<Variant> arguments, Variant* result) {
  if (object == nullptr) return E_POINTER;
  // The span only views the caller's list for the length of the call, so Invoke must copy whatever
  // it keeps.
  return object->Invoke(name, InvokeKind::kMethod,
                        std::span<const Variant>(arguments.begin(), arguments.size()), result);
}

HRESULT PutProperty(DispatchObject* object, std::string_view name, Variant value) {
  if (object == nullptr) return E_POINTER;
  return object->Invoke(name, InvokeKind::kPropertyPut, std::span<const Variant>(&value, 1),
                        nullptr);
}

}  // namespace rt
