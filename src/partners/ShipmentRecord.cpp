// The shipment row, its keys, filters, import row and column settings: see ShipmentRecord.h.
#include "partners/ShipmentRecord.h"

#include "base/dates.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/rowsave.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace partners {
namespace {

std::string withoutBlanks(std::string text) {
  // Only the blank character goes; tabs and dashes stay. Stored keys and search texts both pass
  // through here, which is what lets them match.
  std::erase(text, ' ');
  return text;
}

// The live row whose serial is exactly `serial`; the table is left on it, in serial order.
bool seekSerial(xb::Table& t, const std::string& serial) {
  t.setIndexOrder("QMMODEL01");
  // Padding the serial to the full field width makes the seek ask for the whole value, so "A100"
  // does not stop at "A1000". The comparison then confirms the row found, and its trim takes off
  // the field's padding.
  return t.seek(PadRight(serial, t.field("QMMODEL01").width)) && TrimBlanks(t.getString("QMMODEL01")) == serial;
}

}  // namespace

ShipmentRecord ShipmentRecord::read(const xb::Table& t) {
  ShipmentRecord r;
  r.serialFrom = t.getString("QMMODEL01");
  r.serialTo = t.getString("QMMODEL02");
  r.shipDate = t.getString("QMMODEL03");
  r.model = t.getString("QMMODEL04");
  r.options = t.getString("QMMODEL05");
  r.importer = t.getString("QMMODEL06");
  r.dealerCode = t.getString("QMMODEL07");
  r.dealerName = t.getString("QMMODEL08");
  r.mapSerial = t.getString("QMMODEL09");
  return r;
}

// The row must already be open for append or edit; posting is left to the caller. All nine fields
// are replaced, so an empty member blanks its field.
void ShipmentRecord::write(xb::Table& t, bool registerForm) const {
  t.setString("QMMODEL01", serialFrom);
  t.setString("QMMODEL02", serialTo);
  t.setString("QMMODEL03", shipDate);
  t.setString("QMMODEL04", model);
  t.setString("QMMODEL05", options);
  t.setString("QMMODEL06", importer);
  t.setString("QMMODEL07", dealerCode);
  t.setString("QMMODEL08", dealerName);
  t.setString("QMMODEL09", mapSerial);
  // Built from what the fields now hold, so a value cut to its field is searched as stored.
  const ShipmentRecord stored = read(t);
  // The key is cut to its field as well, so text beyond that width cannot be found by a search.
  t.setString("QMMODEL66", CutText(registerForm ? stored.registerKey() : stored.importKey(),
                                   t.field("QMMODEL66").width));
}

std::string ShipmentRecord::registerKey() const {
  // The parts are joined with no separator: serial "A 100" and model "MX 2" begin the key as
  // "A100MX2", and a search may run across the border of two fields. The closing serial, the ship
  // date and the dealer code are not part of it.
  return withoutBlanks(serialFrom + model + options + importer + dealerName + mapSerial);
}

// Holds no serial, so a row written with this form is not found by its number.
std::string ShipmentRecord::importKey() const { return withoutBlanks(model + options + dealerName); }

const RowSaveRule& ShipmentRecord::saveRule() {
  // The closing function reads the row and writes the same nine values back; its purpose is the
  // side effect of write, which renews QMMODEL66. That field has no caption and is listed apart
  // because it is derived, not typed.
  static const RowSaveRule rule{"일련번호",
                                {{qmmodel::serialFrom, "일련번호(부터)"},
                                 {qmmodel::serialTo, "일련번호(까지)"},
                                 {qmmodel::shipDate, "출고일자"},
                                 {qmmodel::model, "모 델 명"},
                                 {qmmodel::options, "제품사양"},
                                 {qmmodel::importer, "수 입 원"},
                                 {qmmodel::mapSerial, "맵시리얼"},
                                 {qmmodel::dealerCode, "판매점코드"},
                                 {qmmodel::dealerName, "판 매 점"}},
                                {},
                                {},
                                {"QMMODEL66"},
                                [](xb::Table& t) { read(t).write(t, true); }};
  return rule;
}

