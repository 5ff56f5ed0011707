// The customer ledger's rules (see GuestLedger.h).
#include "customers/GuestLedger.h"

#include "base/RecordPicture.h"
#include "base/ini.h"
#include "base/memofiles.h"
#include "base/paths.h"
#include "sheets/sheetentry.h"
#include "base/sms.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "customers/CustomerRules.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "dispatch/RunRecord.h"
#include "dispatch/BoardRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace customers {

// Turns list choices into filter expressions, keeps the dialog's conditions in an INI file,
// imports sheet rows, sends group SMS and moves a renumbered customer's links. The dialog's path
// runs from ReadGuestScope through NormaliseGuestScope to GuestScopeExpression, and
// WriteGuestScope stores the scope. These four share one field table, so position i means the same
// condition in each of them. THBMimport sets the order QMM05 and gives the sheet import a handler
// that passes rows to ImportGuestRow. MoveCustomerLinks changes the linked tables and files and
// leaves the customer table alone.
const std::array<GuestGridField, 19> kGuestGridFields = {{{"QMM05", "고객번호"},
                                                          {"QMM07", "등록일자"},
                                                          {"KWS06", "최근거래일"},
                                                          {"QMM01", "고객성명"},
                                                          {"QMM02", "고객정보"},
                                                          {"QMM27", "전화번호"},
                                                          {"QMM12", "휴대폰번호"},
                                                          {"QMM04", "고객분류"},
                                                          {dispatch::kwm::memberNo, "회원번호"},
                                                          {dispatch::kwm::note1, "기타사항"},
                                                          {"QMM21", "우편번호"},
                                                          {"QMM22", "고객주소(행정구역)"},
                                                          {"QMM23", "고객주소(상세주소)"},
                                                          {"KWS07", "#거래"},
                                                          {"KWS08", "누적금액"},
                                                          {"QMM28", "기타전화-1"},
                                                          {"QMM34", "기타전화-2"},
                                                          {"QMM35", "기타전화-3"},
                                                          {dispatch::kwm::note2, "기타사항"}}};

// ---- registration-date restriction -----------------------------------------------------------------------

std::string RegistrationDateFilter(const DatePeriod& p) {
  // Dates are year-first text with padded parts, so text order is time order. A month such as
  // 2024.03 is compared with the first seven characters and takes in 2024.03.15; a period includes
  // both end days. A kind outside the enum yields .T., which restricts nothing.
  switch (p.kind) {
    case DatePeriodKind::Day: return "QMM07 = " + xb::quote(p.from);
    case DatePeriodKind::Month: return "substr(QMM07,1,7) = " + xb::quote(p.from);
    case DatePeriodKind::Period: return "QMM07 >= " + xb::quote(p.from) + " .and. QMM07 <= " + xb::quote(p.to);
  }
  return ".T.";
}

std::string RegistrationDateLabel(const DatePeriod& p) {
  switch (p.kind) {
    case DatePeriodKind::Day: return " ( 일별: " + p.from + " )";
    case DatePeriodKind::Month: return " ( 월별: " + p.from + " )";
    case DatePeriodKind::Period: return " ( 기간별: " + p.from + " ~ " + p.to + " )";
  }
  return "";
}

// ---- group SMS -----------------------------------------------------------------------------------------------

bool SendGroupSms(xb::Table& customers) {
  TxSMS request;
  request.mode = "A";
  request.dataSet = &customers;
  request.consentField = "QMM49";
  request.keyField = "QMM05";
  request.nameField = "QMM01";
  request.mobileField = "QMM12";
  return request.Send();
}

// ---- the multi-condition dialog --------------------------------------------------------------------------

const std::array<ScopeField, kScopeFields> kGuestScopeFields = {{
    {"QMM05", "고객번호", ScopeKind::Range},
    {"QMM07", "등록일자", ScopeKind::Range},
    {"KWS06", "최근거래일", ScopeKind::Range},
    {"QMM01", "고객성명%", ScopeKind::Contains},
    {"QMM02", "고객정보%", ScopeKind::Contains},
    {dispatch::kwm::note1, "기타사항%", ScopeKind::Contains},
    {"QMM04", "고객분류*", ScopeKind::Equals},
    {dispatch::kwm::memberNo, "회원번호", ScopeKind::Range},
    {"QMM21", "우편번호", ScopeKind::Range},
    {"QMM22", "고객주소%", ScopeKind::Contains},
    {"QMM27", "전화번호", ScopeKind::Phone},
    {"KWS07", "거래횟수", ScopeKind::Count},
    {"KWS08", "누적금액", ScopeKind::Count},
}};

