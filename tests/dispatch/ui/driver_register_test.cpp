// The driver register, picker, add dialog and sort dialog as the operator meets them: the card's states,
// saving from the keys, drivers on leave, the picker's search and choice, and cancelling the add dialog.
#include "base/handover.h"
#include "dispatch/ui/uHBDriver.h"
#include "dispatch/ui/uHBDriverTable.h"
#include "dispatch/ui/uHBDayBDData.h"
#include "dispatch/ui/uKWDriverSort.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QDialog>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "phrases/ui/uQMTable.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRules.h"
#include "sheets/sheetentry.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TwoDesks.h"
#include "support/TypeText.h"
#include "support/DriverBuilder.h"
#include "support/SourceTree.h"
#include "support/PdfPrint.h"
#include "support/AddressRows.h"
#include "address/ui/uZipSeek.h"
#include "print/TxPrtOn.h"

namespace {

class DriverWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
  void add(const std::string& number, const std::string& name, const std::string& mobile,
           const std::string& state = "") {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, true);
    DriverBuilder(number, name).mobile(mobile).status(state).addTo(t);
  }
  // The stored drivers by number: name, mobile, search key, telephone and postal code.
  std::map<std::string, std::vector<std::string>> stored() {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    std::map<std::string, std::vector<std::string>> out;
    for (t.first(); !t.eof(); t.next())
      out[TrimBlanks(t.getString("KWN01"))] = {TrimBlanks(t.getString("KWN03")), TrimBlanks(t.getString("KWN06")),
                                               t.getString("KWN65"), t.getString("KWN34"), t.getString("KWN31")};
    return out;
  }
};

TEST_F(DriverWindows, RegisterShowsColumnsLeaveInRedBrowseCaptionAndCounter) {
  add("1", "김철수", "010-1111-2222");
  add("2", "이휴가", "010-3333-4444", "휴가");
  TFormHBDriver w;
  w.show();
  QTableView* grid = w.grid()->view();
  ASSERT_EQ(grid->model()->columnCount(), 17);
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "관리번호");
  EXPECT_EQ(grid->model()->headerData(16, Qt::Horizontal).toString(), "주소(번지,호)");
  EXPECT_EQ(w.card()->title(), "자료조회");
  // The last driver is current: the one on leave, written in red.
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");
  EXPECT_EQ(grid->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(grid->model()->index(0, 2).data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(w.leaveBox()->isChecked());
  // The sort column (KWN01) is yellow, the vehicle type light blue.
  EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  // 출력[F7] prints the driver list over the register's drivers, and the register stays on its driver.
  ASSERT_TRUE(w.keys()->button("ButtonPrint")->isEnabled());
  std::filesystem::create_directories(dir / "sys");
  std::filesystem::copy_file(SourceTree() / "data/sys/HBPRT#01.TXT", dir / "sys" / "HBPRT#01.TXT");
  std::vector<std::string> asked;
  const PrintSetupDialog previous = SetPrintSetupDialog([&](TxPrtOn& p, const std::string& key) {
    asked.push_back(key);
    p.Target = "EXIT";
  });
  QTest::keyClick(&w, Qt::Key_F7);
  SetPrintSetupDialog(previous);
  EXPECT_EQ(asked, std::vector<std::string>{"HBPRT#01"});
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");
  w.close();
}

// 출력[F7] at the list's default set-up (the set-up dialog answered with F5, the printer writing a PDF): a
// driver's name of ten syllables prints whole, the address detail to the columns its line gives it, and the
// registration date after it stays on the page.
TEST_F(DriverWindows, TheDriverListPrintsTheWholeNameAndTheDetailOnItsDefaultPage) {
  ASSERT_FALSE(PopplerMissing()) << "poppler-utils are not installed";
  std::filesystem::create_directories(dir / "sys");
  std::filesystem::copy_file(SourceTree() / "data/sys/HBPRT#01.TXT", dir / "sys" / "HBPRT#01.TXT");
  {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, true);
    DriverBuilder("1", "남궁민수가나다라마바")
        .registered("2024.01.02")
        .garage("경기도화성시서신면")
        .plate("경기99바9999")
        .phone("031 -4563-5098")
        .mobile("010-6124-2847")
        .address("경기 화성시 서신면 궁평리", "궁평항로 1234번길 56 해오름빌라 101호")
        .addTo(t);
  }
  TFormHBDriver w;
  w.show();
  QApplication::setActiveWindow(&w);
  const QString pdf = QString::fromStdString((dir / "drivers.pdf").string());
  const QString text = PrintToPdf(pdf, [&] { QTest::keyClick(w.grid()->view(), Qt::Key_F7); });
  ASSERT_TRUE(QFile::exists(pdf)) << (messages.empty() ? "" : messages.back());
  EXPECT_TRUE(messages.empty()) << messages.front();
  QString line;
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (l.contains(QStringLiteral("남궁민수"))) line = l;
  ASSERT_FALSE(line.isEmpty()) << text.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("남궁민수가나다라마바"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("경기도화성시서신면"))) << line.toStdString();
  // The detail's first 34 columns, then the registration date.
  EXPECT_TRUE(line.contains(QStringLiteral("궁평항로 1234번길 56 해오름빌라 10"))) << line.toStdString();
  EXPECT_FALSE(line.contains(QStringLiteral("101호"))) << line.toStdString();
  EXPECT_TRUE(line.trimmed().endsWith(QStringLiteral("2024.01.02"))) << line.toStdString();
  w.close();
}

