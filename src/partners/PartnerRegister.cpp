// The partner register list's rules (see PartnerRegister.h).
#include "partners/PartnerRegister.h"

#include "address/zipcode.h"
#include "base/MessageBox.h"
#include "base/RecordPicture.h"
#include "base/dates.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/sms.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerRecord.h"
#include "sheets/sheetentry.h"

#include <system_error>

namespace partners {

// Holds what the register list does with partner rows: column texts, text messages, the export's
// columns, carrying a changed number into other tables and files, and reading a sheet back. Export
// and import share one column order, which writeRow reads by position. For a renumbering,
// CascadeTables is opened first, CascadeNumber then rewrites the keys and renames the files, and
// close ends it. An import goes from TQMCimport through ImportPartnerRow, which settles the number
// under the numbering lock, to writeRow, which fills the fields and rebuilds the search keys.
std::string MarkColumnText(std::string_view qmm99, std::string_view markCode) {
  return qmm99 == markCode ? "선택" : "";
}

// The text is compared whole, so a blank value or any other than the four digits shows "오류".
std::string DirectMailColumnText(std::string_view qmm39) {
  if (qmm39 == "0") return "제외";
  if (qmm39 == "1") return "사업";
  if (qmm39 == "2") return "본사";
  if (qmm39 == "3") return "모두";
  return "오류";
}

// Only "0" is marked; a blank or unknown value shows nothing, the same as a partner who gets
// messages.
std::string SmsColumnText(std::string_view qmm49) { return qmm49 == "0" ? "제외" : ""; }

// The size is part of the type, so a field added to or taken from the table needs the 35 changed
// with it. QMC43 is captioned (2) and QMC42 (3), matching the card's extra2 and extra3.
const std::array<RepGridField, 35> kRepGridFields = {{
    {"QMM05", "관리번호"},   {"QMM01", "업체명"},      {"QMM04", "고객분류"},    {"QMC06", "구분코드"},
    {"QMM07", "구분일자"},   {"QMC08", "대표자"},      {"QMM13", "대표자휴대폰"}, {"QMC18", "담당자"},
    {"QMC19", "직책"},       {"QMM12", "담당자휴대폰"}, {"QMM21", "사업부우편"},  {"QMM22", "사업부주소"},
    {"QMM23", "사업부번지"}, {"QMM27", "사업부전화"},  {"QMM29", "사업부전화2"}, {"QMM28", "사업부팩스"},
    {"QMM31", "본사우편"},   {"QMM32", "본사주소"},    {"QMM33", "본사번지"},    {"QMM34", "본사전화"},
    {"QMM36", "본사전화2"},  {"QMM35", "본사팩스"},    {"QMC09", "개업일자"},    {"QMC11", "업태"},
    {"QMC12", "년매출액"},   {"QMC13", "종업원수"},    {"QMC14", "비고2"},       {"QMC15", "비고3"},
    {"QMM17", "D.M우편"},    {"QMC41", "기타(1)"},     {"QMC42", "기타(3)"},     {"QMC43", "기타(2)"},
    {"QMC44", "기타(4)"},    {"QMC16", "비고4"},       {"QMC17", "비고5"},
}};

// The representative's mobile is the main number and the contact's mobile the alternative, while
// the name sent along is the contact's. QMM49 is handed over as the consent field.
bool SendPartnerSms(xb::Table& partners) {
  TxSMS request;
  request.mode = "A";
  request.dataSet = &partners;
  request.mobileField = qmc::representativeMobile;
  request.altPhoneField = qmc::contactMobile;
  request.nameField = qmc::contact;
  request.keyField = qmc::number;
  request.consentField = qmc::sms;
  return request.Send();
}

// The order is a contract with writeRow, which picks cells by their place from 1 to 37: a column
// put in or moved here must be moved there too. Column 32, the direct-mail postal code, is
// exported but not read back, because the import works it out again.
std::vector<sheet::TableColumn> PartnerExportColumns() {
  return {{"QMM05", "업체번호"},    {"QMM07", "구분일자"},    {"QMM04", "고객분류"},    {"QMM01", "업 체 명"},
          {"QMC08", "대표자명"},    {"QMM13", "휴대폰#1"},    {"QMC18", "담당자명"},    {"QMM12", "휴대폰#2"},
          {"QMC19", "직    책"},    {"QMC06", "구분코드"},    {"QMM18", "E - Mail"},    {"QMM40", "HomePage"},
          {"QMC09", "개업일자"},    {"QMC12", "년매출액"},    {"QMC13", "종업원수"},    {"QMC41", "기타사항(1)"},
          {"QMC43", "기타사항(2)"}, {"QMC42", "기타사항(3)"}, {"QMC44", "기타사항(4)"}, {"QMM21", "사업우편"},
          {"QMM22", "사업주소(1)"}, {"QMM23", "사업주소(2)"}, {"QMM27", "사업전화"},    {"QMM29", "사업전화2"},
          {"QMM28", "사업팩스"},    {"QMM31", "본사우편"},    {"QMM32", "본사주소(1)"}, {"QMM33", "본사주소(2)"},
          {"QMM34", "본사전화"},    {"QMM36", "본사전화2"},   {"QMM35", "본사팩스"},    {"QMM17", "D.M우편번호"},
          {"QMM39", "D.M(1사업2본사3모두0제외)"},             {"QMM49", "문자(1.발송 0.제외)"},
          {"QMC20", "비고(1)"},     {"QMC14", "비고(2)"},     {"QMC15", "비고(3)"}};
}

// ---- renumbering -----------------------------------------------------------------------------------------

namespace {

void openIfThere(const std::filesystem::path& folder, const char* opener, const char* file, xb::Table& t,
                 const char* tag) {
  // With the error code, exists does not throw, and a file that cannot be looked up counts as
  // absent. The table then stays closed, and moveRows passes over it.
  std::error_code ec;
  if (!std::filesystem::exists(folder / file, ec)) return;
  OpenCatalogueTable(opener, folder, t, false);
  t.setIndexOrder(tag);
}

// Rewrites the key of every row whose `field` holds `from` (seek, write, seek again) to `to`.
void moveRows(xb::Table& t, const char* field, const std::string& from, const std::string& to, bool firstOnly) {
  if (!t.isOpen()) return;
  // Writing the key takes the row out of the matches for `from`, so each pass seeks afresh instead
  // of stepping on from a row whose place in the index has changed. The loop ends when no row
  // holds `from`, which requires `to` to differ from it. Rows are committed one by one, so after
  // an interruption another run goes on with those still under the old number.
  while (dispatch::SeekExact(t, field, field, from)) {
    t.edit();
    t.setString(field, to);
    t.post();
    t.commit();
    if (firstOnly) break;
  }
}

void moveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (from.empty() || to.empty()) return;  // a number that names no file has none to move
  std::error_code ec;
  if (!std::filesystem::exists(from, ec)) return;
  // An existing target is not written over: the operator is told both names and both files stay as
  // they are.
  if (std::filesystem::exists(to, ec)) {
    ShowMessageBox("변경할 이름의 파일이 이미 있어서 파일명을 바꾸지 않았습니다.\r\r" + from.filename().string() +
                   " -> " + to.filename().string() + "\r\r확인 후 파일을 직접 정리하십시오.");
    return;
  }
  std::filesystem::rename(from, to, ec);
}

}  // namespace

