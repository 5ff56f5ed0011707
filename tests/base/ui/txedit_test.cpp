// The form edit field driven by keys offscreen: typing into masks, focus moves by Enter and arrows,
// the yellow focus cue, Esc, amounts, byte limits, refused characters and checking on leaving.
#include "base/MessageBox.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small form of edit fields in tab order, with a recorder in place of the message box.
class TxEditForm : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = message_box::install({[this](const std::string& t) { messages.push_back(t); },
                                      [](const std::string&) { return false; }});
    auto* layout = new QVBoxLayout(&form);
    for (int i = 0; i < 3; ++i) {
      edits[i] = new TxEdit(&form);
      layout->addWidget(edits[i]);
    }
    button = new QPushButton(QStringLiteral("설정[F12]"), &form);
    layout->addWidget(button);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  void TearDown() override { message_box::install(previous_); }

  void focus(TxEdit* e) {
    e->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(e->hasFocus());
  }
  // A key event carrying text, as an input method or a Hangul keyboard sends it.
  static void typeText(QWidget* w, const QString& text) { keyText(w, text); }
  static void commit(QWidget* w, const QString& text) { commitText(w, text); }

  QWidget form;
  TxEdit* edits[3] = {};
  QPushButton* button = nullptr;
  std::vector<std::string> messages;
  message_box::Handlers previous_;
};

const QString kEmptyDate = QStringLiteral("    .  .  ");

}  // namespace

TEST_F(TxEditForm, ConstructionDefaults) {
  TxEdit e;
  EXPECT_TRUE(e.keyEnter());
  EXPECT_TRUE(e.keyArrow());
  EXPECT_EQ(e.color(), QColor(Qt::white));
  EXPECT_EQ(e.font().family(), QStringLiteral("굴림체"));
  EXPECT_EQ(e.font().pointSize(), 11);
  EXPECT_EQ(e.text(), QString());
}

TEST_F(TxEditForm, DateFieldTypingAndReading) {
  TxEdit* date = edits[0];
  date->setTextFormat(QStringLiteral("9999.99.99"));
  EXPECT_EQ(date->text(), kEmptyDate);
  EXPECT_EQ(date->maxLength(), 10);
  focus(date);
  QTest::keyClicks(date, QStringLiteral("20240115"));
  EXPECT_EQ(date->text(), QStringLiteral("2024.01.15"));
  EXPECT_TRUE(date->isModified());

  date->setText(QString());
  QTest::keyClick(date, Qt::Key_Home);
  QTest::keyClicks(date, QStringLiteral("24.3"));  // the point jumps to the month
  EXPECT_EQ(date->text(), QStringLiteral("24  .3 .  "));
  QTest::keyClick(date, Qt::Key_Escape);  // no day of the calendar: abandoned, so that the field can be left

  TxEdit* time = edits[1];
  time->setTextFormat(QStringLiteral("99:99"));
  time->setText(QStringLiteral("12:30"));
  focus(time);
  QTest::keyClick(time, Qt::Key_Home);
  QTest::keyClick(time, Qt::Key_A);  // a letter in a digit position changes nothing
  EXPECT_EQ(time->text(), QStringLiteral("12:30"));
  EXPECT_FALSE(time->isModified());
  QTest::keyClick(time, Qt::Key_Delete);
  QTest::keyClick(time, Qt::Key_Right);
  QTest::keyClick(time, Qt::Key_Backspace);
  EXPECT_EQ(time->text(), QStringLiteral(" 2:30"));
}