TEST_F(DriverWindows, NewCardFromTheKeysIsOnDiskWithItsSearchKey) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriver w;
  w.show();
  QTest::keyClick(w.grid()->view(), Qt::Key_F2);
  EXPECT_EQ(w.card()->title(), "신규입력");
  EXPECT_EQ(w.edit("KWN01")->text(), "         2");
  EXPECT_FALSE(w.grid()->view()->isEnabled());
  EXPECT_FALSE(w.keys()->button("ButtonNew")->isEnabled());
  w.edit("KWN03")->setFocus();
  type(w.edit("KWN03"), QStringLiteral("박 민수"));
  w.edit("KWN06")->setText(QStringLiteral("010-5555-6666"));
  QTest::keyClick(w.edit("KWN03"), Qt::Key_F12);
  EXPECT_EQ(w.card()->title(), "자료조회");
  const auto rows = stored();
  ASSERT_EQ(rows.count("2"), 1u);
  EXPECT_EQ(rows.at("2")[0], "박 민수");
  EXPECT_EQ(rows.at("2")[2], "2박민수,,01055556666,");
  // Pattern fields left blank are stored empty, not as their dashes.
  EXPECT_EQ(rows.at("2")[3], "");
  EXPECT_EQ(rows.at("2")[4], "");
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");
  w.close();
}

// A new driver's name, Enter, and the mobile box that holds "01": the whole number typed over it, the rest
// of the number typed behind it, or nothing.
TEST_F(DriverWindows, AMobileTypedAfterTheNameIsStoredAsTheNumberTyped) {
  struct Case {
    const char* name;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"the whole number", "01012345678", "010-1234-5678"},
      {"the rest behind the 01", "012345678", "010-1234-5678"},
      {"nothing typed", "", ""},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormHBDriver w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.grid()->view(), Qt::Key_F2);
    w.edit("KWN03")->setFocus(Qt::TabFocusReason);
    type(w.edit("KWN03"), QStringLiteral("박민수"));
    QTest::keyClick(w.edit("KWN03"), Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.edit("KWN06"));
    EXPECT_EQ(w.edit("KWN06")->text().trimmed(), QStringLiteral("01"));
    type(w.edit("KWN06"), QString::fromUtf8(c.typed));
    QTest::keyClick(w.edit("KWN06"), Qt::Key_Return);
    QTest::keyClick(w.edit("KWN03"), Qt::Key_F12);
    EXPECT_EQ(w.card()->title(), "자료조회");
    const auto rows = stored();
    ASSERT_EQ(rows.count(std::to_string(++number)), 1u);
    EXPECT_EQ(rows.at(std::to_string(number))[1], c.stored);
    w.close();
  }
}

