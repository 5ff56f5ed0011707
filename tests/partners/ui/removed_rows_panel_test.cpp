// The partner card's grid sub-registers (staff, related persons, transactions, serial shipments) when another
// workstation removes the row a window shows: two windows of one register on one data folder, each with its own
// data set, both showing the row; desk B removes it, then desk A acts. A's change (F3) is refused naming the
// row, and its panel then shows what its grid holds; brought to the front instead, A's window drops the row
// from its panel as from its grid, saying nothing. The other row is changed and saved as usual afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/CardState.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerSideTables.h"
#include "partners/RelationRecord.h"
#include "partners/ShipmentRecord.h"
#include "partners/StaffRecord.h"
#include "partners/TransactionRecord.h"
#include "partners/Transactions.h"
#include "partners/ui/uQMCorpMember.h"
#include "partners/ui/uQMLstMain.h"
#include "partners/ui/uQMModelMain.h"
#include "partners/ui/uQMRelMain.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

namespace {

// One register as the walk drives it.
struct SubRegister {
  const char* what;
  std::function<void(const std::filesystem::path&)> store;  // its two rows
  std::function<std::unique_ptr<QWidget>()> open;           // a desk's window, shown on the first row named
  // Takes the window as a plain QWidget; an entry's lambdas cast it back to the class that its own
  // open created, so the two must name the same class.
  std::function<void(QWidget*, Qt::Key)> press;
  std::function<QString(QWidget*)> panelName;               // the panel's box that names the row
  std::function<bool(QWidget*)> browsing;
  std::function<TxEdit*(QWidget*)> changedBox;              // a box to type into after F3
  std::function<std::vector<std::string>(const std::filesystem::path&)> storedNames;  // live rows' names
  // removed must be the row the window selects by itself on opening, which differs between
  // registers; bothOpenAndBRemoves checks it before anything is deleted.
  std::string removed, kept;  // the names of the row the windows open on, and of the other
  std::string named;          // the removed row as the message names it
};

// A failure names the register, not the bytes of its lambdas.
void PrintTo(const SubRegister& r, std::ostream* os) { *os << r.what; }

// Takes over the window, shows it and hands it back as a QWidget, so that the four window classes
// fit one open signature. The wait is an EXPECT because gtest's ASSERT macros return without a
// value and cannot stand in a function that returns one.
template <class W>
std::unique_ptr<QWidget> shownWindow(std::unique_ptr<W> w) {
  w->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QApplication::processEvents();
  return w;
}

// Collects a field from the rows the table still walks, trimmed of padding so that the result
// compares with plain names. Order 0 is chosen first, so the walk does not depend on the order the
// opener left active. It moves the cursor to the end, which is harmless here since the callers
// pass a table opened just for this.
std::vector<std::string> namesIn(xb::Table& t, const char* field) {
  std::vector<std::string> names;
  t.setIndexOrder(0);
  for (t.first(); !t.eof(); t.next()) names.push_back(TrimBlanks(t.getString(field)));
  return names;
}

// Presses through the window's FunctionKeys object and then drains the event queue, so that work
// posted by the key is done before the test looks at the window.
void pressOn(FunctionKeys* keys, Qt::Key key) {
  keys->press(key);
  QApplication::processEvents();
}

// Builds the parameters of the suite, one entry per register, in the field order of SubRegister.
// gtest calls this while it registers the tests, before a SetUp has run and before there is a data
// folder, so opening tables and windows has to stay inside the lambdas.
std::vector<SubRegister> subRegisters() {
  using Rel = partners::RelationRecord;
  using Lst = partners::TransactionRecord;
  // The lambda that stores the transactions copies this key, because it runs long after this
  // function has returned.
  const std::string lstOwner = partners::TransactionOwnerKey("101", "C");
  return {
      {"staff",
       [](const std::filesystem::path& dir) {
         // The table is local to the lambda, so it is gone before the desks open the register with
         // data sets of their own.
         xb::Table staff;
         OpenStaffTable(dir, staff, false);
         for (const auto& [department, name] : {std::pair{"영업부", "김철수"}, std::pair{"총무부", "이영희"}}) {
           // The last field ties the row to its partner: the number right-aligned in ten
           // characters, the same string setPartner gets below. With another width the window
           // would not find its rows.
           partners::StaffRecord s{"", department, "대리", name, partners::kStaffNotRegistered, "         7"};
           staff.append();
           s.write(staff);
           staff.post();
         }
         staff.commit();
       },
       [] {
         auto w = std::make_unique<TFormQMCorpMember>();
         w->setPartner("         7", "가나상사", {});
         return shownWindow(std::move(w));
       },
       [](QWidget* w, Qt::Key k) { pressOn(static_cast<TFormQMCorpMember*>(w)->keys(), k); },
       [](QWidget* w) { return static_cast<TFormQMCorpMember*>(w)->edit(partners::qmcmem::name)->text(); },
       [](QWidget* w) { return static_cast<TFormQMCorpMember*>(w)->mode() == QStringLiteral("자료조회"); },
       [](QWidget* w) { return static_cast<TFormQMCorpMember*>(w)->edit(partners::qmcmem::department); },
       [](const std::filesystem::path& dir) {
         // A table opened afresh reads what is stored in the folder, not what a window still holds
         // in its grid.
         xb::Table t;
         OpenStaffTable(dir, t, false);
         return namesIn(t, partners::qmcmem::name);
       },
       "김철수", "이영희", "사원(김철수 영업부)"},
      {"related persons",
       [](const std::filesystem::path& dir) {
         xb::Table rows;
         OpenRelationTable(dir, rows, false);
         // The window opens on the second person stored, 성춘향, so that name is the removed one,
         // whereas the staff window opens on the first, 김철수.
         for (const auto& [name, info] : {std::pair{"홍길동", "보증인"}, std::pair{"성춘향", "배우자"}}) {
           Rel p = partners::NewRelation();
           p.name = name;
           p.info = info;
           partners::SaveRelation(rows, p, partners::RelationOwnerKey("         7"), true);
         }
       },
       [] {
         auto w = std::make_unique<TFormQMRelMain>();
         // The key is set before the window is shown and is built by the same call as in store, so
         // the window and the stored rows agree on the owner.
         w->OwnerKey = partners::RelationOwnerKey("         7");
         return shownWindow(std::move(w));
       },
       [](QWidget* w, Qt::Key k) {
         // This window gets a real key event on the widget itself, not a call on a FunctionKeys
         // object, so the events are drained here instead of in pressOn.
         QTest::keyClick(w, k);
         QApplication::processEvents();
       },
       [](QWidget* w) { return static_cast<TFormQMRelMain*>(w)->box(Rel::kName)->text(); },
       [](QWidget* w) { return static_cast<TFormQMRelMain*>(w)->cardState().browsing(); },
       [](QWidget* w) { return static_cast<TFormQMRelMain*>(w)->box(Rel::kNote1); },
       [](const std::filesystem::path& dir) {
         xb::Table t;
         OpenRelationTable(dir, t, false);
         return namesIn(t, Rel::kName);
       },
       "성춘향", "홍길동", "관계인(성춘향 배우자)"},
      {"transactions",
       [lstOwner](const std::filesystem::path& dir) {
         xb::Table p;
         OpenPartnerTable(dir, p, false);
         p.append();
         // The transactions get a partner row to belong to: "101" padded to ten characters, the
         // number setOwner is given below, while the owner key is built from the bare "101".
         p.setString(partners::qmc::number, "       101");
         p.setString(partners::qmc::name, "가나상사");
         p.post();
         xb::Table t;
         OpenTransactionTable(dir, t, false);
         // The table is put on this owner's transactions before the rows are saved, with the same
         // key that goes into r.owner.
         partners::ShowOwnerTransactions(t, lstOwner);
         // The dates decide which row is removed: the window opens on the later one, 2024.05.10
         // 보관료, and the message repeats both date and content.
         for (const auto& [date, content] : {std::pair{"2024.05.01", "운송료"}, std::pair{"2024.05.10", "보관료"}}) {
           Lst r;
           r.owner = lstOwner;
           r.kind = "C";
           r.date = date;
           r.content = content;
           partners::SaveTransaction(t, r, true, 0);
         }
       },
       [] {
         auto w = std::make_unique<TFormQMLstMain>();
         w->setOwner("       101", "가나상사", "C");
         return shownWindow(std::move(w));
       },
       [](QWidget* w, Qt::Key k) { pressOn(static_cast<TFormQMLstMain*>(w)->keys(), k); },
       [](QWidget* w) { return static_cast<TFormQMLstMain*>(w)->edit(Lst::kContent)->text(); },
       [](QWidget* w) { return static_cast<TFormQMLstMain*>(w)->mode() == QStringLiteral("자료조회"); },
       [](QWidget* w) { return static_cast<TFormQMLstMain*>(w)->edit(Lst::kRemark); },
       [](const std::filesystem::path& dir) {
         xb::Table t;
         OpenTransactionTable(dir, t, false);
         return namesIn(t, Lst::kContent);
       },
       "보관료", "운송료", "거래내역(2024.05.10 보관료)"},
      {"serial shipments",
       [](const std::filesystem::path& dir) {
         xb::Table t;
         OpenSerialShipmentTable(dir, t, false);
         // Record number 0 makes SaveShipment add a row. B1, the second one, is the row the window
         // opens on.
         partners::SaveShipment(t, 0, {"A1", "A9", "2024.05.01", "LED TV", "", "", "         7", "가나상사", ""});
         partners::SaveShipment(t, 0, {"B1", "B9", "2024.05.02", "냉장고", "", "", "         7", "가나상사", ""});
       },
       [] {
         auto w = std::make_unique<TFormQMModelMain>();
         // Both values are set before the window is shown, as its rows are chosen by this number;
         // it matches the padded "         7" in the stored shipments.
         w->PartnerNo = "         7";
         w->PartnerName = "가나상사";
         return shownWindow(std::move(w));
       },
       [](QWidget* w, Qt::Key k) { pressOn(static_cast<TFormQMModelMain*>(w)->keys(), k); },
       [](QWidget* w) { return static_cast<TFormQMModelMain*>(w)->edit(partners::qmmodel::serialFrom)->text(); },
       [](QWidget* w) { return static_cast<TFormQMModelMain*>(w)->mode() == QStringLiteral("자료조회"); },
       [](QWidget* w) { return static_cast<TFormQMModelMain*>(w)->edit(partners::qmmodel::options); },
       [](const std::filesystem::path& dir) {
         xb::Table t;
         OpenSerialShipmentTable(dir, t, false);
         return namesIn(t, partners::qmmodel::serialFrom);
       },
       "B1", "A1", "일련번호(B1)"},
  };
}

// Runs the same two tests for each register returned by subRegisters(). GetParam() supplies the
// register, and the base fixture supplies the folder, the recorded messages and the answer given
// to questions.
class RemovedRowPanel : public DataFolderFixture, public ::testing::WithParamInterface<SubRegister> {
protected:
  void SetUp() override {
    dispatch::registerTables();
    partners::registerTables();
    DataFolderFixture::SetUp();
    // The rows can be stored only after the base SetUp, which provides the folder, and after the
    // tables are registered.
    GetParam().store(dir.path());
    // Desk B's F4 asks before it deletes; with a no the row would stay and there would be nothing
    // to test.
    answerYes = true;
  }
  // Both desks open on the same row; B removes it.
  void bothOpenAndBRemoves(std::unique_ptr<QWidget>& a, std::unique_ptr<QWidget>& b) {
    const SubRegister& r = GetParam();
    a = r.open();
    b = r.open();
    // Both panels must show the row to be removed. If a register opened on the other row, the
    // later checks would be about the wrong one, so the test stops here.
    ASSERT_EQ(r.panelName(a.get()), QString::fromStdString(r.removed));
    ASSERT_EQ(r.panelName(b.get()), QString::fromStdString(r.removed));
    r.press(b.get(), Qt::Key_F4);
    // What B's deletion reported is dropped, so that later counts cover desk A alone.
    messages.clear();
    // Confirms in the stored table that exactly the kept row is left before A does anything.
    ASSERT_EQ(r.storedNames(dir.path()), std::vector<std::string>{r.kept});
  }
};

TEST_P(RemovedRowPanel, AChangeOfTheRemovedRowIsRefusedNamingItAndThePanelFollowsTheGrid) {
  const SubRegister& r = GetParam();
  std::unique_ptr<QWidget> a, b;
  bothOpenAndBRemoves(a, b);
  // A still shows the deleted row, as it has not been told of the deletion; F3 is where it finds
  // out.
  r.press(a.get(), Qt::Key_F3);
  ASSERT_EQ(messages.size(), 1u);
  // For staff the text looked for is "다른 컴퓨터에서 이 사원(김철수 영업부)을(를) 삭제하여". Only this part is
  // compared, so the rest of the sentence may change.
  EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 " + r.named + "을(를) 삭제하여"), std::string::npos) << messages[0];
  EXPECT_TRUE(r.browsing(a.get())) << "no change begun on a removed row";
  EXPECT_EQ(r.panelName(a.get()), QString::fromStdString(r.kept));
  // The row the panel shows now is changed and saved as any other.
  messages.clear();
  r.press(a.get(), Qt::Key_F3);
  // Typing makes sense only once the change has begun, so the test stops if F3 left the window
  // browsing.
  ASSERT_FALSE(r.browsing(a.get()));
  TxEdit* box = r.changedBox(a.get());
  // Selecting the old content first makes "X7" replace it instead of being added to it.
  box->selectAll();
  QTest::keyClicks(box, "X7");
  r.press(a.get(), Qt::Key_F12);
  // gtest evaluates the streamed text only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(r.browsing(a.get()));
  // The box typed into is not the name field, so the kept name must come back unchanged. A save
  // that wrote the removed row again would show as a second name.
  EXPECT_EQ(r.storedNames(dir.path()), std::vector<std::string>{r.kept}) << "nothing added back";
}

// Same start as the test above, but A presses no key: activation alone has to refresh it.
TEST_P(RemovedRowPanel, BroughtToTheFrontThePanelDropsTheRemovedRow) {
  const SubRegister& r = GetParam();
  std::unique_ptr<QWidget> a, b;
  bothOpenAndBRemoves(a, b);
  // B is made the active window first, so that activating A afterwards is a real change of window.
  // Without it A might already be active and get no activation event.
  b->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b.get()));
  a->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(a.get()));
  QApplication::processEvents();
  EXPECT_EQ(r.panelName(a.get()), QString::fromStdString(r.kept));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// gtest accepts only letters, digits and underscores in these names, so "related persons" becomes
// related_persons.
INSTANTIATE_TEST_SUITE_P(SideRegisters, RemovedRowPanel, ::testing::ValuesIn(subRegisters()),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
