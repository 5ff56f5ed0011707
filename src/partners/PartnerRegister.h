// The partner register list's rules without windows: the three computed columns, the grid's fields, the
// output requests over the working set (SMS, export), the renumbering's cascade into the side tables and
// files, and the spreadsheet import row.
#pragma once

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "xbase/Table.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace partners {

// The computed columns: "선택" when QMM99 holds the mark code; the direct-mail choice as a word; "제외"
// for a partner that refused SMS.
std::string MarkColumnText(std::string_view qmm99, std::string_view markCode);
std::string DirectMailColumnText(std::string_view qmm39);
std::string SmsColumnText(std::string_view qmm49);

// The 35 table fields of the grid after the three computed columns, in design order.
struct RepGridField {
  const char* field;
  const char* heading;
};
extern const std::array<RepGridField, 35> kRepGridFields;
inline constexpr const char* kCorpRepKey = "CorpRepx1";

// The group SMS over every row the data set lets through: mode "A", phone QMM13 (QMM12 when shorter than
// ten), name QMC18, key QMM05, refusals in QMM49 left out. False when no sender took it.
bool SendPartnerSms(xb::Table& partners);

// The export's columns: the 31 the import reads first, then QMM17, QMM39 and QMM49 in the columns where
// the import reads them back, then the card's remarks 1 to 3 (QMC20, QMC14, QMC15).
std::vector<sheet::TableColumn> PartnerExportColumns();

// ---- renumbering -----------------------------------------------------------------------------------------

// The side tables a renumbering moves, each open on the tag it is sought by; a table missing from the data
// folder stays closed and is passed over.
struct CascadeTables {
  xb::Table transactions;  // QMLST, tag QMLST01 = number + "C"
  xb::Table equipment;     // QMCOM, tag QMCOM01 = number + "C"
  xb::Table staff;         // QMCMEM, tag QMCMEM06 = number
  xb::Table shipments;     // QMMODEL, tag QMMODEL07 = number
  xb::Table relations;     // QMREL, tag QMREL01 = number + "C"
  xb::Table documents;     // QMDOC, tag QMDOC01 = "C" + number (one row)
  std::filesystem::path dataFolder;

  void open(const std::filesystem::path& folder);
  void close();
};

// Moves what hangs off partner `from` to `to` (both ten-character numbers as stored): every side row, the
// document row, the picture IMAGE/MC<n>.OLE and the memo MEMO/QMC-<n>.TXT. A file whose new name is taken
// keeps its old name and the operator is told. The call log, FXDOC and the consultations keep the number.
void CascadeNumber(CascadeTables& tables, const std::string& from, const std::string& to);

// ---- import -------------------------------------------------------------------------------------------------

inline constexpr const char* kPartnerImportTitle = "표준 엑셀포맷을 지원합니다.";
// One sheet row (columns 1 to 34) into QMC ordered by QMM05: "E" when number and date are blank, "D" for a
// present number under "skip" and "init", else the partner is written (appended when new) in one post with
// QMM17 and the search keys built as the card builds them: "N". A row without a number gets the next
// partner number under the partner numbering lock.
std::string ImportPartnerRow(xb::Table& partners, std::string_view policy, const sheet::RowCells& cells);
// The import window over the partner table with the row above; its order is put back afterwards.
bool TQMCimport(xb::Table& partners);

}  // namespace partners
