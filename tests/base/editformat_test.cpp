// Rules of the formatted edit field: amount formatting, laying values into pattern masks, reading them
// back, typing, deleting, pasting and validation.
#include "base/editformat.h"
#include "base/textwidth.h"

#include <gtest/gtest.h>

using editformat::Mode;
using editformat::PatternEditor;
using editformat::PatternMask;
using Typed = PatternEditor::Typed;

namespace {
// Types each character of an ASCII text.
void typeAll(PatternEditor& e, std::string_view s) {
  for (char c : s) e.type(std::string(1, c));
}
}  // namespace

TEST(EditFormat, ModeFollowsTheFormat) {
  EXPECT_EQ(editformat::modeOf(""), Mode::Plain);
  EXPECT_EQ(editformat::modeOf("999,999,999"), Mode::Number);
  EXPECT_EQ(editformat::modeOf("9,999,999"), Mode::Number);
  EXPECT_EQ(editformat::modeOf("9999.99.99"), Mode::Pattern);
  EXPECT_EQ(editformat::modeOf("999-99-99999"), Mode::Pattern);
}

TEST(EditFormat, NumberFieldFormatting) {
  struct Case {
    const char* value;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"7654321", "999,999,999", "  7,654,321"},
      {"", "999,999,999", "           "},
      {"abc", "999,999,999", "           "},
      {"5000", "999,999,999", "      5,000"},
      {"  5,000", "999,999,999", "      5,000"},  // formatting a formatted text again changes nothing
      {"-1234", "999,999,999", "     -1,234"},
      {"999", "999,999", "    999"},  // no separator left of the first digit
      {"0", "9,999,999", "        0"},
      {"123456", "9,999,999.99", "    1,234.56"},
      // more digits than the mask holds: the amount is kept whole, grouping goes on
      {"1234567890", "999,999,999", "1,234,567,890"},
      {"12345678", "9,999", "12,345,678"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editformat::formatNumberField(c.value, c.mask), c.expected) << c.value << " / " << c.mask;
}

TEST(EditFormat, TypingIntoAnAmountStopsAtTheMasksPlacesAndSign) {
  struct Case {
    const char* kept;
    const char* typed;
    const char* mask;
    const char* admitted;
    bool refused;
  } cases[] = {
      {"", "5000", "9,999,999", "5000", false},
      {"", "123456789012", "9,999,999", "1234567", true},      // seven places
      {"  1,234,567", "8", "9,999,999", "", true},             // full already
      {"12345", "6789", "9,999,999", "67", true},
      {"", "-5000", "9,999,999", "5000", true},                // the mask shows no sign
      {"", "-5000", "-9,999,999", "-5000", false},
      {"-5", "-", "-9,999,999", "", true},                     // one sign only
      {"", "1,000", "9,999,999", "1,000", false},              // the mask's own separator
      {"", "12a3", "999,999,999", "123", true},
  };
  for (const Case& c : cases) {
    bool refused = false;
    EXPECT_EQ(editformat::admitNumberTyping(c.kept, c.typed, c.mask, refused), c.admitted) << c.typed;
    EXPECT_EQ(refused, c.refused) << c.typed;
  }
}

// The bare amount marker is an amount as wide as the box's field, never three places.
TEST(EditFormat, TheAmountMarkerTakesTheWholeWidthOfItsField) {
  struct Case {
    const char* format;
    int width;
    const char* mask;
  } cases[] = {
      {",999", 0, "999,999,999"},     {",999", 11, "999,999,999"}, {",999", 12, "999,999,999"},
      {",999", 13, "9,999,999,999"},  {",999", 10, "99,999,999"},  {",999", 7, "999,999"},
      {",999", 1, "9"},               {"9,999,999", 11, "9,999,999"},  // a whole mask is its own
  };
  for (const Case& c : cases) EXPECT_EQ(editformat::amountMask(c.format, c.width), c.mask) << c.width;
  bool refused = false;
  EXPECT_EQ(editformat::admitNumberTyping("", "12345", editformat::amountMask(",999", 11), refused), "12345");
  EXPECT_FALSE(refused);
}

