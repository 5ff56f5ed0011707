// Table-to-spreadsheet export without windows: column choice, rows, names and the .xlsx writer.
#include "sheets/sheetexport.h"

#include <cctype>

#include <xlsxwriter.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <stdexcept>

#include "base/ini.h"
#include "base/paths.h"
#include "base/textutil.h"
#include "base/wholefile.h"

namespace sheet {
namespace {

// Blanks and control characters at both ends, as the register's fields and the grid cells carry them.
using textutil::trimmed;

// A comma goes before a digit when the digits left, itself included, number a multiple of three.
// 1048575 has seven, so commas fall before its second and fifth digits: "1,048,575". The i > 0
// test keeps "123" from starting with a comma.
std::string withThousands(std::size_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The last two digits with a leading zero: 7 gives "07", 2024 gives "24". Adding 100 before the
// second remainder keeps a negative number within 0 to 99.
std::string two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
  return buf;
}

}  // namespace

std::string trimCell(std::string_view text) { return trimmed(text); }

// Letters count from 1 with no zero, hence the n - 1 in both places. Index 27 starts at n = 28,
// which gives "B", then n = 1 puts "A" before it: "AB". A negative index gives an empty name.
std::string columnName(int index) {
  std::string name;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
  return name;
}

// A key without a "." is its own section, because substr then takes the whole text.
std::string settingsSection(std::string_view settingsKey) {
  return std::string(settingsKey.substr(0, settingsKey.find('.')));
}

std::filesystem::path settingsFile() { return paths::logFile("DBF2XLS.INI"); }

// Keys run from "F01" for 0. two() keeps two digits, so with more than 100 picks the keys would
// repeat and overwrite one another.
static std::string pickKey(int i) { return "F" + two(i + 1); }

std::vector<std::string> loadPicks(std::string_view settingsKey) {
  const auto file = settingsFile();
  const auto section = settingsSection(settingsKey);
  std::vector<std::string> picks;
  // The default "_" is the mark chosenColumns() passes over, so a key not yet stored counts as no
  // choice.
  for (int i = 0; i < kPickColumns; ++i) picks.push_back(ini::readString(file, section, pickKey(i), "_"));
  return picks;
}

void savePicks(std::string_view settingsKey, const std::vector<std::string>& picks) {
  const auto file = settingsFile();
  const auto section = settingsSection(settingsKey);
  // The loop runs over the fixed key count and not over the list, so a list shorter than the last
  // one saved clears the old entries behind it. Picks past kPickColumns are not stored.
  for (int i = 0; i < kPickColumns; ++i)
    ini::writeString(file, section, pickKey(i), i < static_cast<int>(picks.size()) ? trimmed(picks[i]) : "");
}

// The order of the result is the order of the picks, not of the source. A column picked twice
// comes out twice, and of two equal captions the first one is taken.
std::vector<int> chosenColumns(const std::vector<std::string>& picks, const std::vector<std::string>& captions) {
  std::vector<int> chosen;
  for (const auto& raw : picks) {
    const auto pick = trimmed(raw);
    if (pick.empty() || pick == "_") continue;
    for (std::size_t c = 0; c < captions.size() && c < static_cast<std::size_t>(kMaxSourceColumns); ++c) {
      if (trimmed(captions[c]) == pick) {
        chosen.push_back(static_cast<int>(c));
        break;
      }
    }
  }
  // This also covers picks that name captions the present table does not have: the export then
  // takes the source columns from the left, up to kMaxSourceColumns.
  if (chosen.empty()) {
    for (std::size_t c = 0; c < captions.size() && c < static_cast<std::size_t>(kMaxSourceColumns); ++c)
      chosen.push_back(static_cast<int>(c));
  }
  return chosen;
}

// The result has as many cells as `chosen`, whatever the length of the source row, so cells stay
// under their titles when a row is short.
Row pickCells(const Row& source, const std::vector<int>& chosen) {
  Row out;
  out.reserve(chosen.size());
  for (int c : chosen)
    out.push_back(c >= 0 && static_cast<std::size_t>(c) < source.size() ? trimmed(source[c]) : std::string());
  return out;
}

// Exactly two digits are accepted: "UDF-07" gives 7, while "UDF-7" and "UDF-123" fail the length
// test and give -1.
int userCellNumber(std::string_view name) {
  if (name.size() != 6 || name.substr(0, 4) != "UDF-") return -1;
  if (name[4] < '0' || name[4] > '9' || name[5] < '0' || name[5] > '9') return -1;
  return (name[4] - '0') * 10 + (name[5] - '0');
}

std::vector<Row> bufferRows(const std::vector<Row>& raw) {
  std::vector<Row> rows;
  rows.reserve(raw.size());
  for (std::size_t r = 0; r < raw.size(); ++r) {
    // Works on a shortened copy, so the caller's buffer keeps its cells and has no quotes added.
    Row row(raw[r].begin(), raw[r].begin() + std::min<std::size_t>(raw[r].size(), kMaxSourceColumns));
    // Row 0 holds the captions and is left as it is. Below it 12:30 becomes "12:30" with the
    // quotes as part of the cell's text.
    if (r > 0) {
      for (auto& cell : row)  // all ASCII when it is a time, so bytes count as characters here
        if (cell.size() == 5 && cell[2] == ':') cell = "\"" + cell + "\"";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::size_t cappedRows(std::size_t available, std::size_t cap) { return available < cap ? available : cap; }

std::string capWarning(std::size_t cap) {
  return "엑셀로 저장가능한 자료갯수는 " + withThousands(cap) + "개 입니다.\r\n" +
         "나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.";
}

std::string countMessage(std::size_t n) { return "해당자료가 " + std::to_string(n) + "개 존재합니다"; }

// The year is cut to two digits by two(): mode "DBF" with table "data/ITEMS.DBF" on 2024-3-7 gives
// a name ending in "-ITEMS-24-03-07.xlsx". With another mode the table file is not looked at.
std::string proposedName(std::string_view mode, std::string_view tableFile, int year, int month, int day) {
  std::string what;
  if (mode == "DBF") {
    what = std::filesystem::path(std::string(tableFile)).stem().string();
  } else {
    what = std::string(mode);
  }
  return "VELDOR-" + what + "-" + two(year) + "-" + two(month) + "-" + two(day) + ".xlsx";
}

std::filesystem::path proposedPath(std::string_view mode, std::string_view tableFile, int year, int month, int day) {
  return paths::programDir() / "DOC" / proposedName(mode, tableFile, year, month, day);
}

// Defined here so that the header needs nothing of libxlsxwriter. The worksheet belongs to the
// workbook and is freed with it; a null `wb` is how the methods know the book is closed.
struct XlsxWriter::Book {
  lxw_workbook* wb = nullptr;
  lxw_worksheet* ws = nullptr;
};

XlsxWriter::XlsxWriter(const std::filesystem::path& file) : file_(file), book_(std::make_unique<Book>()) {
  // The named file is tried first: a read-only file or a missing folder is said before any row is made.
  target_ = std::make_unique<WholeFileWriter>(file_);
  // The book is made in the temporary folder and copied to the named file whole, which may be a device.
  const auto tempDir = std::filesystem::temp_directory_path();
  // Kept as a named string because options.tmpdir only points into it; the text must still exist
  // when the workbook is created.
  const std::string tempDirText = tempDir.string();
  RemoveGoneSaveTemporaries(tempDir);
  // The name is taken by an empty file at once, so that no other export picks it; the book is written over it.
  std::string name = (tempDir / SaveTemporaryName("orv-sheet", ".xlsx")).string();
  // The 5 is the length of ".xlsx", which mkostemps leaves alone while it fills in the part before
  // it; suffix and number must change together. The chosen name is written back into `name`.
  const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
  if (fd < 0) throw FileSaveError(file_, "임시 폴더(" + tempDirText + ")에 엑셀파일을 만들 수 없습니다");
  ::close(fd);
  temp_ = name;
  lxw_workbook_options options{};
  // In this mode a row is flushed once a later one begins, so rows must be written from top to
  // bottom. addRow() keeps to that by writing at row_, which only grows.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(tempDirText.c_str());
  options.use_zip64 = LXW_TRUE;
  book_->wb = workbook_new_opt(temp_.string().c_str(), &options);
  if (!book_->wb) {
    // A constructor that throws gets no destructor call, so the temporary file has to be removed
    // here before the throw.
    abandon();
    throw FileSaveError(file_, "임시 폴더(" + tempDirText + ")에 엑셀파일을 만들 수 없습니다");
  }
  book_->ws = workbook_add_worksheet(book_->wb, nullptr);
  if (!book_->ws) {
    abandon();
    throw FileSaveError(file_, "임시 폴더(" + tempDirText + ")에 엑셀파일을 만들 수 없습니다");
  }
}

XlsxWriter::~XlsxWriter() { abandon(); }

// Runs from the failure paths, from close() and again from the destructor, so a repeated call must
// find nothing left to do: `wb` is null by then, and removing a missing file is no error.
void XlsxWriter::abandon() {
  if (book_ && book_->wb) {
    // Closing is the only way to free the workbook; what it writes is removed at once.
    workbook_close(book_->wb);
    book_->wb = nullptr;
  }
  std::error_code ec;
  // The error_code form does not throw on a failed removal, which in a destructor would end the
  // program.
  std::filesystem::remove(temp_, ec);
  target_.reset();
}

namespace {

// The file escapes characters XML cannot carry as "_xHHHH_", which every reader turns back; a text that
// already reads so keeps its underscore as "_x005F_", or it would come back as the character it names.
bool readsAsEscape(const std::string& s, std::size_t i) {
  // The pattern is seven characters long, and the length test comes first so that the indexes
  // after it stay inside the text.
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return false;
  for (std::size_t k = i + 2; k < i + 6; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
  return true;
}

// Puts "_x005F" before the text's own underscore, which then closes the escape: "_x0041_" becomes
// "_x005F_x0041_" and is read back as "_x0041_". Other underscores stay single.
std::string escapeLiteral(const std::string& s) {
  if (s.find("_x") == std::string::npos) return s;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (readsAsEscape(s, i)) out += "_x005F";
    out += s[i];
  }
  return out;
}

}  // namespace

void XlsxWriter::addRow(const Row& cells) {
  if (!book_->wb) throw std::runtime_error("엑셀파일이 이미 닫혔습니다: " + file_.string());
  // row_ counts from 0 with the titles in row 0, so row_ equal to kMaxDataRows is the sheet's last
  // row and is still accepted.
  if (row_ > kMaxDataRows) throw std::runtime_error("엑셀 시트의 행 수를 넘었습니다: " + file_.string());
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // An empty text leaves no cell in the sheet, but its column is still counted, so the cells
    // after it keep their places.
    if (cells[c].empty()) continue;
    const lxw_error err = worksheet_write_string(book_->ws, static_cast<lxw_row_t>(row_),
                                                 static_cast<lxw_col_t>(c), escapeLiteral(cells[c]).c_str(), nullptr);
    if (err != LXW_NO_ERROR)
      throw std::runtime_error(std::string("엑셀파일에 쓸 수 없습니다: ") + lxw_strerror(err));
  }
  ++row_;
}

// Collects the digits while checking where the commas stand. The first comma needs at least one
// digit before it, each later one exactly three since the last: "1,23,456" stops at its second
// comma with a group of two. An inner blank or a decimal point also gives none.
std::optional<double> wholeNumberCell(std::string_view text) {
  std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::nullopt;
  const std::size_t b = text.find_last_not_of(' ');
  std::string_view t = text.substr(a, b - a + 1);
  const bool negative = t.front() == '-';
  if (negative) t.remove_prefix(1);
  std::string digits;
  std::size_t group = 0;  // digits since the last comma
  bool grouped = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      digits += c;
      ++group;
    } else if (c == ',' && !digits.empty() && (!grouped || group == 3)) {
      grouped = true;
      group = 0;
    } else {
      return std::nullopt;
    }
  }
  // Thousands commas stand three digits apart, the last three from the end.
  if (digits.empty() || digits.size() > 15 || (grouped && group != 3)) return std::nullopt;
  // With at most 15 digits stoll cannot overflow and the double holds the value exactly.
  const double value = static_cast<double>(std::stoll(digits));
  return negative ? -value : value;
}

void XlsxWriter::addRow(const Row& cells, const std::vector<bool>& numeric) {
  if (!book_->wb) throw std::runtime_error("엑셀파일이 이미 닫혔습니다: " + file_.string());
  if (row_ > kMaxDataRows) throw std::runtime_error("엑셀 시트의 행 수를 넘었습니다: " + file_.string());
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].empty()) continue;
    // A column past the end of `numeric` counts as unmarked, and a marked cell that is no whole
    // number falls back to text, so nothing in it is lost.
    const std::optional<double> number = c < numeric.size() && numeric[c] ? wholeNumberCell(cells[c]) : std::nullopt;
    const lxw_error err =
        number ? worksheet_write_number(book_->ws, static_cast<lxw_row_t>(row_), static_cast<lxw_col_t>(c), *number,
                                        nullptr)
               : worksheet_write_string(book_->ws, static_cast<lxw_row_t>(row_), static_cast<lxw_col_t>(c),
                                        escapeLiteral(cells[c]).c_str(), nullptr);
    if (err != LXW_NO_ERROR)
      throw std::runtime_error(std::string("엑셀파일에 쓸 수 없습니다: ") + lxw_strerror(err));
  }
  ++row_;
}