TEST_F(TxEditForm, EnterAndArrowsMoveInTabOrderWithoutChecking) {
  edits[0]->setTextFormat(QStringLiteral("00:00"));  // required positions, left unfilled
  focus(edits[0]);
  QTest::keyClick(edits[0], Qt::Key_Return);
  EXPECT_TRUE(edits[1]->hasFocus());
  QTest::keyClick(edits[1], Qt::Key_Down);
  EXPECT_TRUE(edits[2]->hasFocus());
  QTest::keyClick(edits[2], Qt::Key_Up);
  EXPECT_TRUE(edits[1]->hasFocus());
  QTest::keyClick(edits[1], Qt::Key_Up);
  EXPECT_TRUE(edits[0]->hasFocus());
  EXPECT_TRUE(messages.empty());  // nothing was typed, so nothing is checked

  edits[1]->setKeyEnter(false);
  edits[1]->setKeyArrow(false);
  focus(edits[1]);
  QTest::keyClick(edits[1], Qt::Key_Return);
  QTest::keyClick(edits[1], Qt::Key_Down);
  EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(TxEditForm, YellowCueOnlyForAnUnselectedWhiteField) {
  const QColor yellow(0xFF, 0xFF, 0x00), white(Qt::white);
  TxEdit* plain = edits[0];
  focus(plain);
  EXPECT_EQ(plain->color(), yellow);
  EXPECT_EQ(plain->palette().color(QPalette::Base), yellow);
  focus(edits[1]);
  EXPECT_EQ(plain->color(), white);

  plain->setText(QStringLiteral("홍길동"));
  focus(plain);  // entered by Tab: the text is selected
  EXPECT_EQ(plain->color(), white);

  TxEdit* date = edits[2];
  date->setTextFormat(QStringLiteral("9999.99.99"));
  date->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(date->selectedText().size(), 1);  // the cursor is a one-character selection
  EXPECT_EQ(date->color(), white);

  const QColor grey(0xC0, 0xC0, 0xC0);
  edits[1]->setColor(grey);
  focus(edits[1]);
  EXPECT_EQ(edits[1]->color(), grey);
  focus(edits[0]);
  EXPECT_EQ(edits[1]->color(), grey);
}

TEST_F(TxEditForm, EscRestoresTheDateOfEntry) {
  TxEdit* date = edits[0];
  date->setTextFormat(QStringLiteral("9999.99.99"));
  date->setText(QStringLiteral("2024.01.15"));
  focus(date);
  QTest::keyClick(date, Qt::Key_Home);
  QTest::keyClicks(date, QStringLiteral("1999"));
  EXPECT_EQ(date->text(), QStringLiteral("1999.01.15"));
  QTest::keyClick(date, Qt::Key_Escape);
  EXPECT_EQ(date->text(), QStringLiteral("2024.01.15"));
  EXPECT_FALSE(date->isModified());
}

TEST_F(TxEditForm, AmountFieldFormatsOnWriteAndOnLeaving) {
  TxEdit* amount = edits[0];
  amount->setTextFormat(QStringLiteral("999,999,999"));
  amount->setText(QStringLiteral("7654321"));
  EXPECT_EQ(amount->text(), QStringLiteral("  7,654,321"));
  amount->setText(QString());
  EXPECT_EQ(amount->text(), QString(11, ' '));
  EXPECT_EQ(amount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

  amount->QLineEdit::setText(QString());
  focus(amount);
  QString seenOnExit;
  QObject::connect(amount, &TxEdit::exited, [&] { seenOnExit = amount->text(); });
  QTest::keyClicks(amount, QStringLiteral("5000"));
  focus(edits[1]);
  EXPECT_EQ(amount->text(), QStringLiteral("      5,000"));
  EXPECT_EQ(seenOnExit, QStringLiteral("      5,000"));  // the form's exit handler sees it formatted
}

TEST_F(TxEditForm, MaximumLengthCountsBytes) {
  TxEdit* name = edits[0];
  name->setMaxLength(5);
  focus(name);
  typeText(name, QStringLiteral("가"));
  commit(name, QStringLiteral("나"));
  typeText(name, QStringLiteral("다"));  // would make six bytes
  EXPECT_EQ(name->text(), QStringLiteral("가나"));
  typeText(name, QStringLiteral("a"));
  EXPECT_EQ(name->text(), QStringLiteral("가나a"));

  name->clear();
  focus(name);
  QApplication::clipboard()->setText(QStringLiteral("abc홍길동"));
  name->paste();  // cut to what fits, never half a syllable
  EXPECT_EQ(name->text(), QStringLiteral("abc홍"));
}

TEST_F(TxEditForm, CharactersWithoutCp949FormAreRefusedWithAMessage) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  TxEdit* name = edits[0];
  focus(name);
  typeText(name, emoji);
  commit(name, QStringLiteral("가") + emoji);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("\xF0\x9F\x98\x80"), std::string::npos);
  EXPECT_EQ(name->text(), QString());

  TxEdit* code = edits[1];
  code->setTextFormat(QStringLiteral("CCCC"));
  focus(code);
  typeText(code, QStringLiteral("가"));
  typeText(code, emoji);
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(code->text(), QStringLiteral("가  "));
}