// The vehicle type comes from its phrase list: by the caption, or by Enter while the box is empty; Enter in a
// filled box moves on as in any other box.
TEST_F(DriverWindows, VehicleTypeCaptionAndEnterInTheEmptyBoxPickAPhrase) {
  {
    xb::Table phrases;
    OpenPhraseTable(dir.path(), phrases);
    for (const char* t : {"카고", "윙바디"}) {
      phrases.append();
      phrases.setString("GVM23", t);
      phrases.post();
    }
  }
  TFormHBDriver w;
  w.show();
  QTest::keyClick(w.grid()->view(), Qt::Key_F2);
  int pickers = 0;
  onNextModal([&](QWidget* d) {
    auto* picker = qobject_cast<TFormQMTable*>(d);
    ASSERT_TRUE(picker);
    ++pickers;
    QTest::keyClick(picker->EditSearch(), Qt::Key_Down);  // from the search field to the second phrase
    QTest::keyClick(picker->Grid(), Qt::Key_Return);
  });
  w.findChild<QPushButton*>(QStringLiteral("LabelKWN05"))->click();
  EXPECT_EQ(w.edit("KWN05")->text(), QStringLiteral("윙바디"));

  onNextModal([&](QWidget* d) {
    auto* picker = qobject_cast<TFormQMTable*>(d);
    ASSERT_TRUE(picker);
    ++pickers;
    QTest::keyClick(picker->EditSearch(), Qt::Key_Return);  // a blank search chooses the current phrase
  });
  w.edit("KWN05")->clear();
  QTest::keyClick(w.edit("KWN05"), Qt::Key_Return);
  EXPECT_EQ(w.edit("KWN05")->text(), QStringLiteral("카고"));

  QTest::keyClick(w.edit("KWN05"), Qt::Key_Return);  // filled: no picker
  EXPECT_EQ(pickers, 2);
  w.close();
}

TEST_F(DriverWindows, BlankNameOrDeclinedDuplicateKeepsTheNewCard) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriver w;
  w.show();
  QTest::keyClick(w.grid()->view(), Qt::Key_F2);
  QTest::keyClick(w.edit("KWN01"), Qt::Key_F12);
  EXPECT_EQ(messages, std::vector<std::string>{dispatch::kDriverNameMissing});
  EXPECT_EQ(w.card()->title(), "신규입력");
  w.edit("KWN03")->setText(QStringLiteral("박민수"));
  w.edit("KWN01")->setText(QStringLiteral("1"));
  answerYes = false;
  QTest::keyClick(w.edit("KWN01"), Qt::Key_F12);
  EXPECT_EQ(messages.back(), dispatch::kDuplicateDriverNumber);
  EXPECT_EQ(w.card()->title(), "신규입력");
  EXPECT_EQ(stored().size(), 1u);
  // Esc drops the card and shows the stored driver again.
  QTest::keyClick(w.edit("KWN01"), Qt::Key_Escape);
  EXPECT_EQ(w.card()->title(), "자료조회");
  EXPECT_EQ(w.edit("KWN03")->text(), "김철수");
  w.close();
}

TEST_F(DriverWindows, GotoDriverShowsTheDriverAndKeepsThePlaceWhenNotFound) {
  add("1", "김철수", "010-1111-2222");
  add("2", "박민수", "010-5555-6666");
  add("3", "최영희", "010-7777-8888");
  TFormHBDriver w;
  w.show();
  w.GotoDriver("0212345678", dispatch::RightAlignNumber("2"));
  EXPECT_EQ(w.edit("KWN03")->text(), "박민수");
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 3");
  w.GotoDriver("", dispatch::RightAlignNumber("9"));
  EXPECT_EQ(w.edit("KWN03")->text(), "박민수");
  EXPECT_EQ(w.drivers().indexOrderName(), "KWN01");
  // A driver added elsewhere after the register read its rows is found too.
  add("4", "나중기사", "010-2222-3333");
  w.GotoDriver("", dispatch::RightAlignNumber("4"));
  EXPECT_EQ(w.edit("KWN03")->text(), "나중기사");
  EXPECT_EQ(w.grid()->counter()->text(), "4 / 4");
  w.close();
}