// The folder is kept because CascadeNumber needs it for the picture and memo files, even when none
// of the tables is there.
void CascadeTables::open(const std::filesystem::path& folder) {
  dataFolder = folder;
  openIfThere(folder, "OpenTransactionTable", "QMLST.DBF", transactions, "QMLST01");
  openIfThere(folder, "OpenEquipmentTable", "QMCOM.DBF", equipment, "QMCOM01");
  openIfThere(folder, "OpenStaffTable", "QMCMEM.DBF", staff, "QMCMEM06");
  openIfThere(folder, "OpenSerialShipmentTable", "QMMODEL.DBF", shipments, "QMMODEL07");
  openIfThere(folder, "OpenRelationTable", "QMREL.DBF", relations, "QMREL01");
  openIfThere(folder, "OpenDocumentTable", "QMDOC.DBF", documents, "QMDOC01");
}

// Tables that open skipped are passed over here as well.
void CascadeTables::close() {
  for (xb::Table* t : {&transactions, &equipment, &staff, &shipments, &relations, &documents})
    if (t->isOpen()) t->close();
}

// The partner's own row is not touched here. The keys are put together from the numbers as passed,
// without padding, so both must come in the stored ten-byte form. From "        12", the
// transactions, equipment and relations are sought as "        12C", staff and shipments as "
// 12", documents as "C        12".
void CascadeNumber(CascadeTables& tables, const std::string& from, const std::string& to) {
  moveRows(tables.transactions, "QMLST01", from + "C", to + "C", false);
  moveRows(tables.equipment, "QMCOM01", from + "C", to + "C", false);
  moveRows(tables.staff, "QMCMEM06", from, to, false);
  moveRows(tables.shipments, "QMMODEL07", from, to, false);
  moveRows(tables.relations, "QMREL01", from + "C", to + "C", false);
  // The last argument ends the move after one document row; the tables above have every matching
  // row rewritten.
  moveRows(tables.documents, "QMDOC01", "C" + from, "C" + to, true);
  // File names carry the number without its blanks, so the picture of "        12" is looked up as
  // "C12".
  const std::string oldNo = TrimBlanks(from), newNo = TrimBlanks(to);
  moveFile(record_picture::pictureFile(tables.dataFolder, "C" + oldNo),
           record_picture::pictureFile(tables.dataFolder, "C" + newNo));
  moveFile(MemoFilePath(tables.dataFolder, kPartnerMemoPrefix, oldNo),
           MemoFilePath(tables.dataFolder, kPartnerMemoPrefix, newNo));
}

