// The order form and the customer lookup as an operator drives them: a new customer's first order from the
// lookup to the files on disk, saves that stop, cancelling, forms kept by name, the fare lookup, the
// duplicate check and copying a past route.
#include "dispatch/ui/uHBDayMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "codec/codec.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "dispatch/Assignment.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/DriverRules.h"
#include "dispatch/OrderSave.h"
#include "dispatch/BoardSettings.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uKWDayScan.h"
#include "support/BoardRowBuilder.h"
#include "support/RunBuilder.h"
#include "support/CustomerBuilder.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"
#include "support/FileText.h"
#include "support/TwoDesks.h"
#include "support/TypeText.h"
#include "address/ui/uZipSeek.h"
#include "support/AddressRows.h"
#include "support/Modal.h"
#include "support/RouteFareBuilder.h"
#include "phrases/phrases.h"
#include "calendar/ui/uQMCalendar.h"
#include "phrases/ui/uQMTable.h"
#include "xbase/Table.h"
#include "base/handover.h"
#include "base/ui/WindowHandovers.h"
#include <QTableView>

namespace fs = std::filesystem;

namespace {

// Drives the order form, and the customer lookup before it, by focus and key presses, then reads
// the tables on disk to see what was saved. Forms are opened by name through order_forms, which
// hands back the form already open under a name, so tests that reuse a name close or delete the
// earlier form first. Settings and seed rows are written before the form opens, since the form
// reads them as it comes up. A second desk is played by separate table objects on the same folder,
// changed between the form's opening and its F12. The clock is pinned at 2025-03-14 10:30:05, and
// message boxes are recorded in shown and asked, with answerYes as the reply to questions.
class OrderFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    clock.emplace(clock_::fromCivil(2025, 3, 14, 10, 30, 5));
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    boxes.emplace(message_box::install, message_box::Handlers{[this](const std::string& text) { shown.push_back(text); },
                                     [this](const std::string& q) {
                                       asked.push_back(q);
                                       return answerYes;
                                     }});
  }
  // Forms a test left open are deleted here, while the data folder and the message handlers still
  // exist.
  void TearDown() override {
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    // Forms closed by the test delete themselves once the deferred deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A duplicates handler may hold references to a test's local variables, so it must not stay
    // installed for the next test.
    handover::install<handover::CustomerDuplicates>({});
  }

  // The settings are loaded whole, changed and written back whole, so a test alters only the
  // fields it names.
  void settings(const std::function<void(TKWSet&)>& change) {
    TKWSet s = LoadBoardSettings();
    change(s);
    WriteBoardSettings(s);
  }

  void addCustomer(const std::string& number, const std::string& name) {
    xb::Table kwm;
    OpenHBCustomerTable(dir.path(), kwm, true);
    CustomerBuilder(number).name(name).mailing(false).appendTo(kwm);
  }

  TFormHBDayMenu* open(const QString& name, const dispatch::OrderFormInputs& in) {
    TFormHBDayMenu* form = order_forms::open(name, in);
    // QApplication::focusWidget() answers only for the active window, and press() sends its keys
    // there, so the form is made active explicitly.
    QApplication::setActiveWindow(form);
    return form;
  }

  static TxEdit* box(QWidget* form, const char* name) {
    auto* e = form->findChild<TxEdit*>(QString::fromLatin1(name));
    EXPECT_TRUE(e) << name;
    return e;
  }
  static QString text(QWidget* form, const char* name) { return box(form, name)->text().trimmed(); }
  // Focuses a box, replaces its text by typing, and leaves it with Enter.
  static void fill(QWidget* form, const char* name, const QString& value) {
    TxEdit* e = box(form, name);
    e->setFocus();
    // The selection comes after the focus because some boxes set their own selection on entry, as
    // the telephone boxes do; the other way round, typing would replace only part of the text.
    e->selectAll();
    type(e, value);
  }
  // The key goes to whatever holds the focus, so a test also checks where the focus really is.
  // When nothing has it, the ASSERT leaves only this helper and the test carries on.
  static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, mods);
  }

  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  std::optional<FixedClock> clock;
  std::optional<Installed<message_box::Handlers>> boxes;
  std::vector<std::string> shown, asked;
  // Questions are answered no unless a test sets this to true.
  bool answerYes = false;
};

}  // namespace