TEST_F(DriverWindows, PickerFocusesTheOneMatchAndEnterChoosesIt) {
  add("1", "김철수", "010-1111-2222");
  add("2", "박민수", "010-5555-6666");
  add("3", "박휴가", "010-9999-0000", "휴가");
  TFormHBDriverTable picker;
  EXPECT_EQ(picker.grid()->model()->rowCount(), 2);  // the driver on leave is not offered
  bool sawOne = false;
  onNextModal([&](QWidget*) {
    picker.searchBox()->setText(QStringLiteral("12\"가"));
    QTest::keyClick(picker.searchBox(), Qt::Key_Return);
    EXPECT_EQ(picker.grid()->model()->rowCount(), 0);
    picker.searchBox()->setText(QStringLiteral("박"));
    QTest::keyClick(picker.searchBox(), Qt::Key_Return);
    ASSERT_EQ(picker.grid()->model()->rowCount(), 1);
    sawOne = true;
    EXPECT_EQ(picker.focusWidget(), picker.grid()->view());
    QTest::keyClick(picker.grid()->view(), Qt::Key_Return);
  });
  ASSERT_EQ(picker.exec(), QDialog::Accepted);
  EXPECT_TRUE(sawOne);
  EXPECT_EQ(TrimBlanks(picker.choice().name), "박민수");
  EXPECT_EQ(picker.choice().mobile, "010-5555-6666");
  EXPECT_NE(picker.choice().recno, 0u);
}

TEST_F(DriverWindows, CancellingTheAddDialogLeavesThePickerOpenWithNoChoice) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriverTable picker;
  bool stayed = false;
  onNextModal([&](QWidget*) {
    onNextModal([](QWidget* dialog) { EXPECT_EQ(dialog->objectName(), "FormHBDayBDData"); });
    QTest::keyClick(picker.searchBox(), Qt::Key_F5);
    stayed = picker.isVisible();
  });
  EXPECT_EQ(picker.exec(), QDialog::Rejected);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(picker.choice().recno, 0u);
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(DriverWindows, AddAndSelectReturnsTheNewDriver) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriverTable picker;
  onNextModal([&](QWidget*) {
    onNextModal([](QWidget* w) {
      auto* dialog = static_cast<TFormHBDayBDData*>(w);
      EXPECT_EQ(dialog->edit("KWN01")->text(), "         2");
      dialog->edit("KWN03")->setText(QStringLiteral("정새봄"));
      dialog->edit("KWN06")->setText(QStringLiteral("010-4444-5555"));
      QTest::keyClick(dialog, Qt::Key_F12);
    });
    QTest::keyClick(picker.searchBox(), Qt::Key_F5);
  });
  ASSERT_EQ(picker.exec(), QDialog::Accepted);
  EXPECT_EQ(TrimBlanks(picker.choice().name), "정새봄");
  EXPECT_EQ(stored().at("2")[2], "2정새봄,,01044445555,");
}

TEST_F(DriverWindows, SortDialogKeyRule) {
  using Act = SortOrderDialog::KeyAnswer::Act;
  struct Case {
    char typed;
    Act act;
    int item;
  } cases[] = {{'1', Act::Choose, 0}, {'3', Act::Choose, 2}, {'7', Act::Choose, 2}, {'C', Act::Choose, 2},
               {':', Act::Close, 0},  {'@', Act::Close, 0},  {'F', Act::Nothing, 0}, {'0', Act::Nothing, 0}};
  for (const auto& c : cases) {
    const auto a = TFormKWDriverSort::keyRule(QChar(c.typed));
    EXPECT_EQ(a.act, c.act) << c.typed;
    if (c.act == Act::Choose) {
      EXPECT_EQ(a.item, c.item) << c.typed;
    }
  }
  xb::Table t;
  OpenHBDriverTable(dir.path(), t, false);
  t.setIndexOrder("KWN01");
  TFormKWDriverSort dialog(t);
  onNextModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_3); });
  dialog.exec();
  EXPECT_EQ(t.indexOrderName(), "KWN03");
}

