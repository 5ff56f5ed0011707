// The customer register and its dialogs as the operator meets them: the card shown with its runs and memo,
// a new card saved from F12 pressed inside the number box, the hand-over to another window (refused while the
// user works there, and never over a typed card), the quick search's messages, the duplicate list and the
// sort keys.
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "customers/ui/uHBGuestSeek.h"
#include "address/ui/uZipSeek.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "base/handover.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "phrases/ui/uQMTable.h"
#include "customers/CustomerRules.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "support/RunBuilder.h"
#include "support/AddressRows.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TwoDesks.h"
#include "support/TypeText.h"

namespace {

class GuestWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
  void add(const std::string& number, const std::string& name, const std::string& mobile = "") {
    xb::Table m, h, e;
    OpenHBCustomerTable(dir.path(), m, true);
    OpenHBRunHistoryTable(dir.path(), h, true, false, "KWH.DBF");
    OpenEventLogTable(dir.path(), e, true);
    customers::CustomerCard c = customers::NewCustomerCard(true);
    c.number = number;
    c.name = name;
    c.mobile = mobile;
    customers::CustomerTables t{m, e, h};
    ASSERT_EQ(customers::SaveCustomerCard(t, c, customers::CustomerSaveKind::New).outcome,
              customers::CustomerSaveResult::Outcome::Saved);
  }
  void addRun(const std::string& number, const std::string& orderNo) {
    xb::Table h;
    OpenHBRunHistoryTable(dir.path(), h, true, false, "KWH.DBF");
    RunBuilder(number).orderNo(orderNo).departs("2024.05.01").appendTo(h);
    h.commit();
  }
  std::vector<std::string> storedNumbers() {
    xb::Table m;
    OpenHBCustomerTable(dir.path(), m, false);
    m.setIndexOrder("QMM05");
    std::vector<std::string> out;
    for (m.first(); !m.eof(); m.next()) out.push_back(m.getString("QMM05"));
    return out;
  }
};

TEST_F(GuestWindows, RegisterShowsTheLastCustomerWithRunsMemoAndViewMode) {
  add("1", "가나다");
  add("2", "홍길동");
  addRun("2", "240501-0001");
  addRun("1", "240501-0002");
  addRun("2", "240501-0003");
  SaveMemoToFile({"첫 줄", "둘째 줄"}, MemoFilePath(dir.path(), kCustomerMemoPrefix, "2"));
  TFormHBGuest w;
  w.show();
  EXPECT_EQ(w.windowTitle(), " 고객자료관리");
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(w.customerGrid()->counter()->text(), "2 / 2");
  EXPECT_EQ(w.edit("QMM01")->text(), "홍길동");
  EXPECT_FALSE(w.edit("QMM01")->isEnabled());
  EXPECT_EQ(w.memo()->toPlainText(), "첫 줄\n둘째 줄");
  EXPECT_TRUE(w.memo()->isReadOnly());
  EXPECT_EQ(w.sortCaption(0)->text(), "정렬순서");
  EXPECT_EQ(w.sortCaption(1)->text(), "고객성명순");
  QAbstractItemModel* runs = w.runGrid()->view()->model();
  ASSERT_EQ(runs->columnCount(), 18);
  ASSERT_EQ(runs->rowCount(), 2);
  EXPECT_EQ(runs->index(0, 0).data().toString(), "240501-0001");
  EXPECT_EQ(runs->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(runs->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(runs->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), fromWindowsColor(16444890));
  // Page Up shows the customer before, with its own runs.
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.edit("QMM01")->text(), "가나다");
  EXPECT_EQ(runs->rowCount(), 1);
  // 운행이력 opens the shown customer's runs.
  ASSERT_TRUE(w.sideButton("ButtonHistory")->isEnabled());
  onNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), " 운행이력 ( 가나다 )");
    EXPECT_EQ(dialog->findChild<QTableView*>(QStringLiteral("GridHistory"))->model()->rowCount(), 1);
    static_cast<QDialog*>(dialog)->reject();
  });
  w.sideButton("ButtonHistory")->click();
  w.close();
}