TEST_F(OrderFormTest, NewCustomerFromTheLookupToTheFilesOnDisk) {
  // This table plays the board's own open customer table, which the lookup borrows. It stays open
  // past the lookup so that its filter can be checked afterwards.
  xb::Table boardCustomers;
  OpenHBCustomerTable(dir.path(), boardCustomers, true);
  dispatch::OrderFormInputs in;
  {
    TFormKWDayScan scan(boardCustomers);
    scan.show();
    QApplication::setActiveWindow(&scan);
    TxEdit* search = box(&scan, "EditSearch");
    search->selectAll();
    type(search, QStringLiteral("010-5555-6666"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(scan.findChild<QLabel*>(QStringLiteral("LabelResult2"))->text(), QStringLiteral("해당자료가 없습니다."));
    QTest::keyClick(search, Qt::Key_F2);
    ASSERT_EQ(scan.result(), dispatch::LookupResult::New);
    // The lookup only reports its outcome and the text searched for; turning them into the form's
    // inputs is the caller's work, done here by hand.
    in.NewCustomer = true;
    in.SearchText = scan.searchText();
  }
  // A filter left behind by the lookup would go on hiding customers from whoever uses the shared
  // table next.
  EXPECT_EQ(boardCustomers.filter(), "");

  TFormHBDayMenu* form = open(QString::fromLatin1(dispatch::kNewOrderFormName), in);
  EXPECT_EQ(form->findChild<QGroupBox*>(QStringLiteral("GroupCustomer"))->title(),
            QStringLiteral(" 고객정보(신규고객) "));
  // The text searched for was a mobile number, so it arrives in the mobile box and the operator
  // starts at the name.
  EXPECT_EQ(text(form, "EditQMM12"), QStringLiteral("010-5555-6666"));
  EXPECT_EQ(QApplication::focusWidget(), box(form, "EditQMM01"));
  type(box(form, "EditQMM01"), QStringLiteral("김신규"));
  fill(form, "EditKWD06", QStringLiteral("서울"));
  fill(form, "EditKWD08", QStringLiteral("부산"));
  fill(form, "EditKWD36", QStringLiteral("150000"));
  form->findChild<QPlainTextEdit*>(QStringLiteral("MemoCustomer"))->setPlainText(QStringLiteral("현금 결제"));
  box(form, "EditKWD36")->setFocus();
  // The QPointer turns null when the form is destroyed. The form leaves the directory as soon as
  // it is saved, but the object itself lives until the deferred deletion runs.
  QPointer<TFormHBDayMenu> alive(form);
  press(Qt::Key_F12);  // pressed in the fare box: the total follows it
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_EQ(order_forms::find(QStringLiteral("DayFormNew")), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());

  // The tables are opened afresh after the save, so the checks read what reached the files and not
  // what the form held in memory.
  xb::Table kwd, kwh, kwm;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  OpenHBRunHistoryTable(dir.path(), kwh, false);
  OpenHBCustomerTable(dir.path(), kwm, false);
  ASSERT_EQ(kwd.count(), 1u);
  kwd.first();
  // The number is the pinned day as yymmdd and a four-digit count within the day, so the first
  // order of 2025-03-14 is 250314-0001.
  EXPECT_EQ(kwd.getString("KWD00"), "250314-0001");
  EXPECT_EQ(kwd.getString("KWD01"), "         1");
  EXPECT_EQ(trimmed(kwd.getString("KWD02")), "김신규");
  EXPECT_EQ(trimmed(kwd.getString("KWD06")), "서울");
  EXPECT_EQ(trimmed(kwd.getString("KWD08")), "부산");
  EXPECT_EQ(kwd.getInt("KWD36"), 150000);
  // The total equals the base fare although the operator never left the fare box: F12 has to take
  // over the value still being typed.
  EXPECT_EQ(kwd.getInt("KWD11"), 150000);
  EXPECT_EQ(trimmed(kwd.getString("KWD12")), "010-5555-6666");
  EXPECT_EQ(trimmed(kwd.getString("KWD16")), "2025.03.14");
  EXPECT_EQ(trimmed(kwd.getString("KWD78")), "");
  ASSERT_EQ(kwh.count(), 1u);
  kwh.first();
  EXPECT_EQ(kwh.getString("KWH00"), "250314-0001");
  EXPECT_EQ(kwh.getString("KWH01"), "         1");
  EXPECT_EQ(kwh.getInt("KWH11"), 150000);
  ASSERT_EQ(kwm.count(), 1u);
  kwm.first();
  EXPECT_EQ(kwm.getString("QMM05"), "         1");
  EXPECT_EQ(trimmed(kwm.getString("QMM01")), "김신규");
  EXPECT_EQ(trimmed(kwm.getString("QMM12")), "010-5555-6666");
  EXPECT_EQ(kwm.getString("QMM39"), "2");
  // The memo lies in a file of its own, named by the customer number without its padding, encoded
  // in CP949 and ended by a line break the operator did not type.
  EXPECT_EQ(readFile(dir.path() / "MEMO" / "HBM-1.TXT"), codec::toCp949("현금 결제") + "\r\n");
}

// A known customer's number whose row has gone, and nothing typed that names anyone: the customer check
// speaks first, the check for an order naming nobody only for what it lets through.
TEST_F(OrderFormTest, AMissingCustomerRowIsReportedBeforeAnOrderNamingNobody) {
  dispatch::OrderFormInputs in;
  in.CustomerNo = "77";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  // These boxes are emptied so that the order names nobody and both checks have cause to object;
  // the single message below shows that the first one ends the save.
  for (const char* name : {"EditQMM01", "EditQMM02", "EditQMM27", "EditQMM12"}) box(form, name)->clear();
  press(Qt::Key_F12);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "해당 관리번호의 고객자료가 존재하지않습니다.\r\r자료상의 결함이 생겼으므로 확인후 다시 작업바랍니다.\r");
  EXPECT_TRUE(form->isVisible());
  xb::Table kwd;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  EXPECT_EQ(kwd.count(), 0u);
}

TEST_F(OrderFormTest, ASaveThatStopsLeavesTheFormOpenWithEverythingTyped) {
  dispatch::OrderFormInputs in;
  in.CustomerNo = "77";  // a known customer whose row has gone
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  fill(form, "EditQMM01", QStringLiteral("김없음"));
  fill(form, "EditKWD06", QStringLiteral("인천"));
  fill(form, "EditKWD08", QStringLiteral("대구"));
  press(Qt::Key_F12);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "해당 관리번호의 고객자료가 존재하지않습니다.\r\r자료상의 결함이 생겼으므로 확인후 다시 작업바랍니다.\r");
  // The same form object must still be registered under its name, so what the operator typed is
  // still there to correct and save again.
  EXPECT_EQ(order_forms::find(QStringLiteral("DayFormNew")), form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(text(form, "EditKWD06"), QStringLiteral("인천"));
  EXPECT_EQ(text(form, "EditKWD08"), QStringLiteral("대구"));
  xb::Table kwd;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  EXPECT_EQ(kwd.count(), 0u);
}

TEST_F(OrderFormTest, F4AsksAndClosesWithoutSavingOnlyOnYes) {
  addCustomer("5", "김철수");
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  fill(form, "EditKWD06", QStringLiteral("서울"));
  answerYes = false;
  press(Qt::Key_F4);
  // Each F4 asks anew: the first is answered no and leaves the form registered, the second is
  // answered yes and closes it.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
  EXPECT_EQ(order_forms::find(QStringLiteral("DayFormNew")), form);
  answerYes = true;
  press(Qt::Key_F4);
  EXPECT_EQ(order_forms::find(QStringLiteral("DayFormNew")), nullptr);
  xb::Table kwd;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  EXPECT_EQ(kwd.count(), 0u);
}

TEST_F(OrderFormTest, ASecondRequestForAnOpenNameBringsThatFormForward) {
  addCustomer("5", "김철수");
  addCustomer("6", "이영희");
  dispatch::OrderFormInputs first;
  first.CustomerNo = "5";
  TFormHBDayMenu* a = open(QStringLiteral("DayFormNew"), first);
  dispatch::OrderFormInputs second;
  second.CustomerNo = "6";
  // The inputs of the second request are dropped when the name is already open; the same form
  // comes back, still showing customer 5.
  EXPECT_EQ(open(QStringLiteral("DayFormNew"), second), a);
  EXPECT_EQ(text(a, "EditQMM01"), QStringLiteral("김철수"));  // the open form keeps its customer
  TFormHBDayMenu* b = open(QStringLiteral("Form20250314103007"), second);
  EXPECT_NE(a, b);
  EXPECT_EQ(text(b, "EditQMM01"), QStringLiteral("이영희"));
  EXPECT_EQ(order_forms::all().size(), 2u);
  b->close();
  // Closing takes the form out of the directory at once, before its deferred deletion has run.
  EXPECT_EQ(order_forms::all(), std::vector<TFormHBDayMenu*>{a});
}

// Where the form puts the operator first, how it marks the boxes of the duplicate check, and where Enter
// leads in the order block, by the workstation's settings.
TEST_F(OrderFormTest, TheFormLeadsByTheSettings) {
  addCustomer("5", "김철수");
  // Each row gives the settings and the box expected to have the focus. With a fixed origin KWD06
  // is filled with 사무실, so the start moves on to the destination KWD08; a new customer starts at
  // the name unless firstOk is "Y".
  const struct {
    const char* name;
    bool newCustomer;
    const char* firstOk;
    bool fromOk;
    const char* dupeOn;
    const char* firstBox;
    bool cargoLeadsToCustomer;  // Enter in the cargo box goes on to the registration date
  } cases[] = {
      {"new customer", true, "N", false, "Y", "EditQMM01", false},
      {"new customer, order first", true, "Y", false, "Y", "EditKWD06", true},
      {"new customer, order first, fixed origin", true, "Y", true, "N", "EditKWD08", true},
      {"known customer", false, "N", false, "N", "EditKWD06", false},
      {"known customer, fixed origin", false, "Y", true, "Y", "EditKWD08", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings([&](TKWSet& s) {
      s.FIRSTOK = c.firstOk;
      s.FromOk = c.fromOk;
      s.DupeOn = c.dupeOn;
    });
    dispatch::OrderFormInputs in;
    in.NewCustomer = c.newCustomer;
    in.CustomerNo = "5";
    TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
    EXPECT_EQ(QApplication::focusWidget(), box(form, c.firstBox));
    if (c.fromOk) {
      EXPECT_EQ(text(form, "EditKWD06"), QStringLiteral("사무실"));
    }

    const QColor marked = QString::fromLatin1(c.dupeOn) == QLatin1String("Y") ? QColor(Qt::red) : QColor(Qt::black);
    for (const char* caption : {"LabelQMM01", "LabelQMM02", "LabelQMM27", "LabelQMM12", "LabelQMM28"}) {
      auto* label = form->findChild<QLabel*>(QString::fromLatin1(caption));
      ASSERT_TRUE(label) << caption;
      // A colour set by a style sheet reaches the palette only once the widget has been polished,
      // so this comes before the palette is read.
      label->ensurePolished();
      EXPECT_EQ(label->palette().color(QPalette::WindowText), marked) << caption;
    }
    // Captions that open something are drawn like the others, not greyed as disabled.
    for (const char* caption : {"LabelQMM04", "LabelQMM07", "LabelKWD06", "LabelKWD08", "LabelKWD41", "LabelKWD42"})
      EXPECT_TRUE(form->findChild<QPushButton*>(QString::fromLatin1(caption))->isEnabled()) << caption;

    box(form, "EditKWD13")->setFocus();
    // Only a new customer with the order block first still has the customer block to fill in, so
    // only there does Enter in the cargo box lead on to EditQMM07, with its text selected for
    // overtyping.
    press(Qt::Key_Return);
    if (c.cargoLeadsToCustomer) {
      EXPECT_EQ(QApplication::focusWidget(), box(form, "EditQMM07"));
      EXPECT_EQ(box(form, "EditQMM07")->selectedText(), box(form, "EditQMM07")->text());
    } else {
      EXPECT_NE(QApplication::focusWidget(), box(form, "EditQMM07"));
    }
    for (const char* radio : {"RadioDepartNow", "RadioReservation"}) {
      form->findChild<QRadioButton*>(QString::fromLatin1(radio))->setFocus();
      press(Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), box(form, "EditKWD04")) << radio;
    }
    form->close();
    // The closed form is destroyed before the next round opens another under the same name with
    // other settings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(OrderFormTest, EnterInTheRouteLooksUpTheFareBothWaysOnlyInTableMode) {
  addCustomer("5", "김철수");
  // The table holds only 부산 to 서울, while the form is given 서울 to 부산, so the fare can be found only
  // by trying the route the other way round.
  RouteFareBuilder("부산", "서울").fare(300000).addTo(dir.path());
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  TFormHBDayMenu* plain = open(QStringLiteral("DayFormNew"), in);
  EXPECT_EQ(plain->findChild<QPushButton*>(QStringLiteral("LabelKWD06"))->text(), QStringLiteral("출 발 지"));
  fill(plain, "EditKWD06", QStringLiteral("서울"));
  fill(plain, "EditKWD08", QStringLiteral("부산"));
  press(Qt::Key_Return);
  // Without table mode Enter neither opens a pick list nor looks anything up, and the fare stays 0
  // although the reversed route is in the table.
  EXPECT_EQ(text(plain, "EditKWD36"), QStringLiteral("0"));
  plain->close();

  settings([](TKWSet& s) { s.ISCOST = "AUTO"; });
  TFormHBDayMenu* table = open(QStringLiteral("DayFormNew"), in);
  EXPECT_EQ(table->findChild<QPushButton*>(QStringLiteral("LabelKWD06"))->text(), QStringLiteral("*출 발 지"));
  fill(table, "EditKWD06", QStringLiteral("서울"));
  fill(table, "EditKWD08", QStringLiteral("부산"));
  // Enter opens the route pick list; left without a choice, the typed route is looked up.
  onNextModal([](QWidget* list) { EXPECT_EQ(list->windowTitle(), QStringLiteral(" 도착지선택")); });
  press(Qt::Key_Return);
  EXPECT_EQ(text(table, "EditKWD36"), QStringLiteral("300,000"));
  // The result line names the route as the table holds it, which is the reverse of what was typed.
  EXPECT_EQ(table->findChild<QLabel*>(QStringLiteral("LabelResult"))->text(), QStringLiteral("부산 → 서울"));
}

TEST_F(OrderFormTest, AChosenDuplicateTurnsTheNewCustomerIntoAKnownOne) {
  addCustomer("5", "김철수");
  std::vector<std::string> searched;
  // The handler stands in for the duplicate list: it records the text it was given and always
  // picks customer 5.
  handover::install<handover::CustomerDuplicates>([&](QWidget*, const std::string& text) -> std::optional<std::string> {
    searched.push_back(text);
    return std::string("5");
  });
  dispatch::OrderFormInputs in;
  in.NewCustomer = true;
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  // The order typed before the customer stays when the customer turns out to be a known one.
  fill(form, "EditKWD06", QStringLiteral("청주"));
  fill(form, "EditKWD36", QStringLiteral("55000"));
  box(form, "EditQMM01")->setFocus();
  type(box(form, "EditQMM01"), QStringLiteral("이없음"));
  press(Qt::Key_Return);  // nobody matches: no list, the focus moves on
  EXPECT_TRUE(searched.empty());
  EXPECT_EQ(QApplication::focusWidget(), box(form, "EditQMM02"));
  fill(form, "EditQMM01", QStringLiteral("김 철-수"));
  press(Qt::Key_Return);
  // The name is searched without its blanks and hyphens, so "김 철-수" finds 김철수. This is also the
  // first call of the handler, the unmatched name before having opened no list.
  EXPECT_EQ(searched, std::vector<std::string>{"김철수"});
  EXPECT_FALSE(form->mode().NewCustomer);
  EXPECT_EQ(form->mode().CustomerNo, "5");
  EXPECT_EQ(form->findChild<QGroupBox*>(QStringLiteral("GroupCustomer"))->title(),
            QStringLiteral(" 고객정보(기존고객) "));
  EXPECT_TRUE(box(form, "EditQMM05")->isReadOnly());
  EXPECT_EQ(text(form, "EditQMM01"), QStringLiteral("김철수"));
  // Only the customer's boxes are loaded from the chosen row; the origin and fare typed beforehand
  // must survive the switch.
  EXPECT_EQ(text(form, "EditKWD06"), QStringLiteral("청주"));
  EXPECT_EQ(text(form, "EditKWD36"), QStringLiteral("55,000"));
}

TEST_F(OrderFormTest, DoubleClickOnAPastRunCopiesItsRouteAndFare) {
  addCustomer("5", "김철수");
  {
    xb::Table kwh;
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    kwh.append();
    // The run must carry the padded customer number, as the form lists the history by the
    // customer's key and "5" alone is not how it is stored.
    kwh.setString("KWH01", dispatch::RightAlignNumber("5"));
    kwh.setString("KWH04", "2025.03.01");
    kwh.setString("KWH06", "수원");
    kwh.setString("KWH08", "평택");
    kwh.setInt("KWH11", 45000);
    kwh.post();
  }
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  auto* list = form->findChild<QListWidget*>(QStringLiteral("ListHistory"));
  ASSERT_EQ(list->count(), 1);
  // The signal is emitted directly, which needs no mouse position inside the list. The run's fare
  // in KWH11 is expected in the base fare box, where the focus ends up for correction.
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(text(form, "EditKWD06"), QStringLiteral("수원"));
  EXPECT_EQ(text(form, "EditKWD08"), QStringLiteral("평택"));
  EXPECT_EQ(text(form, "EditKWD36"), QStringLiteral("45,000"));
  EXPECT_EQ(QApplication::focusWidget(), box(form, "EditKWD36"));
}

TEST_F(OrderFormTest, TelephoneBoxesSelectTheNumberOnEntryAndAreFormattedOnLeaving) {
  dispatch::OrderFormInputs in;
  in.NewCustomer = true;
  in.SearchText = "0276543210";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  TxEdit* phone = box(form, "EditQMM27");
  phone->setFocus();
  // The area code takes four places and the hyphen the fifth, as in "031 -777-8888", so the number
  // itself begins at position 5.
  EXPECT_EQ(phone->selectedText(), phone->text().mid(5, 10));  // the number after the area code
  TxEdit* mobile = box(form, "EditQMM12");
  mobile->setFocus();
  EXPECT_EQ(mobile->selectionStart(), 2);  // right after the "01" it starts with
  TxEdit* other = box(form, "EditQMM28");
  other->setFocus();
  type(other, QStringLiteral("0317778888"));
  // Moving the focus away is what triggers the formatting: the digits 0317778888 become "031
  // -777-8888", with the three-digit area code filled up to four places.
  box(form, "EditQMM34")->setFocus();
  EXPECT_EQ(other->text(), QStringLiteral("031 -777-8888"));
}

TEST_F(OrderFormTest, CallerBoxMemoKeyAndTheRememberedAddressSwitch) {
  addCustomer("5", "김철수");
  {
    xb::Table kwm;
    OpenHBCustomerTable(dir.path(), kwm, true);
    kwm.first();
    kwm.edit();
    kwm.setString("QMM28", "031-777-8888");
    kwm.post();
  }
  settings([](TKWSet& s) { s.GoMemo = true; });
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  in.CallerNumber = "0317778888";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  // The caller's number comes as plain digits and the stored one with hyphens, yet they match, so
  // only the box holding that number is coloured. 16311512 is 0xF8E4D8 with blue in the high byte,
  // hence the reversed order of the arguments.
  EXPECT_EQ(box(form, "EditQMM28")->color(), QColor(0xD8, 0xE4, 0xF8));  // 16311512
  EXPECT_EQ(box(form, "EditQMM27")->color(), QColor(Qt::white));

  auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("MemoCustomer"));
  memo->setPlainText(QStringLiteral("기존 메모"));
  press(Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), memo);
  // The key puts an empty line above the existing memo and the cursor on it, so a new note goes on
  // top without touching the old text.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n기존 메모"));
  EXPECT_EQ(memo->textCursor().blockNumber(), 0);

  form->findChild<QCheckBox*>(QStringLiteral("CheckZipSkip"))->setChecked(true);
  form->close();
  // The switch is written when the form closes, with no order saved, and the next form reads it
  // back.
  EXPECT_EQ(ReadStringIni("KWDayMenu", "QMM22", "N"), "Y");
  TFormHBDayMenu* next = open(QStringLiteral("DayFormNew"), in);
  EXPECT_TRUE(next->findChild<QCheckBox*>(QStringLiteral("CheckZipSkip"))->isChecked());
}