TEST_F(DriverWindows, RegisterSearchShowsADriverAddedInThePicker) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriver w;
  w.show();
  onNextModal([](QWidget* picker) {
    onNextModal([](QWidget* d) {
      auto* dialog = static_cast<TFormHBDayBDData*>(d);
      dialog->edit("KWN03")->setText(QStringLiteral("정새봄"));
      QTest::keyClick(dialog, Qt::Key_F12);
    });
    QTest::keyClick(static_cast<TFormHBDriverTable*>(picker)->searchBox(), Qt::Key_F5);
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F5);
  EXPECT_EQ(w.edit("KWN03")->text(), "정새봄");
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");
  w.close();
}

TEST_F(DriverWindows, SortOrderIsRememberedAndDeleteAsksFirst) {
  add("1", "최영희", "010-1111-2222");
  add("2", "김철수", "010-3333-4444");
  {
    TFormHBDriver w;
    w.show();
    onNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_3); });
    QTest::keyClick(w.grid()->view(), Qt::Key_F6);
    EXPECT_EQ(w.drivers().indexOrderName(), "KWN03");
    EXPECT_EQ(w.grid()->view()->model()->index(0, 2).data().toString().trimmed(), "김철수");
    w.close();
  }
  TFormHBDriver w;
  w.show();
  EXPECT_EQ(w.drivers().indexOrderName(), "KWN03");
  // The last by name is current; deleting asks, and no keeps the driver.
  EXPECT_EQ(w.edit("KWN03")->text(), "최영희");
  answerYes = false;
  QTest::keyClick(w.grid()->view(), Qt::Key_F4);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("관리번호: 1\r기 사 님: 최영희", 0), 0u) << messages[0];
  EXPECT_EQ(stored().size(), 2u);
  answerYes = true;
  QTest::keyClick(w.grid()->view(), Qt::Key_F4);
  EXPECT_EQ(stored().count("1"), 0u);
  EXPECT_EQ(w.grid()->counter()->text(), "1 / 1");
  w.close();
}

TEST_F(DriverWindows, ChangeDialogKeepsTheNumberAndTheLeaveState) {
  add("4", "대기중", "010-1111-2222", "대기");
  xb::Table t;
  OpenHBDriverTable(dir.path(), t, true);
  t.first();
  TFormHBDayBDData dialog(t, "REP");
  EXPECT_TRUE(dialog.edit("KWN01")->isReadOnly());
  EXPECT_EQ(dialog.edit("KWN03")->text(), "대기중");
  dialog.edit("KWN03")->setText(QStringLiteral("이름변경"));
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_F12); });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  t.first();
  EXPECT_EQ(TrimBlanks(t.getString("KWN03")), "이름변경");
  EXPECT_EQ(TrimBlanks(t.getString("KWN10")), "대기");
  EXPECT_EQ(t.count(), 1u);
}

TEST_F(DriverWindows, EnteringTelephoneOrMobileSelectsTheNumber) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriver w;
  w.show();
  w.activateWindow();
  QTest::keyClick(w.grid()->view(), Qt::Key_F3);
  w.edit("KWN34")->setText(QStringLiteral("031-123-4567"));
  w.edit("KWN34")->setFocus(Qt::TabFocusReason);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(w.edit("KWN34"), &in);
  EXPECT_EQ(w.edit("KWN34")->selectionStart(), 4);
  QApplication::sendEvent(w.edit("KWN06"), &in);
  EXPECT_EQ(w.edit("KWN06")->selectionStart(), 1);
  QTest::keyClick(w.edit("KWN06"), Qt::Key_Escape);
  w.close();
}

