// The rules behind the formatted edit field: its three modes, the amount format, and the pattern masks
// ("9999.99.99", "99:99", "999-99-99999") with the typing, deleting, pasting and validation that the
// window applies. Kept free of windows so that every rule can be tested directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace editformat {

// The mode a text format puts a field in: none, an amount mask (",999"), or a pattern mask.
enum class Mode { Plain, Number, Pattern };
Mode modeOf(std::string_view textFormat);

// An amount mask such as "999,999,999" applied to a value: its digits laid in from the right with the
// mask's separators, a leading '-' kept, right-aligned with blanks to the mask's width. A value without
// digits gives a field of blanks. Digits beyond the mask's capacity are kept (the grouping goes on), so
// an amount is never cut.
std::string formatNumberField(std::string_view value, std::string_view mask);

// Typing into an amount field: the part of `typed` that may go in when the field holds `kept` outside the
// selection being replaced. Digits stop at the mask's places (its '9's), a '-' passes only when the mask
// shows one and `kept` has none yet, the mask's own separators pass, and every other character is dropped;
// `refused` tells whether anything was dropped. Program-written values are not limited (see above).
std::string admitNumberTyping(std::string_view kept, std::string_view typed, std::string_view mask, bool& refused);
int numberPlaces(std::string_view mask);

// The mask an amount box works with. A whole mask ("99,999,999") is its own; the bare amount marker ",999"
// names no width of its own and stands for the whole width of the box's field: `width` characters as
// shown, separators included (11 gives "999,999,999"), or nine digits when the box has no width. The
// marker is never read as three places.
std::string amountMask(std::string_view textFormat, int width);

// Pattern fields that hold a calendar date ("9999.99.99"), a clock time ("99:99") or a time with seconds
// ("99:99:99"), whatever their digit classes.
// Month: a year and month ("9999.99"), a month of the calendar.
enum class Calendar { None, Date, Month, Time, TimeWithSeconds };
Calendar calendarOf(std::string_view textFormat);
// Where a date or time text of that kind is impossible (2026.13.45, 25:99): the position of the first part
// in error, or -1 when the text is a real date or time or holds no digit at all (an empty field). A part
// with no digit in a field that has some is in error; blanks around a part's digits are allowed (" 9:30").
int impossibleDateTimeAt(std::string_view text, Calendar kind);
// A time box left with three digits typed from its start ("83:0 "): the hour of one digit and its minutes
// ("08:30"). Empty for every other text and kind.
std::string settleTypedTime(std::string_view text, Calendar kind);

// Width of a UTF-8 text in CP949 bytes, and the longest head of `text` that fits in `width` bytes
// without splitting a character.
std::size_t byteWidth(std::string_view utf8);
std::string fitToWidth(std::string_view utf8, std::size_t width);

// A parsed pattern mask. Positions count CP949 bytes: a double-byte character takes two positions.
class PatternMask {
public:
  explicit PatternMask(std::string_view textFormat);  // UTF-8 mask text

  int length() const { return static_cast<int>(pos_.size()); }  // the edit length
  bool keepLiterals() const { return keepLiterals_; }
  char blank() const { return blank_; }
  bool leftFill() const { return leftFill_; }

  bool isInput(int p) const { return p >= 0 && p < length() && pos_[p].input; }
  char maskChar(int p) const { return pos_[p].cls; }  // the mask letter of an input position
  // The fixed character (one or two bytes) that begins at position p; empty when p is not its start.
  std::string literalAt(int p) const;

  // The cells of an empty field: blank characters in input positions, fixed characters elsewhere.
  std::string emptyCells() const;
  // Lays a program-given value (CP949) into the mask.
  std::string layValue(std::string_view value) const;
  // Lays input characters only (CP949) into the input positions, fixed characters inserted.
  std::string layInput(std::string_view chars) const;
  // The field's Text (CP949) for these cells.
  std::string readText(const std::string& cells) const;
  // The input characters of the cells, the blank character read as a blank, trailing blanks removed.
  std::string inputChars(const std::string& cells) const;
  // False when a required position is unfilled; `failPos` then names it.
  bool validate(const std::string& cells, int& failPos) const;

