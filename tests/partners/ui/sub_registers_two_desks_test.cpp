// The partner card's sub-registers on two workstations: two windows of one register on one data folder, each
// with its own data set, desk A typing while desk B saves. For the staff, related-person, serial-shipment,
// equipment and document windows, on the row a window shows when it opens and (in the grids) on a row its operator chose
// first: a box changed on one desk survives the other's save of another box, a box both changed is asked
// about naming it (both answers honoured), and a row removed meanwhile is refused naming it, never written;
// in the equipment value lists, whose removal moves the column up, the operator is asked instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "partners/DocumentFiles.h"
#include "partners/EquipmentRecord.h"
#include "partners/PartnerSideTables.h"
#include "partners/RelationRecord.h"
#include "partners/ShipmentRecord.h"
#include "partners/StaffRecord.h"
#include "partners/ui/uQMCom.h"
#include "partners/ui/uQMComTable.h"
#include "partners/ui/uQMCorpMember.h"
#include "partners/ui/uQMModelMain.h"
#include "partners/ui/uQMDoc.h"
#include "partners/ui/uQMRelMain.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

namespace {

// What the walk needs of one register's window.
struct Register {
  std::function<std::unique_ptr<QWidget>()> open;                       // a desk's window, on its row
  std::function<TxEdit*(QWidget*, const char* field)> beginChange;      // F3 where the window has it; the box
  std::function<void(QWidget*)> save;                                   // F12
  std::function<void(QWidget*)> remove;                                 // the other desk removes the row
  std::function<std::string(const char* field)> stored;                 // the row's field as stored, trimmed
  const char* theirs;  // the box desk B changes
  const char* mine;    // the box desk A changes, and both change
  std::string caption;  // the question's name of `mine`
  std::string named;    // the row as messages name it: "사원(김철수)"
};

void retype(TxEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  type(box, text);
}

void change(const Register& r, QWidget* w, const char* field, const QString& text) {
  w->activateWindow();
  QApplication::processEvents();
  retype(r.beginChange(w, field), text);
}

class SubRegistersTwoDesks : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    partners::registerTables();
    DataFolderFixture::SetUp();
  }

  void walk(const Register& r) {
    // B saves its box while A types another: both stored, nothing asked.
    {
      auto a = r.open(), b = r.open();
      change(r, a.get(), r.mine, QStringLiteral("A값"));
      change(r, b.get(), r.theirs, QStringLiteral("B값"));
      r.save(b.get());
      r.save(a.get());
      EXPECT_TRUE(messages.empty()) << messages[0];
      EXPECT_EQ(r.stored(r.theirs), "B값");
      EXPECT_EQ(r.stored(r.mine), "A값");
    }
    // Both change one box: A is asked, naming the box and both values; the answer decides that box alone.
    for (const bool keepMine : {true, false}) {
      SCOPED_TRACE(keepMine);
      messages.clear();
      answerYes = keepMine;
      const std::string mine = keepMine ? "A둘" : "A셋", theirs = keepMine ? "B둘" : "B셋";
      auto a = r.open(), b = r.open();
      change(r, a.get(), r.mine, QString::fromStdString(mine));
      change(r, b.get(), r.mine, QString::fromStdString(theirs));
      r.save(b.get());
      r.save(a.get());
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("이 " + r.named + "을(를) 먼저 고쳐"), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find(r.caption + " : " + theirs + " → " + mine), std::string::npos) << messages[0];
      EXPECT_EQ(r.stored(r.mine), keepMine ? mine : theirs);
      EXPECT_EQ(r.stored(r.theirs), "B값") << "a box neither changed keeps what is stored";
    }
    // Removed on B while A types: A's save is refused naming the row, and the removed row is not written.
    messages.clear();
    answerYes = true;
    auto a = r.open(), b = r.open();
    const std::string before = r.stored(r.mine);
    change(r, a.get(), r.mine, QStringLiteral("지운뒤"));
    b->activateWindow();
    r.remove(b.get());
    messages.clear();
    r.save(a.get());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 " + r.named + "을(를) 삭제하여"), std::string::npos) << messages[0];
    EXPECT_EQ(r.stored(r.mine), before);
    EXPECT_TRUE(a->isVisible()) << "what was typed stays on the screen";
  }

  template <class W>
  static std::unique_ptr<QWidget> shown(std::unique_ptr<W> w) {
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }
  // A field of the first row, removed ones too, that `is` takes for the row.
  template <class Open>
  std::string storedWhere(Open open, const std::function<bool(const xb::Table&)>& is, const char* field) {
    xb::Table t;
    open(t);
    t.setShowDeleted(true);
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next())
      if (is(t)) return TrimBlanks(t.getString(field));
    ADD_FAILURE() << "the row is gone from the file";
    return {};
  }
  static void pressKey(QWidget* w, int key) {
    QTest::keyClick(w, static_cast<Qt::Key>(key));
    QApplication::processEvents();
  }
};