TEST_F(GuestWindows, NewCardTypedNumberSavedAtOnceWithF12IsRightAligned) {
  add("3", "기존");
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(w.sortCaption(0)->text(), "LastNo");
  EXPECT_EQ(w.sortCaption(1)->text(), "         3");
  EXPECT_EQ(w.edit("QMM05")->text(), "         4");
  EXPECT_FALSE(w.edit("QMM05")->isReadOnly());
  EXPECT_EQ(w.runGrid()->view()->model()->rowCount(), 0);
  TxEdit* number = w.edit("QMM05");
  number->setFocus();
  number->selectAll();
  type(number, "7");
  w.edit("QMM01")->setText("새손님");
  QTest::keyClick(number, Qt::Key_F12);
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"         3", "         7"}));
  EXPECT_EQ(w.edit("QMM05")->text(), "         7");
  // In change mode the number is not typed.
  QTest::keyClick(&w, Qt::Key_F3);
  EXPECT_EQ(w.mode(), "수정");
  EXPECT_TRUE(w.edit("QMM05")->isReadOnly());
  w.close();
}

TEST_F(GuestWindows, BlankNumberIsRefusedAndTheModeKept) {
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  w.edit("QMM01")->setText("새손님");
  w.edit("QMM05")->setText("");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.mode(), "입력");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), customers::kCustomerNumberMissing);
  EXPECT_TRUE(storedNumbers().empty());
  w.close();
}

// A new card saved with F12: one naming nobody is refused with the message naming what is missing and nothing
// written; a mobile box left at its "01" stores no mobile; a whole number typed into it after Enter is stored
// as that number.
TEST_F(GuestWindows, ACardNamingNobodyIsRefusedAndAnUntouchedMobileIsStoredEmpty) {
  struct Case {
    const char* name;
    const char* typedName;
    const char* typedInfo;
    const char* typedMobile;  // after Enter from the telephone box; nullptr: left as it is
    bool saved;
    const char* storedMobile;
  } cases[] = {
      {"nothing typed", "", "", nullptr, false, ""},
      {"only the mobile's 01", "", "", "", false, ""},
      {"a name, the mobile left at 01", "새손님", "", nullptr, true, ""},
      {"only a firm", "", "한빛물류", nullptr, true, ""},
      {"only a whole mobile number", "", "", "01012345678", true, "010-1234-5678"},
  };
  int saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    answerYes = false;
    TFormHBGuest w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(w.edit("QMM12")->text(), "01");
    type(w.edit("QMM01"), QString::fromUtf8(c.typedName));
    type(w.edit("QMM02"), QString::fromUtf8(c.typedInfo));
    if (c.typedMobile) {
      w.edit("QMM27")->setFocus(Qt::TabFocusReason);
      QTest::keyClick(w.edit("QMM27"), Qt::Key_Return);
      ASSERT_EQ(w.focusWidget(), w.edit("QMM12"));
      type(w.edit("QMM12"), QString::fromUtf8(c.typedMobile));
      QTest::keyClick(w.edit("QMM12"), Qt::Key_Return);
    }
    QTest::keyClick(&w, Qt::Key_F12);
    if (c.saved) {
      ++saved;
      EXPECT_EQ(w.mode(), "조회");
      EXPECT_TRUE(messages.empty()) << messages.front();
      xb::Table m;
      OpenHBCustomerTable(dir.path(), m, false);
      ASSERT_TRUE(m.go(static_cast<std::uint32_t>(m.recordCount())));  // the row this save appended
      EXPECT_EQ(TrimBlanks(m.getString("QMM12")), c.storedMobile);
    } else {
      EXPECT_EQ(w.mode(), "입력");
      EXPECT_EQ(messages, std::vector<std::string>{dispatch::CustomerRecord::kNamesNobody});
      EXPECT_EQ(w.focusWidget(), w.edit("QMM01"));
      answerYes = true;
    }
    EXPECT_EQ(storedNumbers().size(), static_cast<std::size_t>(saved));
    w.close();
  }
}

