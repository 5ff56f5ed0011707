// Searching the memo files of one record kind (MEMO/<code>-<number>.TXT) for words that must all appear:
// the words of the search text, a file's match with its found words marked in red (the memo text escaped
// first), the record a file belongs to, the result row's height, and the run over every file with
// progress and cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {
class Table;
}

namespace partners {

inline constexpr std::size_t kMaxMemoWords = 100;
inline constexpr std::size_t kMaxMemoResults = 50000;

// The trimmed text cut at every ","; the words keep their blanks, two commas give an empty word.
std::vector<std::string> MemoSearchWords(std::string_view text);
// "QMC-123.TXT" -> "       123": the name without its prefix and ".TXT", right-aligned in 10.
std::string RecordNoFromMemoFile(std::string_view fileName);
// 40 pixels, and 18 more for every non-blank line past the second.
int MemoRowHeight(int lines);

struct MemoMatch {
  bool matches = false;
  std::vector<std::string> lines;                          // the non-blank lines, as read
  std::vector<std::pair<std::size_t, std::size_t>> marks;  // byte ranges in the lines joined by CR LF
};
// Every word's first occurrence (letter case counts); an empty or missing word fails the match.
MemoMatch MatchMemo(const std::vector<std::string>& lines, const std::vector<std::string>& words);
// The lines as rich text: escaped, the marks in red, lines joined by <br>.
std::string MemoRichText(const MemoMatch& match);

struct MemoSearchSource {
  std::filesystem::path dataFolder;
  std::function<void(const std::filesystem::path&, xb::Table&)> openTable;
  std::string tableCode;  // "QMC": MEMO/QMC-*.TXT, and the table
  std::string keyField;   // the record number, also the tag searched
  std::string name1, name2, phone1, phone2, address1, address2;
};

struct MemoSearchResult {
  std::string memo;  // rich text
  int lines = 0;
  std::string key, names, phones, addresses;  // the two fields of a column joined by "\n"
  std::uint32_t recNo = 0;
};

struct MemoSearchRun {
  std::vector<MemoSearchResult> rows;
  bool cancelled = false;
  bool capped = false;  // stopped at kMaxMemoResults
};

// Goes through the memo files in name order. `step(done, total)` runs before each file; false stops the
// run there (the rows found so far are kept).
MemoSearchRun RunMemoSearch(const MemoSearchSource& source, const std::vector<std::string>& words,
                            const std::function<bool(std::size_t, std::size_t)>& step);

// <program folder>/DOC/VELDOR-메모장-YY-MM-DD.xlsx of today.
std::filesystem::path MemoSearchSheetPath();

}  // namespace partners