// The grid registers: on the row shown on opening, and on a row chosen first with the keyboard.
class GridSubRegistersTwoDesks : public SubRegistersTwoDesks, public ::testing::WithParamInterface<bool> {
protected:
  bool chooseFirst() const { return GetParam(); }
};

TEST_P(GridSubRegistersTwoDesks, StaffWindow) {
  {
    xb::Table staff;
    OpenStaffTable(dir.path(), staff, false);
    // Registered people, named in messages with their numbers.
    for (const auto& [number, name] : {std::pair{"        21", "김철수"}, std::pair{"        22", "이영희"}}) {
      partners::StaffRecord s{number, "영업부", "대리", name, partners::kStaffRegistered, "         7"};
      staff.append();
      s.write(staff);
      staff.post();
    }
  }
  // The window opens on the first of the partner's staff; the operator may go down to the second.
  const std::string name = chooseFirst() ? "이영희" : "김철수";
  Register r;
  r.open = [&] {
    auto w = std::make_unique<TFormQMCorpMember>();
    w->setPartner("         7", "가나상사", {});
    auto* raw = w.get();
    auto out = shown(std::move(w));
    if (chooseFirst()) {
      raw->grid()->view()->setFocus();
      pressKey(raw->grid()->view(), Qt::Key_Down);
    }
    EXPECT_EQ(raw->edit(partners::qmcmem::name)->text(), QString::fromStdString(name));
    return out;
  };
  r.beginChange = [](QWidget* w, const char* field) {
    auto* staff = static_cast<TFormQMCorpMember*>(w);
    staff->keys()->press(Qt::Key_F3);
    return staff->edit(field);
  };
  r.save = [](QWidget* w) { static_cast<TFormQMCorpMember*>(w)->keys()->press(Qt::Key_F12); };
  r.remove = [](QWidget* w) { static_cast<TFormQMCorpMember*>(w)->keys()->press(Qt::Key_F4); };
  r.stored = [&](const char* field) {
    return storedWhere([&](xb::Table& t) { OpenStaffTable(dir.path(), t, false); },
                       [&](const xb::Table& t) { return TrimBlanks(t.getString(partners::qmcmem::name)) == name; },
                       field);
  };
  r.theirs = partners::qmcmem::position;
  r.mine = partners::qmcmem::department;
  r.caption = "부 서 명";
  r.named = "사원(" + name + (chooseFirst() ? " 22)" : " 21)");
  walk(r);
}

