// Whether a file may take the place of one of the data folder's tables or memo files (a restore's files,
// before anything of the data folder is touched): a header that reads, the fields the program opens the
// table with, every row its header counts, and past them only what a killed writer leaves (whole rows the
// count does not include yet, a torn last row, and a count written before the last row was whole), which the
// engine mends as it opens the table.
#pragma once

#include "xbase/Field.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tablecheck {

// In a layout held against a file: a field of this type takes any type, one of width 0 any width (the
// fields only an index tag names, of tables whose whole layout is another program's).
inline constexpr char kAnyFieldType = '?';

// Why a file cannot take a table's place: `what` ends the sentence "<table>은(는) …" (Korean, ending in
// "복구하지 않습니다."), `detail` gives the figures or the field.
struct Fault {
  std::string what;
  std::string detail;
  bool inRows = false;  // found past the header: what follows need not be read
  bool found() const { return !what.empty(); }
};

// Every field of `layout` must be among `fields` in the form the program reads it (fields of its own the file
// may add): "" when they are, else what differs first ("QMSONG01 필드가 없습니다.").
std::string LayoutDifference(const xb::FieldList& fields, const xb::FieldList& layout);

// Reads a table's bytes as they come (a restore checks them while it extracts them, so that a table padded
// with hundreds of megabytes is refused at its first byte that is no row, not after it was written out).
class TableBytesCheck {
public:
  // `name` names the table in the details; `layout` is the fields the program opens it with (nullptr: a
  // table the program does not know, of any fields).
  TableBytesCheck(std::string name, const xb::FieldList* layout);
  // Takes the next bytes; false once the file is refused (the rest need not be read).
  bool feed(std::string_view bytes);
  // After the last bytes: what is wrong, or nothing.
  Fault finish();
  // After finish() found nothing wrong: whether the header counts one row more than the file holds whole and
  // past them stands that row's beginning, torn, or nothing of it (what a writer killed while it appended
  // leaves); the table then opens with `wholeRows()` rows.
  bool tornCountedRow() const { return tornCounted_; }
  std::uint64_t wholeRows() const { return recordLength_ ? body_ / recordLength_ : 0; }

private:
  void takeHeader();
  void checkLayout(const xb::FieldList& fields);

  std::string name_;
  const xb::FieldList* layout_;
  std::string head_;             // the header's bytes until it is whole
  bool headerRead_ = false;
  std::uint32_t count_ = 0;
  std::uint32_t recordLength_ = 0;
  std::uint64_t body_ = 0;       // bytes after the header so far
  std::int64_t badSlot_ = -1;    // where the first slot past the count that begins with no row's mark starts
  char lastCountedMark_ = 0;     // the first byte of the last row the header counts, once read
  bool tornCounted_ = false;
  Fault fault_;
};

// The same for a whole file on the disk.
Fault CheckTableFile(const std::filesystem::path& file, const std::string& name, const xb::FieldList* layout);

// Whether `file` is a memo file of this program whose next free block lies neither far past its end (a
// memo saved then would stand that far out, the file sparse up to it; a little past it is what a copy read
// while a memo was saved holds) nor before a block that a row of `table` (its table's file; none: not
// known) refers to (a memo saved then would overwrite that row's), and which holds every entry a row of
// `table` refers to whole (a row whose entry lies past a file cut short would read the next memo saved
// there); the fault names the first such row.
Fault CheckMemoFile(const std::filesystem::path& file, const std::filesystem::path& table = {});

}  // namespace tablecheck