// A letter typed into a telephone box (an "I" for a 1) or the customer number is refused as it is typed, with
// a message naming it; every digit typed stays, so no shorter number is stored than the one typed.
TEST_F(GuestWindows, TelephonesAndTheNumberRefuseLettersAsTheyAreTyped) {
  TFormHBGuest w;
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F2);
  TxEdit* number = w.edit("QMM05");
  number->selectAll();
  type(number, QStringLiteral("가나다"));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "이 칸에는 숫자만 입력할 수 있습니다 (\"가\").\r\r숫자로 다시 입력하세요.");
  type(number, QStringLiteral("77"));
  EXPECT_EQ(number->text(), "77");
  type(w.edit("QMM01"), QStringLiteral("홍길동"));

  // The mobile typed as shown on a card, with a capital I for a 1; chosen by a click.
  messages.clear();
  TxEdit* mobile = w.edit("QMM12");
  QTest::mouseClick(mobile, Qt::LeftButton);
  mobile->selectAll();
  QTest::keyClicks(mobile, "010-I");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "전화번호에는 숫자만 입력할 수 있습니다 (\"I\").\r\r숫자로 다시 입력하세요.");
  QTest::keyClicks(mobile, "1234-5678");
  EXPECT_EQ(mobile->text(), "01012345678");

  // Letters around the telephone's digits take none of its fourteen places.
  messages.clear();
  TxEdit* phone = w.edit("QMM27");
  phone->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(phone, "abc02x1234y5678");
  EXPECT_EQ(messages.size(), 5u);
  EXPECT_EQ(phone->text(), "0212345678");
  QTest::keyClick(phone, Qt::Key_Return);
  EXPECT_EQ(phone->text(), "02  -1234-5678");

  messages.clear();
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << messages.front();
  xb::Table m;
  OpenHBCustomerTable(dir.path(), m, false);
  m.setIndexOrder("QMM05");
  ASSERT_TRUE(m.seek("        77"));
  EXPECT_EQ(TrimBlanks(m.getString("QMM12")), "010-1234-5678");
  EXPECT_EQ(TrimBlanks(m.getString("QMM27")), "02  -1234-5678");
}

TEST_F(GuestWindows, HandOverRespectsTheUserAndNeverLosesATypedCard) {
  add("1", "하나");
  add("2", "둘");
  TFormHBGuest w;
  const Installed<handover::CustomerCard> entry(
      handover::install<handover::CustomerCard>, {[&w] { return w.busy(); }, [&w](const std::string& no) {
                              w.show();
                              return w.GotoCustomer(no);
                            }});
  // Hidden: the caller's customer is shown, and the next caller may take it over.
  EXPECT_TRUE(handover::GotoCustomer("         1"));
  EXPECT_EQ(w.edit("QMM01")->text(), "하나");
  EXPECT_TRUE(handover::GotoCustomer("         2"));
  EXPECT_EQ(w.edit("QMM01")->text(), "둘");
  // An unknown number leaves the card as it was.
  EXPECT_TRUE(handover::GotoCustomer("        99"));
  EXPECT_EQ(w.edit("QMM01")->text(), "둘");
  w.close();

  // Opened from the menu: the caller's busy text, and nothing changes.
  w.show();
  EXPECT_FALSE(handover::GotoCustomer("         1", handover::kCustomerRegisterBusyForLedger));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), handover::kCustomerRegisterBusyForLedger);

  // A typed card whose save is answered No stays as typed, and the hand-over stops.
  QTest::keyClick(&w, Qt::Key_F2);
  w.edit("QMM05")->setText("1");
  w.edit("QMM01")->setText("입력중");
  answerYes = false;
  EXPECT_FALSE(w.GotoCustomer("         2"));
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(w.edit("QMM01")->text(), "입력중");
  EXPECT_EQ(storedNumbers().size(), 2u);
  w.close();
}