TEST_F(TxEditForm, UnfilledRequiredPositionsTakeTheFocusBack) {
  TxEdit* time = edits[0];
  time->setTextFormat(QStringLiteral("00:00"));
  focus(time);
  QTest::keyClicks(time, QStringLiteral("123"));
  edits[1]->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Invalid input value.  Use escape key to abandon changes");
  EXPECT_TRUE(time->hasFocus());
  EXPECT_EQ(time->selectionStart(), 4);  // on the unfilled position

  QTest::keyClick(time, Qt::Key_Escape);  // abandon: the text of entry is back and leaving works
  EXPECT_EQ(time->text(), QStringLiteral("  :  "));
  focus(edits[1]);
  QApplication::processEvents();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(TxEditForm, ChangingTheFormatKeepsTheInputCharacters) {
  TxEdit* date = edits[0];
  date->setTextFormat(QStringLiteral("9999.99.99"));
  date->setText(QStringLiteral("2024.01.15"));
  date->setTextFormat(QStringLiteral("9999.99"));
  EXPECT_EQ(date->text(), QStringLiteral("2024.01"));
  EXPECT_EQ(date->maxLength(), 7);
  date->setTextFormat(QString());
  EXPECT_EQ(date->text(), QStringLiteral("202401"));
  EXPECT_EQ(date->maxLength(), 0);
}

TEST_F(TxEditForm, CutAndPasteInAPatternKeepFixedCharacters) {
  TxEdit* date = edits[0];
  date->setTextFormat(QStringLiteral("9999.99.99"));
  focus(date);
  QApplication::clipboard()->setText(QStringLiteral("2024-01-15"));
  QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(date->text(), QStringLiteral("2024. 0.1 "));  // a dash does not fit a digit place
  QTest::keyClick(date, Qt::Key_Home);
  QTest::keyClick(date, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(date, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(date->text(), kEmptyDate);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2024. 0.1 "));
}

TEST_F(TxEditForm, WhatIsTypedReadsBackThroughTheFormat) {
  // Each field is written by the program, entered by Tab (so its text is selected), typed over and left
  // by Enter, which moves to the next field; the text is read after leaving.
  struct Case {
    const char* format;
    const char* written;
    const char* typed;
    const char* readBack;
  } cases[] = {
      {"9999.99.99", "", "", "    .  .  "},
      {"9999.99.99", "", "20240115", "2024.01.15"},
      {"9999.99.99", "2023.12.31", "20240115", "2024.01.15"},
      {"9999.99", "", "202405", "2024.05"},
      {"99:99", "", "0930", "09:30"},
      {"99:99", "", "a", "  :  "},
      {"999-99-99999", "", "1234567890", "123-45-67890"},
      {"999,999,999", "7654321", "", "  7,654,321"},
      {"999,999,999", "", "5000", "      5,000"},
      {"999,999,999", "", "-1200", "      1,200"},  // the mask shows no sign
      {"999,999,999", "", "12a3", "        123"},
      {"", "", "홍길동", "홍길동"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " / " + c.typed);
    auto* field = new TxEdit(&form);
    auto* next = new TxEdit(&form);
    form.layout()->addWidget(field);
    form.layout()->addWidget(next);
    field->setTextFormat(QString::fromUtf8(c.format));
    field->setText(QString::fromUtf8(c.written));
    focus(field);
    for (QChar ch : QString::fromUtf8(c.typed)) typeText(field, QString(ch));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(field->text().toStdString(), c.readBack);
    delete field;
    delete next;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(TxEditForm, AmountDateTimeAndMobileBoxesEndAsTheirRulesSay) {
  // Each box is written by the program, entered by Tab, given a selection as its form would, typed into and
  // left by Enter: it either lets the focus go with the text read back, or keeps it with the message.
  struct Case {
    const char* name;
    const char* format;
    const char* written;
    int selectFrom;  // -1: the selection Tab made
    int selectLength;
    const char* typed;
    const char* readBack;
    const char* refusal;  // the message that keeps the focus, or none
  } cases[] = {
      {"digits beyond the mask", "9,999,999", "", -1, 0, "123456789012", "1,234,567", nullptr},
      {"more digits into a full amount", "9,999,999", "1234567", 9, 0, "89", "1,234,567", nullptr},
      {"a minus sign", "9,999,999", "", -1, 0, "-5000", "    5,000", nullptr},
      {"the bare amount marker", ",999", "", -1, 0, "12345", "12,345", nullptr},
      {"the bare marker's ninth digit", ",999", "", -1, 0, "1234567890", "123,456,789", nullptr},
      {"an impossible date", "9999.99.99", "", -1, 0, "20261345", "2026.13.45", "입력한 날짜가 올바르지 않습니다 (2026.13.45).\r\r날짜를 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요."},
      {"the 29th of a common February", "9999.99.99", "", -1, 0, "20230229", "2023.02.29", "입력한 날짜가 올바르지 않습니다 (2023.02.29).\r\r날짜를 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요."},
      {"a real date", "9999.99.99", "", -1, 0, "20240229", "2024.02.29", nullptr},
      {"an empty date", "9999.99.99", "", -1, 0, "", "    .  .  ", nullptr},
      {"an impossible time", "99:99", "", -1, 0, "2599", "25:99", "입력한 시간이 올바르지 않습니다 (25:99).\r\r시간을 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요."},
      {"a real time", "99:99", "", -1, 0, "2359", "23:59", nullptr},
      {"three digits of a time", "99:99", "", -1, 0, "830", "08:30", nullptr},
      {"a time typed behind a click into the minutes", "99:99", "", 3, 0, "0830", "08:30", nullptr},
      {"seconds past the minute", "99:99:99", "", -1, 0, "103061", "10:30:61", "입력한 시간이 올바르지 않습니다 (10:30:61).\r\r시간을 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요."},
      {"the rest of a mobile number", "###-##########", "01", 2, 10, "012345678", "010-12345678  ", nullptr},
      {"the untouched 01", "###-##########", "01", 2, 10, "", "01", nullptr},  // never the mask's dash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    auto* field = new TxEdit(&form);
    auto* next = new TxEdit(&form);
    form.layout()->addWidget(field);
    form.layout()->addWidget(next);
    field->setTextFormat(QString::fromUtf8(c.format));
    field->setText(QString::fromUtf8(c.written));
    focus(field);
    const QString entered = field->text();
    if (c.selectFrom >= 0) field->setSelection(c.selectFrom, c.selectLength);
    for (QChar ch : QString::fromUtf8(c.typed)) typeText(field, QString(ch));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(field->text().trimmed().toStdString(), QString::fromUtf8(c.readBack).trimmed().toStdString());
    if (c.refusal) {
      EXPECT_TRUE(field->hasFocus());
      EXPECT_EQ(messages, std::vector<std::string>{c.refusal});
      QTest::keyClick(field, Qt::Key_Escape);  // abandoning brings back the text of entry, and leaving works
      EXPECT_EQ(field->text(), entered);
      focus(next);
    } else {
      EXPECT_TRUE(next->hasFocus());
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
    delete field;
    delete next;
  }
}

// A box showing 0 unselected, the cursor anywhere in it: the figure typed is the amount, never the 0 with
// the figure behind it.
TEST_F(TxEditForm, AFigureTypedIntoAnAmountShowingZeroReplacesTheZero) {
  struct Case {
    const char* name;
    const char* format;
    const char* written;
    bool cursorAtStart;
    const char* typed;
    const char* readBack;
  } cases[] = {
      {"cursor behind the 0", "9,999,999", "0", false, "100000", "100,000"},
      {"cursor before the 0", "9,999,999", "0", true, "100000", "100,000"},
      {"a sign first", "-9,999,999", "0", false, "-500", "-500"},
      {"a zero typed stays one zero", "9,999,999", "0", false, "0", "0"},
      {"a non-zero amount is added to", "9,999,999", "12", false, "3", "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edits[0]->setTextFormat(QString::fromUtf8(c.format));
    edits[0]->setText(QString::fromUtf8(c.written));
    focus(edits[0]);
    edits[0]->deselect();
    edits[0]->setCursorPosition(c.cursorAtStart ? 0 : static_cast<int>(edits[0]->text().size()));
    for (QChar ch : QString::fromUtf8(c.typed)) QTest::keyClicks(edits[0], QString(ch));
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_EQ(edits[0]->text().trimmed().toStdString(), c.readBack);
  }
  EXPECT_TRUE(messages.empty());
}

// A telephone box that starts with part of a number: the whole number typed over that part takes its place
// on leaving, the rest of the number typed behind it completes it, every telephone leaves in its one form
// ("010-1234-5678"), and a box not marked as a telephone is left as typed.
TEST_F(TxEditForm, AWholeNumberTypedOverATelephonePresetReplacesThePreset) {
  struct Case {
    const char* name;
    const char* format;
    const char* written;
    int selectFrom;  // -1: the cursor at the end
    const char* typed;
    bool telephone;
    const char* readBack;
  } cases[] = {
      {"whole number after the 01 of a mobile mask", "###-##########", "01", 2, "01012345678", true, "010-1234-5678"},
      {"whole number after the 0 of a mobile mask", "###-##########", "01", 1, "01012345678", true, "010-1234-5678"},
      {"whole number with its dashes", "", "01", -1, "010-1234-5678", true, "010-1234-5678"},
      {"whole number with dashes filling the box", "", "01", -1, "010-9876-5432", true, "010-9876-5432"},
      {"whole number with blanks over a mobile mask", "###-##########", "01", 2, "010 9876 5432", true,
       "010-9876-5432"},
      {"the rest after the 01 of a mobile mask", "###-##########", "01", 2, "012345678", true, "010-1234-5678"},
      {"whole number over a stored one", "###-##########", "010-1111-2222", 1, "01033334444", true, "010-3333-4444"},
      {"whole number behind a plain 01", "", "01", -1, "01012345678", true, "010-1234-5678"},
      {"the rest behind a plain 01", "", "01", -1, "098765432", true, "010-9876-5432"},
      {"a Seoul number over its area code", "", "02", -1, "021234567", true, "02  -123-4567"},
      {"an area code's rest", "####-#########", "031", 4, "1234567", true, "031 -123-4567"},
      {"not a telephone box", "", "01", -1, "01012345678", false, "0101012345678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* field = new TxEdit(&form);
    auto* next = new TxEdit(&form);
    form.layout()->addWidget(field);
    form.layout()->addWidget(next);
    MarkTelephoneBox(field, c.telephone);
    field->setTextFormat(QString::fromUtf8(c.format));
    field->setMaxLength(14);  // a telephone field's width: the dashes typed with a number take none of it
    field->setText(QString::fromUtf8(c.written));
    focus(field);
    if (c.selectFrom >= 0) {
      field->setSelection(c.selectFrom, 12);
    } else {
      field->deselect();
      field->setCursorPosition(static_cast<int>(field->text().size()));
    }
    for (QChar ch : QString::fromUtf8(c.typed)) typeText(field, QString(ch));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(field->text().trimmed().toStdString(), c.readBack);
    delete field;
    delete next;
  }
  EXPECT_TRUE(messages.empty());
}

// While a mobile is typed over its preset "01", the box shows the digits it will store: as soon as the digits
// typed are a whole number, the preset is no longer shown in front of them, and leaving lays them out.
TEST_F(TxEditForm, AMobileTypedOverItsPresetShowsTheDigitsItWillStore) {
  struct Case {
    const char* name;
    const char* format;
    const char* typed;
    const char* shownDigits;  // the digits the box shows before it is left
    const char* readBack;
  } cases[] = {
      {"whole number over a mobile mask", "###-##########", "01098765432", "01098765432", "010-9876-5432"},
      {"whole number with its dashes over a mobile mask", "###-##########", "010-9876-5432", "01098765432",
       "010-9876-5432"},
      {"ten digits over a mobile mask", "###-##########", "0111234567", "0111234567", "011-123-4567"},
      {"whole number in a plain box", "", "01098765432", "01098765432", "010-9876-5432"},
      {"the rest in a plain box", "", "098765432", "01098765432", "010-9876-5432"},
      {"the rest over a mobile mask", "###-##########", "012345678", "01012345678", "010-1234-5678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* field = new TxEdit(&form);
    auto* next = new TxEdit(&form);
    form.layout()->addWidget(field);
    form.layout()->addWidget(next);
    MarkTelephoneBox(field);
    field->setTextFormat(QString::fromUtf8(c.format));
    field->setMaxLength(14);
    field->setText(QStringLiteral("01"));
    focus(field);
    for (QChar ch : QString::fromUtf8(c.typed)) typeText(field, QString(ch));
    QString digits = field->QLineEdit::text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    EXPECT_EQ(digits.toStdString(), c.shownDigits) << field->QLineEdit::text().toStdString();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(field->text().trimmed().toStdString(), c.readBack);
    delete field;
    delete next;
  }
  EXPECT_TRUE(messages.empty());
}

// What a save reads from the box it is pressed in is what leaving would have left there: the whole number over
// the preset, a telephone in its one form, a time of three digits, an amount with its separators.
TEST_F(TxEditForm, ASaveReadsTheBoxItIsPressedInAsLeavingWouldLeaveIt) {
  const struct {
    const char* name;
    const char* format;
    bool telephone;
    const char* written;
    const char* typed;
    const char* read;
  } cases[] = {
      {"a mobile over its preset", "", true, "01", "01011112222", "010-1111-2222"},
      {"a mobile mask over its preset", "###-##########", true, "01", "01011112222", "010-1111-2222"},
      {"a telephone typed bare", "####-#########", true, "", "0312345678", "031 -234-5678"},
      {"a time of three digits", "99:99", false, "", "830", "08:30"},
      {"an amount", ",999", false, "", "1234567", "1,234,567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxEdit* box = edits[0];
    MarkTelephoneBox(box, c.telephone);
    box->setTextFormat(QString::fromUtf8(c.format));
    box->setText(QString::fromUtf8(c.written));
    focus(box);
    box->deselect();
    box->end(false);
    for (QChar ch : QString::fromUtf8(c.typed)) typeText(box, QString(ch));
    SettleFocusedBox();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text().trimmed().toStdString(), c.read);
    box->setTextFormat(QString());
    box->clear();
  }
  EXPECT_TRUE(messages.empty());
}

// A click anywhere into a box that holds nothing yet types from its start: a masked box clicked at its right end
// or in its middle, and a plain box that a card starts with a blank.
TEST_F(TxEditForm, AnEmptyBoxClickedAnywhereIsTypedFromItsStart) {
  const struct {
    const char* name;
    const char* format;
    bool telephone;
    const char* written;
    double clickAt;  // a share of the box's width
    const char* typed;
    const char* read;
  } cases[] = {
      {"a date clicked in its middle", "9999.99.99", false, "", 0.5, "20261214", "2026.12.14"},
      {"a telephone mask clicked at its end", "####-#########", true, "", 0.95, "0312345678", "0312-345678"},
      {"a mobile mask clicked behind its preset", "###-##########", true, "01", 0.95, "012345678", "010-12345678"},
      {"a blank text box clicked in its middle", "", false, " ", 0.5, "ABC", "ABC"},
      {"a blank text box clicked at its end", "", false, "   ", 0.95, "가나", "가나"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxEdit* box = edits[1];
    MarkTelephoneBox(box, c.telephone);
    box->setTextFormat(QString::fromUtf8(c.format));
    box->setText(QString::fromUtf8(c.written));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(box->width() * c.clickAt), box->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    for (QChar ch : QString::fromUtf8(c.typed)) typeText(box, QString(ch));
    EXPECT_EQ(box->text().trimmed().toStdString(), c.read);
    focus(edits[2]);
    box->setTextFormat(QString());
    box->clear();
  }
  EXPECT_TRUE(messages.empty());
}

// A card shows each stored value from its start; the box being typed in keeps its cursor at the end.
TEST_F(TxEditForm, AValueShownInABoxOutOfFocusStartsAtItsBeginning) {
  const QString address = QStringLiteral("경기도 평택시 포승읍 도곡리 455-2 한빛전자 물류센터");
  focus(edits[1]);
  edits[0]->setText(address);
  EXPECT_EQ(edits[0]->cursorPosition(), 0);
  edits[1]->setText(address);
  EXPECT_EQ(edits[1]->cursorPosition(), address.size());
}

// An amount box narrower than its mask (a figure behind the mask's blanks) still shows its figure when it is
// set out of focus, also while another window is active over its own.
TEST_F(TxEditForm, AFigureInAnAmountBoxNarrowerThanItsMaskIsShown) {
  const auto darkPixels = [](TxEdit* box) {
    const QImage shot = box->grab().toImage();
    int dark = 0;
    for (int y = 3; y < shot.height() - 3; ++y)
      for (int x = 3; x < shot.width() - 3; ++x) dark += qGray(shot.pixel(x, y)) < 100;
    return dark;
  };
  TxEdit* blank = edits[2];
  for (TxEdit* box : {edits[0], blank}) {
    box->setTextFormat(QStringLiteral(",999"));
    box->setMaxLength(10);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
  }
  focus(edits[1]);
  blank->setText(QString());
  QWidget over;
  over.resize(200, 100);
  for (const bool covered : {false, true}) {
    SCOPED_TRACE(covered ? "another window active" : "its window active");
    if (covered) {
      over.show();
      QApplication::setActiveWindow(&over);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&over));
    }
    for (const char* figure : {"3", "120,000"}) {
      edits[0]->setText(QString::fromLatin1(figure));
      EXPECT_GT(darkPixels(edits[0]), darkPixels(blank)) << figure;
    }
  }
}