TEST_F(OrderFormTest, AfterTheDaysLastNumberTheFormStaysOpenAndSavingAgainKeepsOneCustomer) {
  {
    xb::Table kwh;
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    kwh.append();
    // The day's highest number stands in the run history while the board is empty, so numbering
    // has to look at the history too. After 9999 the four digits leave no further number for that
    // day.
    kwh.setString("KWH00", "250314-9999");
    kwh.post();
  }
  dispatch::OrderFormInputs in;
  in.NewCustomer = true;
  in.SearchText = "홍길동";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  type(box(form, "EditQMM01"), QStringLiteral("홍길동"));
  fill(form, "EditKWD06", QStringLiteral("서울"));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    shown.clear();
    press(Qt::Key_F12);
    ASSERT_EQ(shown.size(), 1u) << attempt;
    // rfind() with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(shown[0].rfind("접수번호(250314-9999) 부여에 문제가 발생하였습니다.", 0), 0u) << shown[0];
    EXPECT_EQ(order_forms::find(QStringLiteral("DayFormNew")), form);
    EXPECT_EQ(text(form, "EditKWD06"), QStringLiteral("서울"));
  }
  // The customer row written by the first attempt is the one the second attempt updates.
  EXPECT_FALSE(form->mode().NewCustomer);
  xb::Table kwm, kwd;
  OpenHBCustomerTable(dir.path(), kwm, false);
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  EXPECT_EQ(kwm.count(), 1u);
  EXPECT_EQ(kwd.count(), 0u);
}