namespace {

constexpr const char* kScopeSection = "KWGScope";
// Serves as the default of the INI read, so readValue can turn a missing key into an empty string;
// a stored lone underscore reads as empty too.
constexpr const char* kUnset = "_";

std::filesystem::path scopeFile() {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  return paths::logFile("KWSCOPE.INI");
}

bool hasTo(ScopeKind k) { return k == ScopeKind::Range || k == ScopeKind::Count; }

std::string readValue(const std::filesystem::path& file, const std::string& key) {
  const std::string v = ini::readString(file, kScopeSection, key, kUnset);
  return v == kUnset ? std::string() : v;
}

std::string digitsOnly(const std::string& s) {
  std::string out;
  std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](char c) { return c >= '0' && c <= '9'; });
  return out;
}

}  // namespace

GuestScope ReadGuestScope() {
  const auto file = scopeFile();
  GuestScope scope;
  for (int i = 0; i < kScopeFields; ++i) {
    const std::string field = kGuestScopeFields[i].field;
    // A key is a letter plus the field name: CQMM07 holds the check mark, FQMM07 the first value,
    // TQMM07 the second. Without an exact Y, as when the key is missing, the condition stays off.
    scope[i].used = ini::readString(file, kScopeSection, "C" + field, "N") == "Y";
    scope[i].from = readValue(file, "F" + field);
    if (hasTo(kGuestScopeFields[i].kind)) scope[i].to = readValue(file, "T" + field);
  }
  return scope;
}

void WriteGuestScope(const GuestScope& scope) {
  const auto file = scopeFile();
  for (int i = 0; i < kScopeFields; ++i) {
    const std::string field = kGuestScopeFields[i].field;
    ini::writeString(file, kScopeSection, "C" + field, scope[i].used ? "Y" : "N");
    ini::writeString(file, kScopeSection, "F" + field, scope[i].from);
    if (hasTo(kGuestScopeFields[i].kind)) ini::writeString(file, kScopeSection, "T" + field, scope[i].to);
  }
}

// Works on its own copy, so the caller still has the typed values to store. Unused conditions are
// normalised as well.
GuestScope NormaliseGuestScope(GuestScope scope) {
  for (int i = 0; i < kScopeFields; ++i) {
    const std::string_view field = kGuestScopeFields[i].field;
    ScopeCondition& c = scope[i];
    if (field == "QMM22") {
      // Only the ASCII letter: in UTF-8 no byte of a Korean character is below 0x80.
      std::replace_if(c.from.begin(), c.from.end(), [](char ch) { return ch == 'b' || ch == 'B'; }, ' ');
    } else if (field == "QMM05") {
      // Numbers are stored right-aligned and compared as text, so 123 has to become seven blanks
      // and 123. Unpadded, it would sort after the numbers that begin with a blank.
      c.from = PadLeft(TrimBlanks(c.from), 10);
      c.to = PadLeft(TrimBlanks(c.to), 10);
    } else if (kGuestScopeFields[i].kind == ScopeKind::Count) {
      c.from = digitsOnly(c.from);
      c.to = digitsOnly(c.to);
      // The stoll calls below throw on an empty string, so a box without digits has to become 0
      // first.
      if (c.from.empty()) c.from = "0";
      if (c.to.empty()) c.to = "0";
      // Leading zeros would read as another number in some expression engines; keep the plain value.
      c.from = std::to_string(std::stoll(c.from.substr(0, 17)));
      // Seventeen digits always fit the 64-bit result of stoll, so the cut keeps an overlong entry
      // from throwing.
      c.to = std::to_string(std::stoll(c.to.substr(0, 17)));
    } else if (kGuestScopeFields[i].kind == ScopeKind::Phone) {
      // The expression looks for this text inside QMM55, not in the field named by the table, so
      // 010-1234 is searched as 0101234.
      std::erase_if(c.from, [](char ch) { return ch == ' ' || ch == '-'; });
    }
  }
  return scope;
}

