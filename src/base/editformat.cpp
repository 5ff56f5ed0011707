// The rules of the formatted edit field: see editformat.h.
#include "base/editformat.h"

#include "base/boxrules.h"

#include "codec/codec.h"
#include "base/text.h"
#include "base/textutil.h"

#include <algorithm>
#include <cctype>

namespace editformat {
namespace {

// Turns a field's format text into rules for typing, laying out, checking and reading back its
// value. modeOf chooses between plain text, number masks and patterns. For patterns, PatternMask
// parses the format into one position per CP949 byte, fixed or input, and works on cell strings of
// that same length. PatternEditor holds one such string with a caret and a range, and edits it by
// the mask's rules. Its methods convert from and to UTF-8, so positions inside count CP949 bytes.
// After edits, repair restores the fixed characters and blanks halved double-byte ones.
bool isLead(char c) { return codec::isLeadByte(static_cast<unsigned char>(c)); }

// Trail bytes overlap the ASCII letters: 0x41 is "A" on its own but half a character after a lead
// byte. Byte strings therefore have to be walked from the front.
bool isTrail(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

using textutil::isDigit;
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Byte length of the CP949 character starting at s[i].
std::size_t cpCharLen(std::string_view s, std::size_t i) {
  // A lead byte at the very end counts as one byte, so a walk cannot step past the string.
  return isLead(s[i]) && i + 1 < s.size() ? 2 : 1;
}

// The CP949 characters of a byte string.
std::vector<std::string_view> cpChars(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = cpCharLen(s, i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Length of the UTF-8 sequence starting at s[i].
std::size_t utf8Len(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The top bits give the length: 110 is two bytes, 1110 three, 11110 four. A stray continuation
  // byte, or a sequence cut off at the end, counts as one, so a walk still advances.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  return i + n <= s.size() ? n : 1;
}

}  // namespace

Mode modeOf(std::string_view textFormat) {
  if (textFormat.empty()) return Mode::Plain;
  // The comma decides: "999,999" is a number mask, while "999" without one is a pattern.
  if (textFormat.find(",999") != std::string_view::npos) return Mode::Number;
  return Mode::Pattern;
}

std::string formatNumberField(std::string_view value, std::string_view mask) {
  // Unlike the print routine, a field without digits stays empty rather than showing 0.
  if (std::none_of(value.begin(), value.end(), isDigit)) return std::string(mask.size(), ' ');
  return FormatNumberMask(value, mask);
}

int numberPlaces(std::string_view mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), '9')); }

// Only the exact text ",999" is expanded to a full mask; another format comes back as it is.
std::string amountMask(std::string_view textFormat, int width) {
  if (textFormat != ",999") return std::string(textFormat);
  // Nine digits are the ledgers' and the cash book's amount; a box whose field is narrower or wider says so
  // through its width.
  int digits = 9;
  if (width > 0) {
    // Width 10 gives 8 digits: 8 digits and 2 commas take 10 characters, while a ninth digit would
    // need 11. One digit is the least, however narrow the field.
    digits = 1;
    while (digits + 1 + digits / 3 <= width) ++digits;  // d digits take d + (d - 1) / 3 characters
  }
  std::string mask;
  for (int i = 0; i < digits; ++i) {
    // Commas are placed by the digits still to come, so four digits give "9,999" and eight give
    // "99,999,999".
    if (i > 0 && (digits - i) % 3 == 0) mask += ',';
    mask += '9';
  }
  return mask;
}

// Filters the typed text character by character and returns what may be added. A refused character
// sets the flag but does not stop the scan: "a5" yields "5" with refused set, provided there is
// room.
std::string admitNumberTyping(std::string_view kept, std::string_view typed, std::string_view mask, bool& refused) {
  refused = false;
  // Room counts digits only, not separators: with "12,345" kept under "999,999" one digit is left,
  // so of "67" only the "6" gets in.
  int room = numberPlaces(mask) - static_cast<int>(std::count_if(kept.begin(), kept.end(), isDigit));
  bool signAllowed = mask.find('-') != std::string_view::npos && kept.find('-') == std::string_view::npos;
  std::string out;
  for (char c : typed) {
    if (isDigit(c) && room > 0) {
      --room;
      out += c;
    } else if (c == '-' && signAllowed) {
      signAllowed = false;
      out += c;
    } else if (!isDigit(c) && c != '-' && mask.find(c) != std::string_view::npos) {
      out += c;  // a separator the mask shows: harmless, the format puts its own on leaving
    } else {
      refused = true;
    }
  }
  return out;
}

// Reduces the format to a shape in which digits and "#" are alike, and ignores what follows the
// first semicolon: "0000.00.00;1;_" becomes "dddd.dd.dd", a date.
Calendar calendarOf(std::string_view textFormat) {
  std::string shape;
  for (char c : textFormat) {
    if (c == ';') break;
    shape += (isDigit(c) || c == '#') ? 'd' : c;
  }
  if (shape == "dddd.dd.dd") return Calendar::Date;
  if (shape == "dddd.dd") return Calendar::Month;
  if (shape == "dd:dd") return Calendar::Time;
  if (shape == "dd:dd:dd") return Calendar::TimeWithSeconds;
  return Calendar::None;
}

// Three digits typed into an hour and minute field fill it from the left, as "12:3 ". They are
// read as one hour digit and two minute digits, giving "01:23". Text of another form gives an
// empty string, meaning there is nothing to settle.
std::string settleTypedTime(std::string_view text, Calendar kind) {
  if (kind != Calendar::Time || text.size() != 5 || text[2] != ':') return {};
  const bool three = isDigit(text[0]) && isDigit(text[1]) && isDigit(text[3]) && text[4] == ' ';
  if (!three) return {};
  return std::string("0") + text[0] + ":" + text[1] + text[3];
}

// Returns the byte offset of the first part that cannot be right, or -1 when the text is possible.
// "2024.13.05" gives 5, the start of the month. Text without digits counts as an empty field and
// gives -1.
int impossibleDateTimeAt(std::string_view text, Calendar kind) {
  if (kind == Calendar::None || std::none_of(text.begin(), text.end(), isDigit)) return -1;
  const bool dated = kind == Calendar::Date || kind == Calendar::Month;
  const char sep = dated ? '.' : ':';
  struct Part {
    int start = 0;
    int value = -1;  // -1: no digits, or digits broken by a blank or another character
    int digits = 0;
  };
  std::vector<Part> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find(sep, start), text.size());
    Part part{static_cast<int>(start)};
    const std::string_view body = text.substr(start, end - start);
    const auto first = body.find_first_not_of(' ');
    const auto last = body.find_last_not_of(' ');
    if (first != std::string_view::npos) {
      const std::string_view digits = body.substr(first, last - first + 1);
      // The limit of four digits keeps the std::stoi below within range; a longer run leaves the
      // value at -1 and is reported as a bad part.
      if (std::all_of(digits.begin(), digits.end(), isDigit) && digits.size() <= 4) {
        part.value = std::stoi(std::string(digits));
        part.digits = static_cast<int>(digits.size());
      }
    }
    parts.push_back(part);
    if (end >= text.size()) break;
    start = end + 1;
  }
  const std::size_t want = kind == Calendar::Time || kind == Calendar::Month ? 2 : 3;
  // With too few or too many parts no single one can be blamed, so the offset is the start of the
  // text.
  if (parts.size() != want) return 0;
  for (const Part& p : parts)
    if (p.value < 0) return p.start;
  if (kind == Calendar::Month) {
    if (parts[0].digits != 4 || parts[0].value < 1) return parts[0].start;
    if (parts[1].value < 1 || parts[1].value > 12) return parts[1].start;
    return -1;
  }
  if (kind == Calendar::Date) {
    const int year = parts[0].value, month = parts[1].value, day = parts[2].value;
    if (parts[0].digits != 4 || year < 1) return parts[0].start;
    if (month < 1 || month > 12) return parts[1].start;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month was checked above, so the table index is in range. 2000 is a leap year and 1900 is
    // not, hence "1900.02.29" is reported at 8, its day.
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > last) return parts[2].start;
    return -1;
  }
  // Both time kinds end here: "24:00" is reported at 0 and "12:60" at 3.
  if (parts[0].value > 23) return parts[0].start;
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (parts[i].value > 59) return parts[i].start;
  return -1;
}

