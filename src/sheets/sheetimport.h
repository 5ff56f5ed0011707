// Spreadsheet import without windows: a sheet file's rows of cell texts (.xlsx through libzip and pugixml,
// .xls through FreeXL, chosen by the content), the duplicate policies, and the walk that hands each data row
// to a register's RowHandler and counts the outcomes.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace sheet {

using Row = std::vector<std::string>;  // cell i is sheet column A+i, UTF-8

inline constexpr std::string_view kCannotOpen = "엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.";
// No part of a workbook is unpacked beyond this, so a small hostile file cannot fill the memory.
inline constexpr std::size_t kMaxPartBytes = 256u * 1024 * 1024;

// Thrown for a damaged, truncated, encrypted or unknown file; what() is kCannotOpen.
class OpenError : public std::runtime_error {
public:
  OpenError() : std::runtime_error(std::string(kCannotOpen)) {}

protected:
  explicit OpenError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown for a name that is no plain file (a pipe, a device, a folder): it is never read, since its reading
// could wait for ever. what() names the file.
class NotAFileError : public OpenError {
public:
  explicit NotAFileError(const std::filesystem::path& file);
};

// The columns the readers keep, A to CV: the most any register takes (see RowCells). Cells to the right
// are passed over as they are read, so that a cell at the sheet's last column costs nothing.
inline constexpr std::size_t kSheetColumns = 100;

// The first sheet of an .xlsx workbook given as bytes: shared and inline strings (rich-text runs joined),
// numbers in their shortest text, dates as "YYYY.MM.DD", cached formula results, and blank cells that keep
// their column. Rows missing from the sheet come back empty, so row n is sheet row n+1. A row ends at its
// last non-empty cell among the first `columns`. A part that unpacks beyond `maxPartBytes` is refused.
std::vector<Row> readXlsx(std::string_view bytes, std::size_t maxPartBytes = kMaxPartBytes,
                          std::size_t columns = kSheetColumns);
// The first sheet of an .xls (BIFF) file, read by FreeXL in a child process so that a damaged file cannot
// harm this one. FreeXL gives no formula results: such cells come back empty.
std::vector<Row> readXls(const std::filesystem::path& file, std::size_t columns = kSheetColumns);
// Either of the two, chosen by the file's first bytes, not its name.
// Both readers open the name once, without waiting, and read only a plain file (NotAFileError otherwise),
// through that one opening to the end: the child reading an .xls reads what was checked, whatever the name
// stands for by then.
std::vector<Row> readSheet(const std::filesystem::path& file, std::size_t columns = kSheetColumns);

// The shortest text that reads back as `value`: "1550000", "12.5".
std::string numberText(double value);

// Duplicate policies, as the policy window offers them.
struct PolicyChoice {
  std::string_view caption;
  std::string_view policy;
};
inline constexpr std::array<PolicyChoice, 3> kPolicyChoices{{
    {"1. 중복된 자료가 있으면 건너 뜁니다", "skip"},
    {"2. 중복된 자료가 있으면 덮어씁니다", "over"},
    {"3. 기존 자료를 모두 삭제하고 새로 저장합니다", "init"},
}};
inline constexpr std::string_view kStopPolicy = "stop";  // the window closed without a choice
// The policy of choice `index` (0..2), "stop" for any other.
std::string_view policyOf(int index);

// The 101 cells handed to a register: entry i is sheet column A+i (0..99); entry 100 is always empty.
inline constexpr std::size_t kRowCells = 101;
using RowCells = std::array<std::string, kRowCells>;
static_assert(kRowCells == kSheetColumns + 1);
// A register's per-row procedure: takes the policy and the cells, writes the record itself, and answers
// "E" (left out: blank key), "D" (left out: present) or "N" (written); any other answer counts as written.
using RowHandler = std::function<std::string(std::string_view policy, const RowCells& cells)>;

// A register's row procedure whose every row is one step under the register's lock (the numbering lock of
// `table`'s file): the table is read afresh, the row's existence is checked and the row written and committed
// before another import or save of the register may look, so two imports of one sheet at once never store a
// row twice. A register whose own row procedure takes that lock already must not be wrapped. A lock still held
// elsewhere after `wait` stops the import with numbering::NumberingLockError (`busyMessage`).
RowHandler OneStepPerRow(xb::Table& table, RowHandler handler, const std::string& busyMessage,
                         std::chrono::milliseconds wait = std::chrono::seconds(10));

// A register's answer that leaves a row out for a reason the closing message names with the row ("일자가
// 해당월에 없습니다 (32)"): "E", a tab, the reason. A bare "E" is a blank row.
std::string rejectRow(std::string_view reason);

// A cell that goes into a whole-number field of `width` places (a '-' takes one): blank is 0; digits with
// thousands commas and a fraction (cut off) or a number in E notation are read as the number. A cell that is no
// number (TRUE, #DIV/0!, 12a) or whose number the field cannot hold is refused with the reason, naming the
// column by `caption`; `value` is then left alone.
bool readWholeNumberCell(std::string_view cell, int width, std::string_view caption, std::int64_t& value,
                         std::string& reason);

struct ImportCounts {
  std::size_t total = 0;      // data rows: every row after the title row
  std::size_t blank = 0;      // "E"
  std::size_t duplicate = 0;  // "D"
  // Sheet rows (counted from 1) left out by the register for a reason (rejectRow), with the reason.
  std::vector<std::pair<std::size_t, std::string>> rejected;
  // Sheet rows (counted from 1) not handed to the register because a cell holds a character that the
  // tables' code page cannot store; such a row would be written garbled.
  std::vector<std::size_t> unstorable;
  std::size_t processed() const { return total - blank - duplicate - unstorable.size() - rejected.size(); }
};

// Hands every row after the first (the title row) to `handler` in order and counts the answers; a row with
// a character that has no CP949 form is not handed over but noted.
// `progress` receives the sheet row index before each call.
ImportCounts importRows(const std::vector<Row>& rows, std::string_view policy, const RowHandler& handler,
                        const std::function<void(std::size_t)>& progress = {});
// The closing message of an import; rows left out for their characters are named after it.
std::string closingMessage(const ImportCounts& counts);

// A register reads its sheet by column position, in the layout of its own export: a sheet of another layout
// (another register's export picked by mistake) would be stored as nonsense, and under "over" on top of real
// rows. `titles` are the captions the register's export writes from column A on. The sheet's title row is
// its own when each of its title cells is the caption of its column, blanks inside a caption not counting
// ("업 체 명" is "업체명"); it may end before the last captions (an export made before those columns were
// added), and columns right of the captions are not read. Answers the refusal naming `file` and the first
// column that differs, or nothing when the sheet is the register's own. No titles: every sheet is taken.
std::optional<std::string> foreignSheet(const std::string& file, const std::vector<Row>& rows,
                                        const std::vector<std::string>& titles);

inline constexpr std::string_view kInitQuestion = "기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?";
inline constexpr std::string_view kInitDone = "관련 자료를 삭제하였습니다";
inline constexpr std::string_view kInitFailed =
    "데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r"
    "모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 확인하시고\r"
    "컴퓨터를 껏다 키신후에 다시 실행하십시오.";

}  // namespace sheet
