// Print templates: loading the sys folder's layout files and filling their markers (see printtemplates.h).
#include "print/printtemplates.h"

#include "print/TxPrtOn.h"

#include "base/MessageBox.h"
#include "codec/codec.h"
#include "base/paths.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/textutil.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr int kLineCut = 254;   // a stored template line holds at most this many bytes as loaded
constexpr int kLineWidth = 255; // ... and this many after a cut marker has been appended

using textutil::upperAscii;

// Position of `needle` in `text` from `from`, ASCII letters compared without regard to case. Both are UTF-8,
// so a match can only start on a character boundary: a marker is never found inside a Korean syllable.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
  const char head = needle[0];
  const bool headIsLetter = upperAscii(head) != head || (head >= 'A' && head <= 'Z');
  for (std::size_t p = from; p + needle.size() <= text.size(); ++p) {
    // Markers start with a dot: jump straight to the next one instead of trying every position.
    if (!headIsLetter && (p = text.find(head, p)) == std::string_view::npos) return p;
    if (p + needle.size() > text.size()) break;
    std::size_t i = 0;
    while (i < needle.size() && upperAscii(text[p + i]) == upperAscii(needle[i])) ++i;
    if (i == needle.size()) return p;
  }
  return std::string_view::npos;
}

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start));
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return out;
}

// Deletes every `marker` from the line; true when there was one.
bool takeMarker(std::string& line, std::string_view marker) {
  bool found = false;
  for (std::size_t p; (p = line.find(marker)) != std::string::npos;) {
    line.erase(p, marker.size());
    found = true;
  }
  return found;
}

}  // namespace

std::string GetWinVersion() { return "98"; }

fs::path PrintFormPath(const fs::path& dataFolder, std::string_view key) {
  std::string name(key);
  if (name.find('.') == std::string::npos) name += ".TXT";
  return paths::join(dataFolder, "sys/" + name);
}

std::string MissingPrintFormText(const fs::path& file) {
  return "출력양식이 존재하지않습니다: " + file.string() +
         "\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r출력양식을 설치해야만 인쇄작업이 가능합니다.\r";
}