// Another desk saves its change of the order while this form has it open: this desk's F12 names what changed
// and, kept, the other desk's values come into their boxes beside what this desk typed (the fare total worked
// out from this desk's base fare and the other's extra fare); the next F12 saves both.
TEST_F(OrderFormTest, AChangeSavedMeanwhileOnAnotherDeskIsNamedAndKept) {
  dispatch::OrderFormInputs first;
  first.NewCustomer = true;
  first.SearchText = "홍길동";
  TFormHBDayMenu* taking = open(QStringLiteral("DayFormNew"), first);
  type(box(taking, "EditQMM01"), QStringLiteral("홍길동"));
  fill(taking, "EditKWD06", QStringLiteral("서울"));
  press(Qt::Key_F12);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  xb::Table kwd;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  ASSERT_EQ(kwd.count(), 1u);
  kwd.first();
  const std::string orderNo = kwd.getString("KWD00");
  dispatch::OrderFormInputs in;
  in.NewOrder = false;
  in.CustomerNo = kwd.getString("KWD01");
  in.OrderNo = orderNo;
  // The form reads the order before the other desk saves. Its record of what it first read
  // therefore has an extra fare of 0, against which the later change is recognised.
  TFormHBDayMenu* form = open(QString::fromStdString(dispatch::ChangeOrderFormName(orderNo)), in);
  ASSERT_TRUE(form);

  {
    // The other desk: its own data sets on the same folder, its form read and saved with an extra fare.
    xb::Table kwm, board, kwa, kwh;
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), board, true);
    OpenHBRouteFareTable(dir.path(), kwa, false);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    kwm.setIndexOrder("QMM05");
    kwh.setIndexOrder("KWH04");
    dispatch::OrderTables t{dir.path(), kwm, board, kwa, kwh};
    dispatch::LoadedOrderForm other = dispatch::LoadOrderForm(t, in, LoadBoardSettings());
    other.values.extraFare = "5000";
    // The total is worked out and stored along with the extra fare, as the other desk's form would
    // do it, so the row on disk agrees with itself.
    other.values.fare = std::to_string(dispatch::FareTotal(other.values.baseFare, "5000"));
    ASSERT_EQ(dispatch::SaveOrder(t, other.mode, other.values, LoadBoardSettings()).outcome,
              dispatch::OrderSaveResult::Outcome::Saved);
  }

  fill(form, "EditKWD36", QStringLiteral("30000"));
  fill(form, "EditKWD13", QStringLiteral("세탁기"));
  EXPECT_EQ(text(form, "EditKWD11"), QStringLiteral("30,000"));
  // Answering no does not discard the save for good: it brings the other desk's values into the
  // form and leaves the writing to the next F12.
  answerYes = false;
  press(Qt::Key_F12);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("추가요금 : 0 → 5,000"), std::string::npos) << asked[0];
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(text(form, "EditKWD37"), QStringLiteral("5,000"));
  EXPECT_EQ(text(form, "EditKWD36"), QStringLiteral("30,000"));
  // 30,000 typed here and 5,000 from the other desk; neither desk had ever entered 35,000.
  EXPECT_EQ(text(form, "EditKWD11"), QStringLiteral("35,000"));
  EXPECT_EQ(text(form, "EditKWD13"), QStringLiteral("세탁기"));
  // This table was opened before the other desk saved, so it is refreshed before its row is read
  // again.
  kwd.refresh();
  kwd.first();
  EXPECT_EQ(kwd.getInt("KWD37"), 5000);
  EXPECT_EQ(TrimBlanks(kwd.getString("KWD13")), "") << "nothing is written before the operator chose";

  press(Qt::Key_F12);
  // Still one question: the other desk's values now count as read by this form, so the second F12
  // finds no difference to ask about.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(order_forms::find(QString::fromStdString(dispatch::ChangeOrderFormName(orderNo))), nullptr);
  kwd.refresh();
  kwd.first();
  EXPECT_EQ(kwd.getInt("KWD37"), 5000);
  EXPECT_EQ(kwd.getInt("KWD36"), 30000);
  EXPECT_EQ(kwd.getInt("KWD11"), 35000);
  EXPECT_EQ(TrimBlanks(kwd.getString("KWD13")), "세탁기");
}

