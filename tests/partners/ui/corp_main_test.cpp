// The partner card and its settings dialog as the operator meets them: the card shown in browse mode with
// its counter, order and red captions; a new card saved from F12 pressed inside the number box; a taken
// number refused; cancel and delete; a caller's partner with the call linked on the next save; a hand-over
// that never loses a typed card; and the settings dialog's pages, save and cancel.
#include "partners/ui/uCorpMain.h"
#include "partners/ui/uCorpMainSet.h"
#include "partners/ui/uCorpRep.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "base/handover.h"
#include "base/ini.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/TxEdit.h"
#include "base/ui/TFormQMImage.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/uQMMemo.h"
#include "phrases/ui/uQMTable.h"
#include "phrases/phrases.h"
#include "base/layout.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "support/AddressRows.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TwoDesks.h"
#include "support/TypeText.h"

namespace {

namespace qmc = partners::qmc;

class CorpMainWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
  void add(const std::string& number, const std::string& name, const std::string& sitePhone = "") {
    xb::Table t, e;
    OpenPartnerTable(dir.path(), t, true);
    OpenEventLogTable(dir.path(), e, true);
    partners::PartnerCard c = partners::NewPartnerCard(0);
    c[qmc::number] = number;
    c[qmc::name] = name;
    c[qmc::sitePhone] = sitePhone;
    c[qmc::siteAddress] = "서울특별시 중구";
    c[qmc::siteDetail] = "1층";
    partners::PartnerTables tables{t, e};
    partners::PartnerSaveRequest r;
    r.newPartner = true;
    r.dataFolder = dir.path();
    ASSERT_EQ(partners::SavePartnerCard(tables, c, r).outcome, partners::PartnerSaveResult::Outcome::Saved);
  }
  std::vector<std::string> stored(const char* field = qmc::number) {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    t.setIndexOrder(qmc::number);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(field));
    return out;
  }
  std::size_t eventRows() {
    xb::Table t;
    OpenEventLogTable(dir.path(), t, false);
    return t.count();
  }
  static QString header(TFormCorpMain& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
};

TEST_F(CorpMainWindow, ShowsTheLastPartnerOfItsOrderInBrowseMode) {
  add("1", "한빛상사");
  add("2", "가나물산");
  SaveMemoToFile({"메모 한 줄"}, MemoFilePath(dir.path(), kPartnerMemoPrefix, "1"));
  TFormCorpMain w;
  w.show();
  EXPECT_EQ(w.windowTitle(), " 업체 자료관리");
  EXPECT_EQ(w.mode(), "조회");
  // Name order: the last is 한빛상사.
  EXPECT_EQ(w.edit(qmc::name)->text(), "한빛상사");
  EXPECT_EQ(header(w, "StaticTextRec"), "2 / 2");
  EXPECT_EQ(header(w, "StaticTextSORT"), "정렬순서");
  EXPECT_EQ(header(w, "StaticTextLAST"), "업체명순");
  EXPECT_EQ(w.memo()->toPlainText(), "메모 한 줄");
  EXPECT_EQ(w.edit(qmc::sitePostCode)->textFormat(), "###-###");
  for (const char* red : {qmc::name, qmc::representativeMobile, qmc::contactMobile, qmc::sitePhone, qmc::siteFax,
                          qmc::headPhone, qmc::headFax})
    EXPECT_EQ(w.caption(red)->palette().color(QPalette::WindowText), fromWindowsColor(255)) << red;
  EXPECT_EQ(w.caption(qmc::representative)->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_FALSE(w.edit(qmc::name)->isEnabled());
  for (const char* on : {"SpeedButtonMEM", "SpeedButtonIMG", "SpeedButtonSMS", "SpeedButtonSET", "SpeedButtonLST",
                         "SpeedButtonSAW", "SpeedButtonCOM", "SpeedButtonMOD"})
    EXPECT_TRUE(w.sideButton(on)->isEnabled()) << on;
  for (const char* off : {"SpeedButtonASD", "SpeedButtonMAL"})
    EXPECT_FALSE(w.sideButton(off)->isEnabled()) << off;
  for (const char* on : {"SpeedButtonSeek", "SpeedButtonSort", "SpeedButtonAll", "SpeedButtonPRT"})
    EXPECT_TRUE(w.keys()->button(on)->isEnabled()) << on;
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.edit(qmc::name)->text(), "가나물산");
  EXPECT_EQ(header(w, "StaticTextRec"), "1 / 2");
  EXPECT_EQ(w.memo()->toPlainText(), "");
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ReadStringIni("CorpMain", "SORT", "9"), "1");
}