TEST_F(GuestWindows, QuickSearchShowsItsMessagesAndChoosesASingleMatch) {
  add("1", "홍길동", "010-1234-5678");
  add("2", "김하나", "010-5555-0001");
  add("3", "김두리", "010-5555-0002");
  add("4", "김세찌", "010-5555-0003");
  {
    TFormHBGuestSeek seek(0, "");
    seek.show();
    EXPECT_EQ(seek.windowTitle(), " 빠른검색");
    seek.selectMode(1);
    seek.search(QStringLiteral("   "));
    EXPECT_EQ(seek.message()->text(), customers::kSearchTextEmpty);
    seek.search(QStringLiteral("없는사람"));
    EXPECT_EQ(seek.message()->text(), customers::kSearchNoMatch);
    seek.search(QStringLiteral("010-5555"));
    EXPECT_EQ(seek.message()->text(), "해당자료가 3개 존재합니다.");
    EXPECT_EQ(seek.grid()->model()->rowCount(), 3);
    EXPECT_EQ(seek.focusWidget(), seek.grid()->view());
    seek.search(QStringLiteral("010-1234"));
    EXPECT_EQ(seek.result(), QDialog::Accepted);
    ASSERT_NE(seek.chosenRecno(), 0u);
    seek.table().go(seek.chosenRecno());
    EXPECT_EQ(TrimBlanks(seek.table().getString("QMM01")), "홍길동");
  }
  // The mode is remembered for the next search.
  {
    TFormHBGuestSeek seek(0, "");
    seek.selectMode(4);
    seek.reject();
  }
  TFormHBGuestSeek again(0, "");
  EXPECT_EQ(again.mode(), 4);
}

TEST_F(GuestWindows, DuplicateListShowsTheMatchesAndHandsBackTheChosenNumber) {
  add("1", "홍길동");
  add("2", "홍길순");
  add("3", "김철수");
  TFormHBGuestDupe list("홍길");
  list.show();
  EXPECT_EQ(list.windowTitle(), " 자료중복확인");
  ASSERT_EQ(list.grid()->model()->rowCount(), 2);
  list.grid()->goToRow(1);
  QTest::keyClick(&list, Qt::Key_F12);
  EXPECT_EQ(list.result(), QDialog::Accepted);
  EXPECT_EQ(list.chosenNumber(), "         2");
}

TEST_F(GuestWindows, NewCardsNameMatchingCustomersOffersThemAndShowsTheChosenOne) {
  add("1", "홍길동");
  add("2", "홍길순");
  add("3", "김철수");
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  TxEdit* name = w.edit("QMM01");
  name->setFocus();
  type(name, QStringLiteral("홍길"));
  int rows = -1;
  onNextModal([&rows](QWidget* list) {
    auto* dupe = dynamic_cast<TFormHBGuestDupe*>(list);
    ASSERT_TRUE(dupe);
    rows = dupe->grid()->model()->rowCount();
    dupe->grid()->goToRow(0);
    QTest::keyClick(dupe, Qt::Key_F12);
  });
  answerYes = true;
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(rows, 2);
  // The typed card is given up (the question answered yes) for the existing customer.
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(w.edit("QMM01")->text(), "홍길동");
  EXPECT_EQ(storedNumbers().size(), 3u);
  w.close();
}

TEST_F(GuestWindows, MemoTypedAfterAltMIsStoredAndClosingOverATypedCardAsks) {
  add("1", "메모손님");
  SaveMemoToFile({"첫 줄"}, MemoFilePath(dir.path(), kCustomerMemoPrefix, "1"));
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(w.mode(), "수정");
  // Without GoMemo, Alt+M goes to a new last line.
  QTest::keyClick(w.edit("QMM01"), Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(w.memo()->toPlainText(), "첫 줄\n");
  type(w.memo(), QStringLiteral("둘째"));
  // Closing the window over the typed card asks; no keeps both.
  w.close();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(messages.back(), "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(LoadMemoFromFile(MemoFilePath(dir.path(), kCustomerMemoPrefix, "1")),
            (std::vector<std::string>{"첫 줄", "둘째"}));
  w.close();
}

TEST_F(GuestWindows, SortKeysChooseTheTenPositions) {
  using Act = SortOrderDialog::KeyAnswer::Act;
  EXPECT_EQ(TFormHBGuestSort::keyRule(QChar('1')).item, 0);
  EXPECT_EQ(TFormHBGuestSort::keyRule(QChar('9')).item, 8);
  EXPECT_EQ(TFormHBGuestSort::keyRule(QChar('A')).item, 9);
  EXPECT_EQ(TFormHBGuestSort::keyRule(QChar('a')).act, Act::Choose);
  EXPECT_EQ(TFormHBGuestSort::keyRule(QChar('B')).act, Act::Nothing);
  xb::Table m;
  OpenHBCustomerTable(dir.path(), m, false);
  TFormHBGuestSort sort(m);
  sort.show();
  QTest::keyClick(&sort, Qt::Key_A);
  EXPECT_EQ(m.indexOrderName(), "KWS10");
}

}  // namespace

