// The memo search: see MemoSearch.h.
#include "partners/MemoSearch.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "base/dates.h"
#include "base/memofiles.h"
#include "base/paths.h"
#include "base/textutil.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace partners {
using textutil::trimmed;
namespace fs = std::filesystem;
namespace {

constexpr int kRecordNoWidth = 10;
// RecordNoFromMemoFile cuts this fixed length while isMemoFileOf builds its prefix from the table
// code, so the two agree only for codes of three bytes.
constexpr std::size_t kPrefixLength = 4;  // "QMC-"
constexpr std::string_view kSuffix = ".TXT";

// Compares in upper case, so "qmc-5.txt" counts for code "QMC". The size test is strict:
// "QMC-.TXT" is 8 bytes, just prefix plus suffix, and is refused because no number is left between
// them.
bool isMemoFileOf(const std::string& name, const std::string& code) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string n = upper(name);
  const std::string head = upper(code) + "-";
  return n.size() > head.size() + kSuffix.size() && n.starts_with(head) && n.ends_with(kSuffix);
}

// Uses the error_code forms throughout, so a folder that is missing or can't be read gives an
// empty list instead of an exception.
std::vector<std::string> memoFiles(const fs::path& folder, const std::string& code) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The name is kept as UTF-8 bytes; RunMemoSearch turns the same bytes back into a path when it
    // opens the file.
    const std::u8string n8 = it->path().filename().u8string();
    std::string name(n8.begin(), n8.end());
    if (isMemoFileOf(name, code) && it->is_regular_file(ec)) names.push_back(std::move(name));
  }
  // Directory iteration has no defined order. The sort is by bytes, so "QMC-10.TXT" comes before
  // "QMC-9.TXT".
  std::sort(names.begin(), names.end());
  return names;
}

void escapeInto(std::string& out, char c) {
  switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
  }
}

}  // namespace

// "a, b,,c" gives "a", " b", "" and "c". Empty text gives one empty word, which MatchMemo then
// fails, so a blank search finds nothing. Words past kMaxMemoWords are dropped.
std::vector<std::string> MemoSearchWords(std::string_view text) {
  const std::string all = trimmed(text);
  std::vector<std::string> words;
  std::size_t from = 0;
  while (words.size() < kMaxMemoWords) {
    const std::size_t comma = all.find(',', from);
    std::string word = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // A comma at the end asks for nothing more.
    if (comma == std::string::npos && word.empty() && !words.empty()) break;
    words.push_back(std::move(word));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return words;
}

std::string RecordNoFromMemoFile(std::string_view fileName) {
  const std::string name = trimmed(fileName);
  // Eight bytes or fewer leave no number, and the result is ten blanks; this also keeps the
  // unsigned subtraction below from wrapping round.
  if (name.size() <= kPrefixLength + kSuffix.size()) return PadLeft("", kRecordNoWidth);
  return PadLeft(name.substr(kPrefixLength, name.size() - kPrefixLength - kSuffix.size()), kRecordNoWidth);
}

// Two lines or fewer give 40, three give 58, five give 94.
int MemoRowHeight(int lines) { return lines > 2 ? 40 + 18 * (lines - 2) : 40; }

MemoMatch MatchMemo(const std::vector<std::string>& lines, const std::vector<std::string>& words) {
  MemoMatch m;
  std::string joined;
  for (const std::string& line : lines) {
    if (trimmed(line).empty()) continue;
    // The joined text must match the layout MemoRichText assumes: lines "ab", "", "cd" become "ab"
    // CR LF "cd", so the word "cd" is marked 4 to 6.
    if (!m.lines.empty()) joined += "\r\n";
    joined += line;
    m.lines.push_back(line);
  }
  for (const std::string& word : words) {
    const std::size_t at = word.empty() ? std::string::npos : joined.find(word);
    if (at == std::string::npos) {
      // One missing word fails the whole memo, so the marks of the words found before it are
      // dropped too.
      m.marks.clear();
      return m;
    }
    m.marks.emplace_back(at, at + word.size());
  }
  m.matches = !words.empty();
  return m;
}

std::string MemoRichText(const MemoMatch& match) {
  std::size_t total = 0;
  // Two bytes for each line's CR LF, as in MatchMemo's joined text; the offset below advances by
  // the same amount.
  for (const std::string& l : match.lines) total += l.size() + 2;
  std::vector<bool> red(total, false);
  // Marks are merged into one flag per byte, so overlapping words give a single red run: "abc" and
  // "bcd" in "abcd" colour bytes 0 to 3 once, with no nested tags.
  for (const auto& [from, to] : match.marks)
    for (std::size_t i = from; i < to && i < total; ++i) red[i] = true;
  std::string out;
  std::size_t offset = 0;
  for (std::size_t n = 0; n < match.lines.size(); ++n) {
    if (n) out += "<br>";
    const std::string& line = match.lines[n];
    bool inRed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (red[offset + i] != inRed) {
        inRed = !inRed;
        out += inRed ? "<font color=\"#ff0000\">" : "</font>";
      }
      escapeInto(out, line[i]);
    }
    // A run still open at the end of a line is closed here, since inRed starts again as false for
    // the next line.
    if (inRed) out += "</font>";
    offset += line.size() + 2;
  }
  return out;
}