TEST_F(OrderFormTest, EnterWalksTheOrderBlockInTheOrderItReads) {
  addCustomer("5", "김철수");
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  const char* walk[] = {"EditKWD04", "EditKWD05", "EditKWD06", "EditKWD08", "EditKWD36", "EditKWD37", "EditKWD11",
                        "EditKWD13", "EditKWD42", "EditKWD43", "EditKWD41", "EditKWD15", "EditKWD16"};
  // Enter in an empty truck-type or date box opens its picker: these are filled in, as a typed order has them.
  box(form, "EditKWD42")->setText(QStringLiteral("카고"));
  box(form, "EditKWD41")->setText(QStringLiteral("2025.03.15"));
  box(form, walk[0])->setFocus();
  // A start outside the form lets the first box pass the position check without a special case.
  QPoint before(-1, -1);
  for (const char* name : walk) {
    SCOPED_TRACE(name);
    ASSERT_EQ(QApplication::focusWidget(), box(form, name));
    // Each box stands right of the one before on its line, or on a line further down.
    const QPoint at = box(form, name)->mapTo(form, QPoint(0, 0));
    EXPECT_TRUE(at.y() > before.y() || (at.y() == before.y() && at.x() > before.x()))
        << at.x() << "," << at.y() << " after " << before.x() << "," << before.y();
    before = at;
    press(Qt::Key_Return);
  }
  EXPECT_EQ(QApplication::focusWidget(), form->findChild<QRadioButton*>(QStringLiteral("RadioDepartNow")));
  press(Qt::Key_Return);
  // Enter on the radio button leads back to the first box, so the walk is a closed ring.
  EXPECT_EQ(QApplication::focusWidget(), box(form, "EditKWD04"));
}

TEST_F(OrderFormTest, InAutoModeTheFaresChangeOnlyForARouteFoundAndTheTotalFollows) {
  addCustomer("5", "김철수");
  {
    xb::Table kwh;
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    kwh.append();
    kwh.setString("KWH01", dispatch::RightAlignNumber("5"));
    kwh.setString("KWH04", "2025.03.01");
    kwh.setString("KWH06", "수원");
    kwh.setString("KWH08", "평택");
    kwh.setInt("KWH11", 90000);
    kwh.post();
  }
  settings([](TKWSet& s) { s.ISCOST = "AUTO"; });
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  auto* list = form->findChild<QListWidget*>(QStringLiteral("ListHistory"));
  ASSERT_EQ(list->count(), 1);
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(text(form, "EditKWD36"), QStringLiteral("90,000"));
  EXPECT_EQ(text(form, "EditKWD11"), QStringLiteral("90,000"));  // the total follows the copied base fare
  fill(form, "EditKWD37", QStringLiteral("5000"));
  press(Qt::Key_Return);
  // The copied 90,000 and the extra 5,000 make 95,000. This total must stay as it is when the
  // route is not found, and change when it is.
  EXPECT_EQ(text(form, "EditKWD11"), QStringLiteral("95,000"));

  // Enter in the route with no such route in the table: said on the result line, the fares stay.
  box(form, "EditKWD06")->setFocus();
  // The callback chooses nothing, so the pick list is left empty-handed and the form looks up the
  // route as typed.
  onNextModal([](QWidget*) {});
  press(Qt::Key_Return);
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LabelResult"))->text(), QStringLiteral("운행구간을 찾을수가 없습니다."));
  EXPECT_EQ(text(form, "EditKWD36"), QStringLiteral("90,000"));
  EXPECT_EQ(text(form, "EditKWD11"), QStringLiteral("95,000"));

  // The route is added while the form is open and the next Enter finds it, again in the reverse
  // direction. The base fare becomes 70,000 and the extra 5,000 stays, which gives 75,000.
  RouteFareBuilder("평택", "수원").fare(70000).addTo(dir.path());
  // The pick list just closed has left no window active on the offscreen platform: the key goes to the box.
  onNextModal([](QWidget*) {});
  QTest::keyClick(box(form, "EditKWD08"), Qt::Key_Return);
  EXPECT_EQ(text(form, "EditKWD36"), QStringLiteral("70,000"));
  EXPECT_EQ(text(form, "EditKWD11"), QStringLiteral("75,000"));
}