std::size_t byteWidth(std::string_view utf8) { return static_cast<std::size_t>(TextWidth(utf8)); }

// Cuts before the first character that would not fit whole: two characters of width 2 in a width
// of 3 leave one, and the spare column stays unused.
std::string fitToWidth(std::string_view utf8, std::size_t width) {
  std::size_t used = 0, i = 0;
  while (i < utf8.size()) {
    std::size_t n = utf8Len(utf8, i);
    std::size_t w = codec::cp949Width(utf8.substr(i, n));
    if (used + w > width) break;
    used += w;
    i += n;
  }
  return std::string(utf8.substr(0, i));
}

// ---- PatternMask -----------------------------------------------------------------------------------

PatternMask::PatternMask(std::string_view textFormat) {
  std::string m = codec::toCp949(textFormat);
  const int n = static_cast<int>(m.size());

  // Trailing fields: ";K;B" within the last four characters.
  int sep = -1;
  // Four characters are just enough for ";1;_". A semicolon further left, or one behind a
  // backslash, belongs to the mask itself.
  for (int i = std::max(0, n - 4); i < n; ++i)
    if (m[i] == ';' && (i == 0 || m[i - 1] != '\\')) {
      sep = i;
      break;
    }
  std::string body = sep < 0 ? m : m.substr(0, sep);
  if (sep >= 0) {
    std::string rest = m.substr(sep + 1);
    // An empty first field, as in ";;_", leaves the literal setting at its default; otherwise only
    // "0" turns it off.
    if (!rest.empty() && rest[0] != ';') keepLiterals_ = rest[0] != '0';
    std::size_t second = rest.find(';');
    // The blank must fill a single cell, so a byte with the high bit set, which could be half of a
    // double-byte character, is not taken.
    if (second != std::string::npos && second + 1 < rest.size() &&
        !(static_cast<unsigned char>(rest[second + 1]) & 0x80))
      blank_ = rest[second + 1];
  }

  // A fixed character gets one position per byte. Only the first is marked as its start, but each
  // carries the full length, so it can be stepped over as a unit.
  auto addLiteral = [this](std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      Pos p;
      p.literal = bytes[k];
      p.literalStart = k == 0;
      p.literalLen = static_cast<int>(bytes.size());
      pos_.push_back(p);
    }
  };

  // Case conversion carries over from one input position to the next until another mark changes
  // it: in ">LL<>LL" only the first two letters are raised.
  char caseConv = 0;
  for (std::size_t i = 0; i < body.size();) {
    char c = body[i];
    // Double-byte characters must be taken out before the switch, because their second byte may
    // equal a mask sign such as "L" or "a".
    if (isLead(c) && i + 1 < body.size()) {
      addLiteral(std::string_view(body).substr(i, 2));
      i += 2;
      continue;
    }
    switch (c) {
      case '!': leftFill_ = true; ++i; break;
      case '>': caseConv = '>'; ++i; break;
      case '<':
        if (i + 1 < body.size() && body[i + 1] == '>') {
          caseConv = 0;
          i += 2;
        } else {
          caseConv = '<';
          ++i;
        }
        break;
      case '\\':
        if (i + 1 < body.size()) {
          // The backslash makes the next character fixed, so "\0" shows a zero and is no digit
          // position. A backslash at the very end is dropped.
          std::size_t len = cpCharLen(body, i + 1);
          addLiteral(std::string_view(body).substr(i + 1, len));
          i += 1 + len;
        } else {
          ++i;
        }
        break;
      case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': {
        Pos p;
        p.input = true;
        p.cls = c;
        p.caseConv = caseConv;
        pos_.push_back(p);
        ++i;
        break;
      }
      case ':': addLiteral(":"); ++i; break;   // the time separator
      case '/': addLiteral("."); ++i; break;   // the date separator of every date this program shows
      default: addLiteral(std::string_view(&body[i], 1)); ++i; break;
    }
  }
}

