/*
 * Tests the COM layer in two groups: plain tests for per-thread initialisation, class creation and
 * reference counts, and a fixture that drives the script host's shell object by member name. In
 * the fixture the thread is initialised first, the shell then makes a shortcut object, properties
 * are stored in that object, and Save writes the file that the tests read back. The initialisation
 * count belongs to the thread the tests share, so a test that raises it brings it down again
 * before it ends.
 */
#include "runtime/shell/com.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "runtime/shell/script_host.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCountedClassId = "{00000000-0000-0000-0000-0000000000C0}";

// Counts how many of its objects were destroyed.
class CountedObject : public rt::DispatchObject {
 public:
  explicit CountedObject(int& destroyed) : destroyed_(destroyed) {}
  // The tests with this class are about lifetime, so every member is answered as unknown.
  rt::HRESULT Invoke(std::string_view, rt::InvokeKind, std::span<const rt::Variant>,
                     rt::Variant*) override {
    return rt::DISP_E_MEMBERNOTFOUND;
  }

 protected:
  // Protected, so outside code cannot delete the object directly; it goes when its last reference
  // is released.
  ~CountedObject() override { ++destroyed_; }

 private:
  // The counter belongs to the test and must outlive the object, whose destructor writes to it.
  int& destroyed_;
};

// A COM scope for the test's own calls, balanced on every road.
class ComInitialised {
 public:
  ComInitialised() { rt::CoInitialize(nullptr); }
  ~ComInitialised() { rt::CoUninitialize(); }
};

TEST(ComTest, InitialisationNestsAndBalancesPerThread) {
  EXPECT_FALSE(rt::IsComInitialized());
  EXPECT_EQ(rt::CoInitialize(nullptr), rt::S_OK);
  // S_FALSE still counts: the depth is now 2, and it takes two CoUninitialize calls to reach 0.
  EXPECT_EQ(rt::CoInitialize(nullptr), rt::S_FALSE);
  // Starts as true, so the check fails unless the other thread really reports false.
  bool other_thread_initialised = true;
  std::thread([&] { other_thread_initialised = rt::IsComInitialized(); }).join();
  EXPECT_FALSE(other_thread_initialised);
  rt::CoUninitialize();
  EXPECT_TRUE(rt::IsComInitialized());
  rt::CoUninitialize();
  EXPECT_FALSE(rt::IsComInitialized());
  rt::CoUninitialize();  // one too many: no effect
  // S_OK rather than S_FALSE shows that the surplus call left the depth at 0.
  EXPECT_EQ(rt::CoInitialize(nullptr), rt::S_OK);
  rt::CoUninitialize();
}

TEST(ComTest, CreationNeedsAnInitialisedThreadAndARegisteredClass) {
  rt::DispatchReference shell;
  EXPECT_EQ(rt::CreateObject(rt::kScriptHostShellClassId, shell), rt::CO_E_NOTINITIALIZED);
  EXPECT_FALSE(shell);
  ComInitialised com;
  EXPECT_EQ(rt::CreateObject("{f935dc22-1cf0-11d0-adb9-00c04fd58a0b}", shell), rt::S_OK);
  EXPECT_TRUE(shell);
  rt::DispatchReference unknown;
  EXPECT_EQ(rt::CreateObject("{00000000-0000-0000-0000-000000000000}", unknown),
            rt::REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(unknown);
}

TEST(ComTest, ReferencesDeleteTheObjectWithTheLastRelease) {
  int destroyed = 0;
  rt::RegisterClass(kCountedClassId, [&destroyed] { return new CountedObject(destroyed); });
  {
    // Declared before the references, so they are released while the thread is still initialised.
    ComInitialised com;
    rt::DispatchReference first;
    ASSERT_EQ(rt::CreateObject(kCountedClassId, first), rt::S_OK);
    // The constructor on the next line takes over a count instead of adding one, so it is raised
    // by hand: 1 after creation, 2 here, 1 after first.Reset(), and 0 when moved leaves the block.
    first.get()->AddReference();
    rt::DispatchReference second(first.get());
    first.Reset();
    EXPECT_EQ(destroyed, 0);
    rt::DispatchReference moved = std::move(second);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
  // The registered factory refers to the local counter, so the class has to go before the test
  // returns.
  EXPECT_TRUE(rt::UnregisterClass(kCountedClassId));
  EXPECT_FALSE(rt::UnregisterClass(kCountedClassId));
}

TEST(ComTest, MemberCallsOnAMissingObjectHaveNoEffect) {
  // A value set beforehand shows that a failed call leaves the caller's result alone.
  rt::Variant result = 7;
  EXPECT_EQ(rt::CallMethod(nullptr, "Save", {}, &result), rt::E_POINTER);
  EXPECT_EQ(rt::PutProperty(nullptr, "TargetPath", rt::Variant::FromUtf8("x")), rt::E_POINTER);
  ASSERT_NE(result.Integer(), nullptr);
  EXPECT_EQ(*result.Integer(), 7);
}

class ScriptHostTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return folder_.path() + "/" + name; }
  // Binary mode keeps the CR LF pairs for the comparison; a file that cannot be opened reads as an
  // empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  rt::DispatchReference Shortcut(const std::string& name) {
    rt::Variant created;
    EXPECT_EQ(rt::CallMethod(shell_.get(), "CreateShortcut", {rt::Variant::FromUtf8(PathOf(name))},
                             &created),
              rt::S_OK);
    return created.TakeObject();
  }

  test_support::TemporaryFolder folder_;
  // Must stand before shell_: members are built in order, and creating the shell needs an
  // initialised thread. Destruction runs the other way, so the shell is released first.
  ComInitialised com_;
  rt::DispatchReference shell_ = [] {
    rt::DispatchReference shell;
    rt::CreateObject(rt::kScriptHostShellClassId, shell);
    return shell;
  }();
};

