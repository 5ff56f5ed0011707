// Starting a marking in the running program lets waiting window events through before it returns.
#include "base/openers.h"
#include "base/recordmarking.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

// Counts the user events delivered to it, to show whether StartMarking runs the event queue. The
// test posts one event, starts a marking on a one-record table and reads the count.
class EventCounter : public QObject {
public:
  int seen = 0;

protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++seen;
    return true;
  }
};

class RecordMarkingWindowTest : public DataFolderFixture {};

}  // namespace

TEST_F(RecordMarkingWindowTest, StartMarkingLetsPendingEventsThrough) {
  xb::Table partners;
  OpenPartnerTable(dir.path(), partners, false);
  partners.append();
  partners.setString("QMM05", "         1");
  partners.post();
  partners.commit();

  EventCounter receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  std::string code;
  // Starts at 3, and active at true, so the 0 and false checked below must come from StartMarking.
  int count = 3;
  bool active = true;
  ASSERT_TRUE(StartMarking(partners, "QMM99", code, count, active));
  // Nothing else here processes events, so the call itself delivered it.
  EXPECT_EQ(receiver.seen, 1);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(active);
  partners.close();
}