// Gives text only for the first byte of a fixed character; for an input position, a second byte or
// a position outside the mask the result is empty.
std::string PatternMask::literalAt(int p) const {
  if (p < 0 || p >= length() || pos_[p].input || !pos_[p].literalStart) return {};
  std::string out;
  for (int k = 0; k < pos_[p].literalLen && p + k < length(); ++k) out += pos_[p + k].literal;
  return out;
}

std::string PatternMask::emptyCells() const {
  std::string cells;
  for (const Pos& p : pos_) cells += p.input ? blank_ : p.literal;
  return cells;
}

// Returns p itself when it is an input position, and length() when none follows. That end value is
// a valid caret place behind the last cell.
int PatternMask::nextInput(int p) const {
  p = std::max(p, 0);
  while (p < length() && !pos_[p].input) ++p;
  return p;
}

int PatternMask::prevInput(int p) const {
  for (--p; p >= 0; --p)
    if (pos_[p].input) return p;
  return -1;
}

// Lists the byte offset where each shown character begins, in ascending order, which the binary
// searches of the callers depend on. A double-byte character across two input positions has one
// entry.
std::vector<int> PatternMask::charStarts(const std::string& cells) const {
  std::vector<int> starts;
  for (int i = 0; i < length();) {
    starts.push_back(i);
    if (!pos_[i].input)
      i += pos_[i].literalStart ? pos_[i].literalLen : 1;
    else if (isLead(cells[i]) && isInput(i + 1))
      i += 2;
    else
      ++i;
  }
  return starts;
}