TEST_F(ScriptHostTest, SaveWritesTheInternetShortcut) {
  rt::DispatchReference shortcut = Shortcut("a.url");
  ASSERT_TRUE(shortcut);
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "TargetPath", rt::Variant::FromUtf8("http://t/")),
            rt::S_OK);
  // Accepted, yet it leaves no line in the file; the icon's value below is cut at its line break,
  // so "X=1" does not get in either.
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "WindowStyle", 2), rt::S_OK);
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "IconLocation", rt::Variant::FromUtf8("i.ico\nX=1")),
            rt::S_OK);
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "Hotkey", rt::Variant::FromUtf8("")), rt::S_OK);
  EXPECT_FALSE(fs::exists(PathOf("a.url")));
  // Lower case on purpose: member names match without regard to case.
  EXPECT_EQ(rt::CallMethod(shortcut.get(), "save"), rt::S_OK);
  EXPECT_EQ(Read("a.url"), "[InternetShortcut]\r\nURL=http://t/\r\nIconFile=i.ico\r\n");
}

TEST_F(ScriptHostTest, UnknownMembersAndWrongKindsChangeNothing) {
  rt::DispatchReference shortcut = Shortcut("a.url");
  ASSERT_TRUE(shortcut);
  rt::PutProperty(shortcut.get(), "TargetPath", rt::Variant::FromUtf8("http://t/"));
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "Description", rt::Variant::FromUtf8("d")),
            rt::DISP_E_MEMBERNOTFOUND);
  // A value of the wrong kind is refused and the earlier target stays, as the file read at the end
  // shows.
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "TargetPath", 5), rt::DISP_E_TYPEMISMATCH);
  EXPECT_EQ(rt::PutProperty(shortcut.get(), "WindowStyle", rt::Variant::FromUtf8("2")),
            rt::DISP_E_TYPEMISMATCH);
  EXPECT_EQ(rt::CallMethod(shortcut.get(), "Open"), rt::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(rt::CallMethod(shortcut.get(), "Save", {rt::Variant(1)}), rt::DISP_E_BADPARAMCOUNT);
  EXPECT_FALSE(fs::exists(PathOf("a.url")));
  EXPECT_EQ(rt::CallMethod(shortcut.get(), "Save"), rt::S_OK);
  EXPECT_EQ(Read("a.url"), "[InternetShortcut]\r\nURL=http://t/\r\n");
}

TEST_F(ScriptHostTest, CreateShortcutKnowsOnlyInternetShortcuts) {
  rt::Variant created;
  EXPECT_EQ(rt::CallMethod(shell_.get(), "CreateShortcut", {rt::Variant::FromUtf8(PathOf("a.lnk"))},
                           &created),
            rt::DISP_E_EXCEPTION);
  EXPECT_FALSE(created.TakeObject());
  EXPECT_EQ(rt::CallMethod(shell_.get(), "CreateShortcut", {rt::Variant(3)}, &created),
            rt::DISP_E_TYPEMISMATCH);
  EXPECT_EQ(rt::CallMethod(shell_.get(), "CreateShortcut", {}, &created), rt::DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(rt::PutProperty(shell_.get(), "CreateShortcut", rt::Variant::FromUtf8("x.url")),
            rt::DISP_E_MEMBERNOTFOUND);
  // The extension is matched without regard to case, so capitals are enough here.
  rt::DispatchReference upper = Shortcut("b.URL");
  EXPECT_TRUE(upper);
}

}  // namespace