TEST_F(CorpMainWindow, NewCardSavedWithF12InsideTheNumberBox) {
  add("3", "기존상사");
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(header(w, "StaticTextSORT"), "LastNo");
  EXPECT_EQ(header(w, "StaticTextLAST"), "         3");
  EXPECT_EQ(w.edit(qmc::number)->text(), "         4");
  EXPECT_EQ(w.edit(qmc::contactMobile)->text(), "01");
  EXPECT_TRUE(w.check("CheckBoxSMS49")->isChecked());
  TxEdit* number = w.edit(qmc::number);
  EXPECT_FALSE(number->isReadOnly());
  number->setFocus();
  number->selectAll();
  type(number, "7");
  w.edit(qmc::name)->setText("새업체");
  QTest::keyClick(number, Qt::Key_F12);
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(stored(), (std::vector<std::string>{"         3", "         7"}));
  EXPECT_EQ(w.edit(qmc::number)->text(), "         7");
  QTest::keyClick(&w, Qt::Key_F3);
  EXPECT_EQ(w.mode(), "수정");
  EXPECT_TRUE(w.edit(qmc::number)->isReadOnly());
  w.edit(qmc::contact)->setText("담당");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(stored(qmc::contact), (std::vector<std::string>{"", "담당"}));
  w.close();
}

// Both mobiles of a new card show "01": Enter from the box before puts the caret behind it, and the whole
// number typed over it, or its rest typed behind it, is stored as that number.
TEST_F(CorpMainWindow, AMobileTypedOverThePresetIsStoredAsTyped) {
  const struct {
    const char* name;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"the whole number", "01012345678", "010-1234-5678"},
      {"the rest behind 01", "098765432", "010-9876-5432"},  // numbers a saved partner holds open a list
      {"a nine-digit rest", "1123456", "011-123-456"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormCorpMain w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2);
    w.edit(qmc::name)->setFocus(Qt::TabFocusReason);
    type(w.edit(qmc::name), QStringLiteral("새업체") + QString::number(number));  // a held name opens a list
    for (const auto& [before, mobile] : {std::pair{qmc::representative, qmc::representativeMobile},
                                         std::pair{qmc::contact, qmc::contactMobile}}) {
      w.edit(before)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(w.edit(before), Qt::Key_Return);
      ASSERT_EQ(w.focusWidget(), w.edit(mobile));
      ASSERT_EQ(w.edit(mobile)->text(), "01");
      type(w.edit(mobile), QString::fromUtf8(c.typed));
      QTest::keyClick(w.edit(mobile), Qt::Key_Return);
    }
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.mode(), "조회");
    ++number;
    EXPECT_EQ(stored(qmc::representativeMobile).at(number - 1), c.stored);
    EXPECT_EQ(stored(qmc::contactMobile).at(number - 1), c.stored);
    w.close();
  }
}