void SaveShipment(xb::Table& shipments, std::uint32_t recno, const ShipmentRecord& row, const RowAsRead* asRead) {
  // Record number 0 stands for a row not yet stored, so there is nothing to merge with and the
  // values are written directly.
  if (recno == 0) {
    shipments.append();
    row.write(shipments, true);
    shipments.post();
  } else {
    // Declared outside the test because `read` below may refer to it until the save ends.
    RowAsRead now;
    if (!asRead) {
      // Without a snapshot the row has to be found first. If that fails there is no stored text to
      // name it by, so the serial of the record being saved is used.
      if (!shipments.go(recno)) throw RowGoneError(RowGoneMessage(ShipmentRecord::saveRule().what, row.serialFrom));
      now = RowAsRead::of(shipments);
    }
    const RowAsRead& read = asRead ? *asRead : now;
    // Names the row by the serial that was read, not the one now typed, since the serial itself
    // may be what was changed.
    SaveOverStored(shipments, read, ShipmentRecord::saveRule(), TextAsRead(shipments, read, qmmodel::serialFrom),
                   [&](xb::Table& t) { row.write(t, true); });
  }
  shipments.commit();
}

std::string ShipmentPartnerFilter(std::string_view partnerNo) {
  // The number is compared as passed, so it must have the stored form, leading blanks included.
  return "QMMODEL07 = " + xb::quote(partnerNo);
}

void ShowPartnerShipments(xb::Table& shipments, std::string_view partnerNo) {
  const std::string filter = ShipmentPartnerFilter(partnerNo);
  // The filter comes first, and the range is then declared for the very same text. Both ends of
  // the range are the partner's number, so it spans that partner alone.
  shipments.setFilter(filter);
  // The partner's rows are one key range of the partner-and-date tag, so the register's counter is read
  // off the index rather than by testing every shipment of every partner.
  shipments.declareFilterRange(filter, "QMMODEL07", std::string(partnerNo), std::string(partnerNo));
}

std::string ShipmentSearchFilter(std::string_view text) {
  // Blanks are taken out as they are in the stored key: "A 100" searches for "A100". A text of
  // blanks alone yields no filter instead of a search for nothing.
  const std::string key = withoutBlanks(std::string(text));
  return key.empty() ? std::string() : xb::quote(key) + " $ QMMODEL66";
}

std::string ImportShipmentRow(xb::Table& shipments, std::string_view policy, const sheet::RowCells& cells) {
  // Cells 0 to 8 are read by position. A row without a serial is answered "E" before the table is
  // touched.
  const std::string serial = TrimBlanks(cells[0]);
  if (serial.empty()) return "E";
  // A found row stays current, and the edit below opens exactly that one; nothing may move the
  // table in between.
  const bool found = seekSerial(shipments, serial);
  // A serial already stored is left as it is unless the policy is "over". Added and overwritten
  // rows both answer "N".
  if (found && policy != "over") return "D";
  if (found)
    shipments.edit();
  else
    shipments.append();
  // Starts empty and is written whole, so overwriting keeps none of the old values: an empty cell
  // clears its field.
  ShipmentRecord row;
  row.serialFrom = serial;
  row.serialTo = TrimBlanks(cells[1]);
  row.shipDate = NormalizeDate(TrimBlanks(cells[2]));
  row.model = TrimBlanks(cells[3]);
  row.options = TrimBlanks(cells[4]);
  row.importer = TrimBlanks(cells[5]);
  row.mapSerial = TrimBlanks(cells[6]);
  // Brought to the ten-character, right-aligned form, "123" becoming seven blanks and "123", so
  // that a filter on the partner's stored number finds the row.
  row.dealerCode = PadLeft(TrimBlanks(cells[7]), 10);
  row.dealerName = TrimBlanks(cells[8]);
  // The register's key form, so a serial search finds an imported row as it finds a typed one.
  row.write(shipments, true);
  shipments.post();
  // Committed row by row, so rows imported earlier stay stored if a later one fails.
  shipments.commit();
  return "N";
}

std::string ShipmentReportTitle(std::string_view partnerName, const ShipmentReportRange& range) {
  std::string title = "모델출고현황 ( " + TrimBlanks(partnerName);
  switch (range.kind) {
    case 1: return title + ", 일별:" + range.from + " )";
    case 2: return title + ", 월별:" + range.from + " )";
    case 3: return title + ", 기간별:" + range.from + " ~ " + range.to + " )";
    default: return title;
  }
}

std::string ShipmentReportFilter(std::string_view partnerNo, const ShipmentReportRange& range) {
  // The partner's condition is bracketed and the range is added with .and., so a report cannot
  // reach another partner's rows. A kind other than 1 to 3 adds no range.
  const std::string base = "( " + ShipmentPartnerFilter(partnerNo) + ")";
  switch (range.kind) {
    case 1: return base + " .and. ( QMMODEL03 = " + xb::quote(range.from) + " )";
    // The first seven characters of "YYYY.MM.DD" are the year and month, which is the form `from`
    // must have here.
    case 2: return base + " .and. ( substr(QMMODEL03,1,7) = " + xb::quote(range.from) + " )";
    case 3:
      // Compared as text, which agrees with date order because the year comes first and every part
      // has a fixed width. Both end days are included.
      return base + " .and. ( QMMODEL03 >= " + xb::quote(range.from) + " .and. QMMODEL03 <= " +
             xb::quote(range.to) + " )";
    default: return base;
  }
}