// Call it after bytes have been written or blanked. A lead byte without a trail byte in the next
// input position becomes a blank; a complete pair is skipped in one step, so that its second byte
// is not taken for a lead byte.
void PatternMask::repair(std::string& cells) const {
  for (int i = 0; i < length();) {
    if (!pos_[i].input) {
      cells[i] = pos_[i].literal;
      ++i;
    } else if (isLead(cells[i])) {
      if (isInput(i + 1) && isTrail(cells[i + 1])) {
        i += 2;
      } else {
        cells[i] = blank_;
        ++i;
      }
    } else {
      ++i;
    }
  }
}

// Returns exactly width bytes without splitting a double-byte character. For width 3, "12345"
// gives "123", or "345" when the mask has "!"; for width 5 and blank "_", "123" gives "123__" or
// "__123".
std::string PatternMask::fitPart(std::string_view part, int width) const {
  auto chars = cpChars(part);
  std::string kept;
  int used = 0;
  if (!leftFill_) {
    for (auto ch : chars) {
      if (used + static_cast<int>(ch.size()) > width) break;
      kept += ch;
      used += static_cast<int>(ch.size());
    }
    return kept + std::string(width - used, blank_);
  }
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    if (used + static_cast<int>(it->size()) > width) break;
    kept.insert(0, *it);
    used += static_cast<int>(it->size());
  }
  return std::string(width - used, blank_) + kept;
}

// Cuts the value at the mask's fixed characters and fits each piece into the run of positions
// before that character. Under "0000.00.00" with blank "_", "2024.3.5" becomes "2024.3_.5_", so
// each part stays in its own run.
std::string PatternMask::layValue(std::string_view value) const {
  // When fixed characters are not stored, the value holds only input characters and there is
  // nothing to cut it by.
  if (!keepLiterals_) return layInput(value);
  std::string cells = emptyCells();
  std::string val(value);
  std::size_t vpos = 0;
  int runStart = 0;
  auto place = [&](int from, int to, std::string_view part) {
    std::string fitted = fitPart(part, to - from);
    std::copy(fitted.begin(), fitted.end(), cells.begin() + from);
  };
  // Finds a fixed character in the value from `from`, at character boundaries only.
  auto find = [&](std::size_t from, const std::string& lit) {
    for (std::size_t j = from; j < val.size(); j += cpCharLen(val, j))
      if (val.compare(j, lit.size(), lit) == 0) return j;
    return std::string::npos;
  };
  for (int p = 0; p < length(); ++p) {
    if (pos_[p].input || !pos_[p].literalStart) continue;
    std::string lit = literalAt(p);
    std::size_t idx = find(vpos, lit);
    if (idx == std::string::npos) {
      // A fixed character missing from the value is taken to stand at its end. With "2024" alone
      // the year gets the whole rest, and the month and day stay blank.
      idx = std::max(vpos, val.size());
      val += lit;
    }
    place(runStart, p, std::string_view(val).substr(vpos, idx - vpos));
    vpos = idx + lit.size();
    runStart = p + pos_[p].literalLen;
  }
  place(runStart, length(), vpos < val.size() ? std::string_view(val).substr(vpos) : std::string_view());
  for (int p = 0; p < length(); ++p)
    if (pos_[p].input && cells[p] == ' ') cells[p] = blank_;
  repair(cells);
  return cells;
}