// A new card saved without a name is refused with the message, nothing written, the focus in the name box.
// A phrase picked for the category by Enter in its empty box leaves the caret behind it and moves on, so the
// name typed next goes into the name box, not in front of the phrase.
TEST_F(CorpMainWindow, ANamelessPartnerIsRefusedAndAPhrasePickMovesOn) {
  {
    xb::Table phrases;
    OpenPhraseTable(dir.path(), phrases);
    phrases.append();
    phrases.setString("QMM04", "거래처");
    phrases.post();
  }
  TFormCorpMain w;
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F2);
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(messages, std::vector<std::string>{partners::kPartnerNameMissing});
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(w.focusWidget(), w.edit(qmc::name));
  EXPECT_TRUE(stored().empty());

  messages.clear();
  onNextModal([](QWidget* d) {
    auto* picker = qobject_cast<TFormQMTable*>(d);
    ASSERT_TRUE(picker);
    QTest::keyClick(picker->EditSearch(), Qt::Key_Return);  // a blank search chooses the current phrase
  });
  w.edit(qmc::category)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.edit(qmc::category), Qt::Key_Return);
  EXPECT_EQ(w.edit(qmc::category)->text(), QStringLiteral("거래처"));
  EXPECT_EQ(w.edit(qmc::category)->cursorPosition(), 3);
  ASSERT_EQ(w.focusWidget(), w.edit(qmc::name));
  type(w.edit(qmc::name), QStringLiteral("새업체"));
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(stored(qmc::name), std::vector<std::string>{"새업체"});
  EXPECT_EQ(stored(qmc::category), std::vector<std::string>{"거래처"});
  w.close();
}

// A card destroyed while its number box has the focus: leaving the box runs none of the card's handlers on
// what is left of it (the sanitizer stops the old code in the number's leave handler).
TEST_F(CorpMainWindow, ClosingWithTheFocusInTheNumberBoxRunsNoHandlerOnTheGoneCard) {
  add("3", "기존상사");
  auto* w = new TFormCorpMain;
  w->show();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key_F2);
  w->edit(qmc::number)->setFocus(Qt::MouseFocusReason);
  type(w->edit(qmc::number), QStringLiteral("9"));
  ASSERT_TRUE(w->edit(qmc::number)->hasFocus());
  delete w;
  EXPECT_TRUE(messages.empty());
}

TEST_F(CorpMainWindow, BlankOrTakenNumberKeepsTheEntry) {
  add("1", "하나");
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  w.edit(qmc::number)->setText("");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(messages.back(), partners::kPartnerNumberMissing);

  w.edit(qmc::number)->setText("1");
  w.edit(qmc::name)->setText("둘");
  answerYes = false;
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(messages.back(), partners::kDuplicatePartnerNumber);
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(w.edit(qmc::name)->text(), "둘");
  EXPECT_EQ(stored().size(), 1u);
  EXPECT_EQ(eventRows(), 1u);
  answerYes = true;
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(stored(), (std::vector<std::string>{"         1", "         2"}));
  w.close();
}

TEST_F(CorpMainWindow, CancelAddsNothingAndDeleteMarksThePartner) {
  add("1", "하나");
  add("2", "둘");
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  w.edit(qmc::name)->setText("취소될 업체");
  answerYes = false;
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(messages.back(), "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
  EXPECT_EQ(w.mode(), "입력");
  answerYes = true;
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(stored().size(), 2u);
  EXPECT_EQ(w.edit(qmc::name)->text(), "하나");  // 하나 sorts after 둘

  QTest::keyClick(&w, Qt::Key_F4);
  EXPECT_EQ(messages.back(), partners::kDeletePartnerQuestion);
  EXPECT_EQ(stored(), std::vector<std::string>{"         2"});
  EXPECT_EQ(w.edit(qmc::name)->text(), "둘");
  EXPECT_EQ(header(w, "StaticTextRec"), "1 / 1");
  w.close();
}

// A window counts its table again when it comes to the front: the card open since before a partner was
// deleted and two were added in another window (here the register list), and the list opened before them.
TEST_F(CorpMainWindow, CardAndRegisterListCountTheTableAgainWhenActivated) {
  for (const char* n : {"1", "2", "3"}) add(n, std::string("업체") + n);
  const auto toFront = [](QWidget& w) {
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
  };
  TFormCorpMain card;
  card.show();
  ASSERT_TRUE(toFront(card));
  EXPECT_EQ(header(card, "StaticTextRec"), "3 / 3");
  TFormCorpRep list;
  list.show();
  ASSERT_TRUE(toFront(list));
  const auto listCount = [&] { return list.findChild<QLabel*>(QStringLiteral("StaticTextRec"))->text(); };
  EXPECT_TRUE(listCount().endsWith(QStringLiteral(" / 3"))) << listCount().toStdString();
  {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, true);
    t.setIndexOrder(qmc::number);
    ASSERT_TRUE(t.seek("         1"));
    t.remove();
    t.commit();
  }
  add("4", "업체4");
  add("5", "업체5");
  ASSERT_TRUE(toFront(card));
  EXPECT_TRUE(header(card, "StaticTextRec").endsWith(QStringLiteral(" / 4"))) << header(card, "StaticTextRec").toStdString();
  ASSERT_TRUE(toFront(list));
  EXPECT_TRUE(listCount().endsWith(QStringLiteral(" / 4"))) << listCount().toStdString();
  list.close();
  card.close();
}

