// The consultation register's rules (see ConsultRules.h).
#include "consult/ConsultRules.h"

#include <cstdio>

#include "base/boxrules.h"
#include "base/dates.h"
#include "base/filteredfirst.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace consult {

using R = ConsultRecord;

namespace {

// Pads to two places, so 7 becomes "07" and a call at five past nine is kept as "09:05"; the entry
// time and the clock text both need the fixed width.
std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Puts the largest unit first and pads with zeros, so comparing two such texts as strings also
// compares the dates: "2024.05.09" sorts before "2024.05.15". DeleteConsultationRange and the date
// ranges in ScopeSettings::expression depend on that.
std::string dateText(const clock_::Civil& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", c.year, c.month, c.day);
  return buf;
}

// Works byte by byte, so `drop` must hold single-byte characters. SeekExpression passes a blank,
// or a blank and a hyphen, and neither occurs as a byte inside a Korean character in UTF-8.
std::string withoutChars(std::string_view text, std::string_view drop) {
  std::string out;
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

int digitCount(std::string_view text) {
  int n = 0;
  for (char c : text) n += c >= '0' && c <= '9';
  return n;
}

std::filesystem::path settingsFile() { return paths::logFile(kSettingsFile); }

}  // namespace

// ---- entry and save ---------------------------------------------------------------------------------

ConsultRecord PrepareNewConsultation(std::string_view lastConsultant, const Caller& caller) {
  // The clock is read once, so that date and time belong to the same moment even when midnight
  // passes in between.
  const clock_::Civil now = clock_::toCivil(clock_::now());
  ConsultRecord r;
  r.date = dateText(now);
  r.time = twoDigits(now.hour) + ":" + twoDigits(now.minute);
  r.consultant = TrimBlanks(lastConsultant);
  r.customer = TrimBlanks(caller.info);
  // The preset stands unless the caller's number begins with "01". "01012345678" replaces it,
  // while "021234567" goes to the telephone and leaves "01" here. TFormQMFront::readPanel turns a
  // lone preset back into a blank field.
  r.mobile = "01";
  if (caller.phone.starts_with("01"))
    r.mobile = caller.phone;
  else
    r.phone = caller.phone;
  r.customerNo = caller.customerNo;
  return r;
}

void SaveConsultation(xb::Table& table, const ConsultRecord& record, bool isNew, const RowAsRead* asRead) {
  if (!isNew) {
    // A missing `asRead` is passed on as an empty RowAsRead, so that SaveOverStored settles that
    // case too. When it throws, the commit below is not reached.
    SaveOverStored(table, asRead ? *asRead : RowAsRead{}, ConsultRecord::saveRule(), record.nameOf(),
                   [&](xb::Table& t) { record.write(t); });
    table.commit();
    return;
  }
  // The append has to come first because write() fills the current row; without it the fields
  // would land in whatever row the table stood on.
  table.append();
  record.write(table);
  table.post();
  table.commit();
}

// ---- lists ------------------------------------------------------------------------------------------

const char* const kNoCustomerNoMessage =
    "현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 찾을수 가 없습니다\r"
    "고객번호가 있는 위치에서만 이 작업을 할 수 있습니다.";
const char* const kNoSameCustomerMessage = "동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다.";
const char* const kBadPhoneMessage =
    "현재 위치의 전화번호가 비정상적이므로 동일한 전화번호의\r이전 상담자료를 찾을수 가 없습니다\r"
    "전화번호나 휴대폰번호가 7자리 이상인 위치에서만 이 작업을 할 수 있습니다.";
const char* const kNoSamePhoneMessage = "동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다.";
const char* const kNothingToDeleteMessage = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
const char* const kDeleteQuestion = "확실히 삭제하겠습니까 ?";

std::string ListFilter(ListKind kind) {
  switch (kind) {
    // Open means not carrying the done mark, so a blank state or any other value counts as open.
    case ListKind::Open: return std::string(R::kState) + " <> " + xb::quote(R::kDoneMark);
    case ListKind::Done: return std::string(R::kState) + " = " + xb::quote(R::kDoneMark);
    case ListKind::All: break;
  }
  return {};
}

std::string_view ListKey(ListKind kind) {
  return kind == ListKind::All ? "ALL" : kind == ListKind::Done ? "YES" : "NOT";
}

ListKind ListOfKey(std::string_view key) {
  // The empty text also gives Open. LoadRegisterState passes "ALL" as the default for a missing
  // entry, so a first start still shows all consultations.
  return key == "ALL" ? ListKind::All : key == "YES" ? ListKind::Done : ListKind::Open;
}

std::optional<std::string> SameCustomerFilter(std::string_view customerNo) {
  if (IsBlank(customerNo)) return std::nullopt;
  // The number goes in with its blanks, unlike the telephone, which SamePhoneNumber trims:
  // ImportConsultRow stores customer numbers padded on the left to 10, so the blanks are part of
  // the value.
  return xb::quote(customerNo) + " = " + R::kCustomerNo;
}

std::optional<std::string> SamePhoneNumber(std::string_view phone, std::string_view mobile) {
  // Digits are counted, not characters, so the separators of a mask do not help: "02-123-4567" has
  // 9 and qualifies, "010-12" has 5 and passes the choice on to the mobile.
  if (digitCount(phone) >= 7) return TrimBlanks(phone);
  if (digitCount(mobile) >= 7) return TrimBlanks(mobile);
  return std::nullopt;
}

std::string SamePhoneFilter(std::string_view number) {
  const std::string q = xb::quote(number);
  return "( " + q + " = " + R::kPhone + " ) .or. ( " + q + " = " + R::kMobile + " )";
}

std::string FilterResultMessage(std::uint32_t all, std::uint32_t selected) {
  return "전체 " + std::to_string(all) + "개중에\r\r" + std::to_string(selected) + "개의 자료가 선택되었습니다.\r";
}

// ---- clock and re-read ------------------------------------------------------------------------------

std::string ClockText(clock_::TimePoint at) {
  static const char* const kWeekdays[] = {"일", "월", "화", "수", "목", "금", "토"};
  const clock_::Civil c = clock_::toCivil(at);
  return "【 " + dateText(c) + "/" + kWeekdays[c.weekday] + " 】 " + twoDigits(c.hour) + ":" + twoDigits(c.minute) +
         ":" + twoDigits(c.second);
}

bool RereadAppends(xb::Table& table, std::uint32_t& known) {
  if (!table.isOpen()) return false;
  table.refresh();
  // The count is the one sign looked at. A row changed elsewhere without a change in the count
  // answers false, and the caller then leaves its grid alone.
  if (table.recordCount() == known) return false;
  known = table.recordCount();
  table.last();
  return true;
}

// ---- settings ---------------------------------------------------------------------------------------

int ClampWidth(std::string_view stored) {
  // This value remains when stoi throws on a blank, a word or a number too large for an int.
  // Otherwise the limits apply: "900" gives 1022, "1100" stays 1100 and "2000" gives 1154.
  int width = kMinWidth;
  try {
    width = std::stoi(TrimBlanks(stored));
  } catch (...) {
  }
  return std::clamp(width, kMinWidth, kMaxWidth);
}

RegisterSettings LoadRegisterSettings() {
  RegisterSettings s;
  s.reportLayout = ini::readString(settingsFile(), kSettingsSection, "RFORM", "1");
  s.width = ClampWidth(ini::readString(settingsFile(), kSettingsSection, "WIDTH", "1022"));
  return s;
}

// The width is stored as it is; the limits are applied on reading, so 1300 saved here comes back
// from LoadRegisterSettings as 1154.
void SaveWidth(int width) { ini::writeString(settingsFile(), kSettingsSection, "WIDTH", std::to_string(width)); }

void SaveReportLayout(std::string_view layout) { ini::writeString(settingsFile(), kSettingsSection, "RFORM", layout); }

RegisterState LoadRegisterState() {
  RegisterState s;
  try {
    s.sortTag = std::stoi(ReadStringIni(kRegisterKey, "SORT", "1"));
  } catch (...) {
  }
  // The value goes straight to setIndexOrder when the register opens, so a number outside the tags
  // 1 to 6 falls back to 1, as does a text that is no number.
  if (s.sortTag < 1 || s.sortTag > 6) s.sortTag = 1;
  s.list = ListOfKey(ReadStringIni(kRegisterKey, "FRONT77", "ALL"));
  s.lastConsultant = boxrules::settingText(TrimBlanks(ReadStringIni(kRegisterKey, "Name", "")));
  return s;
}

void SaveRegisterState(const RegisterState& state) {
  WriteStringIni(kRegisterKey, "SORT", std::to_string(state.sortTag));
  WriteStringIni(kRegisterKey, "FRONT77", ListKey(state.list));
  WriteStringIni(kRegisterKey, "Name", state.lastConsultant);
}

// ---- quick search -----------------------------------------------------------------------------------

const char* const kSeekBlankMessage = "찾을 자료가 공백입니다. 다시 입력하세요";
const char* const kSeekNoneMessage = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요.";

std::string SeekFoundMessage(std::uint32_t count) { return "해당자료가 " + std::to_string(count) + "개 존재합니다."; }

std::optional<std::string> SeekExpression(int scope, std::string_view text, std::uint32_t filterCount,
                                          std::string_view filterText) {
  // The caller must tell this nullopt from an expression: RunConsultSeek then sets no filter and
  // counts under the one already in force.
  if (TrimBlanks(text).empty()) return std::nullopt;
  std::string expr;
  switch (scope) {
    case 1: expr = xb::quote(TrimBlanks(text)) + " $ " + R::kDate; break;
    case 2: expr = xb::quote(withoutChars(text, " ")) + " $ " + R::kConsultant; break;
    case 3: expr = xb::quote(withoutChars(text, " ")) + " $ " + R::kContent; break;
    // Blanks and hyphens are taken out of the typed text, so "010-1234 5678" is looked for as
    // "01012345678". A scope outside 1 to 3 lands here as well.
    default: expr = xb::quote(withoutChars(text, " -")) + " $ " + R::kSearchKey; break;
  }
  if (filterCount != 0) expr += " .and. " + std::string(filterText);
  return expr;
}

SeekResult RunConsultSeek(xb::Table& table, int scope, std::string_view text, std::uint32_t filterCount,
                          std::string_view filterText) {
  if (const auto expr = SeekExpression(scope, text, filterCount, filterText)) table.setFilter(*expr);
  SeekResult r;
  // The count also places the table on the first match, which is why recNo() below can be taken as
  // the single hit without another move.
  r.count = CountAndGoFirst(table);
  if (r.count == 0) {
    r.message = kSeekNoneMessage;
  } else if (r.count == 1) {
    r.outcome = SeekResult::Outcome::One;
    r.recno = table.recNo();
  } else {
    r.outcome = SeekResult::Outcome::Many;
    r.message = SeekFoundMessage(r.count);
  }
  return r;
}

// ---- multiple-condition filter ----------------------------------------------------------------------

const std::array<ScopeCondition, kScopeConditions> kScope{{
    {"상담일자", "01", R::kDate, true, 10},
    {"상 담 자%", "03", R::kConsultant, false, 10},
    {"고객정보%", "04", R::kCustomer, false, 30},
    {"전화번호%", "05", R::kPhone, false, 30},
    {"상담제목%", "06", R::kSubject, false, 30},
    {"기타사항%", "11", R::kNote1, false, 30},
    {"상담내용%", "88", R::kContent, false, 22},
    {"처리일자", "07", R::kDoneDate, true, 10},
    {"처 리 자%", "09", R::kHandler, false, 10},
}};

ScopeSettings ScopeSettings::read() {
  ScopeSettings s;
  for (std::size_t i = 0; i < kScopeConditions; ++i) {
    const std::string code = kScope[i].code;
    // Just "Y" ticks a condition; a missing entry reads as "N", so a first start has none ticked.
    s.ticked[i] = ini::readString(settingsFile(), kSettingsSection, "CF" + code, "N") == "Y";
    s.from[i] = ini::readString(settingsFile(), kSettingsSection, "FF" + code, "_");
    s.to[i] = kScope[i].range ? ini::readString(settingsFile(), kSettingsSection, "TF" + code, "_") : "";
  }
  return s;
}

void ScopeSettings::write() const {
  for (std::size_t i = 0; i < kScopeConditions; ++i) {
    const std::string code = kScope[i].code;
    ini::writeString(settingsFile(), kSettingsSection, "CF" + code, ticked[i] ? "Y" : "N");
    ini::writeString(settingsFile(), kSettingsSection, "FF" + code, from[i]);
    if (kScope[i].range) ini::writeString(settingsFile(), kSettingsSection, "TF" + code, to[i]);
  }
}

std::string ScopeSettings::expression() const {
  // The neutral start lets each condition be added with the same leading " .and. ", whichever one
  // comes first.
  std::string expr = ".T.";
  for (std::size_t i = 0; i < kScopeConditions; ++i) {
    if (!ticked[i]) continue;
    const ScopeCondition& c = kScope[i];
    const std::string field = c.field;
    if (c.range)
      expr += " .and. ( " + field + " >= " + xb::quote(from[i]) + " ) .and. ( " + field + " <= " + xb::quote(to[i]) + ")";
    else if (field == R::kConsultant || field == R::kHandler)
      expr += " .and. ( " + field + " = " + xb::quote(from[i]) + " )";
    else
      expr += " .and. ( " + xb::quote(from[i]) + " $ " + field + " )";
  }
  // More than three characters means that at least one condition was added. The nine characters
  // ".T. .and." are then cut, so `.T. .and. ( X = "Kim" )` becomes ` ( X = "Kim" )`; with nothing
  // ticked, ".T." stays.
  if (expr.size() > 3) expr.erase(0, 9);
  return expr;
}

// ---- bulk deletion ----------------------------------------------------------------------------------

std::string ToDateAfterFrom(std::string_view from, std::string_view to) {
  // A trimmed empty mask begins with "." and an empty text is shorter than any date; both sort
  // before "0", so `from` is taken. A typed "2024.05.15" sorts after the limit and is kept.
  return TrimBlanks(to) < "0000.00.00" ? std::string(from) : std::string(to);
}

std::size_t DeleteConsultationRange(xb::Table& table, std::string_view from, std::string_view toText) {
  const std::string to = ToDateAfterFrom(from, toText);
  // The order in force is remembered because the walk needs the date tag: with rows sorted by
  // date, the first one past `to` ends the loop.
  const int tag = table.indexOrder();
  table.setIndexOrder(R::kDate);
  std::size_t deleted = 0;
  table.seek(from);
  while (!table.eof()) {
    const std::string date = table.getString(R::kDate);
    if (date < from || date > to) break;
    // The loop has no next(), so it relies on remove() to leave the following row current.
    table.remove();
    ++deleted;
  }
  table.commit();
  table.setIndexOrder(tag);
  return deleted;
}

// ---- spreadsheet ------------------------------------------------------------------------------------

const std::vector<sheet::TableColumn>& ExportColumns() {
  // The position of a column is its index in ImportConsultRow: the date is cells[0], the state
  // cells[16] and the content cells[17]. Moving a column here means changing the indexes there.
  static const std::vector<sheet::TableColumn> columns{
      {R::kDate, "상담일자"},     {R::kTime, "상담시간"},      {R::kConsultant, "상 담 자"}, {R::kCustomerNo, "고객번호"},
      {R::kCustomer, "고객정보"}, {R::kPhone, "전화번호"},     {R::kMobile, "휴 대 폰"},     {R::kSubject, "상담제목"},
      {R::kNote1, "기타사항1"},   {R::kNote2, "기타사항2"},    {R::kNote3, "기타사항3"},     {R::kNote4, "기타사항4"},
      {R::kNote5, "기타사항5"},   {R::kDoneDate, "처리일자"},  {R::kDoneTime, "처리시간"},   {R::kHandler, "처 리 자"},
      {R::kState, "구분"},        {R::kContent, "상담내용"}};
  return columns;
}

namespace {

// A time cell an export wrote with a leading quote keeps the five characters after it.
std::string unquotedTime(const std::string& cell) { return cell.starts_with('"') ? cell.substr(1, 5) : cell; }

// A sheet cell may break lines with "\n" alone, while the register's panel saves "\r\n". "a\nb"
// becomes "a\r\nb"; a text that already holds one "\r\n" is returned untouched, so no "\r" is
// doubled.
std::string crlfLines(const std::string& text) {
  if (text.find("\r\n") != std::string::npos) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A consultation as its fields keep it, to be compared: each text cut to its field's width, without the
// blanks at either end.
ConsultRecord asStored(const xb::Table& table, ConsultRecord r) {
  // The cut comes before the trim, because cutting can leave a blank at the new end. Both sides of
  // a comparison pass through here, so a sheet text longer than its field still equals the row
  // stored from it.
  for (const auto& f : ConsultRecord::textFields())
    r.*f.member = TrimBlanks(CutText(r.*f.member, table.field(f.field).width));
  // The export leaves out the blanks and line ends at either end of a cell.
  const auto first = r.content.find_first_not_of(" \t\r\n");
  r.content = first == std::string::npos ? std::string()
                                         : r.content.substr(first, r.content.find_last_not_of(" \t\r\n") - first + 1);
  return r;
}

// The same customer's call: the key's date, time and consultant alone may be another customer's.
bool sameConsultation(const ConsultRecord& a, const ConsultRecord& b) {
  return a.customerNo == b.customerNo && a.customer == b.customer && a.phone == b.phone && a.mobile == b.mobile;
}

}  // namespace

std::string ImportConsultRow(xb::Table& table, std::string_view policy, const sheet::RowCells& cells) {
  const std::string time = unquotedTime(cells[1]);
  const std::string doneTime = unquotedTime(cells[14]);
  // The row counts as blank when date and time are both blank, whatever the other cells hold.
  if (IsBlank(cells[0] + time)) return "E";
  ConsultRecord r;
  r.date = NormalizeDate(TrimBlanks(cells[0]));
  r.time = time;
  r.consultant = TrimBlanks(cells[2]);
  r.customerNo = PadLeft(TrimBlanks(cells[3]), 10);
  r.customer = TrimBlanks(cells[4]);
  r.phone = FormatPhoneNo(cells[5]);
  r.mobile = FormatPhoneNo(cells[6]);
  r.subject = TrimBlanks(cells[7]);
  r.note1 = TrimBlanks(cells[8]);
  r.note2 = TrimBlanks(cells[9]);
  r.note3 = TrimBlanks(cells[10]);
  r.note4 = TrimBlanks(cells[11]);
  r.note5 = TrimBlanks(cells[12]);
  r.doneDate = NormalizeDate(TrimBlanks(cells[13]));
  r.doneTime = doneTime;
  r.handler = TrimBlanks(cells[15]);
  r.done = TrimBlanks(cells[16]) == R::kDoneMark;
  r.content = crlfLines(cells[17]);
  // Date, time and consultant are no consultation's own: two customers' calls taken in one minute share
  // them. Of the stored ones under the row's key, only one of the row's customer is the same consultation.
  const ConsultRecord wanted = asStored(table, r);
  // The whole key of the tag, each part at its width, so that a shorter consultant is no prefix hit.
  const std::string key = PadRight(r.date, 10) + PadRight(TrimBlanks(r.time), 5) + PadRight(r.consultant, 10);
  std::vector<std::uint32_t> same;
  // seek() finds the first row under the key, and the loop walks on through the rows that share
  // it; a miss skips the loop and leaves `same` empty, so the row is added.
  for (bool hit = table.seek(key); hit && !table.eof(); table.next()) {
    const ConsultRecord there = asStored(table, ConsultRecord::read(table));
    // The first row with another date, time or consultant lies past the run of equal keys, so
    // nothing after it can match.
    if (there.date != wanted.date || there.time != wanted.time || there.consultant != wanted.consultant) break;
    if (!sameConsultation(there, wanted)) continue;
    // Stored as the sheet has it (the register's own export read back): nothing to write.
    if (there == wanted) return "D";
    same.push_back(table.recNo());
  }
  if (same.empty()) {
    SaveConsultation(table, r, true);
    return "N";
  }
  // Here the same consultation is stored with other contents. Unless the policy is "over", the
  // stored one is kept and the row reported as present.
  if (policy != "over") return "D";
  if (same.size() > 1)
    return sheet::rejectRow("같은 일시·상담자·고객의 상담이 " + std::to_string(same.size()) +
                            "건 있어서 어느 상담을 덮어쓸지 알 수 없습니다 (" + wanted.date + " " + wanted.time + " " +
                            wanted.consultant + ")");
  // The sheet's row replaces the stored one: read just now, every field the sheet holds otherwise is written.
  table.go(same.front());
  // The search loop has moved on, so the table goes back to the match first and the row is read at
  // that moment.
  const RowAsRead stored = RowAsRead::of(table);
  SaveConsultation(table, r, false, &stored);
  return "N";
}

// The handler keeps a reference to `table`, not a copy, so the table must stay alive for as long
// as the import runs.
sheet::RowHandler ConsultRowHandler(xb::Table& table) {
  return sheet::OneStepPerRow(
      table, [&table](std::string_view policy, const sheet::RowCells& cells) { return ImportConsultRow(table, policy, cells); },
      "다른 컴퓨터에서 상담 자료를 저장하는 중입니다.\r잠시후 다시 작업바랍니다.");
}

}  // namespace consult
