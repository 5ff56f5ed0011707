// The system check's routines; see systemcheck.h.
#include "maintenance/systemcheck.h"

#include "base/eventlog.h"
#include "base/helppage.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/tablefilecheck.h"
#include "maintenance/tablehold.h"
#include "xbase/Table.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace systemcheck {
namespace {

// The lambda takes unsigned char because toupper is undefined for negative values, which the bytes
// of a non-ASCII file name can be where char is signed.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The length test comes first, so the range below never runs past the end and a short name simply
// gives false. For "M202401.DBF", digits(s, 1, 6) looks at "202401" and gives true.
bool digits(const std::string& s, std::size_t from, std::size_t count) {
  if (s.size() < from + count) return false;
  return std::all_of(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(from + count),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// `ext` carries its own dot, since stem() drops the old one: for KWD.DBF and ".NSX" this gives
// KWD.NSX in the same folder.
fs::path sibling(const fs::path& table, const char* ext) {
  const fs::path folder = table.parent_path();
  return paths::join(folder, table.stem().string() + ext);
}

// The regular files of a folder whose upper-case name starts with `prefix` and ends in `ext`, sorted.
std::vector<std::string> listFiles(const fs::path& folder, const std::string& prefix, const std::string& ext) {
  // The names come back as spelled on disk; only the comparison uses upper case. A folder that is
  // missing or cannot be read gives an empty list and no error, because the iterator then starts
  // at its end.
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    const std::string u = upper(name);
    // The size test keeps the subtraction from wrapping on names shorter than the extension, and
    // leaves out a file called just ".DBF".
    if (u.rfind(prefix, 0) == 0 && u.size() > ext.size() && u.compare(u.size() - ext.size(), ext.size(), ext) == 0)
      out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Why a table could not be reopened: held elsewhere (another window, program or workstation has it open), or
// the table itself (its fields are not the program's, it does not read as a table) with the reason.
struct Refusal {
  // When this is set `why` stays empty; a default Refusal, with neither set, means the table was
  // dealt with.
  bool inUse = false;
  std::string why;
  bool found() const { return inUse || !why.empty(); }
};

// Holds the table, removes its index while held, then (with `pack`) checks that its fields are those the
// program opens it with (`layout`; none: any), packs it and builds `tags` with the table opened exclusively.
Refusal rebuildTable(const fs::path& table, const std::vector<xb::TagSpec>& tags, bool encrypted,
                     const std::optional<xb::FieldList>& layout, bool pack = true) {
  {
    // The inner block ends this hold before the exclusive open below. A refused hold returns at
    // once, with the index still in place.
    TableHolds hold;
    if (!hold.hold(table)) return {true, {}};
    std::error_code ec;
    // The error code is dropped on purpose: a table without an index is no failure, and remove
    // reports a missing file as false, not as an error.
    fs::remove(sibling(table, ".NSX"), ec);
  }
  if (!pack) return {};
  try {
    xb::Table t;
    if (encrypted) t.setPassword(schema::kUsersTablePassword);
    t.open(table.string(), xb::OpenMode::Exclusive, std::chrono::milliseconds(0));
    // This comes before pack so that a table with other fields is turned away with its rows
    // untouched. Its index is already gone by then.
    if (layout) {
      const std::string differs = tablecheck::LayoutDifference(t.fields(), *layout);
      if (!differs.empty()) return {false, "이 프로그램의 테이블과 필드 구성이 다릅니다: " + differs};
    }
    // Packing drops the deleted rows and renumbers the rest, so the index must be built
    // afterwards. Without tags the table is packed and left with no index.
    t.pack();
    if (!tags.empty()) t.createIndex(tags);
    t.close();
    return {};
  } catch (const std::exception& e) {
    // Taken by another between the hold and the open: in use like any other.
    TableHolds again;
    // The hold tells the two causes apart: if it is refused, somebody has the table; if it
    // succeeds, the table itself made the open, pack or index fail, and the exception's text is
    // the reason. `t` was declared inside the try, so it is already destroyed here and does not
    // stand in the way of this hold.
    if (!again.hold(table)) return {true, {}};
    return {false, e.what()};
  }
}

// An empty result is valid and means that rebuildTable packs the table without building an index.
// It is given for no opener, for the two general openers, which stand for no particular table, and
// for a name the catalogue does not know.
std::vector<xb::TagSpec> tagsOf(const std::string& opener) {
  if (opener.empty() || opener == "OpenTableShared" || opener == "OpenTableInFolder") return {};
  try {
    return CatalogueTags(opener);
  } catch (const std::out_of_range&) {
    return {};
  }
}

// A file the schema does not list counts as not encrypted and is opened without a password.
bool isEncrypted(const std::string& file) {
  const auto* layout = schema::find(file);
  return layout != nullptr && layout->encrypted;
}

// A period folder of the check: which files it reopens and with which opener's tags.
struct PeriodFolder {
  // CheckIndexes uses this name three ways: to find the folder, to look up the layout as
  // "folder/name", and to show the file in its lines.
  const char* folder;
  const char* prefix;  // of the mask, upper case
  std::function<bool(const std::string& name)> reopened;
  const char* opener;  // "" for none
};

// The lengths tested here include ".DBF", as listFiles returns whole file names. So 12 means eight
// characters before the extension, and docName's 13 means one character and eight digits, as in
// "A20240105.DBF". The planner files have two characters and four digits, as in "QM2024.DBF".
// Folders with an empty opener have their files packed but get no index.
std::vector<PeriodFolder> periodFolders() {
  auto lengthIs = [](std::size_t n) { return [n](const std::string& s) { return s.size() == n; }; };
  auto shorterThan13 = [](const std::string& s) { return s.size() < 13; };
  auto docName = [](const std::string& s) { return s.size() == 13 && digits(s, 1, 8); };
  return {
      {"COIN", "", lengthIs(12), "OpenCashBookYear"},
      {"TIME", "", [](const std::string& s) { return s.size() == 10 && digits(s, 2, 4); }, "OpenPlannerYear"},
      {"MONTH", "", shorterThan13, ""},
      {"GOON", "", shorterThan13, ""},
      {"DATA", "", shorterThan13, ""},
      {"BILL", "M", [](const std::string& s) { return s.size() == 11 && digits(s, 1, 6); }, "OpenBillTable"},
      {"DocPay", "", docName, "OpenDocPayTable"},
      {"DocMem", "", docName, "OpenDocMemTable"},
      // "a" + six digits, the names the document tables are made with.
      {"DocAut", "A", [](const std::string& s) { return s.size() == 11 && digits(s, 1, 6); }, "OpenDocAutTable"},
  };
}

constexpr const char* kUploadLine = "고객지원 웹사이트의 고장수리센터에 압축한 파일을 올려 주십시오.";

std::string uploadLine() {
  const std::string site = SupportSite();
  return site.empty() ? kUploadLine : "고객지원 웹사이트(" + site + ")의 고장수리센터에 압축한 파일을 올려 주십시오.";
}

}  // namespace

// The part after "/" is for display: CheckIndexes cuts it off to get the file name. The second
// member is looked up by name in the tag catalogue, so a misspelt opener raises no error and
// leaves its table without an index.
std::vector<TableEntry> BaseTableList() {
  return {{"FXDOC.DBF/ZOZ", "OpenCompanyRegTable"},   {"FXDOCLST.DBF", "OpenCompanyDocLineTable"},
          {"QMBACK.DBF", "OpenBackupLogTable"},       {"QMBANK.DBF/ZOZ", "OpenBankLedgerTable"},
          {"QMCARD.DBF/ZOZ", "OpenCardLedgerTable"},  {"QMC.DBF/ZOZ", "OpenPartnerTable"},
          {"QMCCM.DBF/ZOZ", "OpenCcmTable"},          {"QMCID.DBF", "OpenCallArchiveTable"},
          {"QMCIDT.DBF/ZOZ", "OpenCallLogTable"},     {"QMCMEM.DBF", "OpenStaffTable"},
          {"QMCMS.DBF", "OpenCmsTable"},              {"QMCMSH.DBF", "OpenCmshTable"},
          {"QMCMSB.DBF", "OpenCmsbTable"},            {"QMCMSP.DBF", "OpenCmspTable"},
          {"QMCMSD.DBF", "OpenCmsdTable"},            {"QMCMSBK.DBF", "OpenCmsbkTable"},
          {"QMCOM.DBF", "OpenEquipmentTable"},        {"QMCOMT.DBF", "OpenTableShared"},
          {"QMD.DBF", "OpenCardTable"},               {"QMDOC.DBF", "OpenDocumentTable"},
          {"QMECASH.DBF", "OpenEcashTable"},          {"QMEVENT.DBF", "OpenEventLogTable"},
          {"QMFAM.DBF", "OpenFamTable"},              {"QMFRONT.DBF/ZOZ", "OpenConsultationTable"},
          {"QMG.DBF", "OpenBankAccountTable"},        {"QMGJ.DBF/ZOZ", "OpenGjTable"},
          {"QMGJS.DBF", "OpenGjsTable"},              {"QML.DBF", "OpenLenderTable"},
          {"QMLENT.DBF/ZOZ", "OpenLoanLedgerTable"},  {"QMLST.DBF/ZOZ", "OpenTransactionTable"},
          {"QMM.DBF/ZOZ", "OpenMemberTable"},         {"QMMAIL.DBF/ZOZ", "OpenMailTemplateTable"},
          {"QMMODEL.DBF", "OpenSerialShipmentTable"}, {"QMMS.DBF", "OpenAnnualEventTable"},
          {"QMREL.DBF", "OpenRelationTable"},         {"QMRASA.DBF", "OpenRasaTable"},
          {"QMSMS.DBF/ZOZ", "OpenSmsTemplateTable"},  {"QMSONG.DBF", "OpenSongTable"},
          {"QMTAX.DBF", "OpenTaxInvoiceTable"},       {"QMTAXB.DBF", "OpenTaxInvoiceItemTable"},
          {"QMWITH.DBF", "OpenTableInFolder"},        {"QMTRANS.DBF", "OpenTransTable"},
          {"QMSYNC.DBF", "OpenSyncTable"}};
}

// Same form as BaseTableList, so CheckIndexes can take either.
std::vector<TableEntry> MainWindowTableList() {
  return {{"KWN.DBF/ZOZ", "OpenHBDriverTable"},     {"KWM.DBF/ZOZ", "OpenHBCustomerTable"},
          {"KWH.DBF", "OpenHBRunHistoryTable"},     {"KWD.DBF", "OpenHBOrderBoardTable"},
          {"KWT.DBF", "OpenJZRouteWorkTable"},      {"KWC.DBF", "OpenJZRoutePairTable"},
          {"KWA.DBF", "OpenHBRouteFareTable"}};
}

// Works through the listed tables, then the period folders. The first failure of any kind clears
// `ok`, and from then on no table is touched, but the loops run on so that further missing files
// are still reported. At most one refusal can therefore appear in `errors`. Tables rebuilt before
// the failure stay rebuilt; nothing is undone.
CheckResult CheckIndexes(const fs::path& dataFolder, const std::vector<TableEntry>& list, const CheckProgress& progress) {
  CheckResult result;
  auto fail = [&](std::string line) {
    result.ok = false;
    result.errors.push_back(std::move(line));
  };
  const auto folders = periodFolders();
  // Listed before any work so that the progress total is known from the start: 7 listed tables and
  // 3 period files give steps 1 to 10. periodFiles[k] belongs to folders[k], so both must keep the
  // same order.
  std::vector<std::vector<std::string>> periodFiles;
  std::size_t total = list.size();
  for (const auto& p : folders) {
    periodFiles.push_back(listFiles(paths::join(dataFolder, p.folder), p.prefix, ".DBF"));
    total += periodFiles.back().size();
  }
  // A table held elsewhere is listed as the check has always listed it; one it cannot open for what it holds
  // is listed with the reason.
  auto refusedAs = [&](const std::string& line, const Refusal& refused) {
    if (refused.inUse) {
      fail(line);
    } else {
      fail(line + " (" + refused.why + ")");
      // Makes CheckMessage explain the file itself instead of asking for windows to be closed.
      result.unfitTables = true;
    }
  };
  int step = 0;
  auto tell = [&](const std::string& line) {
    // A progress function returning false counts as a failure, which is what stops the rebuilding.
    // The line is added only while `ok` still holds, so a function that keeps returning false, or
    // does so after another failure, adds nothing more.
    if (progress && !progress(line, ++step, static_cast<int>(total))) {
      if (result.ok) fail("인덱스검사 : 작업을 중지하였습니다");
    }
  };
  for (const TableEntry& e : list) {
    tell("인덱스검사: " + e.entry);
    // "KWN.DBF/ZOZ" gives "KWN.DBF"; without a "/" find returns npos and substr takes the whole
    // entry.
    const std::string file = e.entry.substr(0, e.entry.find('/'));
    const fs::path table = paths::join(dataFolder, file);
    std::error_code ec;
    if (!fs::exists(table, ec)) {
      // A table no built part of the system registers yet is not expected in a data folder.
      if (schema::find(file) != nullptr) fail("인덱스검사 : " + file + " (not exists)");
      continue;
    }
    // Tested after the existence check, not before, so that missing tables are still listed once
    // the check has failed.
    if (!result.ok) continue;
    const Refusal refused = rebuildTable(table, tagsOf(e.opener), isEncrypted(file), TableLayoutAt(file));
    if (refused.found()) refusedAs("인덱스검사 : " + file, refused);
  }
  for (std::size_t k = 0; k < folders.size(); ++k) {
    const PeriodFolder& p = folders[k];
    const fs::path folder = paths::join(dataFolder, p.folder);
    for (const std::string& name : periodFiles[k]) {
      const std::string shown = "/" + std::string(p.folder) + "/" + name;
      tell("인덱스검사: " + shown);
      const fs::path table = folder / name;
      std::error_code ec;
      // The name was there when the folder was listed, so this catches a file that went away while
      // earlier tables were being rebuilt.
      if (!fs::exists(table, ec)) {
        fail("인덱스검사 : " + shown + " (not exists)");
        continue;
      }
      if (!result.ok) continue;
      // A file of another name only loses its index.
      const bool reopened = p.reopened(name);
      // With `reopened` false, rebuildTable returns straight after removing the index, so neither
      // the layout nor the tags are used. Period tables are opened without a password.
      const Refusal refused = rebuildTable(table, reopened ? tagsOf(p.opener) : std::vector<xb::TagSpec>{}, false,
                                           TableLayoutAt(std::string(p.folder) + "/" + name), reopened);
      if (refused.found()) refusedAs("인덱스검사 : " + shown, refused);
    }
  }
  return result;
}

std::string ServerOnlyMessage(const std::string& dataFolder) {
  return "이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r관리프로그램을 완전히 종료하고 서버 "
         "컴퓨터위치에서 시스템점검을\r다시 시도하십시오\r\r" +
         dataFolder;
}

// Chooses among three texts: done, a file that cannot be opened for what it holds, and tables in
// use. The last two end with the error lines, one to a line, in the order they were found.
std::string CheckMessage(const CheckResult& r, const std::string& dataFolder) {
  if (r.ok)
    return "시스템점검을 완료하였습니다.\r\r만약, 문제가 계속 발생한다면 더 이상 다른 작업을 하지 마시고\r현재 "
           "프로그램이 설치된 " +
           dataFolder + " 폴더를 압축하여\r" + uploadLine();
  if (r.unfitTables) {
    // Closing windows or restarting changes nothing here: the file itself is the cause.
    std::string text =
        "시스템점검을 중지하였습니다.\r\r원인은 아래의 파일을 이 프로그램이 열 수 없기 때문입니다. 파일마다 그 "
        "까닭을 적었습니다.\r\r이 프로그램의 자료가 아닌 파일이면 자료폴더 " +
        dataFolder + " 에서 옮기고,\r이 프로그램의 자료라면 정상적인 백업파일에서 복구한 후 시스템점검을 다시 "
        "시도하십시오.\r\r\r다음과 같은 파일들에서 문제가 발견되었습니다.\r"
        "---------------------------------------------------------------\r";
    for (const auto& e : r.errors) text += e + "\r";
    return text;
  }
  std::string text =
      "시스템점검을 중지하였습니다.\r\r원인은 시스템점검 외의 모든 창이 닫혀 있지 않거나 네트웍상에 다른 사용자가\r"
      "프로그램을 사용중이기 때문입니다.\r\r다음과 같은 방법으로 문제를 해결하십시오.\r\r  1. 프로그램을 완전히 "
      "종료하고 나서 다시 실행하십시오.\r      다른 메뉴에는 들어가지 말고 시스템점검을 다시 시도하십시오.\r  2. "
      "그래도 이 메시지가 보이면 컴퓨터를 껐다 키고\r      시스템점검을 다시 시도하십시오.\r  3. 그래도 이 메시지가 "
      "보이면\r      현재 프로그램이 설치된 " +
      dataFolder + " 폴더를 압축하여\r      " + uploadLine() +
      "\r\r\r다음과 같은 파일들에서 문제가 발견되었습니다.\r"
      "---------------------------------------------------------------\r";
  for (const auto& e : r.errors) text += e + "\r";
  return text;
}

// Returns the tables whose index was left because the table could not be held, or because an
// earlier one could not; an empty result means no hold was refused. Names from the subfolders
// carry the folder in front, those of the data folder do not.
std::vector<std::string> DeleteIndexFiles(const fs::path& dataFolder) {
  std::vector<std::string> kept;
  std::vector<std::pair<fs::path, std::string>> folders{{dataFolder, ""}};
  for (const char* sub : {"COIN", "TIME", "DATA"}) {
    const fs::path folder = paths::join(dataFolder, sub);
    folders.emplace_back(folder, folder.filename().string() + "/");
  }
  for (const auto& [folder, prefix] : folders) {
    for (const std::string& index : listFiles(folder, "", ".NSX")) {
      const fs::path table = paths::join(folder, fs::path(index).stem().string() + ".DBF");
      TableHolds hold;
      // After the first refusal `kept` is no longer empty, so later tables are listed without
      // being tried. With indexes A, B and C and table B in use, A.NSX is removed and B.DBF and
      // C.DBF are returned.
      if (!kept.empty() || !hold.hold(table)) {
        kept.push_back(prefix + table.filename().string());
        continue;
      }
      std::error_code ec;
      fs::remove(folder / index, ec);
    }
  }
  return kept;
}

// Tables in the data folder are emptied but stay as files, while the chosen period tables are
// deleted. Unlike CheckIndexes it goes on after a failure, so the result can name several files
// while the others are already cleared.
std::vector<std::string> ClearAllData(const fs::path& dataFolder, const CheckProgress& progress) {
  std::vector<std::string> failures;
  const fs::path coin = paths::join(dataFolder, "COIN");
  const fs::path time = paths::join(dataFolder, "TIME");
  const fs::path data = paths::join(dataFolder, "DATA");
  const auto tables = listFiles(dataFolder, "", ".DBF");
  const auto coinFiles = listFiles(coin, "DB", ".DBF");
  const auto timeFiles = listFiles(time, "QM", ".DBF");
  const auto dataFiles = listFiles(data, "", ".DBF");
  const int total = static_cast<int>(tables.size() + coinFiles.size() + timeFiles.size() + dataFiles.size());
  int step = 0;
  auto tell = [&](const std::string& name) {
    // The answer of `progress` is ignored, so the clearing cannot be stopped from here.
    if (progress) progress(name, ++step, total);
  };
  for (const std::string& name : tables) {
    tell(name);
    const std::string u = upper(name);
    // These four keep their rows. They are skipped after tell, as the total counts them too.
    if (u == "POSTCODE.DBF" || u == "QMCMSBK.DBF" || u == "QMWITH.DBF" || u == "KWA.DBF") continue;
    const fs::path table = dataFolder / name;
    bool ok = false;
    {
      // As in rebuildTable, the block ends the hold before the exclusive open. The index goes
      // first because its entries would point to rows that zap removes.
      TableHolds hold;
      ok = hold.hold(table);
      std::error_code ec;
      if (ok) fs::remove(sibling(table, ".NSX"), ec);
    }
    if (ok) {
      try {
        xb::Table t;
        if (isEncrypted(name)) t.setPassword(schema::kUsersTablePassword);
        t.open(table.string(), xb::OpenMode::Exclusive, std::chrono::milliseconds(0));
        t.zap();
        t.close();
      } catch (const std::exception&) {
        // Reached when the table was taken after the hold ended, or when it cannot be opened or
        // emptied. Its index has been removed by then.
        ok = false;
      }
    }
    if (!ok) failures.push_back(name);
  }
  // Period tables go whole, each with its memo and index file, and only while held.
  auto removeTables = [&](const fs::path& folder, const std::vector<std::string>& names,
                          const std::function<bool(const std::string&)>& chosen) {
    for (const std::string& name : names) {
      tell(name);
      // Names not chosen stay on disk and are not failures, but they have already counted as a
      // step.
      if (!chosen(name)) continue;
      const fs::path table = folder / name;
      TableHolds hold;
      if (!hold.hold(table)) {
        failures.push_back(name);
        continue;
      }
      std::error_code ec;
      fs::remove(sibling(table, ".ZOZ"), ec);
      fs::remove(sibling(table, ".NSX"), ec);
      // The table file goes last because listFiles finds period tables by it: one that could not
      // be deleted is found again on the next run. remove also returns false when the file was no
      // longer there, and that is listed as a failure as well.
      if (!fs::remove(table, ec) || ec) failures.push_back(name);
    }
  };
  // The lengths again include ".DBF": "DB" with six more characters makes 12, and "QM2024.DBF"
  // makes 10. In DATA only names with at least seven characters before the extension are removed;
  // shorter ones stay.
  removeTables(coin, coinFiles, [](const std::string& s) { return s.size() == 12; });
  removeTables(time, timeFiles, [](const std::string& s) { return s.size() == 10 && digits(s, 2, 4); });
  removeTables(data, dataFiles, [](const std::string& s) { return s.size() > 10; });
  // The row saying that everything was cleared, written after the clearing so that it survives it.
  try {
    xb::Table log;
    OpenEventLogTable(dataFolder, log, true);
    WriteEventLog("ALL", "정리", "ALLCLEAR", "", log);
    log.close();
  } catch (const std::exception&) {
    // The data is already cleared at this point; a log row that cannot be written still makes the
    // result non-empty, and so changes the text ClearAllMessage gives.
    failures.push_back("QMEVENT.DBF");
  }
  return failures;
}

// A single failure is enough for the second text, which lists each name on its own line.
std::string ClearAllMessage(const std::vector<std::string>& failures) {
  if (failures.empty()) return "모든 자료를 삭제하였습니다.\r\r경우에 따라 제품정보는 삭제되지 않을수도 있습니다.\r";
  std::string text =
      "모든자료삭제를 중지하였습니다.\r\r화일의 삭제중에 문제가 발생하였습니다.\r\r\r\r다음과 같은 파일들을 "
      "찾지못하거나 다른사용자가 사용중입니다.\r------------------------------------------------------------\r";
  for (const auto& f : failures) text += f + "\r";
  return text;
}

}  // namespace systemcheck