// Spreads the characters over the input positions alone, stepping over fixed ones: "20240305"
// under "0000.00.00" shows as "2024.03.05". Padding by fitPart first makes a mask with "!" fill
// from the right.
std::string PatternMask::layInput(std::string_view chars) const {
  std::string cells = emptyCells();
  std::vector<int> inputs;
  for (int p = 0; p < length(); ++p)
    if (pos_[p].input) inputs.push_back(p);
  std::string fitted = fitPart(chars, static_cast<int>(inputs.size()));
  // A double-byte character needs two neighbouring input positions; where a fixed character falls
  // between them it moves on to the next pair.
  std::size_t k = 0;
  for (std::size_t i = 0; i < fitted.size() && k < inputs.size();) {
    std::size_t n = cpCharLen(fitted, i);
    if (n == 2) {
      if (k + 1 < inputs.size() && inputs[k + 1] == inputs[k] + 1) {
        cells[inputs[k]] = fitted[i];
        cells[inputs[k + 1]] = fitted[i + 1];
        k += 2;
        i += 2;
      } else {
        // The lone position is blanked and i stays put, so the same character is tried again at
        // the next position.
        cells[inputs[k++]] = blank_;
      }
      continue;
    }
    cells[inputs[k++]] = fitted[i] == ' ' ? blank_ : fitted[i];
    ++i;
  }
  repair(cells);
  return cells;
}

// Only trailing blanks go; inner ones stay as spaces to hold the places of later characters. A
// date without a month, "2024.__.05", reads "2024  05".
std::string PatternMask::inputChars(const std::string& cells) const {
  std::string out;
  for (int p = 0; p < length(); ++p)
    if (pos_[p].input) out += cells[p] == blank_ ? ' ' : cells[p];
  return TrimBlanksRight(out);
}

// With fixed characters kept, the result has the full mask length, trailing spaces included.
std::string PatternMask::readText(const std::string& cells) const {
  if (!keepLiterals_) return inputChars(cells);
  std::string out = cells;
  for (int p = 0; p < length(); ++p)
    if (pos_[p].input && out[p] == blank_) out[p] = ' ';
  return out;
}

// The classes "0", "L", "A" and "C" must be filled; the others may stay blank. failPos is set only
// on failure, to the first gap.
bool PatternMask::validate(const std::string& cells, int& failPos) const {
  if (cells.empty()) return true;
  for (int p = 0; p < length(); ++p) {
    if (!pos_[p].input) continue;
    char cls = pos_[p].cls;
    if (cls != '0' && cls != 'L' && cls != 'A' && cls != 'C') continue;
    // Class "C" admits a typed space, so there a space counts as filled unless it is the blank
    // sign itself.
    if (cells[p] == blank_ || (cells[p] == ' ' && cls != 'C')) {
      failPos = p;
      return false;
    }
  }
  return true;
}

// Tests one character against position p without touching the cells. On success out holds the
// bytes to store, with the case already converted; on refusal it is left alone.
bool PatternMask::accepts(const std::string& cells, int p, std::string_view ch, std::string& out) const {
  if (!isInput(p) || ch.empty()) return false;
  const char cls = pos_[p].cls;
  if (ch.size() == 2) {
    // A double-byte character fills this position and the next one of the same letter class, and
    // must not cut into a double-byte character that begins there.
    if (std::string_view("LlAaCc").find(cls) == std::string_view::npos) return false;
    // Comparing in upper case lets a required and an optional position of one class, such as "L"
    // and "l", share a character.
    if (!isInput(p + 1) || std::toupper(pos_[p + 1].cls) != std::toupper(cls)) return false;
    auto starts = charStarts(cells);
    bool p1Starts = std::binary_search(starts.begin(), starts.end(), p + 1);
    // Writing over the first half of the neighbour would leave its second half behind as a stray
    // byte.
    if (p1Starts && isLead(cells[p + 1]) && isInput(p + 2)) return false;
    out.assign(ch);
    return true;
  }
  char c = ch[0];
  bool ok = false;
  switch (cls) {
    case '0': case '9': ok = isDigit(c); break;
    case '#': ok = isDigit(c) || c == ' ' || c == '+' || c == '-'; break;
    case 'L': case 'l': ok = isLetter(c); break;
    case 'A': case 'a': ok = isLetter(c) || isDigit(c); break;
    case 'C': case 'c': ok = static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; break;
  }
  if (!ok) return false;
  if (pos_[p].caseConv == '>') c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (pos_[p].caseConv == '<') c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  out.assign(1, c);
  return true;
}

