// Table-to-spreadsheet export without windows: the column choice of DBF2XLS.INI, the rows of each source kind,
// the proposed file name, and the .xlsx writer that leaves an existing file alone until the new one is whole.
#pragma once

#include "base/wholefile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

using Row = std::vector<std::string>;  // cell texts in UTF-8

inline constexpr int kPickColumns = 40;        // spreadsheet columns A to AN offered for a choice
inline constexpr int kMaxSourceColumns = 90;   // source columns a table, grid or buffer row may offer
// An .xlsx sheet holds 1,048,576 rows; the first carries the titles.
inline constexpr std::size_t kMaxDataRows = 1048575;

// A cell as it is exported: without the blanks and control characters at either end.
std::string trimCell(std::string_view text);

// "A" for 0, "Z" for 25, "AA" for 26, "AN" for 39.
std::string columnName(int index);

// The DBF2XLS.INI section of a settings key: the part before its first ".".
std::string settingsSection(std::string_view settingsKey);
// <program folder>/LOG/DBF2XLS.INI
std::filesystem::path settingsFile();
// The 40 chosen captions F01..F40, trimmed; "_" where nothing is stored.
std::vector<std::string> loadPicks(std::string_view settingsKey);
// Writes every key F01..F40; a missing entry is written empty.
void savePicks(std::string_view settingsKey, const std::vector<std::string>& picks);

// The source columns (indices into `captions`) the picks name, in A..AN order; a blank or "_" pick names
// none, and a pick that matches no caption is passed over. With no column named, every source column.
std::vector<int> chosenColumns(const std::vector<std::string>& picks, const std::vector<std::string>& captions);
// The cells of `source` at `chosen`, trimmed; a column the row lacks gives an empty cell.
Row pickCells(const Row& source, const std::vector<int>& chosen);

// "UDF-nn" field names stand for cells the caller computes: nn, or -1 for any other name.
int userCellNumber(std::string_view fieldName);

// The report buffer's rows (caption row first) as the export sees them: at most 90 cells a row, and a
// five-character cell whose third character is ":" (a time) put in double quotes so it stays text.
std::vector<Row> bufferRows(const std::vector<Row>& raw);

// How many data rows are written of `available` with the row cap `cap`, and the warning shown when rows are
// left out ("" when none are).
std::size_t cappedRows(std::size_t available, std::size_t cap = kMaxDataRows);
std::string capWarning(std::size_t cap = kMaxDataRows);

// The "해당자료가 n개 존재합니다" message line.
std::string countMessage(std::size_t n);
inline constexpr std::string_view kEmptyBuffer =
    "엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다.";
inline constexpr std::string_view kNoCells = "셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다.";
inline constexpr std::string_view kSaveFailed = "문제가 발생하여 자료를 저장할 수 없습니다.";
// kSaveFailed with what stood in the way: the file and the cause when the file could not be written.
std::string saveFailedMessage(const std::exception& e);
inline constexpr std::string_view kOverwriteQuestion = "파일 %s 이미 존재합니다. 덮어쓰시겠습니까  ?";

// The proposed file name in <program folder>/DOC: "VELDOR-<table>-YY-MM-DD.xlsx" for "DBF" (the table's
// file name without extension), "VELDOR-ADV-…" and "VELDOR-SDF-…" for the other two modes.
std::string proposedName(std::string_view mode, std::string_view tableFile, int year, int month, int day);
std::filesystem::path proposedPath(std::string_view mode, std::string_view tableFile, int year, int month, int day);

// Writes one sheet of string cells row by row in libxlsxwriter's constant-memory mode. Every cell is a string,
// never a number or formula, so "=1+1" and "007" stay as typed. The workbook is made in the temporary folder
// and put in place whole by close() (base/wholefile.h); a failure, or destruction without close(), removes it
// and leaves any existing file as it was. A file that cannot be written throws FileSaveError (naming the
// file and the cause), other failures std::runtime_error.
class XlsxWriter {
public:
  explicit XlsxWriter(const std::filesystem::path& file);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  void addRow(const Row& cells);
  // As above, except that a cell of a column marked in `numeric` that reads as a whole number (blanks around
  // it, thousands commas and a leading "-" allowed) is written as a number, which a spreadsheet totals.
  void addRow(const Row& cells, const std::vector<bool>& numeric);
  std::size_t rows() const { return row_; }
  void close();

private:
  void abandon();
  std::filesystem::path file_, temp_;
  std::unique_ptr<WholeFileWriter> target_;
  struct Book;
  std::unique_ptr<Book> book_;
  std::size_t row_ = 0;
};

// Writes all rows (the title row first) to `file`. `progress` receives the rows written so far.
void writeXlsx(const std::filesystem::path& file, const std::vector<Row>& rows,
               const std::function<void(std::size_t)>& progress = {});
// The same with the columns marked in `numeric` written as numbers below the title row (see addRow).
void writeXlsx(const std::filesystem::path& file, const std::vector<Row>& rows, const std::vector<bool>& numeric);

// The whole number a cell shows ("  1,234,500", "-30,000", "   7"); none for any other text, an empty one
// too, and for one of more than 15 digits, which a spreadsheet's number cannot hold exactly.
std::optional<double> wholeNumberCell(std::string_view text);

}  // namespace sheet