// On a card being typed, the starred captions and Enter in their empty boxes open the class's phrase list
// and the calendar, and what is chosen goes into the box.
TEST_F(GuestWindows, StarredCaptionsOpenThePhraseListAndTheCalendar) {
  {
    xb::Table phrases;
    OpenPhraseTable(dir.path(), phrases);
    for (const char* c : {"단골", "법인"}) {
      phrases.append();
      phrases.setString("QMM04", c);
      phrases.post();
    }
  }
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(w.mode(), "입력");

  QString title;
  onNextModal([&](QWidget* list) {
    auto* picker = qobject_cast<TFormQMTable*>(list);
    ASSERT_TRUE(picker);
    title = list->windowTitle();
    QTest::keyClick(picker->EditSearch(), Qt::Key_Down);
    QTest::keyClick(picker->Grid(), Qt::Key_Return);
  });
  w.edit("QMM04")->clear();
  QTest::keyClick(w.edit("QMM04"), Qt::Key_Return);
  EXPECT_EQ(title, QStringLiteral(" 분류"));
  EXPECT_EQ(w.edit("QMM04")->text(), QStringLiteral("법인"));

  onNextModal([&](QWidget* calendar) {
    title = calendar->windowTitle();
    QTest::keyClick(calendar, Qt::Key_F12);
  });
  w.edit("QMM07")->clear();
  ASSERT_EQ(w.edit("QMM07")->text(), QStringLiteral("    .  .  "));
  w.findChild<QPushButton*>(QStringLiteral("LabelQMM07"))->click();
  EXPECT_EQ(title, QStringLiteral(" 달력"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$")).match(w.edit("QMM07")->text()).hasMatch())
      << w.edit("QMM07")->text().toStdString();
  QTest::keyClick(&w, Qt::Key_Escape);
  w.close();
}

// Enter in the postal code of a card without an address looks the code up and fills the address and the area
// code of the telephone; Enter in an address that has its postal code moves on without a search.
TEST_F(GuestWindows, PostalCodeEnterFillsTheAddressAndTheAreaCode) {
  AddPostCodeRow(dir.path(), "135-080", "서울", "강남구", "역삼동");
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(w.mode(), "입력");
  w.edit("QMM27")->setText(QStringLiteral("031 -555-1234"));
  w.edit("QMM22")->clear();
  w.edit("QMM23")->setText(QStringLiteral("12번지"));
  w.edit("QMM21")->setText(QStringLiteral("135-080"));
  QTest::keyClick(w.edit("QMM21"), Qt::Key_Return);
  EXPECT_EQ(w.edit("QMM22")->text(), QStringLiteral("서울 강남구 역삼동 "));
  EXPECT_EQ(w.edit("QMM23")->text(), QStringLiteral("12번지"));
  EXPECT_EQ(w.edit("QMM27")->text(), QStringLiteral("02  -555-1234"));

  w.edit("QMM22")->setFocus();
  QTest::keyClick(w.edit("QMM22"), Qt::Key_Return);  // has its code: no search window opens
  EXPECT_EQ(w.edit("QMM22")->text(), QStringLiteral("서울 강남구 역삼동 "));
  QTest::keyClick(&w, Qt::Key_Escape);
  w.close();
}

// Enter in the address of a new card opens the address search started with the typed text while the postal
// code box is empty (it shows "   -"); a postal code beside the address, or 우편생략 ticked, moves on.
TEST_F(GuestWindows, AddressEnterSearchesUnlessACodeIsThereOrTheSearchIsSkipped) {
  AddPostCodeRow(dir.path(), "413-800", "경기", "파주시", "문산읍");
  struct Case {
    const char* name;
    const char* code;
    bool skip;
    bool searched;
  } cases[] = {
      {"an empty code box", "", false, true},
      {"a code typed", "135080", false, false},
      {"우편생략 ticked", "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormHBGuest w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(w.mode(), "입력");
    w.findChild<QCheckBox*>(QStringLiteral("CheckBoxZipSkip"))->setChecked(c.skip);
    TxEdit* code = w.edit("QMM21");
    code->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(code, c.code);
    TxEdit* address = w.edit("QMM22");
    address->setFocus(Qt::TabFocusReason);
    type(address, QStringLiteral("문산"));
    QString started;
    bool opened = false;
    if (c.searched) {
      onNextModal([&](QWidget* dialog) {
        opened = true;
        auto* seek = static_cast<TFormZipSeek*>(dialog);
        started = seek->searchField()->text();
        seek->choose();
      });
    } else {
      // A search that opens is closed at once and counted.
      QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          opened = true;
          dialog->reject();
        }
      });
    }
    QTest::keyClick(address, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, c.searched);
    if (c.searched) {
      EXPECT_EQ(started, QStringLiteral("문산"));
      EXPECT_EQ(code->text(), QStringLiteral("413-800"));
      EXPECT_EQ(address->text().trimmed(), QStringLiteral("경기 파주시 문산읍"));
      EXPECT_TRUE(w.edit("QMM27")->QLineEdit::text().startsWith(QStringLiteral("031 -")));
    } else {
      EXPECT_EQ(address->text(), QStringLiteral("문산"));
    }
    EXPECT_EQ(w.focusWidget(), w.edit("QMM23"));
    QTest::keyClick(w.edit("QMM23"), Qt::Key_Escape);
    w.close();
  }
}

