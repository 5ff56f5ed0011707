// The equipment row, its captions and the value lists: see EquipmentRecord.h.
#include "partners/EquipmentRecord.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/numberinglock.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "partners/PartnerSideTables.h"
#include "xbase/Table.h"

namespace partners {
namespace {

constexpr const char* kEquipmentBusy =
    "다른 컴퓨터에서 이 기타내역을 저장하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

// Pads to two digits, as the field and key names need: 3 gives "03", 20 gives "20".
std::string numbered(const char* prefix, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", n);
  return prefix + std::string(digits);
}

bool seekOwner(xb::Table& equipment, const std::string& key) {
  // The index order stays set and the table stays on the row found, which the load and the save
  // then use directly.
  equipment.setIndexOrder("QMCOM01");
  return equipment.seek(key) && TrimBlanksRight(equipment.getString("QMCOM01")) == TrimBlanksRight(key);
}

// Every cell of the column in record order; the rows are held by the caller's lock.
std::vector<std::string> readColumn(xb::Table& lists, int field) {
  std::vector<std::string> column;
  // Record order makes element i the cell of record i + 1, which the removal and the insertion
  // count on. writeColumn sets no order itself and relies on this one still being in force.
  lists.setIndexOrder(0);
  for (lists.first(); !lists.eof(); lists.next()) column.push_back(lists.getString(field));
  return column;
}

void writeColumn(xb::Table& lists, int field, const std::vector<std::string>& column) {
  std::size_t i = 0;
  for (lists.first(); !lists.eof() && i < column.size(); lists.next(), ++i) {
    // Unchanged cells are skipped, so a shift near the end of the list rewrites only the rows from
    // there on.
    if (lists.getString(field) == column[i]) continue;
    lists.edit();
    lists.setString(field, column[i]);
    lists.post();
  }
  lists.commit();
}

}  // namespace

std::string EquipmentOwnerKey(std::string_view partnerNumber) { return std::string(partnerNumber) + "C"; }

// The number is one higher than the category because QMCOM01 holds the owner key: category 1 is
// QMCOM02.
std::string EquipmentField(int category) { return numbered("QMCOM", category + 1); }

std::string EquipmentListField(int category) {
  // Categories outside the picked ones have no value list, which the empty name tells the caller.
  return category >= 1 && category <= kPickedCategories ? numbered("QMCOMT", category + 1) : std::string();
}

EquipmentValues LoadEquipment(xb::Table& equipment, std::string_view ownerKey, RowAsRead* asRead) {
  EquipmentValues values;
  if (asRead) *asRead = RowAsRead{};
  if (!seekOwner(equipment, std::string(ownerKey))) return values;
  if (asRead) *asRead = RowAsRead::of(equipment);
  for (int n = 1; n <= kEquipmentCategories; ++n)
    values[n - 1] = CutText(TrimBlanks(equipment.getString(EquipmentField(n))), kEquipmentValueWidth);
  return values;
}

RowSaveRule EquipmentSaveRule(const EquipmentCaptions& captions) {
  RowSaveRule rule;
  rule.what = "기타내역";
  for (int n = 1; n <= kEquipmentCategories; ++n) rule.captions.emplace_back(EquipmentField(n), captions[n - 1]);
  rule.identity = {"QMCOM01"};
  return rule;
}

void SaveEquipment(xb::Table& equipment, std::string_view ownerKey, const EquipmentValues& values,
                   const RowAsRead* asRead, std::string_view name, const EquipmentCaptions& captions) {
  // Sets the owner key and every box, changed or not, and leaves posting to whoever calls it. All
  // the ways of saving below share it, so the same width limit holds for each.
  auto write = [&](xb::Table& t) {
    t.setString("QMCOM01", ownerKey);
    for (int n = 1; n <= kEquipmentCategories; ++n)
      t.setString(EquipmentField(n), CutText(values[n - 1], kEquipmentValueWidth));
  };
  // A snapshot with a row merges over that row, and an empty one means the window showed none. No
  // snapshot at all means the values are written as given, replacing what is stored.
  if (asRead && !asRead->empty()) {
    SaveOverStored(equipment, *asRead, EquipmentSaveRule(captions), name, write);
  } else if (asRead) {
    // The window showed no row: one another workstation added meanwhile is merged over as over a blank row,
    // never blanked nor doubled.
    const RowSaveRule rule = EquipmentSaveRule(captions);
    SaveOwnersFirstRow(
        equipment, [&] { return seekOwner(equipment, std::string(ownerKey)); },
        [&] { SaveOverStored(equipment, BlankRowAsRead(equipment, rule), rule, name, write); },
        [&] {
          equipment.append();
          write(equipment);
          equipment.post();
          equipment.commit();
        },
        equipment.lockWait(), kEquipmentBusy);
  } else {
    if (seekOwner(equipment, std::string(ownerKey)))
      equipment.edit();
    else
      equipment.append();
    write(equipment);
    equipment.post();
  }
  equipment.commit();
}

const EquipmentCaptions& DefaultEquipmentCaptions() {
  static const EquipmentCaptions captions{"Computer", "MainBoard", "HardDisk", "VideoCard", "Monitor",
                                          "I/O Card", "Modem/Lan", "SoundCard", "CD Drive",  "Printer",
                                          "ETC( 1)",  "ETC( 2)",   "ETC( 3)",  "ETC( 4)",   "ETC( 5)",
                                          "ETC( 6)",  "ETC( 7)",   "ETC( 8)",  "ETC( 9)",   "ETC(10)"};
  return captions;
}

std::filesystem::path EquipmentSettingsFile(const std::filesystem::path& dataFolder) {
  return paths::join(dataFolder, "LOG/QMCOM.INI");
}

EquipmentCaptions LoadEquipmentCaptions(const std::filesystem::path& dataFolder) {
  const auto file = EquipmentSettingsFile(dataFolder);
  EquipmentCaptions captions;
  for (int n = 1; n <= kEquipmentCategories; ++n)
    captions[n - 1] = ini::readString(file, "FORM", numbered("FLD", n + 1), DefaultEquipmentCaptions()[n - 1]);
  return captions;
}

void SaveEquipmentCaptions(const std::filesystem::path& dataFolder, const EquipmentCaptions& captions) {
  const auto file = EquipmentSettingsFile(dataFolder);
  for (int n = 1; n <= kEquipmentCategories; ++n)
    ini::writeString(file, "FORM", numbered("FLD", n + 1), captions[n - 1]);
}

std::string EquipmentCaptionText(int category, std::string_view caption) {
  // The blank takes the place of the "*", so captions with and without a chooser start their text
  // at the same position.
  return (category <= kPickedCategories ? "*" : " ") + std::string(caption);
}

std::uint32_t SaveValueCell(xb::Table& lists, std::string_view field, std::uint32_t recno, std::string_view value,
                            std::chrono::milliseconds wait) {
  // Held until the function returns, so the refresh, the write and the commit are one step for
  // other workstations that take this lock.
  numbering::NumberingLock lock(lists.path(), wait, kValueListBusy);
  lists.refresh();
  // Record 0 stands for a value without a row yet. The number returned at the end is then that of
  // the appended row.
  if (recno == 0) {
    lists.append();
  } else {
    lists.go(recno);
    lists.edit();
  }
  lists.setString(field, value);
  lists.post();
  lists.commit();
  return lists.recNo();
}

std::uint32_t SaveChangedValueCell(xb::Table& lists, std::string_view field, std::uint32_t recno,
                                   std::string_view asRead, std::string_view value, std::string_view title,
                                   std::chrono::milliseconds wait) {
  const std::string mine = TrimBlanks(value), read = TrimBlanks(asRead);
  // Compared without outer blanks, so adding only blanks is no change and returns before any lock
  // is taken.
  if (mine == read) return recno;
  auto shown = [](const std::string& v) { return v.empty() ? std::string("(없음)") : v; };
  std::optional<std::string> answered;  // the stored value the operator was asked about
  for (;;) {
    // Kept in an optional so it can be released before the question and taken again on the next
    // pass.
    std::optional<numbering::NumberingLock> lock(std::in_place, lists.path(), wait, kValueListBusy);
    lists.refresh();
    if (!lists.go(recno) || lists.isDeleted()) throw RowGoneError(RowGoneMessage("항목", read));
    const std::string stored = TrimBlanks(lists.getString(field));
    // With "A" read and "C" typed here, a stored "B" is asked about, while a stored "A" or "C" is
    // not. After a yes the pass repeats: "B" still there is overwritten, but a "D" stored
    // meanwhile is asked about again.
    if (stored != read && stored != mine && answered != stored) {
      lock.reset();
      const FieldClash clash{std::string(field), std::string(title), shown(stored), shown(mine)};
      // "No" leaves the cell as the other workstation stored it and ends the save.
      if (!AskYesNo(RowClashQuestion("항목", read, {clash}))) return recno;
      answered = stored;
      continue;
    }
    lists.edit();
    lists.setString(field, value);
    lists.post();
    lists.commit();
    return recno;
  }
}

void RemoveListValue(xb::Table& lists, std::string_view field, std::uint32_t recno, std::chrono::milliseconds wait) {
  numbering::NumberingLock lock(lists.path(), wait, kValueListBusy);
  lists.refresh();
  const int index = lists.fieldIndex(field);
  std::vector<std::string> column = readColumn(lists, index);
  // Record 0 or one past the end changes nothing, and the table is left where reading the column
  // ended.
  if (recno == 0 || recno > column.size()) return;
  // Only this column moves up, because the other fields of the rows belong to other lists.
  // Removing record 2 of A, B, C, D leaves A, C, D and a blank, and the number of rows stays the
  // same.
  column.erase(column.begin() + (recno - 1));
  column.push_back(std::string());
  writeColumn(lists, index, column);
  // Reading and writing the column moved the table, so it is put back on the record, which now
  // shows the value that followed.
  lists.go(recno);
}

std::uint32_t InsertListBlank(xb::Table& lists, std::string_view field, std::uint32_t recno,
                              std::chrono::milliseconds wait) {
  numbering::NumberingLock lock(lists.path(), wait, kValueListBusy);
  lists.refresh();
  const int index = lists.fieldIndex(field);
  std::vector<std::string> column = readColumn(lists, index);
  // The blank goes in behind record `recno`: with A, B, C and record 1 the column becomes A,
  // blank, B, C and the result is 2. Record 0 puts it in front, and a number past the end puts it
  // last.
  const std::size_t at = std::min<std::size_t>(recno, column.size());
  column.insert(column.begin() + static_cast<std::ptrdiff_t>(at), std::string());
  // The column now has one cell more than there are rows. The new row must exist before
  // writeColumn runs, which stops at the last row and would lose the last value.
  lists.append();
  lists.post();
  lists.commit();
  writeColumn(lists, index, column);
  lists.go(static_cast<std::uint32_t>(at + 1));
  return static_cast<std::uint32_t>(at + 1);
}

}  // namespace partners