  // Whether the character `ch` (CP949, one or two bytes) may be typed at position p of `cells`; on
  // success `out` is the character as stored (case directives applied).
  bool accepts(const std::string& cells, int p, std::string_view ch, std::string& out) const;

  // First input position at or after p (length() when none), last input position before p (-1 when none).
  int nextInput(int p) const;
  int prevInput(int p) const;
  // Start positions of the characters of `cells`, in order; a double-byte character is one character.
  std::vector<int> charStarts(const std::string& cells) const;
  // Blanks half of a split double-byte character so that cells always decode cleanly.
  void repair(std::string& cells) const;

private:
  struct Pos {
    bool input = false;
    char cls = 0;        // input: 0 9 # L l A a C c
    char caseConv = 0;   // input: '>' upper, '<' lower, 0 none
    char literal = 0;    // fixed: the byte shown
    bool literalStart = false;
    int literalLen = 0;
  };
  std::vector<Pos> pos_;
  bool keepLiterals_ = true;
  bool leftFill_ = false;
  char blank_ = ' ';

  std::string fitPart(std::string_view part, int width) const;
};

// The state of a pattern field being edited: its cells, the cursor (an input position shown as a
// one-character selection, or the end) and an optional wider selection. Texts in and out are UTF-8;
// `start`/`length` pairs for the window count characters, as a window's text does.
class PatternEditor {
public:
  explicit PatternEditor(std::string_view textFormat);

  const PatternMask& mask() const { return mask_; }

  // The program writes the value (throws codec::EncodingError when it has no CP949 form).
  void setText(std::string_view utf8);
  // Lays input characters only (what another mask's field held) into this mask.
  void setInputChars(std::string_view utf8);
  // The field's Text: with the mask's fixed characters; a field with no character typed into it is empty
  // (stored as blanks, never as its bare dashes), except a date or time, whose empty text is its dots or
  // colons ("    .  .  ", "  :  ") as every window compares it.
  std::string text() const;
  std::string display() const;  // what the field shows
  std::string inputChars() const;

  enum class Typed { Accepted, Skipped, Rejected, NotCp949 };
  // One typed character (UTF-8).
  Typed type(std::string_view utf8Char);
  // Pastes a text; false (nothing changed) when it holds a character with no CP949 form.
  bool paste(std::string_view utf8);
  // The selected text (or the character under the cursor), which is then blanked.
  std::string cut();
  std::string selectedText() const;

  enum class Move { Left, Right, Home, End };
  void move(Move m, bool extend);
  void deleteKey();
  void backspace();

  // Selection as the window shows it, in characters.
  struct Span {
    int start = 0;
    int length = 0;
  };
  Span shownSelection() const;
  // Takes over a selection made in the window (mouse, word moves): `caretAtEnd` when a range was
  // dragged to the right.
  void takeSelection(int startChar, int lengthChars, bool caretAtEnd);
  // Puts the cursor on a byte position (moved on to the next input position when it is fixed).
  void setCursor(int bytePos);
  int cursor() const { return caret_; }

  bool validate(int& failPos) const { return mask_.validate(cells_, failPos); }

private:
  PatternMask mask_;
  bool emptyIsBlank_;  // not a date or time
  std::string cells_;  // CP949, one byte per position
  int caret_ = 0;
  bool ranged_ = false;
  int rangeStart_ = 0, rangeEnd_ = 0, anchor_ = 0;

  int charWidthAt(int p) const;
  int charStartOf(int p) const;
  int prevInputChar(int p) const;
  void blankSpan(int start, int end);
  void dropRange();
  int charIndex(int bytePos) const;
  int byteIndex(int charIdx) const;
};

}  // namespace editformat