// ---- PatternEditor ---------------------------------------------------------------------------------

PatternEditor::PatternEditor(std::string_view textFormat)
    : mask_(textFormat),
      emptyIsBlank_(calendarOf(textFormat) == Calendar::None),
      cells_(mask_.emptyCells()),
      caret_(mask_.nextInput(0)) {}

void PatternEditor::setText(std::string_view utf8) {
  cells_ = mask_.layValue(codec::toCp949(utf8));
  dropRange();
  // The new cells may have a double-byte character across the old caret, so the caret is brought
  // back to a character start.
  setCursor(caret_);
}

void PatternEditor::setInputChars(std::string_view utf8) {
  cells_ = mask_.layInput(codec::toCp949(utf8));
  dropRange();
  setCursor(caret_);
}

std::string PatternEditor::text() const {
  // An empty pattern reads as an empty string, but an empty date or time goes on and returns its
  // separators between spaces.
  if (emptyIsBlank_ && mask_.inputChars(cells_).empty()) return {};
  std::string shown = mask_.readText(cells_);
  // A box typed only in part ("01" of a mobile, "031" of a telephone) holds what was typed, never the mask's
  // fixed characters behind it ("01 -"): those stand only between typed characters. A date or time keeps
  // its dots and colons, which every window compares with.
  if (emptyIsBlank_ && mask_.keepLiterals()) {
    const int end = boxrules::TypedEnd(mask_, cells_);
    // The text is cut only when a fixed position lies at or after end; where input positions alone
    // follow, their spaces stay.
    bool fixedBehind = false;
    for (int p = end; p < mask_.length() && !fixedBehind; ++p) fixedBehind = !mask_.isInput(p);
    if (fixedBehind) shown.resize(static_cast<std::size_t>(end));
  }
  return codec::toUtf8(shown);
}
std::string PatternEditor::display() const { return codec::toUtf8(cells_); }
std::string PatternEditor::inputChars() const { return codec::toUtf8(mask_.inputChars(cells_)); }

// Finds the last character start at or before p, so an offset inside a double-byte character falls
// back to its first byte.
int PatternEditor::charStartOf(int p) const {
  auto starts = mask_.charStarts(cells_);
  auto it = std::upper_bound(starts.begin(), starts.end(), p);
  return it == starts.begin() ? 0 : *(it - 1);
}

// The width is 0 behind the last cell, which lets range arithmetic in move use the end position
// like any other.
int PatternEditor::charWidthAt(int p) const {
  if (p >= mask_.length()) return 0;
  if (!mask_.isInput(p)) {
    std::string lit = mask_.literalAt(p);
    return lit.empty() ? 1 : static_cast<int>(lit.size());
  }
  return isLead(cells_[p]) && mask_.isInput(p + 1) ? 2 : 1;
}

// Steps back by whole characters and passes over fixed ones; -1 means no input character lies
// before p.
int PatternEditor::prevInputChar(int p) const {
  for (int q = p - 1; q >= 0;) {
    int s = charStartOf(q);
    if (mask_.isInput(s)) return s;
    q = s - 1;
  }
  return -1;
}

// Selections count characters while the cells count bytes. With a double-byte character first and
// "A" second, byte 2 is character 1, and byteIndex turns 1 back into 2.
int PatternEditor::charIndex(int bytePos) const {
  auto starts = mask_.charStarts(cells_);
  return static_cast<int>(std::lower_bound(starts.begin(), starts.end(), bytePos) - starts.begin());
}