// The telephone KWN34 of a new card, reached by Tab, by Enter or by a click, is typed from its start: the
// whole number shows as typed and is stored in its one form, whatever way the box was reached.
TEST_F(DriverWindows, ATelephoneReachedByTabEnterOrClickStoresTheNumberTyped) {
  enum class Reach { Tab, Enter, Click };
  struct Case {
    const char* name;
    Reach reach;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"Tab, a mobile", Reach::Tab, "01011112222", "010-1111-2222"},
      {"Enter, a mobile with its dashes", Reach::Enter, "010-9876-5432", "010-9876-5432"},
      {"a click, a mobile", Reach::Click, "01011112222", "010-1111-2222"},
      {"Tab, a Seoul number", Reach::Tab, "0212345678", "02  -1234-5678"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormHBDriver w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.grid()->view(), Qt::Key_F2);
    w.edit("KWN03")->setFocus(Qt::TabFocusReason);
    type(w.edit("KWN03"), QStringLiteral("박민수"));
    TxEdit* phone = w.edit("KWN34");
    TxEdit* before = w.edit("KWN33");
    before->setFocus(Qt::TabFocusReason);
    switch (c.reach) {
      case Reach::Tab: QTest::keyClick(before, Qt::Key_Tab); break;
      case Reach::Enter: QTest::keyClick(before, Qt::Key_Return); break;
      case Reach::Click: QTest::mouseClick(phone, Qt::LeftButton, {}, phone->rect().center()); break;
    }
    ASSERT_EQ(w.focusWidget(), phone);
    if (c.reach != Reach::Click) {
      EXPECT_LE(phone->selectionStart(), 0) << "an empty box has no number to select behind its area code";
    }
    type(phone, QString::fromUtf8(c.typed));
    QString digits = phone->text();
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    QString typedDigits = QString::fromUtf8(c.typed);
    typedDigits.remove(QLatin1Char('-'));
    EXPECT_EQ(digits, typedDigits) << "every digit typed is shown";
    QTest::keyClick(phone, Qt::Key_F12);
    EXPECT_EQ(w.card()->title(), "자료조회");
    const auto rows = stored();
    ASSERT_EQ(rows.count(std::to_string(++number)), 1u);
    EXPECT_EQ(TrimBlanks(rows.at(std::to_string(number))[3]), c.stored);
    w.close();
  }
  EXPECT_TRUE(messages.empty());
}

// A letter typed into the mobile or the telephone (an "I" for a 1) is refused as it comes, with the message of
// every telephone box naming it. The message takes the focus as a window of its own; when it gives it back, the
// box carries on where the operator was, so the digits typed around the letter all stay and the number stored
// is the whole one.
TEST_F(DriverWindows, TelephoneBoxesRefuseALetterWithAMessageAndKeepEveryDigit) {
  struct Case {
    const char* name;
    const char* box;
    bool byClick;
    const char* typed;    // up to the letter the operator typed for a digit
    const char* refused;  // that letter
    const char* rest;     // typed after the message
    const char* stored;
  } cases[] = {
      {"the mobile behind its preset, reached by Enter", "KWN06", false, "010-I", "I", "1234-5678", "010-1234-5678"},
      {"the telephone, reached by a click", "KWN34", true, "031-12x", "x", "3-4567", "031 -123-4567"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormHBDriver w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    std::vector<std::string> shown;
    const Installed<message_box::Handlers> modal(
        message_box::install, message_box::Handlers{[&](const std::string& text) {
                                                      shown.push_back(text);
                                                      QDialog box(&w);
                                                      QTimer::singleShot(50, &box, &QDialog::accept);
                                                      box.exec();
                                                    },
                                                    [&](const std::string& question) {
                                                      shown.push_back(question);
                                                      return false;
                                                    }});
    QTest::keyClick(w.grid()->view(), Qt::Key_F2);
    w.edit("KWN03")->setFocus(Qt::TabFocusReason);
    type(w.edit("KWN03"), QStringLiteral("박민수"));
    TxEdit* box = w.edit(c.box);
    if (c.byClick)
      QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    else
      QTest::keyClick(w.edit("KWN03"), Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), box);
    QTest::keyClicks(box, c.typed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::string("전화번호에는 숫자만 입력할 수 있습니다 (\"") + c.refused +
                            "\").\r\r숫자로 다시 입력하세요.");
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.focusWidget(), box);
    QTest::keyClicks(box, c.rest);
    QTest::keyClick(box, Qt::Key_F12);
    EXPECT_EQ(w.card()->title(), "자료조회");
    const auto rows = stored();
    ASSERT_EQ(rows.count(std::to_string(++number)), 1u);
    EXPECT_EQ(TrimBlanks(rows.at(std::to_string(number))[std::string(c.box) == "KWN06" ? 1 : 3]), c.stored);
    w.close();
  }
}