TEST_P(GridSubRegistersTwoDesks, RelatedPersonsWindow) {
  using R = partners::RelationRecord;
  const std::string owner = partners::RelationOwnerKey("         7");
  {
    xb::Table rows;
    OpenRelationTable(dir.path(), rows, false);
    for (const auto& [name, info] : {std::pair{"홍길동", "보증인"}, std::pair{"성춘향", "배우자"}}) {
      R p = partners::NewRelation();
      p.name = name;
      p.info = info;
      partners::SaveRelation(rows, p, owner, true);
    }
  }
  // The window opens on the partner's last person; the operator may go up to the first.
  const std::string name = chooseFirst() ? "홍길동" : "성춘향";
  Register r;
  r.open = [&] {
    auto w = std::make_unique<TFormQMRelMain>();
    w->OwnerKey = owner;
    auto* raw = w.get();
    auto out = shown(std::move(w));
    if (chooseFirst()) {
      raw->grid()->view()->setFocus();
      pressKey(raw->grid()->view(), Qt::Key_Up);
    }
    EXPECT_EQ(raw->box(R::kName)->text(), QString::fromStdString(name));
    return out;
  };
  r.beginChange = [](QWidget* w, const char* field) {
    pressKey(w, Qt::Key_F3);
    return static_cast<TFormQMRelMain*>(w)->box(field);
  };
  r.save = [](QWidget* w) { pressKey(w, Qt::Key_F12); };
  r.remove = [](QWidget* w) { pressKey(w, Qt::Key_F4); };
  r.stored = [&](const char* field) {
    return storedWhere([&](xb::Table& t) { OpenRelationTable(dir.path(), t, false); }, [&](const xb::Table& t) { return TrimBlanks(t.getString(R::kName)) == name; },
                       field);
  };
  r.theirs = R::kNote1;
  r.mine = R::kNote2;
  r.caption = "참고사항2";
  r.named = "관계인(" + name + (chooseFirst() ? " 보증인)" : " 배우자)");
  walk(r);
}

