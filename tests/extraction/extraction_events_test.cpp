// ExtractAllBetween yields to the event loop at the end of every pass that
// found both markers. A posted event that re-posts itself runs once per
// yield and records how many items the list held at that moment, which
// shows on which passes the loop yielded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <set>

#include "utilities/text/extraction.h"

namespace {

using vorpek::Text;
using vorpek::TextList;

Text T(std::string_view bytes) { return Text::FromBytes(bytes); }

// Records the list's size each time it runs, then posts itself again.
class PassRecorder : public QObject {
 public:
  explicit PassRecorder(const TextList& items) : items_(items) { Post(); }
  const std::multiset<std::size_t>& SizesSeen() const { return sizes_; }
  void Stop() { stopped_ = true; }

 protected:
  void customEvent(QEvent* /*event*/) override {
    if (stopped_) return;
    sizes_.insert(items_.size());
    Post();
  }

 private:
  void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

  const TextList& items_;
  std::multiset<std::size_t> sizes_;
  bool stopped_ = false;
};

std::set<std::size_t> Distinct(const std::multiset<std::size_t>& sizes) {
  return {sizes.begin(), sizes.end()};
}

TEST(ExtractAllBetweenEventsTest, PendingEventsRunOnEveryPass) {
  TextList items;
  PassRecorder recorder(items);
  EXPECT_EQ(vorpek::ExtractAllBetween(T("[a][b][c]"), T("["), T("]"), items), 3);
  recorder.Stop();
  // Never before the first item was appended, and after each of the three.
  EXPECT_EQ(Distinct(recorder.SizesSeen()), (std::set<std::size_t>{1, 2, 3}));
}

TEST(ExtractAllBetweenEventsTest, EmptyAndDroppedItemsYieldToo) {
  TextList items;
  PassRecorder recorder(items);
  // Pass 1: empty; pass 2: kept; pass 3: too long, dropped.
  EXPECT_EQ(vorpek::ExtractAllBetween(T("[ ][a][abc]"), T("["), T("]"), items, {}, 3), 1);
  recorder.Stop();
  EXPECT_EQ(Distinct(recorder.SizesSeen()), (std::set<std::size_t>{0, 1}));
  EXPECT_GE(recorder.SizesSeen().count(1), 2u);
}

TEST(ExtractAllBetweenEventsTest, NoMarkersNoYield) {
  TextList items;
  PassRecorder recorder(items);
  EXPECT_EQ(vorpek::ExtractAllBetween(T("[a"), T("["), T("]"), items), 0);
  recorder.Stop();
  EXPECT_TRUE(recorder.SizesSeen().empty());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