// Enter in the address box of a new card opens the address search started with the address typed, and the
// address chosen fills the postal code, the address and the telephone's area code; Enter in the postal code
// while the address is empty finds the code's address without the search. The card saved holds them.
TEST_F(DriverWindows, EnterInTheAddressOrThePostalCodeLooksTheAddressUp) {
  AddPostCodeRow(dir.path(), "413-800", "경기", "파주시", "문산읍");
  AddPostCodeRow(dir.path(), "135-080", "서울", "강남구", "역삼동");
  struct Case {
    const char* name;
    const char* box;
    const char* typed;
    bool searched;
    const char* code;
    const char* address;
    const char* phone;
    const char* focus;
  } cases[] = {
      {"the address", "KWN32", "문산", true, "413-800", "경기 파주시 문산읍", "031 -555-1234", "KWN33"},
      {"the postal code", "KWN31", "135080", false, "135-080", "서울 강남구 역삼동", "02  -555-1234", "KWN32"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormHBDriver w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.grid()->view(), Qt::Key_F2);
    w.edit("KWN03")->setFocus(Qt::TabFocusReason);
    type(w.edit("KWN03"), QStringLiteral("박민수"));
    TxEdit* phone = w.edit("KWN34");
    phone->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(phone, "0315551234");
    w.edit("KWN33")->setFocus(Qt::TabFocusReason);
    type(w.edit("KWN33"), QStringLiteral("12번지"));
    TxEdit* box = w.edit(c.box);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    if (std::string(c.box) == "KWN32")
      type(box, QString::fromUtf8(c.typed));
    else
      QTest::keyClicks(box, c.typed);
    QString started;
    bool opened = false;
    if (c.searched) {
      onNextModal([&](QWidget* dialog) {
        opened = true;
        auto* seek = static_cast<TFormZipSeek*>(dialog);
        started = seek->searchField()->text();
        seek->choose();
      });
    }
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, c.searched);
    if (c.searched) {
      EXPECT_EQ(started, QString::fromUtf8(c.typed));
    }
    EXPECT_EQ(w.focusWidget(), w.edit(c.focus));
    EXPECT_EQ(w.edit("KWN33")->text(), QStringLiteral("12번지"));
    QTest::keyClick(w.focusWidget(), Qt::Key_F12);
    EXPECT_EQ(w.card()->title(), "자료조회");
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(static_cast<std::uint32_t>(++number)));
    EXPECT_EQ(t.getString("KWN31"), c.code);
    EXPECT_EQ(TrimBlanks(t.getString("KWN32")), c.address);
    EXPECT_EQ(TrimBlanks(t.getString("KWN33")), "12번지");
    EXPECT_EQ(TrimBlanks(t.getString("KWN34")), c.phone);
    w.close();
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace

TEST_F(DriverWindows, SpreadsheetEntriesExportTheTableAndImportedDriversAppearInTheGrid) {
  add("1", "김철수", "010-1111-2222");
  TFormHBDriver w;
  w.show();
  std::vector<sheet::TableExport> exported;
  Installed<sheet::TableExporter> exporter(handover::install<sheet::TableExporter>,
                                           [&](const sheet::TableExport& r) { exported.push_back(r); });
  w.exportDrivers();
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].table, &w.drivers());
  EXPECT_EQ(exported[0].settingsKey, "HBDriver6");
  EXPECT_EQ(exported[0].columns.size(), 14u);

  const std::vector<sheet::Row> rows = {{"관리번호", "등록일자", "기사님"}, {"5", "2024.05.01", "새기사"}};
  Installed<sheet::SheetImporter> importer(handover::install<sheet::SheetImporter>, [&](const sheet::SheetImport& r) {
    sheet::importRows(rows, "skip", r.handler);
    return true;
  });
  w.importDrivers();
  EXPECT_EQ(w.grid()->counter()->text().section(" / ", 1), "2");
  EXPECT_EQ(stored().at("5")[0], "새기사");
  w.close();
}