TEST(EditFormat, DatesAndTimesThatCannotBe) {
  using editformat::Calendar;
  EXPECT_EQ(editformat::calendarOf("9999.99.99"), Calendar::Date);
  EXPECT_EQ(editformat::calendarOf("####.##.##"), Calendar::Date);
  EXPECT_EQ(editformat::calendarOf("99:99"), Calendar::Time);
  EXPECT_EQ(editformat::calendarOf("99:99:99"), Calendar::TimeWithSeconds);
  EXPECT_EQ(editformat::calendarOf("9999.99"), Calendar::Month);
  EXPECT_LT(editformat::impossibleDateTimeAt("2026.12", Calendar::Month), 0);
  EXPECT_EQ(editformat::impossibleDateTimeAt("2026.13", Calendar::Month), 5);
  EXPECT_EQ(editformat::calendarOf("999-999"), Calendar::None);
  struct Case {
    const char* text;
    Calendar kind;
    int at;  // -1: possible
  } cases[] = {
      {"2024.01.15", Calendar::Date, -1},
      {"    .  .  ", Calendar::Date, -1},  // an empty date
      {"", Calendar::Date, -1},
      {"2026.13.45", Calendar::Date, 5},
      {"2026.12.32", Calendar::Date, 8},
      {"2024.02.29", Calendar::Date, -1},
      {"2023.02.29", Calendar::Date, 8},
      {"2024.00.10", Calendar::Date, 5},
      {"24  .01.15", Calendar::Date, 0},
      {"2024.1 .5 ", Calendar::Date, -1},
      {"2024.  .15", Calendar::Date, 5},
      {"2024.1 1.15", Calendar::Date, 5},  // a month broken by a blank
      {"09:30", Calendar::Time, -1},
      {" 9:30", Calendar::Time, -1},
      {"  :  ", Calendar::Time, -1},
      {"25:99", Calendar::Time, 0},
      {"23:60", Calendar::Time, 3},
      {"12:  ", Calendar::Time, 3},
      {"23:59:59", Calendar::TimeWithSeconds, -1},
      {"10:30:61", Calendar::TimeWithSeconds, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(editformat::impossibleDateTimeAt(c.text, c.kind), c.at) << c.text;
}

TEST(EditFormat, ByteWidthNeverSplitsACharacter) {
  EXPECT_EQ(editformat::byteWidth("홍길동a"), 7u);
  EXPECT_EQ(editformat::fitToWidth("홍길동", 5), "홍길");
  EXPECT_EQ(editformat::fitToWidth("ab홍", 3), "ab");
  EXPECT_EQ(editformat::fitToWidth("ab홍", 4), "ab홍");
}

TEST(PatternMaskTest, ParsesLengthFieldsAndDirectives) {
  PatternMask date("9999.99.99");
  EXPECT_EQ(date.length(), 10);
  EXPECT_TRUE(date.keepLiterals());
  EXPECT_EQ(date.blank(), ' ');
  EXPECT_FALSE(date.isInput(4));
  EXPECT_EQ(date.literalAt(4), ".");

  PatternMask fields("999-999;0;_");
  EXPECT_EQ(fields.length(), 7);
  EXPECT_FALSE(fields.keepLiterals());
  EXPECT_EQ(fields.blank(), '_');

  PatternMask directives("!>LL\\9<>cc");
  EXPECT_EQ(directives.length(), 5);
  EXPECT_TRUE(directives.leftFill());
  EXPECT_FALSE(directives.isInput(2));  // the escaped 9 is a fixed character
  EXPECT_EQ(directives.literalAt(2), "9");

  PatternMask hangul("99년99");
  EXPECT_EQ(hangul.length(), 6);  // the fixed syllable takes two positions
  EXPECT_EQ(hangul.literalAt(2), "\xB3\xE2");
}

TEST(PatternMaskTest, SettingAPatternText) {
  struct Case {
    const char* mask;
    const char* value;
    const char* shown;
  } cases[] = {
      {"9999.99.99", "2024.01.15", "2024.01.15"},
      {"9999.99.99", "2024.1.5", "2024.1 .5 "},
      {"9999.99.99", "20240115", "2024.  .  "},  // no points: only the year part is kept
      {"9999.99.99", "", "    .  .  "},
      {"9999.99.99", "2024.01.15.99", "2024.01.15"},
      {"99:99", "12:30", "12:30"},
      {"99:99:99", "9:5", "9 :5 :  "},
      {"999-99-99999", "123-45-67890", "123-45-67890"},
      {"9999.99", "2024.03", "2024.03"},
      {"!99:99", "5:7", " 5: 7"},          // '!': padded on the left
      {"!99", "12345", "45"},              // '!': a long part keeps its last characters
      {"CC-CC", "홍-길동", "홍-길"},
      {"CCC-CC", "가나-다", "가 -다"},      // a cut never splits a double-byte character
      {"999-999;0;_", "123456", "123-456"},
      {"999-999;0;_", "12", "12_-___"},
  };
  for (const Case& c : cases) {
    PatternEditor e(c.mask);
    e.setText(c.value);
    EXPECT_EQ(e.display(), c.shown) << c.mask << " <- " << c.value;
  }
}

TEST(PatternMaskTest, ReadingTheText) {
  PatternEditor date("9999.99.99");
  EXPECT_EQ(date.text(), "    .  .  ");  // the empty date mask
  date.setText("2024.01.15");
  EXPECT_EQ(date.text(), "2024.01.15");

  PatternEditor bare("999-999;0;_");
  bare.setText("12");
  EXPECT_EQ(bare.display(), "12_-___");
  EXPECT_EQ(bare.text(), "12");  // input characters only, trailing blanks removed
  bare.setText("123456");
  EXPECT_EQ(bare.text(), "123456");
}

TEST(PatternMaskTest, ValidationOfRequiredPositions) {
  struct Case {
    const char* mask;
    const char* value;
    bool valid;
    int failPos;
  } cases[] = {
      {"9999.99.99", "", true, -1},  // optional positions never fail
      {"00:00", "12:3", false, 4},
      {"00:00", "12:34", true, -1},
      {"LL-99", "A", false, 1},
      {"CC", "a", false, 1},
  };
  for (const Case& c : cases) {
    PatternEditor e(c.mask);
    e.setText(c.value);
    int pos = -1;
    EXPECT_EQ(e.validate(pos), c.valid) << c.mask << " <- " << c.value;
    EXPECT_EQ(pos, c.failPos) << c.mask << " <- " << c.value;
  }
  PatternEditor any("CC;1;_");
  any.type("a");
  any.type(" ");  // a typed blank fills an any-character position, the blank character does not
  int pos = -1;
  EXPECT_TRUE(any.validate(pos));
  any.backspace();
  EXPECT_FALSE(any.validate(pos));
  EXPECT_EQ(pos, 1);
}

TEST(PatternEditorTest, TypingADateSkipsTheFixedCharacters) {
  PatternEditor e("9999.99.99");
  typeAll(e, "20240115");
  EXPECT_EQ(e.text(), "2024.01.15");

  PatternEditor typedPoints("9999.99.99");
  typeAll(typedPoints, "2024.01.15");  // points typed where the cursor already passed them
  EXPECT_EQ(typedPoints.text(), "2024.01.15");
}

TEST(PatternEditorTest, APointInTheYearJumpsToTheMonth) {
  PatternEditor e("9999.99.99");
  typeAll(e, "24");
  EXPECT_EQ(e.type("."), Typed::Skipped);
  EXPECT_EQ(e.cursor(), 5);
  typeAll(e, "3.7");
  EXPECT_EQ(e.text(), "24  .3 .7 ");
}

TEST(PatternEditorTest, RejectedCharactersChangeNothing) {
  PatternEditor e("99:99");
  e.setText("12:30");
  e.setCursor(0);
  EXPECT_EQ(e.type("x"), Typed::Rejected);
  EXPECT_EQ(e.type("가"), Typed::Rejected);  // a syllable in a digit position
  EXPECT_EQ(e.text(), "12:30");
  EXPECT_EQ(e.cursor(), 0);
  EXPECT_EQ(e.type("\xF0\x9F\x98\x80"), Typed::NotCp949);
  EXPECT_EQ(e.text(), "12:30");
}

TEST(PatternEditorTest, DoubleByteCharactersNeedTwoLetterPositions) {
  PatternEditor e("CC-c9");
  EXPECT_EQ(e.type("홍"), Typed::Accepted);
  EXPECT_EQ(e.cursor(), 3);
  EXPECT_EQ(e.type("길"), Typed::Rejected);  // 'c' followed by '9': no room for two bytes
  EXPECT_EQ(e.type("x"), Typed::Accepted);
  EXPECT_EQ(e.text(), "홍-x ");

  // Overwriting the first half of a syllable with one byte blanks its second half.
  e.setCursor(0);
  EXPECT_EQ(e.type("a"), Typed::Accepted);
  EXPECT_EQ(e.text(), "a -x ");

  // A syllable may not cut into one that starts at the next position.
  PatternEditor three("CCC");
  three.setText("a홍");
  three.setCursor(0);
  EXPECT_EQ(three.type("길"), Typed::Rejected);
  EXPECT_EQ(three.text(), "a홍");
}

TEST(PatternEditorTest, CaseDirectivesConvertTypedLetters) {
  PatternEditor e(">LL<ll");
  typeAll(e, "abCD");
  EXPECT_EQ(e.text(), "ABcd");
}

TEST(PatternEditorTest, DeleteAndBackspaceBlankInputPositionsOnly) {
  PatternEditor e("9999.99.99");
  e.setText("2024.01.15");
  e.setCursor(5);
  e.deleteKey();
  EXPECT_EQ(e.text(), "2024. 1.15");
  EXPECT_EQ(e.cursor(), 5);
  e.backspace();  // back over the point to the year's last digit
  EXPECT_EQ(e.text(), "202 . 1.15");
  EXPECT_EQ(e.cursor(), 3);
  e.setCursor(0);
  e.backspace();  // nothing before the first position
  EXPECT_EQ(e.text(), "202 . 1.15");
}

TEST(PatternEditorTest, SelectionIsBlankedBeforeTyping) {
  PatternEditor e("9999.99.99");
  e.setText("2024.01.15");
  e.setCursor(2);
  e.move(PatternEditor::Move::End, true);
  EXPECT_EQ(e.shownSelection().start, 2);
  EXPECT_EQ(e.shownSelection().length, 8);
  EXPECT_EQ(e.type("3"), Typed::Accepted);
  EXPECT_EQ(e.text(), "203 .  .  ");
  EXPECT_EQ(e.cursor(), 3);
}

TEST(PatternEditorTest, CursorMovesOverInputPositions) {
  PatternEditor e("99:99");
  e.setText("12:30");
  e.setCursor(1);
  e.move(PatternEditor::Move::Right, false);
  EXPECT_EQ(e.cursor(), 3);
  e.move(PatternEditor::Move::Left, false);
  EXPECT_EQ(e.cursor(), 1);
  e.move(PatternEditor::Move::End, false);
  EXPECT_EQ(e.cursor(), 5);
  EXPECT_EQ(e.shownSelection().length, 0);
  e.move(PatternEditor::Move::Home, false);
  EXPECT_EQ(e.cursor(), 0);
  EXPECT_EQ(e.shownSelection().length, 1);  // the cursor is a one-character selection
  e.setCursor(2);                             // a click on the colon lands on the next input position
  EXPECT_EQ(e.cursor(), 3);

  PatternEditor h("CC9");
  h.setText("홍1");
  h.setCursor(0);
  EXPECT_EQ(h.shownSelection().length, 1);  // one character in the window, two positions
  h.move(PatternEditor::Move::Right, false);
  EXPECT_EQ(h.cursor(), 2);
  EXPECT_EQ(h.shownSelection().start, 1);
}

TEST(PatternEditorTest, PasteChecksEveryCharacter) {
  struct Case {
    const char* mask;
    const char* start;
    int cursor;
    const char* pasted;
    const char* shown;
    int cursorAfter;
  } cases[] = {
      {"9999.99.99", "", 0, "20240115", "2024.01.15", 10},
      {"9999.99.99", "", 0, "2024.01.15", "2024.01.15", 10},
      {"9999.99.99", "", 0, "2024x0115", "2024. 0.11", 10},     // a misfit becomes a blank
      {"99:99", "", 0, "123456789", "12:34", 5},                // beyond the edit length is dropped
      {"999-99-99999", "", 4, "45", "   -45-     ", 7},
  };
  for (const Case& c : cases) {
    PatternEditor e(c.mask);
    e.setText(c.start);
    e.setCursor(c.cursor);
    EXPECT_TRUE(e.paste(c.pasted));
    EXPECT_EQ(e.display(), c.shown) << c.mask << " <- " << c.pasted;
    EXPECT_EQ(e.cursor(), c.cursorAfter) << c.mask << " <- " << c.pasted;
  }
  PatternEditor e("CCCC");
  e.setText("ab");
  EXPECT_FALSE(e.paste("x\xF0\x9F\x98\x80"));  // refused whole, nothing changed
  EXPECT_EQ(e.text(), "ab  ");
}

TEST(PatternEditorTest, CutCopiesAndBlanks) {
  PatternEditor e("9999.99.99");
  e.setText("2024.01.15");
  e.takeSelection(0, 7, false);
  EXPECT_EQ(e.cut(), "2024.01");
  EXPECT_EQ(e.text(), "    .  .15");
}

// A masked field with nothing typed into it reads as empty, so its row stores blanks rather than the mask's
// dashes; a stored value holding only those dashes reads as empty too, and one typed in part ends with its
// last typed character. A date or time keeps its dots and
// colons, which every window compares with.
TEST(PatternEditorTest, AnEmptyMaskedFieldReadsEmpty) {
  const struct {
    const char* format;
    const char* written;
    const char* text;
  } cases[] = {
      {"999-99-99999", "", ""},
      {"999-99-99999", "   -  -", ""},
      {"999-99-99999", "   -  -     ", ""},
      {"####-#########", "    -", ""},
      {"###-##########", "01", "01"},  // a preset: never the mask's dash behind it
      {"####-#########", "031", "031"},
      {"####-#########", "02  -123", "02  -123"},
      {"999-99-99999", "123-45-67890", "123-45-67890"},
      {"9999.99.99", "", "    .  ."},
      {"99:99", "", "  :"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " [" + c.written + "]");
    editformat::PatternEditor e(c.format);
    e.setText(c.written);
    EXPECT_EQ(TrimBlanksRight(e.text()), c.text);
  }
}
