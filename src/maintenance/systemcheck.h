// The system check without its windows: the general check that packs every table and rebuilds its index,
// the index removal that follows a restore, and delete-all. Every table is held exclusively before its
// index goes or it is emptied, so that no workstation using it is left with an index that does not match.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace systemcheck {

// One table of the check: its file name with "/ZOZ" when it has a memo file, and the catalogue opener that
// builds its index ("OpenTableShared" and "OpenTableInFolder" build none).
struct TableEntry {
  std::string entry;
  std::string opener;
};
// The 43 tables of the shared base, and the 7 the main window adds.
std::vector<TableEntry> BaseTableList();
std::vector<TableEntry> MainWindowTableList();

// Told the progress line and the step reached out of `total`; answers false to stop.
using CheckProgress = std::function<bool(const std::string& line, int step, int total)>;

struct CheckResult {
  bool ok = true;
  // "인덱스검사 : KWH.DBF" (held elsewhere), "인덱스검사 : QMC.DBF (not exists)", and for a table the check
  // cannot open for what it holds the reason after it: "인덱스검사 : QMSONG.DBF (이 프로그램의 테이블과 필드
  // 구성이 다릅니다: QMSONG01 필드가 없습니다.)".
  std::vector<std::string> errors;
  bool unfitTables = false;  // some table was refused for what it holds, not for being in use
};

// Walks the list, then the period folders. While no error has been recorded, each table is held
// exclusively, loses its index file, is checked against the fields the program opens it with, packed and
// gets its catalogue tags again; a table that cannot be held records an error and keeps its index, one whose
// fields are not the program's (or that does not open) records the reason, and after the first error no
// table is touched (missing tables are still reported). A missing table that no subsystem has registered yet is passed over.
CheckResult CheckIndexes(const std::filesystem::path& dataFolder, const std::vector<TableEntry>& list,
                         const CheckProgress& progress = {});

// The message that ends a general check.
std::string CheckMessage(const CheckResult& result, const std::string& dataFolder);
// The message refusing the check or delete-all on a client, with the data folder at its end.
std::string ServerOnlyMessage(const std::string& dataFolder);

// Deletes the index files (.NSX) of the data folder and of its COIN, TIME and DATA folders so that every
// table rebuilds its index on its next open. A table's index is deleted only while the table is held
// exclusively; after the first table that cannot be held, no further index is deleted. Returns the tables
// ("KWH.DBF", "COIN/x.DBF") whose index was kept.
std::vector<std::string> DeleteIndexFiles(const std::filesystem::path& dataFolder);

// Empties the data folder (but POSTCODE, QMCMSBK, QMWITH and KWA) and removes the period tables of COIN,
// TIME and DATA, then writes the "ALLCLEAR" row of the change log. Returns the files that could not be
// emptied or removed.
std::vector<std::string> ClearAllData(const std::filesystem::path& dataFolder, const CheckProgress& progress = {});
std::string ClearAllMessage(const std::vector<std::string>& failures);

}  // namespace systemcheck
