// Widths and cuts: see textwidth.h. Texts are walked one character at a time (a UTF-8 sequence or a
// stray byte) with that character's CP949 width, so a cut can only fall between characters.
#include "base/textwidth.h"

#include <algorithm>
#include <limits>

namespace {

// Length of the well-formed UTF-8 sequence starting at s[i]; 0 when none starts there.
std::size_t utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  // 0xC0 and 0xC1 could only start overlong two-byte forms, so they are refused here and the range
  // test at the end needs no case for n == 2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is not well formed; this also keeps the loop below
  // inside s.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Refuses overlong three- and four-byte forms, values above U+10FFFF and the surrogate range. cp
  // has been written by then, so it means something only when the result is not 0.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool isCrLf(std::string_view s, std::size_t i) { return s[i] == '\r' || s[i] == '\n'; }

// The padding routines count the fill as one column per byte. A byte from 0x80 up would count as
// two in TextWidth, so it becomes a blank, as does NUL.
char fillChar(char fill) {
  return fill == '\0' || static_cast<unsigned char>(fill) >= 0x80 ? ' ' : fill;
}

// The columns [from, from + count) of the text (0-based CP949 columns). A character that lies partly
// inside is replaced by blanks for the part inside. Stops at the text's end without padding.
std::string slice(std::string_view s, long from, long count) {
  std::string out;
  if (count <= 0) return out;
  long to = from + count;
  long col = 0;
  for (std::size_t i = 0; i < s.size() && col < to;) {
    TextChar u = TextCharAt(s, i);
    long end = col + u.width;
    // Columns 1 and 2 of "가나" hold the second half of one character and the first half of the
    // next, so each gives one blank and the result is two blanks.
    if (col >= from && end <= to)
      out.append(s.substr(i, u.bytes));
    else if (end > from && col < to)
      out.append(static_cast<std::size_t>(std::min(end, to) - std::max(col, from)), ' ');
    col = end;
    i += u.bytes;
  }
  return out;
}

// Only A to Z are folded, so the bytes of multi-byte characters compare exactly. The size test
// must come first, because std::equal reads as many bytes of b as a has.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}

}  // namespace

// Every non-ASCII character is two bytes in CP949, or counts two when it has no CP949 form.
TextChar TextCharAt(std::string_view text, std::size_t at) {
  // `at` must be below text.size() and on the first byte of a character; a continuation byte would
  // be taken for a stray one.
  if (static_cast<unsigned char>(text[at]) < 0x80) return {1, 1};
  char32_t cp = 0;
  const std::size_t n = utf8Length(text, at, cp);
  // A stray byte still advances by one, so every walk that adds `bytes` comes to an end.
  if (n == 0) return {1, 2};
  return {n, 2};
}