bool LoadPrintForm(const fs::path& dataFolder, std::string_view key, std::vector<std::string>& lines, int lastIndex) {
  const fs::path file = PrintFormPath(dataFolder, key);
  std::ifstream in(file, std::ios::binary);
  if (!fs::is_regular_file(file) || !in) {
    ShowMessageBox(MissingPrintFormText(file));
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> fileLines = splitLines(bytes);

  const int count = lastIndex < 0 ? 0 : lastIndex + 1;
  lines.assign(count, std::string());
  for (int i = 0; i < count && i < static_cast<int>(fileLines.size()); ++i) {
    std::string line = codec::toUtf8(fileLines[i]);
    if (TextWidth(line) > kLineCut) line = CutText(line, kLineCut);
    lines[i] = std::move(line);
  }

  const int fcutDistance = GetWinVersion() == "XP" ? 6 : 5;
  auto appendCut = [&](int target, std::string_view mark) {
    if (target > lastIndex) return;  // no line there to receive it
    std::string& line = lines[target];
    line += mark;
    if (TextWidth(line) > kLineWidth) line = CutText(line, kLineWidth);
  };
  for (int i = 0; i <= lastIndex - 4; ++i) {
    if (takeMarker(lines[i], ".FCUT")) {
      appendCut(i + fcutDistance, "#FCUT");
    } else if (takeMarker(lines[i], ".WCUT")) {
      appendCut(i + 4, "#WCUT");
    }
  }
  return true;
}

int TemplateWidth(const fs::path& dataFolder, std::string_view key) {
  std::ifstream in(PrintFormPath(dataFolder, key), std::ios::binary);
  if (!in) return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int widest = 0;
  for (const std::string& raw : splitLines(bytes)) {
    std::string line = codec::toUtf8(raw);
    if (markup::HasMarkup(line)) line = markup::StripMarkup(line);
    line.erase(line.find_last_not_of(' ') + 1);
    widest = std::max(widest, TextWidth(line));
  }
  return widest;
}

bool LoadPrintForm(std::string_view key, std::vector<std::string>& lines, int lastIndex) {
  return LoadPrintForm(GetDataPath(), key, lines, lastIndex);
}

namespace {
// A formatted amount or count: digits with their separators and sign, perhaps padded with blanks.
bool isFigure(std::string_view value) {
  bool digit = false;
  for (char ch : value) {
    if (ch >= '0' && ch <= '9') digit = true;
    else if (ch != ',' && ch != '.' && ch != '-' && ch != ' ') return false;
  }
  return digit;
}

// A figure (an amount, a count, a telephone number) cut at its column would read as another figure: its
// padding gives way first, keeping the side it leans to, and one that still does not fit fills its column
// with '#', the sign every spreadsheet gives for it.
std::string tooWideFigure(std::string_view value, int columnWidth) {
  const auto width = static_cast<std::size_t>(columnWidth);
  std::string_view bare = value;
  while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
  if (bare.size() <= width) return std::string(bare) + std::string(width - bare.size(), ' ');
  while (!bare.empty() && bare.front() == ' ') bare.remove_prefix(1);
  if (bare.size() <= width) return std::string(width - bare.size(), ' ') + std::string(bare);
  return std::string(width, '#');
}

// Where each marker stands in a template line, with the room its column has.
struct Claim {
  std::size_t at;
  std::size_t length;
  std::size_t entry;    // index of the marker's entry
  int markerWidth;
  std::size_t room;     // blanks after the marker that belong to its column
  bool lastOnLine;
};

// Every marker is found in the template line as written, so the columns are the template's own: a value
// put in earlier can neither move a later marker nor be taken for one.
std::vector<Claim> findClaims(std::string_view line, std::span<const TemplateEntry> entries) {
  std::vector<Claim> claims;
  claims.reserve(entries.size());
  auto overlaps = [&](std::size_t at, std::size_t length) {
    for (const Claim& c : claims)
      if (at < c.at + c.length && c.at < at + length) return true;
    return false;
  };
  // Markers start with a dot: the line's dots are found once and each marker is tried there only.
  std::vector<std::size_t> dots;
  for (std::size_t p = line.find('.'); p != std::string_view::npos; p = line.find('.', p + 1)) dots.push_back(p);
  auto matchesAt = [&](std::size_t p, std::string_view name) {
    if (p + name.size() > line.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (upperAscii(line[p + i]) != upperAscii(name[i])) return false;
    return true;
  };
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string& name = entries[k].name;
    if (name.empty()) continue;
    if (name[0] == '.') {
      std::size_t from = 0;
      for (std::size_t p : dots) {
        if (p < from || !matchesAt(p, name) || overlaps(p, name.size())) continue;
        claims.push_back({p, name.size(), k, 0, 0, false});
        from = p + name.size();
      }
      continue;
    }
    for (std::size_t p = 0; (p = findNoCase(line, name, p)) != std::string_view::npos;) {
      if (overlaps(p, name.size())) {
        ++p;
        continue;
      }
      claims.push_back({p, name.size(), k, 0, 0, false});
      p += name.size();
    }
  }
  std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.at < b.at; });
  for (Claim& c : claims) {
    const std::size_t after = c.at + c.length;
    std::size_t blanksEnd = after;
    while (blanksEnd < line.size() && line[blanksEnd] == ' ') ++blanksEnd;
    c.lastOnLine = blanksEnd == line.size();
    // The blanks after the marker belong to its column, except the last one before the next text: that one
    // keeps the columns apart.
    c.room = blanksEnd == after ? 0 : blanksEnd - after - (c.lastOnLine ? 0 : 1);
    c.markerWidth = TextWidth(line.substr(c.at, c.length));
  }
  return claims;
}

// The claims of a line depend on the line and the markers' names only, and a list print fills the same few
// lines with the same names for every row: the last few lines' claims are kept.
const std::vector<Claim>& claimsOf(std::string_view line, std::span<const TemplateEntry> entries) {
  struct Kept {
    std::string line;
    std::vector<std::string> names;
    std::vector<Claim> claims;
  };
  thread_local std::array<Kept, 8> kept;
  thread_local std::size_t next = 0;
  for (const Kept& k : kept) {
    if (k.line != line || k.names.size() != entries.size()) continue;
    if (std::equal(k.names.begin(), k.names.end(), entries.begin(),
                   [](const std::string& n, const TemplateEntry& e) { return n == e.name; }))
      return k.claims;
  }
  Kept& k = kept[next++ % kept.size()];
  k.line.assign(line);
  k.names.clear();
  for (const TemplateEntry& e : entries) k.names.push_back(e.name);
  k.claims = findClaims(line, entries);
  return k.claims;
}
}  // namespace

namespace {

// The filled line as it is built. A figure (an amount, a date, a number) is never cut, as a cut one reads as
// another: wider than its column it is printed whole when the line has room after it, owing the columns it
// took; the next stretch of two or more blanks, the line's trailing blanks or a last column that runs on pay
// them back, so the text after that stands where its template puts it. Only a line without such room gets
// the figure's column filled with '#'.
class FilledLine {
public:
  explicit FilledLine(std::size_t reserve) { out_.reserve(reserve); }