MemoSearchRun RunMemoSearch(const MemoSearchSource& source, const std::vector<std::string>& words,
                            const std::function<bool(std::size_t, std::size_t)>& step) {
  MemoSearchRun run;
  xb::Table table;
  source.openTable(source.dataFolder, table);
  table.setIndexOrder(source.keyField);
  const fs::path folder = source.dataFolder / "MEMO";
  const std::vector<std::string> files = memoFiles(folder, source.tableCode);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (step && !step(i, files.size())) {
      run.cancelled = true;
      break;
    }
    // Tested before a file is read, so capped is set only when files remain; reaching the limit on
    // the last file leaves it false.
    if (run.rows.size() >= kMaxMemoResults) {
      run.capped = true;
      break;
    }
    const std::string recordNo = RecordNoFromMemoFile(files[i]);
    MemoMatch match;
    try {
      match = MatchMemo(LoadMemoFromFile(folder / fs::path(std::u8string(files[i].begin(), files[i].end()))),
                        words);
    } catch (const std::exception&) {
      // A memo that can't be read becomes a result of its own, whatever the words were, with the
      // error text wholly in red. The run goes on with the next file.
      const std::string error = "메모파일오류";
      match.matches = true;
      match.lines = {error};
      match.marks = {{0, error.size()}};
    }
    if (!match.matches) continue;
    // The field is compared after the seek, so only a row holding exactly this ten-wide number
    // counts. A memo without such a row gives no result.
    if (!table.seek(recordNo) || table.getString(source.keyField) != recordNo) continue;
    MemoSearchResult r;
    r.memo = MemoRichText(match);
    r.lines = static_cast<int>(match.lines.size());
    r.key = trimmed(table.getString(source.keyField));
    r.names = TrimBlanksRight(table.getString(source.name1)) + "\n" + TrimBlanksRight(table.getString(source.name2));
    r.phones = TrimBlanksRight(table.getString(source.phone1)) + "\n" + TrimBlanksRight(table.getString(source.phone2));
    r.addresses = trimmed(table.getString(source.address1)) + "\n" + trimmed(table.getString(source.address2));
    r.recNo = table.recNo();
    run.rows.push_back(std::move(r));
  }
  return run;
}

fs::path MemoSearchSheetPath() {
  const std::string today = DateToText(clock_::now());  // "YYYY.MM.DD"
  return paths::programDir() / "DOC" /
         ("VELDOR-메모장-" + today.substr(2, 2) + "-" + today.substr(5, 2) + "-" + today.substr(8, 2) + ".xlsx");
}

}  // namespace partners