void XlsxWriter::close() {
  if (!book_->wb) throw std::runtime_error("엑셀파일이 이미 닫혔습니다: " + file_.string());
  const lxw_error err = workbook_close(book_->wb);
  // workbook_close frees the workbook even when it reports an error, so the pointer is cleared
  // before the result is looked at; otherwise abandon() would close it a second time.
  book_->wb = nullptr;
  if (err != LXW_NO_ERROR) {
    abandon();
    throw FileSaveError(file_, std::string("임시 폴더에 엑셀파일을 쓰지 못했습니다 (") + lxw_strerror(err) + ")");
  }
  std::ifstream book(temp_, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  // The last block is usually short: read() then fails, but gcount() still tells how many bytes
  // arrived, and they must be written too.
  while (book.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || book.gcount() > 0)
    target_->write(std::string_view(chunk.data(), static_cast<std::size_t>(book.gcount())));
  // Only a read that ended at the end of the file counts. A temporary file that could not be
  // opened never reaches eof and so fails here as well.
  const bool read = book.eof() && !book.bad();
  book.close();
  // Taken out of the member first, because abandon() drops target_. The temporary file is then
  // gone before the commit, and a throw in between destroys the target uncommitted.
  const std::unique_ptr<WholeFileWriter> target = std::move(target_);
  abandon();
  if (!read) throw FileSaveError(file_, "임시 폴더의 엑셀파일을 읽지 못했습니다");
  target->commit();
}

// The dynamic_cast picks out the errors that carry a file and a cause; other exceptions show their
// own text.
std::string saveFailedMessage(const std::exception& e) {
  if (const auto* file = dynamic_cast<const FileSaveError*>(&e))
    return std::string(kSaveFailed) + "\r\r" + file->file().string() + "\r\r원인: " + file->cause();
  return std::string(kSaveFailed) + "\r\r" + e.what();
}

void writeXlsx(const std::filesystem::path& file, const std::vector<Row>& rows,
               const std::function<void(std::size_t)>& progress) {
  // If addRow() or `progress` throws, the writer is destroyed without close(), which removes the
  // temporary book.
  XlsxWriter writer(file);
  for (const auto& row : rows) {
    writer.addRow(row);
    if (progress) progress(writer.rows());
  }
  writer.close();
}

void writeXlsx(const std::filesystem::path& file, const std::vector<Row>& rows, const std::vector<bool>& numeric) {
  XlsxWriter writer(file);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Titles go through the plain addRow(), so a title such as "2024" over a marked column stays
    // text.
    if (r == 0)
      writer.addRow(rows[r]);  // the titles
    else
      writer.addRow(rows[r], numeric);
  }
  writer.close();
}

}  // namespace sheet