// ---- import -------------------------------------------------------------------------------------------------

namespace {

// The outer trim removes the joining blank when either part is empty, so "서울" and "" give "서울".
std::string joined(const std::string& a, const std::string& b) { return TrimBlanks(TrimBlanks(a) + " " + TrimBlanks(b)); }

// The two address cells are joined and split where the card would split them, except an address the row
// already holds (the same words over its two lines): it keeps its lines, so that an unchanged sheet read
// back over the register changes no address.
void writeAddress(xb::Table& t, const std::string& first, const std::string& second, const char* line1,
                  const char* line2) {
  // Only the joined words count: cells "A B C" and "" equal stored lines "A B" and "C", and the
  // row is left alone. Any other text is split anew over both lines.
  const std::string address = joined(first, second);
  if (address == joined(t.getString(line1), t.getString(line2))) return;
  t.setString(line1, TrimBlanks(zipcode::SplitAddress(address, 1)));
  t.setString(line2, TrimBlanks(zipcode::SplitAddress(address, 2)));
}

// The caller has put the table into edit or append and posts afterwards. The row must offer 37
// cells, the last three of which may be blank.
void writeRow(xb::Table& t, const sheet::RowCells& c) {
  // Columns count from 1 as in the export, so cell(2) is c[1]. The number in cell 1 is left to the
  // caller.
  auto cell = [&c](int column) -> const std::string& { return c[column - 1]; };
  t.setString(qmc::date, NormalizeDate(cell(2)));
  // The annual sales and the employees are free text on the card ("15억", "약20명"): they come back as they
  // went out, never cut down to a number.
  constexpr std::pair<int, const char*> kAsIs[] = {
      {3, "QMM04"},  {4, "QMM01"},  {5, "QMC08"},  {7, "QMC18"},  {9, "QMC19"},  {10, "QMC06"}, {11, "QMM18"},
      {12, "QMM40"}, {13, "QMC09"}, {14, qmc::sales}, {15, qmc::staff}, {16, "QMC41"}, {17, "QMC43"}, {18, "QMC42"},
      {19, "QMC44"}, {20, "QMM21"}, {26, "QMM31"}, {33, "QMM39"}, {34, "QMM49"}};
  // A blank cell blanks its field here, unlike the remarks below, where a blank cell keeps what is
  // stored.
  for (const auto& [column, field] : kAsIs) t.setString(field, cell(column));
  constexpr std::pair<int, const char*> kPhones[] = {{6, "QMM13"},  {8, "QMM12"},  {23, "QMM27"}, {24, "QMM29"},
                                                     {25, "QMM28"}, {29, "QMM34"}, {30, "QMM36"}, {31, "QMM35"}};
  for (const auto& [column, field] : kPhones) t.setString(field, FormatPhoneNo(cell(column)));
  writeAddress(t, cell(21), cell(22), qmc::siteAddress, qmc::siteDetail);
  writeAddress(t, cell(27), cell(28), qmc::headAddress, qmc::headDetail);
  // The card's remarks follow the exported columns; a sheet without them (an older export) leaves them.
  constexpr std::pair<int, const char*> kRemarks[] = {{35, qmc::remark1}, {36, qmc::remark2}, {37, qmc::remark3}};
  for (const auto& [column, field] : kRemarks)
    if (!IsBlank(cell(column))) t.setString(field, cell(column));

  // The keys are built from the row as just written and not from the cells, so they hold the
  // formatted telephones, the split addresses and remarks-free fields exactly as the card's search
  // will meet them.
  auto f = [&t](const char* field) { return t.getString(field); };
  PartnerKeyFields k;
  k.date = f(qmc::date);
  k.name = f(qmc::name);
  k.representative = f(qmc::representative);
  k.contact = f(qmc::contact);
  k.representativeMobile = f(qmc::representativeMobile);
  k.contactMobile = f(qmc::contactMobile);
  k.sitePhone = f(qmc::sitePhone);
  k.siteFax = f(qmc::siteFax);
  k.sitePhone2 = f(qmc::sitePhone2);
  k.headPhone = f(qmc::headPhone);
  k.headPhone2 = f(qmc::headPhone2);
  k.headFax = f(qmc::headFax);
  k.extra1 = f(qmc::extra1);
  k.extra2 = f(qmc::extra2);
  k.extra3 = f(qmc::extra3);
  k.extra4 = f(qmc::extra4);
  k.siteAddress = f(qmc::siteAddress);
  k.siteDetail = f(qmc::siteDetail);
  k.headAddress = f(qmc::headAddress);
  k.headDetail = f(qmc::headDetail);
  t.setString(qmc::extraKey, BuildQMM64(k));
  t.setString(qmc::mainKey, BuildQMM65(k));
  t.setString(qmc::addressKey, BuildQMM66(k));
  // Worked out last, from the direct-mail choice and postal codes set above. The choice is trimmed
  // because it is compared with "1" as a whole: "1" takes QMM21, anything else QMM31.
  t.setString(qmc::mailPostCode,
              DirectMailPostCode(TrimBlanks(f(qmc::directMail)), f(qmc::sitePostCode), f(qmc::headPostCode)));
}

}  // namespace

