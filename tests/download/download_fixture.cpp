/*
 * Runs the main window's download as a user would and records what can be seen from outside. A
 * test fills in the address and clicks start; the click returns only when the handler has, so two
 * timers do the watching from the event loops that run meanwhile. One answers and records message
 * boxes, the other samples the start button and runs actions tied to its captions. Folders opened
 * at the end reach a small script instead of the desktop, and its record file is read afterwards.
 */
#include "tests/download/download_fixture.h"

#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <fstream>
#include <iterator>

#include "runtime/kernel/codec.h"

namespace test_download {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The folder goes first because a command is looked up in PATH from left to right.
std::string PathVariableWith(const std::string& folder) {
  const char* path = std::getenv("PATH");
  return folder + ":" + (path ? path : "");
}

}  // namespace

MessageBoxes::MessageBoxes() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Another modal window, or a box not yet on screen, is left for a later tick.
    if (!box || !box->isVisible()) return;
    ShownMessage shown;
    shown.text = Utf8(box->text());
    shown.caption = Utf8(box->windowTitle());
    shown.with_cancel = box->findChild<QPushButton*>(QStringLiteral("cancel")) != nullptr;
    QWidget* main = rt::LiveWidget(vorpek::TheMainWindow());
    shown.owned_by_main_window = main && box->parentWidget() == main;
    shown.start_button = rt::TextToUtf8(vorpek::TheMainWindow().按钮_开始下载.GetText());
    // Recorded before the answer is given, since the click or close ends the box.
    shown_.push_back(shown);
    Answer answer = Answer::kOk;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    if (answer == Answer::kClose) {
      box->close();
    } else {
      // Buttons are found by object name, so kCancel may be scripted only for a box that has a
      // cancel button.
      box->findChild<QPushButton*>(answer == Answer::kOk ? QStringLiteral("ok")
                                                         : QStringLiteral("cancel"))
          ->click();
    }
  });
  timer_.start();
}

MessageBoxes::~MessageBoxes() { timer_.stop(); }

std::vector<std::string> MessageBoxes::Texts() const {
  std::vector<std::string> texts;
  for (const ShownMessage& shown : shown_) texts.push_back(shown.text);
  return texts;
}

StartButtonStates::StartButtonStates() {
  // An interval of 0 fires on each pass of the event loop, so states that last only briefly can
  // still be sampled.
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    const rt::Button& button = vorpek::TheMainWindow().按钮_开始下载;
    if (!vorpek::TheMainWindow().IsLoaded()) return;
    std::pair<std::string, bool> state{rt::TextToUtf8(button.GetText()), button.IsEnabled()};
    // Only repeats in a row are dropped: samples A, A, B, A are kept as A, B, A.
    if (!states_.empty() && states_.back() == state) return;
    states_.push_back(state);
    auto action = actions_.find(state.first);
    if (action == actions_.end()) return;
    // Taken out of the map before it runs, so the action happens once and may itself register
    // another for the same caption.
    std::function<void()> run = std::move(action->second);
    actions_.erase(action);
    run();
  });
  timer_.start();
}

void StartButtonStates::OnCaption(const std::string& caption, std::function<void()> action) {
  actions_[caption] = std::move(action);
}

RecordingOpener::RecordingOpener()
    : record_(bin_.path() + "/opened"), path_("PATH", PathVariableWith(bin_.path())) {
  const std::string opener = bin_.path() + "/xdg-open";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before it is made executable. Each call appends one line to the record.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record_ << "'\n";
  chmod(opener.c_str(), 0755);
}

std::vector<std::string> RecordingOpener::Opened(std::size_t expected_count) const {
  std::vector<std::string> lines;
  for (int round = 0; round < 300; ++round) {
    // The file is read from its start in each round, so the lines of the last round must go first.
    lines.clear();
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= expected_count) break;
    QThread::msleep(10);
  }
  return lines;
}

bool RecordingOpener::NothingOpened() const {
  QThread::msleep(500);
  // The record file is created by the first call, so its mere existence shows that one came.
  return !std::ifstream(record_).good();
}

void DownloadTest::SetUp() {
  // The base class goes first, as setting the save folder writes to an edit box of its window.
  MainWindowTest::SetUp();
  SetSaveFolder(SaveFolder().string());
}

void DownloadTest::SetAddress(const std::string& address) {
  window().编辑框_宝贝地址.SetText(rt::TextFromUtf8(address));
}

// Changes only the window's edit box; SaveFolder() and OutsideSaveFolder() go on using the default
// folder.
void DownloadTest::SetSaveFolder(const std::string& folder) {
  window().编辑框_保存位置.SetText(rt::PathFromHost(folder));
}

void DownloadTest::SetTicked(const char* check_box, bool ticked) {
  for (rt::Unit* unit : window().Units()) {
    if (std::string(unit->Name()) != check_box) continue;
    // The cast is not checked, so the name must belong to a unit that can be ticked.
    static_cast<rt::CheckableUnit*>(unit)->SetChecked(ticked);
    return;
  }
  ADD_FAILURE() << "no check box " << check_box;
}

void DownloadTest::ClickStart() { QTest::mouseClick(Find("按钮_开始下载"), Qt::LeftButton); }

std::vector<std::string> DownloadTest::OutsideSaveFolder() const {
  std::vector<std::string> outside;
  // Looks at the top level of root only; a folder written there is listed by its name, without its
  // contents.
  for (const auto& entry : fs::directory_iterator(root_.path())) {
    if (entry.path().filename() != "宝贝下载") outside.push_back(entry.path().filename());
  }
  return outside;
}

}  // namespace test_download