std::string GuestScopeExpression(const GuestScope& normalised) {
  std::string built = ".T.";
  for (int i = 0; i < kScopeFields; ++i) {
    const ScopeCondition& c = normalised[i];
    if (!c.used) continue;
    const std::string field = kGuestScopeFields[i].field;
    switch (kGuestScopeFields[i].kind) {
      case ScopeKind::Range:
        built += " .and. ( " + field + " >= " + xb::quote(c.from) + " ) .and. ( " + field + " <= " + xb::quote(c.to) + ")";
        break;
      case ScopeKind::Contains: built += " .and. ( " + xb::quote(c.from) + " $ " + field + " )"; break;
      case ScopeKind::Equals: built += " .and. ( " + field + " = " + xb::quote(c.from) + " )"; break;
      case ScopeKind::Phone: built += " .and. ( " + xb::quote(c.from) + " $ QMM55 )"; break;
      case ScopeKind::Count:
        // Counts go in unquoted, as numbers, so the values must be the digit strings
        // NormaliseGuestScope makes. An upper bound of 0 means no limit: from 5 with to 0 gives
        // only KWS07 >= 5.
        built += " .and. ( " + field + " >= " + c.from + " )";
        if (c.to != "0") built += " .and. ( " + field + " <= " + c.to + ")";
        break;
    }
  }
  // With no condition used, the three characters .T. are returned whole. Otherwise the first nine
  // characters, .T. with a blank and .and., are cut off, and the text starts at the blank before
  // the first parenthesis.
  return built.size() > 3 ? built.substr(9) : built;
}

// ---- spreadsheet exchange ---------------------------------------------------------------------------------

std::vector<sheet::TableColumn> GuestRepExportColumns() {
  // This order is also the import's: ImportGuestRow reads its cells by these positions, 0 to 15,
  // and THBMimport passes these titles. A column moved or added here needs the same change there.
  return {{"QMM05", "고객번호"},
          {"QMM07", "등록일자"},
          {"QMM04", "고객분류"},
          {"QMM01", "고객성명"},
          {"QMM02", "고객정보"},
          {dispatch::kwm::memberNo, "회원번호"},
          {"QMM21", "우편번호"},
          {"QMM22", "고객주소(1)"},
          {"QMM23", "고객주소(2)"},
          {"QMM27", "전화번호"},
          {"QMM12", "휴 대 폰"},
          {"QMM28", "기타전화1"},
          {"QMM34", "기타전화2"},
          {"QMM35", "기타전화3"},
          {dispatch::kwm::note1, "기타사항(1)"},
          {dispatch::kwm::note2, "기타사항(2)"}};
}

std::string ImportGuestRow(xb::Table& customers, std::string_view policy, const sheet::RowCells& cells) {
  if (IsBlank(cells[0])) return "E";
  dispatch::CustomerRecord who;
  who.name = cells[3];
  who.info = cells[4];
  who.phone = cells[9];
  who.mobile = cells[10];
  who.phone1 = cells[11];
  who.phone2 = cells[12];
  who.phone3 = cells[13];
  if (!who.namesSomeone()) return "E";
  const std::string number = PadLeft(TrimBlanks(cells[0]), 10);
  // The test and the append are one step under the customer numbering lock (on the run history beside the
  // customer table), so two imports, or an import and a card save, never store one number twice.
  dispatch::NumberingLock numbering(std::filesystem::path(customers.path()).parent_path() / "KWH.DBF",
                                    customers.lockWait());
  // The refresh has to follow the lock. Done earlier, a customer appended by another station in
  // between could be missed by the seek and the number stored twice.
  customers.refresh();
  const bool present = dispatch::SeekExact(customers, "QMM05", "QMM05", number);
  // Any policy other than over, even an unknown one, leaves a present customer untouched.
  if (present && policy != "over") return "D";
  if (present)
    customers.edit();
  else
    customers.append();
  try {
    customers.setString("QMM05", number);
    customers.setString("QMM07", cells[1]);
    customers.setString("QMM21", cells[6]);
    constexpr std::pair<int, const char*> kTrimmed[] = {{2, "QMM04"},
                                                        {3, "QMM01"},
                                                        {4, "QMM02"},
                                                        {5, dispatch::kwm::memberNo},
                                                        {7, "QMM22"},
                                                        {8, "QMM23"},
                                                        {11, "QMM28"},
                                                        {12, "QMM34"},
                                                        {13, "QMM35"},
                                                        {14, dispatch::kwm::note1},
                                                        {15, dispatch::kwm::note2}};
    // These cells are trimmed, while the registration date and postcode above are stored as they
    // come and the two telephones below go through FormatPhoneNo.
    for (const auto& [cell, field] : kTrimmed) customers.setString(field, TrimBlanks(cells[cell]));
    customers.setString("QMM27", FormatPhoneNo(cells[9]));
    customers.setString("QMM12", FormatPhoneNo(cells[10]));
    // The keys are rebuilt after the last field is set and before the post, so fields and keys are
    // stored together.
    WriteCustomerSearchKeys(customers);
    customers.post();
  } catch (...) {
    // Drops the started edit or append so that no half-filled row stays pending, then passes the
    // error on to the import.
    customers.cancel();
    throw;
  }
  customers.commit();
  return "N";
}