TEST_F(OrderFormTest, F12RefusesWhatCannotBeSavedNamingTheBoxAndWritesNothing) {
  struct Case {
    const char* name;
    const char* box;    // set by the program (as a loaded value would be), nullptr: none
    const char* value;
    const char* messageStart;
    const char* focused;
  } cases[] = {
      {"an empty new customer", nullptr, "", "고객성명과 전화번호가 모두 없어서 저장할 수 없습니다.", "EditQMM01"},
      {"an impossible departure date", "EditKWD04", "2026.13.45", "출발일자의 날짜가 올바르지 않습니다", "EditKWD04"},
      {"an impossible departure time", "EditKWD05", "25:99", "출발시간의 시간이 올바르지 않습니다", "EditKWD05"},
      {"an over-wide base fare", "EditKWD36", "1234567890123456", "기본요금의 금액은 0부터 9,999,999까지",
       "EditKWD36"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    dispatch::OrderFormInputs in;
    in.NewCustomer = true;
    TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
    if (c.box) {
      type(box(form, "EditQMM01"), QStringLiteral("홍길동"));
      // setText() puts in the value without the key handling of the box, so text reaches F12 that
      // typing might have stopped.
      box(form, c.box)->setText(QString::fromUtf8(c.value));
    }
    press(Qt::Key_F12);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.messageStart, 0), 0u) << shown[0];
    // The focus lands in the box at fault, so the operator can correct it at once. For the empty
    // customer that is the name box.
    EXPECT_EQ(QApplication::focusWidget(), box(form, c.focused));
    EXPECT_EQ(order_forms::find(QStringLiteral("DayFormNew")), form);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The tables are counted once after all the rounds, so a row written by any one of the refused
  // saves would show here.
  xb::Table kwm, kwd, kwh;
  OpenHBCustomerTable(dir.path(), kwm, false);
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  OpenHBRunHistoryTable(dir.path(), kwh, false);
  EXPECT_EQ(kwm.count(), 0u);
  EXPECT_EQ(kwd.count(), 0u);
  EXPECT_EQ(kwh.count(), 0u);
}

// A new order saved with F12 and no 도착예정일 typed: the board row and the run store the arrival date blank,
// not the box's dots.
TEST_F(OrderFormTest, AnOrderWithoutAnArrivalDateStoresItBlank) {
  dispatch::OrderFormInputs in;
  in.NewCustomer = true;
  in.SearchText = "홍길동";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
  type(box(form, "EditQMM01"), QStringLiteral("홍길동"));
  // An empty date box still returns the blanks and dots of its mask, so the save has to recognise
  // this text as no date.
  EXPECT_EQ(box(form, "EditKWD41")->text(), QStringLiteral("    .  .  "));
  press(Qt::Key_F12);
  EXPECT_TRUE(shown.empty()) << shown.front();
  xb::Table kwd, kwh;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  OpenHBRunHistoryTable(dir.path(), kwh, false);
  ASSERT_EQ(kwd.count(), 1u);
  ASSERT_EQ(kwh.count(), 1u);
  kwd.first();
  kwh.first();
  EXPECT_EQ(kwd.getString("KWD41"), "");
  EXPECT_EQ(kwh.getString("KWH41"), "");
  // The departure date is checked as a counterpart: blanking must affect the date left empty, not
  // each date of the order.
  EXPECT_FALSE(kwd.getString("KWD04").empty());
}

TEST_F(OrderFormTest, TheMobileBoxTakesTheRestOfTheNumberAndAnUntouched01IsSavedEmpty) {
  struct Case {
    const char* name;
    const char* typed;  // into the mobile box as entered
    const char* saved;
  } cases[] = {
      {"the rest of the number typed", "012345678", "010-1234-5678"},
      {"left at 01", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dispatch::OrderFormInputs in;
    in.NewCustomer = true;
    in.SearchText = "홍길동";
    TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);
    type(box(form, "EditQMM01"), QStringLiteral("홍길동"));
    if (c.typed) {
      TxEdit* mobile = box(form, "EditQMM12");
      mobile->setFocus(Qt::TabFocusReason);
      // The box already holds "01", so the nine digits typed complete it to 01012345678, which
      // leaving the box lays out as 010-1234-5678.
      type(mobile, QString::fromUtf8(c.typed));
      box(form, "EditKWD06")->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(mobile->text().trimmed(), QString::fromUtf8(c.saved));
    }
    press(Qt::Key_F12);
    EXPECT_TRUE(shown.empty()) << shown.front();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  xb::Table kwm, kwd;
  OpenHBCustomerTable(dir.path(), kwm, false);
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  ASSERT_EQ(kwm.count(), 2u);
  ASSERT_EQ(kwd.count(), 2u);
  // No index is chosen, so both tables are walked in the order the rows were saved, which is the
  // order of the cases.
  kwm.first();
  kwd.first();
  for (const auto& c : cases) {
    EXPECT_EQ(trimmed(kwm.getString("QMM12")), c.saved) << c.name;
    EXPECT_EQ(trimmed(kwd.getString("KWD12")), c.saved) << c.name;
    kwm.next();
    kwd.next();
  }
}

TEST_F(OrderFormTest, StarredCaptionsAndEnterInAnEmptyBoxOpenTheirPickers) {
  {
    xb::Table phrases;
    OpenPhraseTable(dir.path(), phrases);
    // Each text goes into two columns, once plain and once with a prefix, so a picker that read
    // the wrong column would return a visibly wrong value.
    const char* types[] = {"카고", "윙바디", "냉동"};
    for (const char* t : types) {
      phrases.append();
      phrases.setString("GVM23", t);
      phrases.setString("QMM04", std::string("분류-") + t);
      phrases.post();
    }
  }
  addCustomer("5", "김철수");
  dispatch::OrderFormInputs in;
  in.CustomerNo = "5";
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), in);

  QString title;
  // The picker runs inside the click below, so its keys have to be queued beforehand. Down moves
  // from the first phrase, 카고, to the second, 윙바디, and Enter in the grid takes it.
  onNextModal([&](QWidget* w) {
    auto* picker = qobject_cast<TFormQMTable*>(w);
    ASSERT_TRUE(picker);
    title = w->windowTitle();
    QTest::keyClick(picker->EditSearch(), Qt::Key_Down);  // from the search field to the second phrase
    QTest::keyClick(picker->Grid(), Qt::Key_Return);
  });
  form->findChild<QPushButton*>(QStringLiteral("LabelKWD42"))->click();
  EXPECT_EQ(title, QStringLiteral(" 간병인특기"));
  EXPECT_EQ(text(form, "EditKWD42"), QStringLiteral("윙바디"));

  onNextModal([&](QWidget* w) {
    auto* picker = qobject_cast<TFormQMTable*>(w);
    ASSERT_TRUE(picker);
    title = w->windowTitle();
    QTest::keyClick(picker->EditSearch(), Qt::Key_Return);  // a blank search field chooses the current phrase
  });
  box(form, "EditQMM04")->clear();
  QTest::keyClick(box(form, "EditQMM04"), Qt::Key_Return);
  EXPECT_EQ(title, QStringLiteral(" 분류"));
  EXPECT_EQ(text(form, "EditQMM04"), QStringLiteral("분류-카고"));

  onNextModal([&](QWidget* w) {
    title = w->windowTitle();
    // With the date box empty the calendar starts from the pinned day, 2025.03.14; one step right
    // gives 2025.03.15, and F12 accepts it.
    QTest::keyClick(w, Qt::Key_Right);
    QTest::keyClick(w, Qt::Key_F12);
  });
  box(form, "EditKWD41")->clear();
  ASSERT_EQ(box(form, "EditKWD41")->text(), QStringLiteral("    .  .  "));
  QTest::keyClick(box(form, "EditKWD41"), Qt::Key_Return);
  EXPECT_EQ(title, QStringLiteral(" 달력"));
  EXPECT_EQ(text(form, "EditKWD41"), QStringLiteral("2025.03.15"));

  // Cancelled, the calendar leaves the box as it was.
  const QString registered = box(form, "EditQMM07")->text();
  onNextModal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  form->findChild<QPushButton*>(QStringLiteral("LabelQMM07"))->click();
  EXPECT_EQ(box(form, "EditQMM07")->text(), registered);
}