TEST_F(CorpMainWindow, CallersPartnerIsMarkedAndTheCallLinkedOnTheNextSave) {
  add("1", "다른상사");
  add("2", "한빛상사", "02  -1234-5678");
  xb::Table calls;
  OpenCallLogTable(dir.path(), calls, true);
  calls.append();
  calls.setString("CIDSNUM", "c240515-094000000-00001");
  calls.post();
  calls.commit();
  calls.close();
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_PageUp);  // away from the sought partner
  ASSERT_TRUE(w.GotoPartner(nullptr, "0212345678", "c240515-094000000-00001", "2"));
  EXPECT_TRUE(w.openedForCaller());
  EXPECT_EQ(w.edit(qmc::name)->text(), "한빛상사");
  EXPECT_EQ(w.edit(qmc::sitePhone)->palette().color(QPalette::Base), fromWindowsColor(16311512));
  EXPECT_NE(w.edit(qmc::siteFax)->palette().color(QPalette::Base), fromWindowsColor(16311512));
  QTest::keyClick(&w, Qt::Key_F3);
  QTest::keyClick(&w, Qt::Key_F12);
  OpenCallLogTable(dir.path(), calls, false);
  calls.first();
  EXPECT_EQ(calls.getString("CIDSERI"), "         2");
  EXPECT_EQ(calls.getString("CIDMODE"), "C");
  EXPECT_EQ(calls.getString("CIDNAME"), "한빛상사");
  EXPECT_EQ(calls.getString("CIDADDR"), "서울특별시 중구 1층");
  // A number not in the table leaves the card where it was.
  ASSERT_TRUE(w.GotoPartner(nullptr, "", "", "99"));
  EXPECT_EQ(w.edit(qmc::name)->text(), "한빛상사");
  w.close();
}

TEST_F(CorpMainWindow, HandOverNeverLosesATypedCard) {
  add("1", "하나");
  add("2", "둘");
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  w.edit(qmc::number)->setText("1");
  w.edit(qmc::name)->setText("입력중인 업체");
  answerYes = false;
  EXPECT_FALSE(w.GotoPartner(nullptr, "", "", "2"));
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(w.edit(qmc::name)->text(), "입력중인 업체");
  EXPECT_EQ(stored().size(), 2u);
  // Freed of its taken number, the card is saved by the hand-over, which then shows the partner asked for.
  w.edit(qmc::number)->setText("3");
  EXPECT_TRUE(w.GotoPartner(nullptr, "", "", "2"));
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_EQ(w.edit(qmc::name)->text(), "둘");
  EXPECT_EQ(stored().size(), 3u);
  w.close();
}