int PatternEditor::byteIndex(int charIdx) const {
  auto starts = mask_.charStarts(cells_);
  if (charIdx < 0) return 0;
  return charIdx < static_cast<int>(starts.size()) ? starts[charIdx] : mask_.length();
}

void PatternEditor::dropRange() { ranged_ = false; }

// The caret rests on an input position or behind the last cell: an offset on a fixed character
// moves forward to the next input.
void PatternEditor::setCursor(int bytePos) {
  int p = std::clamp(bytePos, 0, mask_.length());
  if (p < mask_.length()) p = mask_.nextInput(charStartOf(p));
  caret_ = p;
  dropRange();
}

void PatternEditor::blankSpan(int start, int end) {
  if (start >= end) return;
  start = charStartOf(start);
  // The end is widened to a whole character, so that a span ending inside a double-byte character
  // clears both halves.
  if (end < mask_.length()) end = charStartOf(end - 1) + charWidthAt(charStartOf(end - 1));
  for (int p = start; p < end && p < mask_.length(); ++p)
    if (mask_.isInput(p)) cells_[p] = mask_.blank();
  mask_.repair(cells_);
}

// Typing overwrites the cell at the caret and shifts nothing, so the cells keep the mask's length.
PatternEditor::Typed PatternEditor::type(std::string_view utf8Char) {
  std::string ch;
  // This test comes before the range is cleared, so a character outside the code page leaves cells
  // and range as they were.
  if (!codec::tryToCp949(utf8Char, ch)) return Typed::NotCp949;
  if (ranged_) {
    blankSpan(rangeStart_, rangeEnd_);
    caret_ = mask_.nextInput(rangeStart_);
    dropRange();
  }
  const int p = caret_;
  std::string out;
  if (p < mask_.length() && mask_.accepts(cells_, p, ch, out)) {
    // One byte replacing a double-byte character must also clear the second half, which could
    // otherwise pass for a typed letter.
    if (charWidthAt(p) == 2 && out.size() == 1) cells_[p + 1] = mask_.blank();
    std::copy(out.begin(), out.end(), cells_.begin() + p);
    mask_.repair(cells_);
    caret_ = mask_.nextInput(p + static_cast<int>(out.size()));
    return Typed::Accepted;
  }
  // The fixed character the cursor has just skipped over: typing it (as in "2024.01.15") changes nothing.
  if (p > 0 && !mask_.isInput(p - 1) && mask_.literalAt(charStartOf(p - 1)) == ch) return Typed::Skipped;
  // The next fixed character: the cursor jumps past it (a point typed in the year goes to the month).
  for (int q = p; q < mask_.length(); ++q) {
    if (mask_.isInput(q)) continue;
    int s = charStartOf(q);
    std::string lit = mask_.literalAt(s);
    // Only the nearest fixed character counts. Under "0000.00" with the caret at 2, a point moves
    // it to 5, while another sign is rejected.
    if (lit != ch) break;
    caret_ = mask_.nextInput(s + static_cast<int>(lit.size()));
    return Typed::Skipped;
  }
  return Typed::Rejected;
}

// Lays the text over the cells from the caret or the start of the range. What does not fit before
// the end of the mask is dropped.
bool PatternEditor::paste(std::string_view utf8) {
  std::string b;
  if (!codec::tryToCp949(utf8, b)) return false;
  int p = caret_;
  if (ranged_) {
    blankSpan(rangeStart_, rangeEnd_);
    p = rangeStart_;
    dropRange();
  }
  const int len = mask_.length();
  for (std::size_t i = 0; i < b.size() && p < len;) {
    std::size_t cw = cpCharLen(b, i);
    std::string ch = b.substr(i, cw);
    if (!mask_.isInput(p)) {
      int s = charStartOf(p);
      std::string lit = mask_.literalAt(s);
      // Without a match only the position advances and the character is tried again after the
      // separator. Both "20240115" and "2024.01.15" thus fill "0000.00.00" alike.
      if (lit == ch) i += cw;  // the value's own separator
      p = s + std::max<int>(1, static_cast<int>(lit.size()));
      continue;
    }
    std::string out;
    int w = charWidthAt(p);
    if (mask_.accepts(cells_, p, ch, out)) {
      if (w == 2 && out.size() == 1) cells_[p + 1] = mask_.blank();
      std::copy(out.begin(), out.end(), cells_.begin() + p);
      p += static_cast<int>(out.size());
    } else {
      // A refused character still uses up a position, which becomes blank, so those after it keep
      // their places.
      blankSpan(p, p + w);
      p += 1;
    }
    mask_.repair(cells_);
    i += cw;
  }
  caret_ = mask_.nextInput(p);
  return true;
}