// Enter in the postal-code box finds a held code without the search; Enter in the district box opens the
// search with the district, and the chosen row fills the address and the telephone's area code.
TEST_F(OrderFormTest, AddressBoxesLookTheAddressUp) {
  AddPostCodeRow(dir.path(), "135-080", "서울", "강남구", "역삼동");
  TFormHBDayMenu* form = open(QStringLiteral("DayFormNew"), {});
  TxEdit* code = box(form, "EditQMM21");
  code->setFocus();
  code->setText(QStringLiteral("135-080"));
  press(Qt::Key_Return);
  EXPECT_EQ(box(form, "EditQMM22")->text(), QStringLiteral("서울 강남구 역삼동 "));
  // The area code stands in its place in the box, the number left to type behind it.
  EXPECT_TRUE(box(form, "EditQMM27")->QLineEdit::text().startsWith(QStringLiteral("02  -")))
      << box(form, "EditQMM27")->QLineEdit::text().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), box(form, "EditQMM22"));

  box(form, "EditQMM22")->setText(QStringLiteral("역삼"));
  // The house number is typed before the search so that the test can see the chosen address
  // replace only the district box.
  box(form, "EditQMM23")->setText(QStringLiteral("12번지"));
  QString started;
  // The callback notes what the search field started with and then takes the current row, which is
  // the only post code in the folder.
  onNextModal([&](QWidget* w) {
    auto* seek = static_cast<TFormZipSeek*>(w);
    started = seek->searchField()->text();
    seek->choose();
  });
  press(Qt::Key_Return);
  EXPECT_EQ(started, QStringLiteral("역삼"));
  EXPECT_EQ(box(form, "EditQMM22")->text(), QStringLiteral("서울 강남구 역삼동 "));
  EXPECT_EQ(box(form, "EditQMM23")->text(), QStringLiteral("12번지"));
  // The form is asked for its focus widget, because QApplication knows none while no window is
  // active after the modal search has closed.
  EXPECT_EQ(form->focusWidget(), box(form, "EditQMM23"));
}

// A change form open on an order that the other desk then cancels: F12 asks, and yes saves the form as a new
// order received at the moment of its save (not when the cancelled order was), and the operator is told the
// new order's number.
TEST_F(OrderFormTest, AChangeSavedAfterTheOtherDesksCancelIsANewOrderReceivedWhenSaved) {
  addCustomer("1", "홍길동");
  {
    xb::Table kwd, kwh;
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    BoardRowBuilder("250314-0001").customer("1").name("홍길동").departs("2025.03.14", "11:00").cargo("냉장고").addTo(kwd);
    kwd.edit();
    // The received date is set to the day before, so a new order that kept the cancelled order's
    // date could be told from one stamped when saved.
    kwd.setString("KWD16", "2025.03.13");
    kwd.setString("KWD15", "09:00:00");
    kwd.post();
    kwd.commit();
    RunBuilder("1")
        .orderNo("250314-0001")
        .departs("2025.03.14", "11:00")
        .received("2025.03.13", "09:00:00")
        .appendTo(kwh);
    kwh.commit();
  }
  dispatch::OrderFormInputs in;
  in.NewOrder = false;
  in.CustomerNo = dispatch::RightAlignNumber("1");
  in.OrderNo = "250314-0001";
  TFormHBDayMenu* form = open(QString::fromStdString(dispatch::ChangeOrderFormName("250314-0001")), in);
  ASSERT_EQ(text(form, "EditKWD16"), QStringLiteral("2025.03.13"));
  {
    xb::Table kwm, kwd, kwh, kwn;
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    OpenHBDriverTable(dir.path(), kwn, true);
    // CancelOrder is given no order number and works on the row the table stands on, so the order
    // has to be found first.
    ASSERT_TRUE(dispatch::SeekExact(kwd, "KWD00", "KWD00", "250314-0001"));
    dispatch::CancelOrder(kwd, kwm, kwh, kwn, dispatch::BoardDayWindow(LoadBoardSettings(), clock_::now()));
  }
  fill(form, "EditKWD13", QStringLiteral("세탁기"));
  // The clock moves from 10:30:05 to 10:47:12 between opening and saving, so the time stored below
  // can only come from the save.
  clock->set(clock_::fromCivil(2025, 3, 14, 10, 47, 12));
  answerYes = true;
  press(Qt::Key_F12);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], dispatch::LeftBoardText("250314-0001", dispatch::LeftBoard::Cancelled) + dispatch::kAskSaveAsNewOrder);
  xb::Table kwd;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  // One row is left: the cancelled order has gone from the board and the form was saved as a new
  // one, not written back over it.
  ASSERT_EQ(kwd.count(), 1u);
  kwd.first();
  const std::string saved = TrimBlanks(kwd.getString("KWD00"));
  EXPECT_EQ(shown, std::vector<std::string>{dispatch::SavedAsNewOrderText(saved)});
  EXPECT_EQ(TrimBlanks(kwd.getString("KWD13")), "세탁기");
  EXPECT_EQ(kwd.getString("KWD16"), "2025.03.14");
  EXPECT_EQ(kwd.getString("KWD15"), "10:47:12");
}