bool THBMimport(xb::Table& customers) {
  // Created before the order changes, so it is the caller's order that comes back, also after an
  // exception.
  xb::CursorGuard putBack(customers, xb::CursorGuard::Order);
  customers.setIndexOrder("QMM05");
  sheet::SheetImport request;
  request.title = kGuestImportTitle;
  request.handler = [&customers](std::string_view policy, const sheet::RowCells& cells) {
    return ImportGuestRow(customers, policy, cells);
  };
  request.target = &customers;
  request.titles = sheet::ExportTitles(GuestRepExportColumns());
  return sheet::ImportSheet(request);
}

// ---- renumbering -------------------------------------------------------------------------------------------

namespace {

// Rewrites `field` from `from` to `to` in every row the tag of the same name finds.
void moveRows(xb::Table* t, const char* field, const std::string& from, const std::string& to) {
  if (!t || !t->isOpen()) return;
  const int order = t->indexOrder();
  t->clearRange();
  t->setIndexOrder(field);
  // Changing the field moves the row within this very tag, so each round seeks afresh instead of
  // stepping to a neighbour. A rewritten row no longer matches, which ends the loop; this requires
  // that the two numbers differ.
  while (dispatch::SeekExact(*t, field, field, from)) {
    t->edit();
    t->setString(field, to);
    t->post();
    t->commit();
  }
  t->setIndexOrder(order);
}

void renameIfThere(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (from.empty() || to.empty()) return;  // a number that names no file has none to move
  std::error_code ec;
  // The existence test reports through ec, but a failing rename throws. A file already stored
  // under the new name is replaced.
  if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to);
}

}  // namespace

// Each table change is committed by itself, and the files come last. After an error partway, a
// second call with the same numbers finds the finished parts gone and goes on with the rest.
void MoveCustomerLinks(const RenumberTables& tables, const std::string& from, const std::string& to) {
  moveRows(tables.runs, dispatch::kwh::customerNo, from, to);
  moveRows(tables.board, dispatch::BoardRecord::kCustomerNo, from, to);
  // The document key is M and the padded number, for example M, seven blanks and 123.
  if (tables.documents && tables.documents->isOpen() &&
      dispatch::SeekExact(*tables.documents, "QMDOC01", "QMDOC01", "M" + from)) {
    tables.documents->edit();
    tables.documents->setString("QMDOC01", "M" + to);
    tables.documents->post();
    tables.documents->commit();
  }
  const std::string oldNo = TrimBlanks(from), newNo = TrimBlanks(to);
  renameIfThere(record_picture::pictureFile(tables.dataFolder, oldNo),
                record_picture::pictureFile(tables.dataFolder, newNo));
  renameIfThere(MemoFilePath(tables.dataFolder, kCustomerMemoPrefix, oldNo),
                MemoFilePath(tables.dataFolder, kCustomerMemoPrefix, newNo));
}

}  // namespace customers
