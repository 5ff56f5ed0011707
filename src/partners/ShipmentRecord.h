// A serial-number shipment row of QMMODEL.DBF: its fields, the two forms of its search key, the save of
// the register, the spreadsheet import's row, the filters of the register, the search and the report, and
// the register's column-caption settings in the program folder's LOG/QMMODEL.INI.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"

#include <vector>

struct RowAsRead;
struct RowSaveRule;

namespace xb {
class Table;
}

namespace partners {

// The fields of QMMODEL.DBF the windows show and order by.
namespace qmmodel {
inline constexpr const char* serialFrom = "QMMODEL01";
inline constexpr const char* serialTo = "QMMODEL02";
inline constexpr const char* shipDate = "QMMODEL03";
inline constexpr const char* model = "QMMODEL04";
inline constexpr const char* options = "QMMODEL05";
inline constexpr const char* importer = "QMMODEL06";
inline constexpr const char* dealerCode = "QMMODEL07";
inline constexpr const char* dealerName = "QMMODEL08";
inline constexpr const char* mapSerial = "QMMODEL09";
}  // namespace qmmodel

struct ShipmentRecord {
  std::string serialFrom;   // QMMODEL01
  std::string serialTo;     // QMMODEL02
  std::string shipDate;     // QMMODEL03 "YYYY.MM.DD"
  std::string model;        // QMMODEL04
  std::string options;         // QMMODEL05
  std::string importer;     // QMMODEL06
  std::string dealerCode;   // QMMODEL07, the partner number as stored
  std::string dealerName;   // QMMODEL08
  std::string mapSerial;    // QMMODEL09

  static ShipmentRecord read(const xb::Table& t);
  // Writes the nine fields as given and the search key of the given form.
  void write(xb::Table& t, bool registerKey) const;
  // The register's key: serial, model, options, importer, dealer name and map serial without blanks.
  std::string registerKey() const;
  // The import's key: model, options and dealer name without blanks.
  std::string importKey() const;

  // How the register's change is written over a row another workstation may have changed: the boxes by their
  // captions, the search key built again from the merged row.
  static const RowSaveRule& saveRule();
};

// The register's save: appends when `recno` is 0, else changes that row: only the boxes changed from `asRead`
// (the row as the register showed it; as stored now when none is given) are written over the row as stored now
// (SaveOverStored: a box both changed is asked about; a row removed meanwhile throws RowGoneError naming it).
// The table is left on the row.
void SaveShipment(xb::Table& shipments, std::uint32_t recno, const ShipmentRecord& row,
                  const RowAsRead* asRead = nullptr);

// "QMMODEL07 = "<number>"": the rows of one partner.
std::string ShipmentPartnerFilter(std::string_view partnerNo);
// Restricts the data set to the rows of one partner through ShipmentPartnerFilter, counted by the
// partner's key range of the tag QMMODEL07 (partner and ship date).
void ShowPartnerShipments(xb::Table& shipments, std::string_view partnerNo);
// The search: the text without blanks, contained in QMMODEL66. Empty for a blank text.
std::string ShipmentSearchFilter(std::string_view text);

// The spreadsheet import's row routine over a table in any order; answers "E", "D" or "N". Serials are
// matched whole: "A100" never finds "A1000".
std::string ImportShipmentRow(xb::Table& shipments, std::string_view policy, const sheet::RowCells& cells);

// The report's range: kind 1 one day, 2 one month "YYYY.MM", 3 a period.
struct ShipmentReportRange {
  int kind = 0;
  std::string from, to;
};
std::string ShipmentReportTitle(std::string_view partnerName, const ShipmentReportRange& range);
std::string ShipmentReportFilter(std::string_view partnerNo, const ShipmentReportRange& range);

// The captions of the model, options and importer columns (index 0, 1, 2) and their input modes.
struct ShipmentColumnSettings {
  std::array<bool, 3> renamed{};
  std::array<std::string, 3> names;
  std::array<bool, 3> latinInput{};
  std::string entryCaption(int i) const;  // "*모 델 명" or "*" + the name
  std::string gridTitle(int i) const;     // "모 델 명" or the name
};
ShipmentColumnSettings LoadShipmentColumnSettings();
void SaveShipmentColumnSettings(const ShipmentColumnSettings& settings);

// The sort dialog's entries "1.일련번호순" ... "7.판매점코드순"; entry n selects tag n.
inline constexpr std::array<const char*, 7> kShipmentSortEntries{
    "1.일련번호순", "2.출고일자순", "3.모델명순", "4.제품사양순", "5.수입원순", "6.맵시리얼순", "7.판매점코드순"};
// The entry (1-7) a typed character selects: "1"-"9" then "A"-"Z" count positions, beyond the seventh the
// seventh; 0 for any other character.
int ShipmentSortEntryForKey(char key);

// The saved order (tag number 1-8, default 1) of the register ("QMModelMain") or the all-partners list
// ("ModelAll1") in QMSTRING.INI.
int ReadShipmentSort(std::string_view section);
void WriteShipmentSort(std::string_view section, int tag);

// The spreadsheet columns of the all-partners list, in the import's cell order.
const std::vector<sheet::TableColumn>& ShipmentExportColumns();

}  // namespace partners