TEST_F(CorpMainWindow, NewPartnerForACallerTakesTheNumberAndTheCall) {
  TFormCorpMain w;
  w.show();
  ASSERT_TRUE(w.NewPartnerFromCaller("01012345678", "c1"));
  EXPECT_EQ(w.mode(), "입력");
  EXPECT_EQ(w.edit(qmc::number)->text(), "         1");
  EXPECT_EQ(w.edit(qmc::contactMobile)->text().toStdString(), FormatPhoneNo("01012345678"));
  EXPECT_EQ(w.pendingCallSerial(), "c1");
  QTest::keyClick(&w, Qt::Key_Escape);  // answered no: the entry stays
  // A card without a name is not saved by the next call: it stays for the operator to finish.
  EXPECT_FALSE(w.NewPartnerFromCaller("0312345678", "c2"));
  EXPECT_EQ(messages.back(), partners::kPartnerNameMissing);
  EXPECT_EQ(w.edit(qmc::contactMobile)->text().toStdString(), FormatPhoneNo("01012345678"));
  w.edit(qmc::name)->setText(QStringLiteral("전화업체"));
  ASSERT_TRUE(w.NewPartnerFromCaller("0312345678", "c2"));  // saves the first card
  EXPECT_EQ(w.edit(qmc::sitePhone)->text().toStdString(), FormatPhoneNo("0312345678"));
  EXPECT_EQ(w.edit(qmc::number)->text(), "         2");
  EXPECT_EQ(stored(qmc::contactMobile), std::vector<std::string>{FormatPhoneNo("01012345678")});
  w.close();
}

TEST_F(CorpMainWindow, EmptiedMemoOfAChangedPartnerStaysEmpty) {
  add("1", "하나");
  const auto file = MemoFilePath(dir.path(), kPartnerMemoPrefix, "1");
  SaveMemoToFile({"지울 메모"}, file);
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F3);
  w.memo()->clear();
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(w.memo()->toPlainText(), "");
  w.close();
}

TEST_F(CorpMainWindow, SettingsChangeCaptionsPostalFormatAndTests) {
  const auto file = paths::logFile("CORPMAIN.INI");
  ini::writeString(file, "SET", "CHK07", "Y");
  ini::writeString(file, "SET", "FLD07", "가입일자");
  ini::writeString(file, "SET", "NOZIP", "Y");
  ini::writeString(file, "SET", "DUP01", "N");
  TFormCorpMain w;
  w.show();
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("StaticTextQMM07"))->text(), "*가입일자");
  EXPECT_EQ(w.edit(qmc::sitePostCode)->textFormat(), "");
  EXPECT_EQ(w.caption(qmc::name)->palette().color(QPalette::WindowText), QColor(Qt::black));
  w.close();
}

TEST_F(CorpMainWindow, PagingNeedsTheAddRight) {
  add("1", "가");
  add("2", "나");
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  WriteStringIni("PASS", "ADD", "N");
  TFormCorpMain w;
  w.show();
  EXPECT_EQ(w.edit(qmc::name)->text(), "나");
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.edit(qmc::name)->text(), "나");
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.mode(), "조회");
  EXPECT_TRUE(w.keys()->button("SpeedButtonRep")->isEnabled());
  w.close();
}

TEST_F(CorpMainWindow, AltMOpensANewMemoLineAtTheEndOrAtTheTop) {
  add("1", "하나");
  SaveMemoToFile({"첫 줄", "끝 줄"}, MemoFilePath(dir.path(), kPartnerMemoPrefix, "1"));
  for (const bool top : {false, true}) {
    ini::writeString(paths::logFile("CORPMAIN.INI"), "SET", "GoMemo", top ? "Y" : "N");
    TFormCorpMain w;
    w.show();
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(w.edit(qmc::name), Qt::Key_M, Qt::AltModifier);
    type(w.memo(), QStringLiteral("새"));
    EXPECT_EQ(w.memo()->toPlainText(), top ? "새\n첫 줄\n끝 줄" : "첫 줄\n끝 줄\n새") << top;
    answerYes = true;
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
  }
}

TEST_F(CorpMainWindow, MemoPadAndPictureWindowFollowTheSettings) {
  add("1", "가");
  add("2", "나");
  ini::writeString(paths::logFile("CORPMAIN.INI"), "SET", "GoMemo", "Y");
  ini::writeString(paths::logFile("CORPMAIN.INI"), "SET", "AddPic", "Y");
  TFormCorpMain w;
  w.show();
  ASSERT_TRUE(w.sideButton("SpeedButtonMEM")->isEnabled());
  onNextModal([this](QWidget* window) {
    auto* pad = dynamic_cast<TFormQMMemo*>(window);
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->CaretAtTop);
    EXPECT_EQ(pad->MemoFileName, MemoFilePath(dir.path(), kPartnerMemoPrefix, "2"));
  });
  w.sideButton("SpeedButtonMEM")->click();
  // The picture window follows every partner shown.
  auto* picture = w.findChild<TFormQMImage*>();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->RecordNo, "C2");
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(picture->RecordNo, "C1");
  EXPECT_EQ(picture->RecordName, "가");
  EXPECT_EQ(w.sideButton("SpeedButtonIMG")->text(), "그림참조");
  w.close();
}