// A road-name customer being changed: unticking "도로명" shows the parcel-number address kept at the last
// switch, ticking it again the road-name address in force.
TEST_F(GuestWindows, RoadNameBoxSwitchesBetweenTheTwoStoredAddresses) {
  add("1", "도로명손님");
  {
    xb::Table m;
    OpenHBCustomerTable(dir.path(), m, true);
    m.first();
    m.edit();
    m.setString("QMM80", "Y");
    m.setString("QMM21", "06236");
    m.setString("QMM22", "서울 강남구 테헤란로");
    m.setString("QMM23", "152");
    m.setString("QMM81", "135-080");
    m.setString("QMM82", "서울 강남구 역삼동");
    m.setString("QMM83", "737");
    m.post();
    m.commit();
  }
  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(w.mode(), "수정");
  QCheckBox* road = w.findChild<QCheckBox*>(QStringLiteral("CheckBoxQMM80"));
  ASSERT_TRUE(road->isChecked());
  road->click();
  EXPECT_EQ(w.edit("QMM22")->text(), QStringLiteral("서울 강남구 역삼동"));
  EXPECT_EQ(w.edit("QMM23")->text(), QStringLiteral("737"));
  road->click();
  EXPECT_EQ(w.edit("QMM22")->text(), QStringLiteral("서울 강남구 테헤란로"));
  EXPECT_EQ(w.edit("QMM23")->text(), QStringLiteral("152"));
  QTest::keyClick(&w, Qt::Key_Escape);
  w.close();
}

namespace {

// Desk B's work on the customer's row, under its lock, as the arrival and B's card write it.
void onDeskB(const std::filesystem::path& folder, const std::function<void(xb::Table&)>& act) {
  xb::Table m;
  OpenHBCustomerTable(folder, m, true);
  m.setIndexOrder("QMM05");
  ASSERT_TRUE(m.seek(dispatch::RightAlignNumber("55")));
  m.edit();
  act(m);
  m.post();
  m.commit();
}

}  // namespace