// Without a range this is the one character under the caret, because shownSelection reports it as
// selected; fixed characters inside a range are included.
std::string PatternEditor::selectedText() const {
  Span s = shownSelection();
  int from = byteIndex(s.start), to = byteIndex(s.start + s.length);
  return codec::toUtf8(std::string_view(cells_).substr(from, to - from));
}

std::string PatternEditor::cut() {
  // The text has to be read before deleteKey blanks it.
  std::string taken = selectedText();
  deleteKey();
  return taken;
}

// Blanks cells in place; nothing moves left, and without a range the caret stays where it is.
void PatternEditor::deleteKey() {
  if (ranged_) {
    blankSpan(rangeStart_, rangeEnd_);
    caret_ = mask_.nextInput(rangeStart_);
    dropRange();
  } else if (caret_ < mask_.length()) {
    blankSpan(caret_, caret_ + charWidthAt(caret_));
  }
}

void PatternEditor::backspace() {
  if (ranged_) {
    deleteKey();
    return;
  }
  // Fixed characters are passed over: with the caret at 5 in "2024.01", the digit at 3 is cleared.
  int q = prevInputChar(caret_);
  if (q < 0) return;
  caret_ = q;
  blankSpan(q, q + charWidthAt(q));
}

void PatternEditor::move(Move m, bool extend) {
  const int len = mask_.length();
  int to = caret_;
  switch (m) {
    case Move::Left: {
      int q = prevInputChar(caret_);
      if (q >= 0) to = q;
      break;
    }
    case Move::Right: to = caret_ < len ? mask_.nextInput(caret_ + charWidthAt(caret_)) : len; break;
    case Move::Home: to = mask_.nextInput(0); break;
    case Move::End: to = len; break;
  }
  if (!extend) {
    caret_ = to;
    dropRange();
    return;
  }
  // The anchor is set when an extension begins and stays put while the caret moves, so the range
  // can grow, shrink and turn round.
  if (!ranged_) anchor_ = caret_;
  caret_ = to;
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  rangeStart_ = lo;
  // The range includes the character under its far end. From 0, one step right over single-byte
  // cells covers bytes 0 to 2; stepping back leaves one character, which counts as a plain caret
  // again.
  rangeEnd_ = hi + charWidthAt(hi);
  ranged_ = rangeEnd_ - rangeStart_ > charWidthAt(lo);
}

// A plain caret is shown as a selection of the character under it, and as an empty one behind the
// last cell.
PatternEditor::Span PatternEditor::shownSelection() const {
  if (ranged_) {
    int a = charIndex(rangeStart_);
    return {a, charIndex(rangeEnd_) - a};
  }
  if (caret_ < mask_.length()) return {charIndex(caret_), 1};
  return {charIndex(mask_.length()), 0};
}

void PatternEditor::takeSelection(int startChar, int lengthChars, bool caretAtEnd) {
  // One selected character is how shownSelection presents a plain caret, so it is taken back as a
  // caret and not as a range.
  if (lengthChars <= 1) {
    setCursor(byteIndex(startChar));
    return;
  }
  int s = byteIndex(startChar), e = byteIndex(startChar + lengthChars);
  ranged_ = true;
  rangeStart_ = s;
  rangeEnd_ = e;
  // Caret and anchor sit on the first and last characters of the range, the same inclusive form
  // that move uses, so a later extension carries on from there.
  int last = charStartOf(e - 1);
  anchor_ = caretAtEnd ? s : last;
  caret_ = caretAtEnd ? last : s;
}

}  // namespace editformat