// Enter in the head office's postal code, with no address yet, looks the code up and gives the block's three
// telephones its area code; Enter in an address that has its code moves on without a search.
TEST_F(CorpMainWindow, PostalCodeEnterFillsTheBlockAndItsThreeTelephones) {
  AddPostCodeRow(dir.path(), "135-080", "서울", "강남구", "역삼동");
  TFormCorpMain w;
  w.show();
  QTest::keyClick(&w, Qt::Key_F2);
  for (const char* phone : {qmc::headPhone, qmc::headPhone2, qmc::headFax})
    w.edit(phone)->setText(QStringLiteral("031 -555-1234"));
  w.edit(qmc::headDetail)->setText(QStringLiteral("12번지"));
  w.edit(qmc::headPostCode)->setText(QStringLiteral("135-080"));
  QTest::keyClick(w.edit(qmc::headPostCode), Qt::Key_Return);
  EXPECT_EQ(w.edit(qmc::headAddress)->text(), QStringLiteral("서울 강남구 역삼동 "));
  EXPECT_EQ(w.edit(qmc::headDetail)->text(), QStringLiteral("12번지"));
  for (const char* phone : {qmc::headPhone, qmc::headPhone2, qmc::headFax})
    EXPECT_EQ(w.edit(phone)->text(), QStringLiteral("02  -555-1234")) << phone;
  EXPECT_EQ(w.edit(qmc::siteAddress)->text(), "");
  EXPECT_EQ(w.edit(qmc::sitePhone)->text(), "");
  w.edit(qmc::headAddress)->setFocus();
  QTest::keyClick(w.edit(qmc::headAddress), Qt::Key_Return);  // has its code: no search window opens
  EXPECT_EQ(w.edit(qmc::headAddress)->text(), QStringLiteral("서울 강남구 역삼동 "));
  answerYes = true;
  QTest::keyClick(&w, Qt::Key_Escape);
  w.close();
}

// A head office stored in road-name form: in change mode, unticking "도로명" shows the lot-number address
// kept at the switch, ticking it again the road-name address in force.
TEST_F(CorpMainWindow, RoadNameBoxSwitchesBetweenTheTwoStoredAddresses) {
  {
    xb::Table t, e;
    OpenPartnerTable(dir.path(), t, true);
    OpenEventLogTable(dir.path(), e, true);
    partners::PartnerTables tables{t, e};
    partners::PartnerCard c = partners::NewPartnerCard(0);
    c[qmc::number] = "1";
    c[qmc::name] = "역삼상사";
    c[qmc::headPostCode] = "135-080";
    c[qmc::headAddress] = "서울 강남구 역삼동";
    c[qmc::headDetail] = "12번지";
    partners::PartnerSaveRequest r;
    r.newPartner = true;
    r.dataFolder = dir.path();
    ASSERT_EQ(partners::SavePartnerCard(tables, c, r).outcome, partners::PartnerSaveResult::Outcome::Saved);
    c[qmc::headPostCode] = "06234";
    c[qmc::headAddress] = "서울 강남구 테헤란로";
    c[qmc::headDetail] = "1";
    c.headRoadName = true;
    r.newPartner = false;
    r.own = t.recNo();
    const RowAsRead read = RowAsRead::of(t);
    r.asRead = &read;
    ASSERT_EQ(partners::SavePartnerCard(tables, c, r).outcome, partners::PartnerSaveResult::Outcome::Saved);
  }
  TFormCorpMain w;
  w.show();
  EXPECT_TRUE(w.check("CheckBoxQMM90")->isChecked());
  QTest::keyClick(&w, Qt::Key_F3);
  w.check("CheckBoxQMM90")->click();
  EXPECT_EQ(w.edit(qmc::headAddress)->text(), QStringLiteral("서울 강남구 역삼동"));
  EXPECT_EQ(w.edit(qmc::headDetail)->text(), QStringLiteral("12번지"));
  w.check("CheckBoxQMM90")->click();
  EXPECT_EQ(w.edit(qmc::headAddress)->text(), QStringLiteral("서울 강남구 테헤란로"));
  answerYes = true;
  QTest::keyClick(&w, Qt::Key_Escape);
  w.close();
}

