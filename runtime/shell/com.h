#pragma once
// The component-object stand-in: per-thread initialisation, a class table
// from which objects are created by class id, and automation objects whose
// members are called by name. Strings cross it in the automation string form,
// which on this host is UTF-8; system Text converts on the way in.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/kernel/text.h"

namespace rt {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

inline constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
inline constexpr bool FAILED(HRESULT result) { return result < 0; }

/// Makes objects usable on the calling thread until the balancing
/// CoUninitialize. S_OK for the first call on a thread, S_FALSE for a nested
/// one; both must be balanced. `reserved` is ignored.
HRESULT CoInitialize(void* reserved);
/// Balances one successful CoInitialize of this thread; no effect when none
/// is outstanding.
void CoUninitialize();
/// True between a thread's first CoInitialize and its last CoUninitialize.
bool IsComInitialized();

class DispatchObject;

/// One counted reference to an object, released when it ends. Move-only.
class DispatchReference {
 public:
  DispatchReference() = default;
  /// Takes over a reference the caller holds (no count is added).
  explicit DispatchReference(DispatchObject* adopted) : object_(adopted) {}
  ~DispatchReference() { Reset(); }
  DispatchReference(DispatchReference&& other) noexcept : object_(other.object_) {
    other.object_ = nullptr;
  }
  DispatchReference& operator=(DispatchReference&& other) noexcept;
  DispatchReference(const DispatchReference&) = delete;
  DispatchReference& operator=(const DispatchReference&) = delete;

  DispatchObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  /// Releases the reference now; the value becomes empty.
  void Reset();

 private:
  DispatchObject* object_ = nullptr;
};

/// An automation value: nothing, a 32-bit integer, a string (UTF-8) or an
/// object reference. Move-only, because it may own a reference.
class Variant {
 public:
  Variant() = default;
  Variant(int value) : value_(value) {}
  /// The automation string form of system Text.
  Variant(const Text& text);
  static Variant FromUtf8(std::string utf8);
  Variant(DispatchReference object) : value_(std::move(object)) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  const int* Integer() const { return std::get_if<int>(&value_); }
  const std::string* String() const { return std::get_if<std::string>(&value_); }
  /// The object reference, moved out; empty when this holds no object.
  DispatchReference TakeObject();

 private:
  std::variant<std::monostate, int, std::string, DispatchReference> value_;
};

enum class InvokeKind { kMethod, kPropertyPut };

/// An automation object: reference-counted, created with a count of one, its
/// members reached by name (ASCII case ignored, as automation does).
class DispatchObject {
 public:
  DispatchObject() = default;
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  void AddReference() { ++references_; }
  /// Drops one reference and deletes the object with the last; the count
  /// left.
  std::uint32_t Release();

  /// Calls method `member` with `arguments` (its result into `result`, which
  /// may be nullptr), or writes property `member` (one argument). An unknown
  /// member gives DISP_E_MEMBERNOTFOUND and changes nothing.
  virtual HRESULT Invoke(std::string_view member, InvokeKind kind,
                         std::span<const Variant> arguments, Variant* result) = 0;

 protected:
  virtual ~DispatchObject() = default;

 private:
  std::uint32_t references_ = 1;
};

/// True when the names match ignoring ASCII case.
bool SameMemberName(std::string_view left, std::string_view right);

/// Makes a new object of one class, with its first reference.
using ClassFactory = std::function<DispatchObject*()>;

/// Enters `factory` under `class_id` ("{…}", ASCII case ignored), replacing
/// any earlier entry. A library registers its classes when it loads.
void RegisterClass(std::string_view class_id, ClassFactory factory);
/// Removes the class, as when its server is not installed. False when it was
/// not registered.
bool UnregisterClass(std::string_view class_id);

/// Creates an object of the class into `object`: CO_E_NOTINITIALIZED when
/// the thread has not initialised, REGDB_E_CLASSNOTREG for a class not in
/// the table, E_FAIL when its factory gives nothing. `object` is emptied
/// first.
HRESULT CreateObject(std::string_view class_id, DispatchReference& object);

/// Calls method `name` of `object`; E_POINTER and no effect for nullptr.
HRESULT CallMethod(DispatchObject* object, std::string_view name,
                   std::initializer_list<Variant> arguments = {}, Variant* result = nullptr);
/// Writes property `name` of `object`; E_POINTER and no effect for nullptr.
HRESULT PutProperty(DispatchObject* object, std::string_view name, Variant value);

}  // namespace rt