// Answers "E" for a row without number and date, "D" for a number already present when the policy
// is not "over", and "N" for a row written, whether added or changed.
std::string ImportPartnerRow(xb::Table& partners, std::string_view policy, const sheet::RowCells& cells) {
  if (IsBlank(cells[0] + cells[1])) return "E";
  // The test and the append are one step under the partner numbering lock, so an import and a card save
  // on another workstation never store one number twice.
  dispatch::NumberingLock numbering(partners.path(), partners.lockWait());
  // Read afresh only after the lock is held, so that rows other workstations stored before then
  // count in the seek and in the next number.
  partners.refresh();
  // Aligned as stored, "12" becomes eight blanks and "12"; without this the exact seek would miss
  // the partner. A blank cell stays blank and takes the next free number instead.
  std::string number = PadLeft(TrimBlanks(cells[0]), 10);
  bool present = false;
  if (IsBlank(number)) {
    number = NextPartnerNumber(partners);
  } else {
    present = dispatch::SeekExact(partners, qmc::number, qmc::number, number);
    if (present && policy != "over") return "D";
  }
  // The edit relies on the seek having left the table on the matching row, so nothing may move it
  // in between.
  if (present)
    partners.edit();
  else
    partners.append();
  // On a failure the half-filled row is dropped before the exception goes on, and the table is not
  // left in edit.
  try {
    if (!present) partners.setString(qmc::number, number);
    writeRow(partners, cells);
    partners.post();
  } catch (...) {
    partners.cancel();
    throw;
  }
  // Committed while the lock is still held, as it ends with the function; the next workstation to
  // take it then finds this number.
  partners.commit();
  return "N";
}

bool TQMCimport(xb::Table& partners) {
  // The export's own columns are passed along, so a sheet is read in the order it was written.
  return sheet::ImportSheetByTag(partners, qmc::number, kPartnerImportTitle,
                                 [&partners](std::string_view policy, const sheet::RowCells& cells) {
                                   return ImportPartnerRow(partners, policy, cells);
                                 },
                                 PartnerExportColumns());
}

}  // namespace partners