// Desk A's card is open on customer 55 and its operator types a note (clicked into, and from the keyboard);
// desk B records an arrival of the customer's order (100,000) and writes the memo; A's F12 keeps B's run
// figures and memo. The card opened before the arrival and changed after it alike. A customer B removed
// meanwhile is refused at F12, naming it.
TEST_F(GuestWindows, TheCardsSaveKeepsTheOtherDesksArrivalAndMemo) {
  add("55", "김고객", "010-5555-5555");
  onDeskB(dir.path(), [](xb::Table& m) {
    m.setInt("KWS07", 12);
    m.setInt("KWS08", 1995000);
    m.setString("KWS06", "2026.12.07");
  });
  const auto memo = MemoFilePath(dir.path(), kCustomerMemoPrefix, "55");
  for (const bool changeAfterTheArrival : {false, true}) {
    SCOPED_TRACE(changeAfterTheArrival);
    TFormHBGuest w;
    w.show();
    ASSERT_EQ(w.edit("QMM01")->text(), "김고객");
    auto change = [&] {
      QTest::keyClick(&w, Qt::Key_F3);
      ASSERT_EQ(w.mode(), "수정");
    };
    if (!changeAfterTheArrival) change();
    onDeskB(dir.path(), [](xb::Table& m) {
      m.setInt("KWS07", m.getInt("KWS07") + 1);
      m.setInt("KWS08", m.getInt("KWS08") + 100000);
      m.setString("KWS06", "2026.12.15");
    });
    SaveMemoToFile({changeAfterTheArrival ? "B측메모2" : "B측메모"}, memo);
    if (changeAfterTheArrival) change();
    QLineEdit* note = w.edit("KWM01");
    if (changeAfterTheArrival) {
      QTest::mouseClick(note, Qt::LeftButton);
    } else {
      note->setFocus();
    }
    note->selectAll();
    type(note, changeAfterTheArrival ? QStringLiteral("A둘째") : QStringLiteral("A첫째"));
    QTest::keyClick(note, Qt::Key_F12);
    EXPECT_EQ(w.mode(), "조회");
    xb::Table m;
    OpenHBCustomerTable(dir.path(), m, false);
    m.setIndexOrder("QMM05");
    ASSERT_TRUE(m.seek(dispatch::RightAlignNumber("55")));
    EXPECT_EQ(m.getInt("KWS07"), changeAfterTheArrival ? 14 : 13);
    EXPECT_EQ(m.getInt("KWS08"), changeAfterTheArrival ? 2195000 : 2095000);
    EXPECT_EQ(m.getString("KWS06"), "2026.12.15");
    EXPECT_EQ(TrimBlanks(m.getString("KWM01")), changeAfterTheArrival ? "A둘째" : "A첫째");
    EXPECT_EQ(LoadMemoFromFile(memo), (std::vector<std::string>{changeAfterTheArrival ? "B측메모2" : "B측메모"}));
    EXPECT_TRUE(messages.empty()) << messages.front();
    w.close();
  }

  TFormHBGuest w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F3);
  {
    xb::Table m, h, e;
    OpenHBCustomerTable(dir.path(), m, true);
    OpenHBRunHistoryTable(dir.path(), h, true, false, "KWH.DBF");
    OpenEventLogTable(dir.path(), e, true);
    m.setIndexOrder("QMM05");
    ASSERT_TRUE(m.seek(dispatch::RightAlignNumber("55")));
    customers::DeleteCustomer(m, h, e);
  }
  type(w.edit("KWM01"), QStringLiteral("지운 뒤"));
  QTest::keyClick(w.edit("KWM01"), Qt::Key_F12);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("다른 컴퓨터에서 이 고객(55)을(를) 삭제하여"), std::string::npos) << messages.back();
  EXPECT_TRUE(storedNumbers().empty());
  w.close();
}

namespace {

// Desk B's card save of one field of customer `number`, under the row's lock.
void deskBSaves(const std::filesystem::path& folder, const std::string& number, const char* field,
                const std::string& value) {
  xb::Table m;
  OpenHBCustomerTable(folder, m, true);
  m.setIndexOrder("QMM05");
  ASSERT_TRUE(m.seek(dispatch::RightAlignNumber(number)));
  m.edit();
  m.setString(field, value);
  m.post();
  m.commit();
}

}  // namespace