// Strips spaces only; tabs and line breaks at the ends stay.
std::string TrimBlanks(std::string_view text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

std::string TrimBlanksRight(std::string_view text) {
  const auto e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

int TextWidth(std::string_view text) {
  long width = 0;
  for (std::size_t i = 0; i < text.size();) {
    TextChar u = TextCharAt(text, i);
    width += u.width;
    i += u.bytes;
  }
  return static_cast<int>(std::min<long>(width, std::numeric_limits<int>::max()));
}

std::string CutText(std::string_view text, int width) { return slice(text, 0, width); }

std::string CenterText(std::string_view text, int width) {
  // The division drops an odd column: five columns centred in ten get two blanks on each side,
  // nine in all. A text that is too wide comes back uncut.
  long p = (static_cast<long>(width) - TextWidth(text)) / 2;
  if (p <= 0) return std::string(text);
  return Spaces(static_cast<int>(p)) + std::string(text) + Spaces(static_cast<int>(p));
}

// The result is exactly `width` columns, even when the cut meets a double-byte character: "가나" at
// width 3 gives "가" and a blank.
std::string PadRight(std::string_view text, int width, char fill) {
  width = std::max(width, 0);
  int w = TextWidth(text);
  if (w > width) return CutText(text, width);
  return std::string(text) + std::string(static_cast<std::size_t>(width - w), fillChar(fill));
}

// A text that is too wide loses its right end here too, so a number keeps its leading digits.
std::string PadLeft(std::string_view text, int width, char fill) {
  width = std::max(width, 0);
  int w = TextWidth(text);
  if (w > width) return CutText(text, width);
  return std::string(static_cast<std::size_t>(width - w), fillChar(fill)) + std::string(text);
}

std::string Spaces(int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

std::string RepeatText(std::string_view text, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += text;
  return out;
}

// The mask is compared with the untrimmed text, so it has to match whole.
bool IsBlank(std::string_view text) { return TrimBlanks(text).empty() || text == kEmptyDateMask; }

int StrLength(std::string_view text) { return TextWidth(text); }

// Counting stops at the first empty text, so filled ones after a gap are not included, and the
// result is at most 99.
int CountFilled(std::span<const std::string> texts) {
  int n = 0;
  while (n < 99 && static_cast<std::size_t>(n) < texts.size() && !texts[n].empty()) ++n;
  return n;
}

// `from` is 1-based and a count of 0 stands for the width of the whole text, not of what follows
// `from`: "ABC" from 2 with count 0 gives "BC" and one blank.
std::string CopyPadded(std::string_view text, int from, int count) {
  long n = count == 0 ? TextWidth(text) : count;
  if (n <= 0) return {};
  long start = std::max(from, 1) - 1L;
  std::string out = slice(text, start, n);
  int w = TextWidth(out);
  return out + Spaces(static_cast<int>(n - w));
}

std::string ReplaceTextAll(std::string_view text, std::string_view oldText, std::string_view newText) {
  // An empty search text would match without advancing, and the loop below would never end.
  if (oldText.empty()) return std::string(text);
  // A match must end between characters, so a search text never takes half of a character.
  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += TextCharAt(text, i).bytes) boundary[i] = true;
  boundary[text.size()] = true;

  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + oldText.size();
    // Both branches leave i on a character boundary, so only the end of a match needs the lookup.
    // Inserted text goes straight to out and is not searched again.
    if (end <= text.size() && boundary[end] && equalsIgnoringAsciiCase(text.substr(i, oldText.size()), oldText)) {
      out += newText;
      i = end;
    } else {
      std::size_t len = TextCharAt(text, i).bytes;
      out += text.substr(i, len);
      i += len;
    }
  }
  return out;
}

// Both outputs are cleared before text is read, so text must not be a view into either of them.
void SplitTextAt(std::string_view text, int from, int width, std::string& head, std::string& rest) {
  head.clear();
  rest.clear();
  long start = std::max(from, 1) - 1L;
  // A width of 0 takes the full width of the text; a negative one leaves no columns at all.
  long budget = width == 0 ? TextWidth(text) : std::max(width, 0);

  std::size_t i = 0;
  long col = 0;
  while (i < text.size() && col < start) {
    TextChar u = TextCharAt(text, i);
    col += u.width;
    i += u.bytes;
  }
  // A character that begins before `from` cannot be shown; its part inside becomes blanks.
  if (col > start) {
    long inside = std::min(col - start, budget);
    head.append(static_cast<std::size_t>(inside), ' ');
    budget -= inside;
  }
  while (i < text.size()) {
    // Line breaks use no columns and are copied into head while some budget remains; once it is
    // used up, the first one ends the head.
    if (isCrLf(text, i)) {
      if (budget == 0) break;
      head += text[i++];
      continue;
    }
    TextChar u = TextCharAt(text, i);
    // The head is filled with blanks, but the character itself stays whole at the start of rest:
    // "A가" at width 2 gives "A " and "가".
    if (u.width > budget) {
      head.append(static_cast<std::size_t>(budget), ' ');
      break;
    }
    head.append(text.substr(i, u.bytes));
    budget -= u.width;
    i += u.bytes;
  }
  // Drops the one line break byte on which the loop stopped.
  if (i < text.size() && isCrLf(text, i)) ++i;
  rest.assign(text.substr(i));
}

std::string WrapText(std::string_view text, int width) {
  if (text.find("<br>") != std::string_view::npos || text.find("<BR>") != std::string_view::npos)
    return WrapBr(text, width);
  return WrapPlain(text, width);
}

std::string WrapPlain(std::string_view text, int width) {
  std::string out;
  if (width <= 0) return out;
  std::string_view r = text;
  while (!IsBlank(r)) {
    // Strictly less: a remainder of exactly `width` columns takes the path below and gets a line
    // break, while a shorter last one gets neither padding nor break. "ABCDEF" at width 4 gives
    // "ABCD", a break, then "EF".
    if (TextWidth(r) < width) {
      out += r;
      break;
    }
    std::size_t i = 0;
    int col = 0;
    while (i < r.size()) {
      TextChar u = TextCharAt(r, i);
      if (col + u.width > width) break;
      col += u.width;
      i += u.bytes;
    }
    // Happens when width is 1 and a double-byte character comes next. Taking it whole keeps the
    // loop advancing, and Spaces adds nothing for the negative difference.
    if (i == 0) {
      // A character wider than the whole line goes on a line of its own rather than being split.
      TextChar u = TextCharAt(r, 0);
      i = u.bytes;
      col = u.width;
    }
    out.append(r.substr(0, i));
    out += Spaces(width - col);
    out += "\r\n";
    r.remove_prefix(i);
  }
  return out;
}

std::string WrapBr(std::string_view text, int width) {
  // The replacement ignores ASCII case, so "<Br>" and "<bR>" are unified too and the search below
  // needs only one spelling.
  std::string t = ReplaceTextAll(text, "<br>", "<BR>");
  std::string out;
  std::string_view r = t;
  while (!IsBlank(r) && width > 0) {
    std::size_t br = r.find("<BR>");
    std::string line(r.substr(0, br));
    if (TextWidth(line) > width) {
      std::string head, rest;
      SplitTextAt(line, 1, width, head, rest);
      line = head;
    }
    if (br == std::string_view::npos) break;
    out += line + "\r\n";
    r.remove_prefix(br + 4);
  }
  out += r;
  return out;
}

std::string MemoToText(const std::vector<std::string>& lines, int width) {
  std::string out;
  if (width <= 0) {
    for (const std::string& line : lines) {
      const std::string t = TrimBlanks(line);
      if (t.empty()) continue;
      if (!out.empty()) out += ',';
      out += t;
    }
  } else {
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      long w = TextWidth(line);
      // Rounds up to a multiple of width, so that each line fills whole rows: 12 columns at width
      // 10 become 20.
      long target = (w + width - 1) / width * width;
      out += line + Spaces(static_cast<int>(target - w)) + "\n";
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  return out;
}

std::string LinesToWrappedText(const std::vector<std::string>& lines, int width) {
  std::string joined;
  // Lines are joined with nothing between them, so "AB " and "CD" become "ABCD".
  for (const std::string& line : lines) joined += TrimBlanks(line);
  return WrapText(joined, width);
}

std::string GetMessageText(std::string_view controlText) {
  std::string out = TrimBlanksRight(controlText);
  // Only the first of several leading blanks is replaced. Trimming comes first, so an all-blank
  // text stays empty instead of becoming a dot.
  if (!out.empty() && out[0] == ' ') out[0] = '.';
  return out;
}
