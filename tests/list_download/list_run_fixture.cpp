#include "tests/list_download/list_run_fixture.h"

#include <QtTest/QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "runtime/kernel/codec.h"

namespace test_list_download {
namespace {

// Writes each path it is given as one line and returns at once.
constexpr char kRecordingOpener[] = R"script(#!/bin/sh
printf '%s\n' "$1" >> "${0%/*}/opened"
)script";

// A file that cannot be opened gives an empty string; binary mode keeps the "\r\n" that
// ShortcutTarget searches for.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

void ListRunTest::SetUp() {
  MainWindowTest::SetUp();
  save_folder_ = fs::path(folder_.path()) / "宝贝下载";
  window().编辑框_保存位置.SetText(rt::PathFromHost(save_folder_.string()));
  window().选择框_主图图片.SetChecked(false);
  window().选择框_颜色图.SetChecked(false);
  window().选择框_详情图.SetChecked(false);
  window().选择框_描述源码.SetChecked(false);
  opener_folder_ = fs::path(folder_.path()) / "bin";
  fs::create_directories(opener_folder_);
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // is made executable.
  std::ofstream(opener_folder_ / "xdg-open") << kRecordingOpener;
  fs::permissions(opener_folder_ / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  path_variable_ = std::make_unique<test_support::ScopedVariable>(
      "PATH", opener_folder_.string() + ":" + (path ? path : ""));
}

void ListRunTest::RunList(const std::string& address, const QString& start_page,
                          MessageRecorder::Answerer answer, std::function<void()> before_start) {
  QTest::mouseClick(Find("单选框_列表下载"), Qt::LeftButton);
  window().编辑框_宝贝地址.SetText(rt::TextFromUtf8(address));
  Find<QLineEdit>("编辑框_起始页")->setText(start_page);
  // Both recorders exist before the click, so they cover the run from its start.
  messages_ = std::make_unique<MessageRecorder>(std::move(answer));
  button_ = std::make_unique<ButtonRecorder>(StartButton());
  if (before_start) before_start();
  QTest::mouseClick(StartButton(), Qt::LeftButton);
}

std::set<std::string> ListRunTest::SavedNames() const {
  std::set<std::string> names;
  // Iterating a missing folder would throw, so a run that created none yields an empty set.
  if (!fs::is_directory(save_folder_)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(save_folder_)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string ListRunTest::ShortcutTarget(const std::string& name) const {
  const std::string shortcut = ReadAll(save_folder_ / name / (name + ".url"));
  const std::size_t start = shortcut.find("URL=");
  if (start == std::string::npos) return std::string();
  const std::size_t end = shortcut.find("\r\n", start);
  return shortcut.substr(start + 4, end == std::string::npos ? end : end - start - 4);
}

std::vector<std::string> ListRunTest::OpenedPaths() const {
  std::vector<std::string> paths;
  const std::string opened = ReadAll(opener_folder_ / "opened");
  std::size_t start = 0;
  // "a\nb\n" gives "a" and "b" without an empty last entry, because start then equals the size.
  while (start < opened.size()) {
    const std::size_t end = opened.find('\n', start);
    paths.push_back(opened.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return paths;
}

}  // namespace test_list_download