// Two desks on one folder, on the customer the register shows when it opens (its grid walked past the last
// row), on one chosen first with Page Up, and on one the board's F9 hands over: desk A opens the card for
// change (F3), desk B saves; A types 기타사항 and F12. B's 기타사항2 survives A's save; a 기타사항 both changed
// is asked, naming it (yes stores A's, no B's); a customer B removed is refused, naming it, and not brought
// back.
TEST_F(GuestWindows, TwoDesksOnTheCustomerShownOnOpeningOrChosenFirst) {
  std::vector<std::pair<TwoDeskCase, bool>> cases;  // the case, and whether F9 handed the customer over
  for (const TwoDeskCase& k : TwoDeskCases()) {
    cases.push_back({k, false});
    if (k.chosenFirst) cases.push_back({k, true});
  }
  int round = 0;
  for (const auto& [k, handedOver] : cases) {
    SCOPED_TRACE(Describe(k) + (handedOver ? " (F9)" : ""));
    // Each case its own customers, after all others in every order: the register opens on the third.
    const int base = 100 + 10 * ++round;  // three digits each: name order is number order
    for (int i = 1; i <= 3; ++i) add(std::to_string(base + i), "고객" + std::to_string(base + i));
    messages.clear();
    answerYes = k.b == DeskB::SameFieldMine;
    const std::string number = std::to_string(base + (k.chosenFirst ? 2 : 3));
    TFormHBGuest w;
    w.show();
    if (handedOver) {
      ASSERT_TRUE(w.GotoCustomer(dispatch::RightAlignNumber(number)));
    } else if (k.chosenFirst) {
      QTest::keyClick(&w, Qt::Key_PageUp);
    }
    ASSERT_EQ(w.edit("QMM01")->text().toStdString(), "고객" + number);
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(w.mode(), "수정");
    switch (k.b) {
      case DeskB::OtherField: deskBSaves(dir.path(), number, "KWM02", "B-open"); break;
      case DeskB::SameFieldMine:
      case DeskB::SameFieldTheirs: deskBSaves(dir.path(), number, "KWM01", "B측"); break;
      case DeskB::Removed: {
        xb::Table m, h, e;
        OpenHBCustomerTable(dir.path(), m, true);
        OpenHBRunHistoryTable(dir.path(), h, true, false, "KWH.DBF");
        OpenEventLogTable(dir.path(), e, true);
        m.setIndexOrder("QMM05");
        ASSERT_TRUE(m.seek(dispatch::RightAlignNumber(number)));
        customers::DeleteCustomer(m, h, e);
        break;
      }
    }
    QLineEdit* note = w.edit("KWM01");
    if (k.chosenFirst) {
      QTest::mouseClick(note, Qt::LeftButton);
    } else {
      note->setFocus();
    }
    note->selectAll();
    type(note, QStringLiteral("A측"));
    QTest::keyClick(note, Qt::Key_F12);

    xb::Table m;
    OpenHBCustomerTable(dir.path(), m, false);
    m.setIndexOrder("QMM05");
    const bool found = m.seek(dispatch::RightAlignNumber(number)) &&
                       TrimBlanks(m.getString("QMM05")) == number;
    if (k.b == DeskB::Removed) {
      EXPECT_FALSE(found) << "the removed customer came back";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 고객(" + number + ")을(를) 삭제하여"), std::string::npos)
          << messages[0];
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(w.mode(), "조회");
    if (k.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(TrimBlanks(m.getString("KWM02")), "B-open");
      EXPECT_EQ(TrimBlanks(m.getString("KWM01")), "A측");
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("기타사항 : B측 → A측"), std::string::npos) << messages[0];
      EXPECT_EQ(TrimBlanks(m.getString("KWM01")), k.b == DeskB::SameFieldMine ? "A측" : "B측");
    }
    w.close();
  }
}