TEST_F(CorpMainWindow, SettingsDialogSavesEveryKeyOrNothing) {
  const auto file = paths::logFile("CORPMAIN.INI");
  {
    TFormCorpMainSet d;
    onNextModal([](QWidget* window) {
      auto* dialog = static_cast<TFormCorpMainSet*>(window);
      EXPECT_EQ(dialog->pages()->currentIndex(), 0);
      EXPECT_EQ(dialog->pages()->tabText(2), " 3.중복검사 ");
      EXPECT_EQ(dialog->text("FCorpMode")->text(), "병원");
      EXPECT_EQ(dialog->text("FLD01")->text(), "클 럽 명");
      EXPECT_TRUE(dialog->box("DUP35")->isChecked());
      dialog->box("AddPic")->setChecked(true);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
  }
  EXPECT_TRUE(ini::readKeys(file, "SET").empty());
  {
    TFormCorpMainSet d;
    onNextModal([](QWidget* window) {
      auto* dialog = static_cast<TFormCorpMainSet*>(window);
      dialog->box("AddPic")->setChecked(true);
      dialog->box("DUP27")->setChecked(false);
      QTest::keyClick(dialog, Qt::Key_F12);
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
  }
  EXPECT_EQ(ini::readKeys(file, "SET").size(), 48u);
  EXPECT_EQ(ini::readString(file, "SET", "AddPic", ""), "Y");
  EXPECT_EQ(ini::readString(file, "SET", "DUP27", ""), "N");
  EXPECT_EQ(ini::readString(file, "SET", "FLD04", ""), "회원분류");
  EXPECT_EQ(ini::readString(file, "SET", "CCorpMode", ""), "N");
}

}  // namespace

// The e-mail button hands the card's name and address to the e-mail form as one recipient, and stays
// disabled in a program without that form.
TEST_F(CorpMainWindow, EmailButtonHandsTheNameAndAddressOfTheEdits) {
  add("1", "하나상사");
  std::vector<handover::MailRequest> requests;
  {
    TFormCorpMain w;
    w.show();
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("SpeedButtonMAL"))->isEnabled());
    w.close();
  }
  handover::Registration<handover::MailForm> form([&](const handover::MailRequest& r) { requests.push_back(r); });
  TFormCorpMain w;
  w.show();
  w.edit(qmc::email)->setText(QStringLiteral("boss@hana.test"));
  auto* button = w.findChild<QPushButton*>(QStringLiteral("SpeedButtonMAL"));
  ASSERT_TRUE(button->isEnabled());
  button->click();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mode, "P");
  EXPECT_EQ(requests[0].nameField, "하나상사");
  EXPECT_EQ(requests[0].addressField, "boss@hana.test");
  w.close();
}

namespace {

// Desk B's save of partner `number`: `act` on its row under the lock.
void deskBSaves(const std::filesystem::path& folder, const std::string& number,
                const std::function<void(xb::Table&)>& act) {
  xb::Table t;
  OpenPartnerTable(folder, t, true);
  t.setIndexOrder(qmc::number);
  ASSERT_TRUE(t.seek(partners::AlignPartnerNumber(number)));
  t.edit();
  act(t);
  t.post();
  t.commit();
}

}  // namespace