// F3 on an order another desk cancelled while this board still showed it: the form comes up at the size of
// any change form, and only then says that the order has gone and it carries on as a new order.
TEST_F(OrderFormTest, AFormOnAnOrderCancelledElsewhereComesUpAtItsSizeBeforeItsMessage) {
  addCustomer("1", "홍길동");
  const auto changeForm = [&](const std::string& orderNo) {
    dispatch::OrderFormInputs in;
    in.NewOrder = false;
    in.CustomerNo = dispatch::RightAlignNumber("1");
    in.OrderNo = orderNo;
    return open(QString::fromStdString(dispatch::ChangeOrderFormName(orderNo)), in);
  };
  {
    xb::Table kwd;
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    BoardRowBuilder("250314-0001").customer("1").name("홍길동").departs("2025.03.14", "11:00").addTo(kwd);
  }
  TFormHBDayMenu* live = changeForm("250314-0001");
  // The pending events are run so that the size is read after the layout has settled, and so that
  // a message waiting to appear would have done so.
  QCoreApplication::processEvents();
  const QSize size = live->size();
  EXPECT_TRUE(shown.empty());
  live->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // No order with this number was ever written, which to the form looks the same as one removed by
  // the other desk.
  TFormHBDayMenu* gone = changeForm("250314-0002");  // cancelled and removed on the other desk
  ASSERT_TRUE(gone);
  // The message waits for the event loop. Shown during opening, it would hold up the form before
  // it had reached its size.
  EXPECT_TRUE(shown.empty()) << "the message was shown while the form was still being put up";
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, std::vector<std::string>{"기존 접수했던 자료가 없어서 신규주문으로 넘어갑니다"});
  EXPECT_EQ(gone->size(), size);
  // With no order to read, the form is filled as for a new one and takes the pinned day as
  // departure date.
  EXPECT_EQ(text(gone, "EditKWD04"), QStringLiteral("2025.03.14"));
}

// Two desks on one folder, on the customer row of an order form: the customer the form opens on, or one chosen
// first from the duplicate list of a new customer's form. Desk B saves the customer; A types 기타사항 and F12.
// B's 기타사항2 and 전화번호 survive A's save (A's 전화번호 box showed the old number laid out by its mask, which
// is no change); a 기타사항 both changed is asked, naming it (yes stores A's, no B's); a customer B removed is
// refused, the form kept open with what was typed, and not brought back.
TEST_F(OrderFormTest, TwoDesksOnTheCustomerRowOfTheFormOpenedOrChosenFirst) {
  int round = 0;
  for (const TwoDeskCase& k : TwoDeskCases()) {
    SCOPED_TRACE(Describe(k));
    // Each round gets a customer number and a name of its own, as the rows of earlier rounds stay
    // in the table.
    const std::string number = std::to_string(++round);
    const std::string name = "김고객" + number;
    {
      xb::Table kwm;
      OpenHBCustomerTable(dir.path(), kwm, true);
      CustomerBuilder(number).name(name).phone("031-234-5678").mailing(false).appendTo(kwm);
    }
    shown.clear();
    asked.clear();
    // Yes keeps this desk's value, so only the case expecting that answers yes; the other conflict
    // is answered no and must end with desk B's value.
    answerYes = k.b == DeskB::SameFieldMine;
    dispatch::OrderFormInputs in;
    TFormHBDayMenu* form = nullptr;
    if (k.chosenFirst) {
      handover::install<handover::CustomerDuplicates>(
          [&](QWidget*, const std::string&) -> std::optional<std::string> { return number; });
      in.NewCustomer = true;
      form = open(QStringLiteral("DayFormNew"), in);
      box(form, "EditQMM01")->setFocus();
      type(box(form, "EditQMM01"), QString::fromStdString(name));
      press(Qt::Key_Return);
      ASSERT_FALSE(form->mode().NewCustomer);
    } else {
      in.CustomerNo = number;
      form = open(QStringLiteral("DayFormNew"), in);
    }
    ASSERT_EQ(text(form, "EditQMM01").toStdString(), name);
    // The stored 031-234-5678 is shown as "031 -234-5678". A comparison of the plain texts would
    // take this for a change and write the old number over desk B's.
    ASSERT_EQ(text(form, "EditQMM27"), QStringLiteral("031 -234-5678"));
    {
      // Desk B acts after the form has read the customer and before F12, which is the only span in
      // which the two can collide.
      xb::Table kwm;
      OpenHBCustomerTable(dir.path(), kwm, true);
      kwm.setIndexOrder("QMM05");
      ASSERT_TRUE(kwm.seek(dispatch::RightAlignNumber(number)));
      if (k.b == DeskB::Removed) {
        kwm.remove();
      } else {
        kwm.edit();
        if (k.b == DeskB::OtherField) {
          kwm.setString("KWM02", "B-open");
          kwm.setString("QMM27", "032-555-1200");
        } else {
          kwm.setString("KWM01", "B측");
        }
        kwm.post();
      }
      kwm.commit();
    }
    fill(form, "EditKWD06", QStringLiteral("서울"));
    fill(form, "EditKWM01", QStringLiteral("A측"));
    press(Qt::Key_F12);

    xb::Table kwm;
    OpenHBCustomerTable(dir.path(), kwm, false);
    kwm.setIndexOrder("QMM05");
    // The number is compared as well, so a seek that stops on some other row does not count as
    // having found the customer.
    const bool found = kwm.seek(dispatch::RightAlignNumber(number)) && TrimBlanks(kwm.getString("QMM05")) == number;
    if (k.b == DeskB::Removed) {
      EXPECT_FALSE(found) << "the removed customer came back";
      ASSERT_FALSE(shown.empty());
      EXPECT_NE(shown.back().find("해당 관리번호의 고객자료가 존재하지않습니다."), std::string::npos) << shown.back();
      EXPECT_TRUE(order_forms::find(QStringLiteral("DayFormNew"))) << "the typed order was lost";
    } else {
      ASSERT_TRUE(found);
      if (k.b == DeskB::OtherField) {
        EXPECT_TRUE(asked.empty()) << asked.front();
        EXPECT_EQ(TrimBlanks(kwm.getString("KWM02")), "B-open");
        EXPECT_EQ(TrimBlanks(kwm.getString("QMM27")), "032-555-1200");
        EXPECT_EQ(TrimBlanks(kwm.getString("KWM01")), "A측");
      } else {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("기타사항 : B측 → A측"), std::string::npos) << asked[0];
        EXPECT_EQ(TrimBlanks(kwm.getString("KWM01")), k.b == DeskB::SameFieldMine ? "A측" : "B측");
      }
    }
    // The refused save leaves its form open, and the next round uses the same name: without this
    // it would be handed the old form with the old customer.
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    // The handler refers to this round's number, which goes out of scope here, so it is removed
    // before the next round begins.
    handover::install<handover::CustomerDuplicates>({});
  }
}