// The equipment value lists (one column a list): desk A types a value while desk B saves another column of the
// same record: both kept; both change the value: A is asked naming the list, both answers honoured; B removes
// the value (the rest of the column moves up): A is asked before its text goes over the value moved in.
TEST_P(GridSubRegistersTwoDesks, EquipmentValueListWindow) {
  {
    xb::Table lists;
    OpenTableShared(dir.path(), lists, true, "QMCOMT.DBF");
    for (const char* v : {"A", "B", "C"}) partners::SaveValueCell(lists, "QMCOMT02", 0, v);
  }
  const std::uint32_t recno = chooseFirst() ? 2 : 1;
  auto open = [&](const char* field) {
    auto w = std::make_unique<TFormQMComTable>(field, QStringLiteral("Computer"));
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    if (chooseFirst()) {
      w->grid()->view()->setFocus();
      pressKey(w->grid()->view(), Qt::Key_Down);
    }
    return w;
  };
  auto change = [](TFormQMComTable& w, const QString& text) {
    w.activateWindow();
    QApplication::processEvents();
    w.keys()->press(Qt::Key_F3);
    retype(w.entry(), text);
  };
  auto stored = [&](const char* field) {
    xb::Table t;
    OpenTableShared(dir.path(), t, false, "QMCOMT.DBF");
    EXPECT_TRUE(t.go(recno));
    return TrimBlanks(t.getString(field));
  };
  {
    auto a = open("QMCOMT02"), b = open("QMCOMT03");
    EXPECT_EQ(a->entry()->text(), QString::fromStdString(chooseFirst() ? "B" : "A"));
    change(*a, QStringLiteral("A값"));
    change(*b, QStringLiteral("B값"));
    b->keys()->press(Qt::Key_F12);
    a->keys()->press(Qt::Key_F12);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(stored("QMCOMT02"), "A값");
    EXPECT_EQ(stored("QMCOMT03"), "B값");
  }
  for (const bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    const std::string mine = keepMine ? "A둘" : "A셋", theirs = keepMine ? "B둘" : "B셋";
    auto a = open("QMCOMT02"), b = open("QMCOMT02");
    change(*a, QString::fromStdString(mine));
    change(*b, QString::fromStdString(theirs));
    b->keys()->press(Qt::Key_F12);
    a->keys()->press(Qt::Key_F12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Computer : " + theirs + " → " + mine), std::string::npos) << messages[0];
    EXPECT_EQ(stored("QMCOMT02"), keepMine ? mine : theirs);
    EXPECT_EQ(stored("QMCOMT03"), "B값");
  }
  messages.clear();
  answerYes = true;
  auto a = open("QMCOMT02"), b = open("QMCOMT02");
  const std::string next = chooseFirst() ? "C" : "B";
  change(*a, QStringLiteral("지운뒤"));
  b->activateWindow();
  b->keys()->press(Qt::Key_F4);
  ASSERT_EQ(stored("QMCOMT02"), next);
  messages.clear();
  answerYes = false;
  a->keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Computer : " + next + " → 지운뒤"), std::string::npos) << messages[0];
  EXPECT_EQ(stored("QMCOMT02"), next);
}

TEST_P(GridSubRegistersTwoDesks, SerialShipmentsWindow) {
  {
    xb::Table t;
    OpenSerialShipmentTable(dir.path(), t, false);
    partners::SaveShipment(t, 0, {"A1", "A9", "2024.05.01", "LED TV", "", "", "         7", "가나상사", ""});
    partners::SaveShipment(t, 0, {"B1", "B9", "2024.05.02", "냉장고", "", "", "         7", "가나상사", ""});
  }
  // The register opens on its last row in its order; the operator may go up to the one before it.
  std::string serial;
  Register r;
  r.open = [&] {
    auto w = std::make_unique<TFormQMModelMain>();
    w->PartnerNo = "         7";
    w->PartnerName = "가나상사";
    auto* raw = w.get();
    auto out = shown(std::move(w));
    if (chooseFirst()) {
      raw->grid()->view()->setFocus();
      pressKey(raw->grid()->view(), Qt::Key_Up);
    }
    const std::string now = TrimBlanks(raw->edit(partners::qmmodel::serialFrom)->text().toStdString());
    if (serial.empty()) serial = now;
    EXPECT_EQ(now, serial);
    return out;
  };
  r.beginChange = [](QWidget* w, const char* field) {
    auto* reg = static_cast<TFormQMModelMain*>(w);
    reg->keys()->press(Qt::Key_F3);
    return reg->edit(field);
  };
  r.save = [](QWidget* w) { static_cast<TFormQMModelMain*>(w)->keys()->press(Qt::Key_F12); };
  r.remove = [](QWidget* w) { static_cast<TFormQMModelMain*>(w)->keys()->press(Qt::Key_F4); };
  auto first = r.open();
  first.reset();
  r.stored = [&](const char* field) {
    return storedWhere([&](xb::Table& t) { OpenSerialShipmentTable(dir.path(), t, false); },
                       [&](const xb::Table& t) { return TrimBlanks(t.getString(partners::qmmodel::serialFrom)) == serial; },
                       field);
  };
  r.theirs = partners::qmmodel::mapSerial;
  r.mine = partners::qmmodel::importer;
  r.caption = "수 입 원";
  r.named = "일련번호(" + serial + ")";
  walk(r);
  // The search key follows the merged row.
  EXPECT_NE(r.stored("QMMODEL66").find("B값"), std::string::npos) << r.stored("QMMODEL66");
}

INSTANTIATE_TEST_SUITE_P(RowShownOnOpeningOrChosenFirst, GridSubRegistersTwoDesks, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChosenFirst" : "ShownOnOpening"; });

// The single-row registers: the owner's one row, removed by another desk (its partner deleted) directly.
TEST_F(SubRegistersTwoDesks, EquipmentWindow) {
  const std::string owner = partners::EquipmentOwnerKey("         7");
  {
    xb::Table equipment;
    OpenEquipmentTable(dir.path(), equipment, false);
    partners::SaveEquipment(equipment, owner, {"데스크톱", "ASUS"});
  }
  auto isOwners = [&](const xb::Table& t) { return TrimBlanks(t.getString("QMCOM01")) == TrimBlanks(owner); };
  Register r;
  r.open = [&] {
    auto w = std::make_unique<TFormQMCom>();
    w->setOwner(owner, "가나상사");
    auto* raw = w.get();
    auto out = shown(std::move(w));
    EXPECT_EQ(raw->value(1)->text(), QStringLiteral("데스크톱"));
    return out;
  };
  r.beginChange = [](QWidget* w, const char* field) {
    for (int n = 1; n <= partners::kEquipmentCategories; ++n)
      if (partners::EquipmentField(n) == field) return static_cast<TFormQMCom*>(w)->value(n);
    return static_cast<TxEdit*>(nullptr);
  };
  r.save = [](QWidget* w) { static_cast<TFormQMCom*>(w)->save(); };
  r.remove = [&](QWidget*) {
    xb::Table t;
    OpenEquipmentTable(dir.path(), t, false);
    for (t.first(); !t.eof(); t.next())
      if (isOwners(t)) break;
    t.edit();
    t.remove();
    t.commit();
  };
  r.stored = [&](const char* field) { return storedWhere([&](xb::Table& t) { OpenEquipmentTable(dir.path(), t, false); }, isOwners, field); };
  r.theirs = "QMCOM14";  // ETC( 3)
  r.mine = "QMCOM03";    // MainBoard
  r.caption = "MainBoard";
  r.named = "기타내역(가나상사)";
  walk(r);
}

// A window opened on a partner with no equipment row, saved after another desk wrote one: the values the
// other desk typed stay where this window left its boxes empty, one row is kept, a value both typed is asked.
TEST_F(SubRegistersTwoDesks, EquipmentWindowOpenedBeforeTheOtherDeskWroteTheFirstRow) {
  const std::string owner = partners::EquipmentOwnerKey("         8");
  answerYes = false;
  TFormQMCom a;
  a.setOwner(owner, "다라상사");
  a.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
  retype(a.value(2), QStringLiteral("A보드"));
  retype(a.value(3), QStringLiteral("A디스크"));
  {
    TFormQMCom b;
    b.setOwner(owner, "다라상사");
    b.show();
    retype(b.value(1), QStringLiteral("B컴퓨터"));
    retype(b.value(3), QStringLiteral("B디스크"));
    b.save();
  }
  a.save();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("HardDisk : B디스크 → A디스크"), std::string::npos) << messages[0];
  xb::Table t;
  OpenEquipmentTable(dir.path(), t, false);
  EXPECT_EQ(t.count(), 1u);
  const partners::EquipmentValues v = partners::LoadEquipment(t, owner);
  EXPECT_EQ(v[0], "B컴퓨터");
  EXPECT_EQ(v[1], "A보드");
  EXPECT_EQ(v[2], "B디스크");
}

TEST_F(SubRegistersTwoDesks, DocumentsWindow) {
  const std::string owner = "C         7";
  {
    xb::Table documents;
    OpenDocumentTable(dir.path(), documents, false);
    partners::DocumentSlots held;
    held[0] = {"계약서", "가나_계약서.hwp"};
    held[1] = {"견적서", "가나_견적서.xls"};
    partners::SaveDocumentSlots(documents, owner, held);
  }
  auto isOwners = [&](const xb::Table& t) { return TrimBlanks(t.getString(partners::kDocumentOwner)) == owner; };
  Register r;
  r.open = [&] {
    auto w = std::make_unique<TFormQMDoc>();
    w->OwnerKey = owner;
    w->OwnerName = "가나";
    auto* raw = w.get();
    auto out = shown(std::move(w));
    EXPECT_EQ(raw->file(1)->text(), QStringLiteral("가나_견적서.xls"));
    return out;
  };
  r.beginChange = [](QWidget* w, const char* field) {
    auto* doc = static_cast<TFormQMDoc*>(w);
    return std::string_view(field) == "QMDOC11" ? doc->description(0) : doc->description(1);
  };
  r.save = [](QWidget* w) { static_cast<TFormQMDoc*>(w)->save(); };
  r.remove = [&](QWidget*) {
    xb::Table t;
    OpenDocumentTable(dir.path(), t, false);
    for (t.first(); !t.eof(); t.next())
      if (isOwners(t)) break;
    t.edit();
    t.remove();
    t.commit();
  };
  r.stored = [&](const char* field) { return storedWhere([&](xb::Table& t) { OpenDocumentTable(dir.path(), t, false); }, isOwners, field); };
  r.theirs = "QMDOC11";
  r.mine = "QMDOC21";
  r.caption = "2. 문서설명";
  r.named = "문서(가나)";
  walk(r);
  // The files stay in their slots and the count with them, whoever wrote which description.
  xb::Table t;
  OpenDocumentTable(dir.path(), t, false);
  t.setShowDeleted(true);
  t.setIndexOrder(0);
  t.first();
  EXPECT_EQ(TrimBlanks(t.getString("QMDOC12")), "가나_계약서.hwp");
  EXPECT_EQ(TrimBlanks(t.getString("QMDOC22")), "가나_견적서.xls");
  EXPECT_EQ(t.getInt(partners::kDocumentCount), 2);
}

}  // namespace