namespace {

// Desk B's change of driver `number`, under the row's lock; an empty value removes the driver.
void deskBSaves(const std::filesystem::path& folder, const std::string& number, const char* field,
                const std::string& value) {
  xb::Table t;
  OpenHBDriverTable(folder, t, true);
  for (t.first(); !t.eof() && TrimBlanks(t.getString("KWN01")) != number; t.next()) {
  }
  ASSERT_FALSE(t.eof());
  if (value.empty()) {
    dispatch::DeleteCurrentDriver(t);
    return;
  }
  t.edit();
  t.setString(field, value);
  t.post();
  t.commit();
}

}  // namespace

// Two desks on one folder, on the driver the register shows when it opens (its grid walked past the last row)
// and on one chosen first in the grid: A's F3, then desk B saves, then A types 톤수 and F12. B's 차고지
// survives A's save; a 톤수 both changed is asked, naming it (yes stores A's, no B's); a driver B removed is
// refused, naming him. The waiting drivers stay waiting: the leave box was not touched.
TEST_F(DriverWindows, TwoDesksOnTheDriverShownOnOpeningOrChosenFirst) {
  int round = 0;
  for (const TwoDeskCase& k : TwoDeskCases()) {
    SCOPED_TRACE(Describe(k));
    const int base = 10 * ++round;
    for (int i = 1; i <= 3; ++i)
      add(std::to_string(base + i), "기사" + std::to_string(base + i), "010-1111-22" + std::to_string(base + i),
          "대기");
    messages.clear();
    answerYes = k.b == DeskB::SameFieldMine;
    const std::string number = std::to_string(base + (k.chosenFirst ? 2 : 3));
    const std::string name = "기사" + number;
    TFormHBDriver w;
    w.show();
    if (k.chosenFirst) {
      w.grid()->view()->setFocus();
      QTest::keyClick(w.grid()->view(), Qt::Key_Up);
    }
    ASSERT_EQ(w.edit("KWN03")->text().toStdString(), name);
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(w.card()->title(), "자료수정");
    switch (k.b) {
      case DeskB::OtherField: deskBSaves(dir.path(), number, "KWN04", "부천"); break;
      case DeskB::SameFieldMine:
      case DeskB::SameFieldTheirs: deskBSaves(dir.path(), number, "KWN08", "8"); break;
      case DeskB::Removed: deskBSaves(dir.path(), number, "", ""); break;
    }
    TxEdit* tonnage = w.edit("KWN08");
    if (k.chosenFirst) {
      QTest::mouseClick(tonnage, Qt::LeftButton);
    } else {
      tonnage->setFocus();
    }
    tonnage->selectAll();
    QTest::keyClicks(tonnage, "5.5");
    QTest::keyClick(tonnage, Qt::Key_F12);

    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    for (t.first(); !t.eof() && TrimBlanks(t.getString("KWN01")) != number; t.next()) {
    }
    if (k.b == DeskB::Removed) {
      EXPECT_TRUE(t.eof()) << "the removed driver came back";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 기사님(" + name + ")을(를) 삭제하여"), std::string::npos)
          << messages[0];
      continue;
    }
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(w.card()->title(), "자료조회");
    EXPECT_EQ(TrimBlanks(t.getString("KWN10")), "대기");
    if (k.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(TrimBlanks(t.getString("KWN04")), "부천");
      EXPECT_EQ(TrimBlanks(t.getString("KWN08")), "5.5");
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("톤    수 : 8 → 5.5"), std::string::npos) << messages[0];
      EXPECT_EQ(TrimBlanks(t.getString("KWN08")), k.b == DeskB::SameFieldMine ? "5.5" : "8");
    }
    w.close();
  }
}
