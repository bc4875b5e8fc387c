// ShowMessage's answers and caption, driven from its own event loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest/QTest>
#include <ostream>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"
#include "tests/windows/modal_answer.h"

namespace {

// Runs ShowMessage through pairs of a button set and a way of ending the box, and compares the
// returned number. The call blocks in its own loop, so the answer is arranged beforehand with
// AnswerNextModal. Its lambda copies the title, text and button count while the box is up, then
// ends it through Give. The test reads those copies after ShowMessage has returned.
enum class Answer { kOk, kCancel, kEscape, kCloseButton };

struct MessageCase {
  rt::MessageButtons buttons;
  Answer answer;
  int expected;
};

// Names the case in the test's name, such as "OkCancel_Escape".
void PrintTo(const MessageCase& row, std::ostream* out) {
  // Indexed by the enum's value, so the names must keep the order of Answer: kEscape is 2 and
  // picks "Escape".
  static const char* const kAnswers[] = {"Ok", "Cancel", "Escape", "CloseButton"};
  *out << (row.buttons == rt::MessageButtons::kOk ? "Ok_" : "OkCancel_")
       << kAnswers[static_cast<int>(row.answer)];
}

// The buttons are looked up by object name, and findChild gives null when there is none. kCancel
// therefore needs a box with a cancel button, which is why the table pairs it only with kOkCancel.
void Give(QMessageBox* box, Answer answer) {
  switch (answer) {
    case Answer::kOk:
      return box->findChild<QAbstractButton*>(QStringLiteral("ok"))->click();
    case Answer::kCancel:
      return box->findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
    case Answer::kEscape:
      return QTest::keyClick(box, Qt::Key_Escape);
    case Answer::kCloseButton:
      box->close();
      return;
  }
}

class MessageBoxTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageBoxTest, AnswersZeroForOkAndOneForAnythingElse) {
  const MessageCase row = GetParam();
  QString title;
  QString text;
  int buttons = 0;
  // Capturing by reference works because the locals outlive the ShowMessage call below, during
  // which the lambda runs.
  test_windows::AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    buttons = static_cast<int>(box->buttons().size());
    Give(box, row.answer);
  });
  EXPECT_EQ(rt::ShowMessage("下载完成"_t, row.buttons), row.expected);
  EXPECT_EQ(title, QStringLiteral("信息："));
  EXPECT_EQ(text, QStringLiteral("下载完成"));
  // The count tells the two sets apart even in rows with the same answer: kOk must show one
  // button, kOkCancel two.
  EXPECT_EQ(buttons, row.buttons == rt::MessageButtons::kOk ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxTest,
    testing::Values(MessageCase{rt::MessageButtons::kOk, Answer::kOk, 0},
                    MessageCase{rt::MessageButtons::kOk, Answer::kEscape, 1},
                    MessageCase{rt::MessageButtons::kOk, Answer::kCloseButton, 1},
                    MessageCase{rt::MessageButtons::kOkCancel, Answer::kOk, 0},
                    MessageCase{rt::MessageButtons::kOkCancel, Answer::kCancel, 1},
                    MessageCase{rt::MessageButtons::kOkCancel, Answer::kEscape, 1},
                    MessageCase{rt::MessageButtons::kOkCancel, Answer::kCloseButton, 1}));

TEST(MessageBoxCaptionTest, GivenCaptionReplacesTheDefaultAndTheBoxIsModalForAll) {
  QString title;
  // Starts as NonModal, so the check for ApplicationModal holds only if the lambda really read the
  // box.
  Qt::WindowModality modality = Qt::NonModal;
  test_windows::AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    modality = box->windowModality();
    Give(box, Answer::kOk);
  });
  EXPECT_EQ(rt::ShowMessage("文字 <b>不是</b> 标记"_t, rt::MessageButtons::kOk, "提示"_t), 0);
  EXPECT_EQ(title, QStringLiteral("提示"));
  EXPECT_EQ(modality, Qt::ApplicationModal);
}

}  // namespace