  // Appends template text or a value; before each word the owed columns are taken from the blanks just
  // written, one blank always left between two words.
  void append(std::string_view piece) {
    if (debt_ == 0) {  // the common line: nothing owed, nothing to look at
      out_.append(piece);
      return;
    }
    std::size_t i = 0;
    while (i < piece.size()) {
      std::size_t end = i;
      const bool blank = piece[i] == ' ';
      while (end < piece.size() && (piece[end] == ' ') == blank) ++end;
      if (!blank) payFromBlanks(1);
      out_.append(piece.substr(i, end - i));
      i = end;
    }
  }
  void owe(int columns, std::size_t debtor) {
    debt_ += columns;
    debtor_ = debtor;
  }
  // The line's own trailing blanks pay the rest, and a line that ends in a column running on has room for
  // anything; npos when the line had room for every figure, else the last figure that ran into debt.
  std::size_t finish(bool openEnd) {
    payFromBlanks(0);
    if (openEnd) debt_ = 0;
    return debt_ > 0 ? debtor_ : std::string::npos;
  }
  std::string take() { return std::move(out_); }

private:
  void payFromBlanks(std::size_t keep) {
    if (debt_ == 0) return;
    std::size_t blanks = 0;
    while (blanks < out_.size() && out_[out_.size() - 1 - blanks] == ' ') ++blanks;
    if (blanks <= keep) return;
    const std::size_t paid = std::min(blanks - keep, static_cast<std::size_t>(debt_));
    out_.resize(out_.size() - paid);
    debt_ -= static_cast<int>(paid);
  }

  std::string out_;
  int debt_ = 0;
  std::size_t debtor_ = std::string::npos;
};

std::string fillOnce(std::string_view line, const std::vector<Claim>& claims, std::span<const TemplateEntry> entries,
                     bool blankOut, const std::vector<bool>& cutFigures, std::size_t& unpaid) {
  FilledLine out(line.size() + 16);
  std::size_t pos = 0;
  for (std::size_t k = 0; k < claims.size(); ++k) {
    const Claim& c = claims[k];
    out.append(line.substr(pos, c.at - pos));
    const int markerWidth = c.markerWidth;
    const std::size_t room = c.room;
    const int columnWidth = markerWidth + static_cast<int>(room);
    const std::string& value = entries[c.entry].value;
    const int valueWidth = TextWidth(value);
    std::size_t replaced = c.length;
    std::string put;
    if (valueWidth <= markerWidth) {
      put = PadRight(value, markerWidth);
    } else if (valueWidth <= columnWidth || c.lastOnLine) {
      // The last column on a line has nothing to push: a longer value there runs on.
      replaced += std::min(static_cast<std::size_t>(valueWidth - markerWidth), room);
      put = value;
    } else {
      replaced += room;
      if (!isFigure(value)) {
        put = CutText(value, columnWidth);
      } else {
        put = tooWideFigure(value, columnWidth);
        const bool cut = k < cutFigures.size() && cutFigures[k];
        if (!put.empty() && put.front() == '#' && !blankOut && !cut) {
          // Printed whole; the line pays for it with the blanks after it, or it is '#' after all.
          put = TrimBlanks(value);
          out.owe(TextWidth(put) - columnWidth, k);
        }
      }
    }
    if (blankOut) put = Spaces(TextWidth(line.substr(c.at, replaced)));
    out.append(put);
    pos = c.at + replaced;
  }
  out.append(line.substr(pos));
  unpaid = out.finish(!claims.empty() && claims.back().lastOnLine);
  return out.take();
}

}  // namespace

std::string FillTemplate(std::string_view line, std::span<const TemplateEntry> entries, bool blankOut) {
  const std::vector<Claim>& claims = claimsOf(line, entries);
  // Each round that leaves a figure unpaid gives that figure its '#', so at most one round per claim.
  std::vector<bool> cutFigures;
  for (;;) {
    std::size_t unpaid = std::string::npos;
    std::string filled = fillOnce(line, claims, entries, blankOut, cutFigures, unpaid);
    if (unpaid == std::string::npos) return filled;
    cutFigures.resize(claims.size());
    cutFigures[unpaid] = true;
  }
}

std::vector<std::string> InstallPrintTemplates(const fs::path& from, const fs::path& dataFolder) {
  const fs::path sys = paths::join(dataFolder, "sys");
  fs::create_directories(sys);
  std::vector<std::string> copied;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (fs::exists(paths::join(sys, name))) continue;  // join finds it in any case
    fs::copy_file(entry.path(), sys / name, fs::copy_options::none);
    copied.push_back(name);
  }
  return copied;
}