// Two desks on one folder, on the partner the card shows when it opens (its grid walked past the last row) and
// on one chosen first with Page Up: A's F3, then desk B saves, then A types 기타 - 1 and F12. B's 비고 - 3 and
// the memo B wrote survive A's save; where both changed 기타 - 1 and the memo, each is asked (yes stores A's,
// no B's); a partner B removed is refused, naming it, and its memo file is left as it was.
TEST_F(CorpMainWindow, TwoDesksOnThePartnerShownOnOpeningOrChosenFirst) {
  int round = 0;
  for (const TwoDeskCase& k : TwoDeskCases()) {
    SCOPED_TRACE(Describe(k));
    // Each case its own partners, after all others in name order: the card opens on the third.
    const int base = 10 * ++round;
    for (int i = 1; i <= 3; ++i) add(std::to_string(base + i), "업체" + std::to_string(base + i));
    messages.clear();
    answerYes = k.b == DeskB::SameFieldMine;
    const std::string number = std::to_string(base + (k.chosenFirst ? 2 : 3));
    const std::string name = "업체" + number;
    const auto memoFile = MemoFilePath(dir.path(), kPartnerMemoPrefix, partners::AlignPartnerNumber(number));
    TFormCorpMain w;
    w.show();
    if (k.chosenFirst) QTest::keyClick(&w, Qt::Key_PageUp);
    ASSERT_EQ(w.edit(qmc::name)->text().toStdString(), name);
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(w.mode(), "수정");
    switch (k.b) {
      case DeskB::OtherField:
        deskBSaves(dir.path(), number, [](xb::Table& t) { t.setString(qmc::remark3, "B-bg3"); });
        SaveMemoToFile({"B측메모"}, memoFile);
        break;
      case DeskB::SameFieldMine:
      case DeskB::SameFieldTheirs:
        deskBSaves(dir.path(), number, [](xb::Table& t) { t.setString(qmc::extra1, "B-g1"); });
        SaveMemoToFile({"B측메모"}, memoFile);
        break;
      case DeskB::Removed: {
        xb::Table t, e;
        OpenPartnerTable(dir.path(), t, true);
        OpenEventLogTable(dir.path(), e, true);
        t.setIndexOrder(qmc::number);
        ASSERT_TRUE(t.seek(partners::AlignPartnerNumber(number)));
        partners::PartnerTables tables{t, e};
        ASSERT_TRUE(partners::DeletePartner(tables));
        break;
      }
    }
    TxEdit* extra = w.edit(qmc::extra1);
    if (k.chosenFirst) {
      QTest::mouseClick(extra, Qt::LeftButton);
    } else {
      extra->setFocus();
    }
    extra->selectAll();
    type(extra, QStringLiteral("A측"));
    if (k.b == DeskB::SameFieldMine || k.b == DeskB::SameFieldTheirs) {
      w.memo()->setFocus();
      type(w.memo(), QStringLiteral("A측메모"));
    }
    QTest::keyClick(extra, Qt::Key_F12);

    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    t.setIndexOrder(qmc::number);
    const bool found = t.seek(partners::AlignPartnerNumber(number)) && TrimBlanks(t.getString(qmc::name)) == name;
    if (k.b == DeskB::Removed) {
      EXPECT_FALSE(found) << "the removed partner came back";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 업체(" + name + ")을(를) 삭제하여"), std::string::npos) << messages[0];
      EXPECT_FALSE(std::filesystem::exists(memoFile));
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(w.mode(), "조회");
    if (k.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(TrimBlanks(t.getString(qmc::remark3)), "B-bg3");
      EXPECT_EQ(TrimBlanks(t.getString(qmc::extra1)), "A측");
      EXPECT_EQ(LoadMemoFromFile(memoFile), (std::vector<std::string>{"B측메모"}));
    } else {
      const bool mine = k.b == DeskB::SameFieldMine;
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_NE(messages[0].find("기타 - 1 : B-g1 → A측"), std::string::npos) << messages[0];
      EXPECT_NE(messages[1].find("업체(" + name + ")의 메모를 먼저 고쳐"), std::string::npos) << messages[1];
      EXPECT_EQ(TrimBlanks(t.getString(qmc::extra1)), mine ? "A측" : "B-g1");
      EXPECT_EQ(LoadMemoFromFile(memoFile), (std::vector<std::string>{mine ? "A측메모" : "B측메모"}));
    }
    w.close();
  }
}