namespace {
constexpr std::array<const char*, 3> kDefaultCaptions{"모 델 명", "제품사양", "수 입 원"};
// Not the captions shown by default: these fill the name boxes when the file holds no name, and
// reach a title only once the column is marked as renamed.
constexpr std::array<const char*, 3> kDefaultNames{"기 기 명", "제조회사", "수 입 상"};
// The endings of the keys in the file: index 0 uses CHK04, FLD04 and ENG04.
constexpr std::array<const char*, 3> kSuffix{"04", "05", "06"};
std::filesystem::path columnSettingsFile() { return paths::logFile("QMMODEL.INI"); }
}  // namespace

std::string ShipmentColumnSettings::entryCaption(int i) const { return "*" + gridTitle(i); }

// The index must be 0 to 2; it is not checked.
std::string ShipmentColumnSettings::gridTitle(int i) const { return renamed[i] ? names[i] : kDefaultCaptions[i]; }

ShipmentColumnSettings LoadShipmentColumnSettings() {
  const auto file = columnSettingsFile();
  ShipmentColumnSettings s;
  for (int i = 0; i < 3; ++i) {
    const std::string n = kSuffix[i];
    s.renamed[i] = ini::readString(file, "FORM", "CHK" + n, "N") == "Y";
    // The name is loaded even when the column is not renamed, so it survives a load and save with
    // the mark off.
    s.names[i] = ini::readString(file, "FORM", "FLD" + n, kDefaultNames[i]);
    s.latinInput[i] = ini::readString(file, "FORM", "ENG" + n, "N") == "Y";
  }
  return s;
}

void SaveShipmentColumnSettings(const ShipmentColumnSettings& s) {
  const auto file = columnSettingsFile();
  for (int i = 0; i < 3; ++i) {
    const std::string n = kSuffix[i];
    ini::writeString(file, "FORM", "CHK" + n, s.renamed[i] ? "Y" : "N");
    ini::writeString(file, "FORM", "FLD" + n, s.names[i]);
    ini::writeString(file, "FORM", "ENG" + n, s.latinInput[i] ? "Y" : "N");
  }
}

int ShipmentSortEntryForKey(char key) {
  int position = 0;
  // Digits count 1 to 9 and the capitals A to E count 10 to 14. Anything else, "0" and small
  // letters included, selects nothing.
  if (key >= '1' && key <= '9')
    position = key - '0';
  else if (key >= 'A' && key <= 'E')
    position = 10 + (key - 'A');
  else
    return 0;
  // "3" gives 3, while "9" and "A" (position 10) are both held to 7, the last entry.
  return std::min(position, static_cast<int>(kShipmentSortEntries.size()));
}

int ReadShipmentSort(std::string_view section) {
  const auto tag = StrToIntSafe(ini::readString(paths::logFile("QMSTRING.INI"), section, "SORT", "1"));
  // A saved number outside 1 to 8 falls back to 1, so a damaged setting cannot select an order
  // that does not exist.
  return tag >= 1 && tag <= 8 ? static_cast<int>(tag) : 1;
}

void WriteShipmentSort(std::string_view section, int tag) {
  // Stored unchecked; the range is tested on reading.
  ini::writeString(paths::logFile("QMSTRING.INI"), section, "SORT", std::to_string(tag));
}

const std::vector<sheet::TableColumn>& ShipmentExportColumns() {
  // The positions are those ImportShipmentRow reads, with the map serial in cell 6 ahead of the
  // dealer code in 7. Reordering one without the other would put values in the wrong fields on
  // import.
  static const std::vector<sheet::TableColumn> columns{
      {"QMMODEL01", "일련번호(부터)"}, {"QMMODEL02", "일련번호(까지)"}, {"QMMODEL03", "출고일자"},
      {"QMMODEL04", "모델명"},         {"QMMODEL05", "제품사양"},       {"QMMODEL06", "수입원"},
      {"QMMODEL09", "맵시리얼"},       {"QMMODEL07", "판매처코드"},     {"QMMODEL08", "판매처명"}};
  return columns;
}

}  // namespace partners
