// The company-document tables and rules: see CompanyDocTables.h.
#include "tax/CompanyDocTables.h"

#include <optional>

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/schema.h"
#include "base/textnumber.h"
#include "base/textutil.h"
#include "base/textwidth.h"
#include "base/workedout.h"
#include "codec/codec.h"
#include "tax/TaxEntry.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace tax {
namespace {

// Reads, checks, saves, deletes and finds companies and their document lines. A save works on a
// copy: it normalises the numbers, measures the values against the open table's fields, asks about
// changes with no lock held, and then tests the number again and writes under a numbering lock.
// Lines refer to their company by its left-padded number alone, so a changed or deleted company
// number is carried into the lines by rewriteCompanyLines. Lookups that must see every row clear
// the filter under a CursorGuard, which gives the caller's order, row and filter back.
std::filesystem::path folderOf(const xb::Table& t) { return std::filesystem::path(t.path()).parent_path(); }

// The row must already be in append or edit state. When writing or posting throws, the pending row
// is cancelled and the exception passed on, so no half-written row stays behind. The commit stands
// outside the try, since there is nothing left to cancel once the row is posted.
void postOrCancel(xb::Table& t, const auto& write) {
  try {
    write();
    t.post();
  } catch (...) {
    t.cancel();
    throw;
  }
  t.commit();
}

// The refusal for a value its field cannot hold, or empty; measured against the open table's own field,
// since an older data folder may have narrower fields than a new one.
std::string fits(const xb::Table& t, const char* field, const char* caption, std::string_view text) {
  const int width = t.field(field).width;
  // The width counts display columns, two to a Hangul syllable, so a C20 field is reported as 20
  // characters or 10 in Hangul.
  if (TextWidth(text) <= width) return {};
  return std::string("저장할 수 없습니다.\r") + caption + "은(는) " + std::to_string(width) + "자(한글 " +
         std::to_string(width / 2) + "자)까지 저장됩니다.\r내용을 줄인 후 다시 저장하세요.";
}

std::string fits(const xb::Table& t, const char* field, const char* caption, std::int64_t value) {
  const int width = t.field(field).width;
  // The minus sign takes a place too: in an N8 field 12345678 and -1234567 fit, and -12345678 is
  // refused.
  if (static_cast<int>(std::to_string(value).size()) <= width) return {};
  return std::string("저장할 수 없습니다.\r") + caption + " " + std::to_string(value) +
         "은(는) 이 자료에 저장할 수 없는 크기입니다.\r금액을 확인한 후 다시 저장하세요.";
}

// Whether a live row other than `own` holds the stored number, whatever its kind and the data set's filter.
bool companyNumberHeld(xb::Table& companies, const std::string& stored, std::uint32_t own) {
  xb::CursorGuard keep(companies, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!companies.filter().empty()) companies.clearFilter();
  companies.setIndexOrder(fxdoc::kTagNumber);
  companies.seek(stored);
  // Several rows can carry the same number, for instance a deleted one beside a live one, so the
  // walk goes on until the number changes. An `own` of 0 excludes no row, as a new company needs.
  for (; !companies.eof() && companies.getString(fxdoc::number) == TrimBlanksRight(stored); companies.next())
    if (companies.recNo() != own && !companies.isDeleted()) return true;
  return false;
}

// Rewrites LST01 of every line carrying `from` (or deletes them when `to` is empty): seek, change, seek again.
void rewriteCompanyLines(const std::filesystem::path& folder, const std::string& from, const std::string& to) {
  xb::Table lines;
  OpenCompanyDocLineTable(folder, lines, true);
  lines.setIndexOrder(fxdoclst::kTagCompany);
  const std::string wanted = TrimBlanksRight(from);
  // Each change takes the line out of the key being sought, so a fresh seek finds the next one
  // where a plain next() would follow the row to its new place in the index. The loop ends only
  // because `to` differs from `from`; SaveCompany checks that before calling.
  while (lines.seek(from) && !lines.eof() && lines.getString(fxdoclst::company) == wanted) {
    if (to.empty()) {
      lines.remove();
      lines.commit();
    } else {
      lines.edit();
      postOrCancel(lines, [&] { lines.setString(fxdoclst::company, to); });
    }
  }
  lines.close();
}

// Falls back to the number itself when no row matches, so the message that uses it still names a
// company.
std::string companyName(const std::filesystem::path& folder, const std::string& stored) {
  xb::Table companies;
  OpenCompanyRegTable(folder, companies, true);
  if (companies.seek(stored) && !companies.eof() && companies.getString(fxdoc::number) == TrimBlanksRight(stored))
    return TrimBlanks(companies.getString(fxdoc::name));
  return TrimBlanks(stored);
}

// The company (stored number) other than `company` whose lines carry the document number, or empty.
std::string otherCompanyOfDocument(xb::Table& lines, const std::string& document, const std::string& company) {
  xb::CursorGuard keep(lines, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!lines.filter().empty()) lines.clearFilter();
  lines.setIndexOrder(fxdoclst::kTagDocument);
  // The document number is padded on the right for the seek but compared unpadded below. A blank
  // number has to be kept out by the caller, as lines of many companies may have none.
  lines.seek(PadRight(document, kCompanyNumberWidth));
  for (; !lines.eof() && lines.getString(fxdoclst::document) == document; lines.next()) {
    // Padded to the form CompanyNumberText gives, because `company` arrives in that form and the
    // two are compared as text.
    const std::string owner = PadLeft(lines.getString(fxdoclst::company), kCompanyNumberWidth);
    if (owner != company && !lines.isDeleted()) return owner;
  }
  return {};
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!textutil::isDigit(c)) return false;
  return true;
}

// Month and day with their leading zero; false for a date that no calendar holds.
bool normaliseLineDate(CompanyDocLine& line) {
  line.year = TrimBlanks(line.year);
  line.month = TrimBlanks(line.month);
  line.day = TrimBlanks(line.day);
  // Lengths and digits are tested before the conversion, so an empty or three-digit month is
  // refused here. "2024", "2", "9" goes on and becomes "02" and "09".
  if (line.year.size() != 4 || !allDigits(line.year) || !allDigits(line.month) || !allDigits(line.day) ||
      line.month.size() > 2 || line.day.size() > 2)
    return false;
  line.month = IntToStrPad(StrToIntSafe(line.month), 2, '0');
  line.day = IntToStrPad(StrToIntSafe(line.day), 2, '0');
  const std::string lastDay = DaysInMonthText(line.year + "." + line.month + ".01");
  // Two-digit texts compare like numbers. For 2023.02.29 the last day is "28", and "29" is
  // refused; a month that gives no last day is refused as well.
  return !lastDay.empty() && line.day >= "01" && line.day <= lastDay;
}

}  // namespace

// The widths here are the ones fits() meets in a table made from this schema: -2140000000 takes 11
// of the 13 places of LST15.
void registerCompanyDocTables() {
  // FXDOC.DBF is registered with the base tables: the partners' business registrations (kind "C") share it.
  // Whole won: N13 holds the 2,140,000,000 limits of price, supply and VAT with their sign.
  schema::add({"FXDOCLST.DBF",
               schema::parseFields("LST01 C10, LST02 C10, LST10 C4, LST11 C2, LST12 C2, LST13 C20, LST14 C12, "
                                   "LST15 N13, LST16 N8, LST17 N13, LST18 N2, LST19 N13, LST20 C1"),
               "OpenCompanyDocLineTable"});
}

// Blank input gives an empty string and not a run of blanks, so callers can test it with empty().
// " a12 " becomes "A12" padded on the left to the full width.
std::string CompanyNumberText(std::string_view typed) {
  const std::string t = textutil::upperAscii(TrimBlanks(typed));
  return t.empty() ? std::string() : PadLeft(t, kCompanyNumberWidth);
}

// Unlike a company number it stays unpadded; the seeks and filters add the blanks on the right
// themselves.
std::string DocumentNumberText(std::string_view typed) { return textutil::upperAscii(TrimBlanks(typed)); }

// The record is read before the guard gives the companies their place back, so the answer does not
// depend on the row that is current afterwards.
std::optional<CompanyRecord> PartnerRegistration(xb::Table& companies, std::string_view partnerNo) {
  xb::CursorGuard keep(companies, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!companies.filter().empty()) companies.clearFilter();
  companies.setIndexOrder(fxdoc::kTagNumber);
  const int width = companies.field(fxdoc::number).width;
  // A partner's number is padded on the right, while the module's own company numbers are padded
  // on the left. "1001" becomes "1001", blanks up to the field width, then "C".
  const std::string key = PadRight(partnerNo, width) + "C";
  if (!companies.seek(key) || companies.eof() || companies.isDeleted()) return std::nullopt;
  // The row is compared with the whole key again, so that a seek resting on a row that matches
  // only in part is not taken for the partner.
  if (PadRight(companies.getString(fxdoc::number), width) + companies.getString(fxdoc::kind) != key) return std::nullopt;
  return CompanyRecord::read(companies);
}

// Reads whatever row is current without testing for the end of the table. The number stays as
// stored; callers that compare it pad it first.
CompanyRecord CompanyRecord::read(const xb::Table& t) {
  CompanyRecord r;
  r.number = t.getString(fxdoc::number);
  r.written = t.getString(fxdoc::written);
  r.name = t.getString(fxdoc::name);
  r.representative = t.getString(fxdoc::representative);
  r.address1 = t.getString(fxdoc::address1);
  r.address2 = t.getString(fxdoc::address2);
  r.businessType = t.getString(fxdoc::businessType);
  r.businessItem = t.getString(fxdoc::businessItem);
  r.bizNo = t.getString(fxdoc::bizNo);
  r.kind = t.getString(fxdoc::kind);
  r.memo = t.getMemo(fxdoc::memo);
  return r;
}

// Sets fields only, so the caller has to open the row with append or edit and post it. The written
// date and the kind are read but not set here, which leaves both as they are on an existing row.
void CompanyRecord::write(xb::Table& t) const {
  t.setString(fxdoc::number, number);
  t.setString(fxdoc::name, name);
  t.setString(fxdoc::representative, representative);
  t.setString(fxdoc::address1, address1);
  t.setString(fxdoc::address2, address2);
  t.setString(fxdoc::businessType, businessType);
  t.setString(fxdoc::businessItem, businessItem);
  t.setString(fxdoc::bizNo, bizNo);
  t.setMemo(fxdoc::memo, memo);
}

// Pairs every field that write() sets with its caption. A field added to write() needs its entry
// here too, so that the merge of a save knows it.
const RowSaveRule& CompanyRecord::saveRule() {
  static const RowSaveRule rule{"업체",
                                {{fxdoc::number, "관리번호"},
                                 {fxdoc::bizNo, "등록번호"},
                                 {fxdoc::representative, "대표자명"},
                                 {fxdoc::name, "업체명"},
                                 {fxdoc::address1, "사업장 주소"},
                                 {fxdoc::address2, "사업장 상세주소"},
                                 {fxdoc::businessType, "업태"},
                                 {fxdoc::businessItem, "종목"},
                                 {fxdoc::memo, "메모"}},
                                {},
                                {fxdoc::number, fxdoc::kind},
                                {},
                                {}};
  return rule;
}

// Supply and VAT are listed like the other fields; SaveCompanyDocLine combines this rule with
// workedOut(), which derives those two from the merged inputs.
const RowSaveRule& CompanyDocLine::saveRule() {
  static const RowSaveRule rule{"발행내역",
                                {{fxdoclst::document, "문서번호"},
                                 {fxdoclst::year, "거래일자(년)"},
                                 {fxdoclst::month, "거래일자(월)"},
                                 {fxdoclst::day, "거래일자(일)"},
                                 {fxdoclst::item, "품목"},
                                 {fxdoclst::standard, "규격"},
                                 {fxdoclst::price, "단가"},
                                 {fxdoclst::quantity, "수량"},
                                 {fxdoclst::supply, "공급가액"},
                                 {fxdoclst::rate, "부가세율"},
                                 {fxdoclst::vat, "부가세액"},
                                 {fxdoclst::vatIncluded, "부가세 포함"}},
                                {},
                                {},
                                {},
                                {}};
  return rule;
}

// Names the four inputs first and the two derived fields second. When two desks change different
// inputs, the amounts then follow the merged row and not either desk's own sum. Price and quantity
// are written back as well, because RecalculateLine may have limited them; its messages are
// dropped here.
WorkedOutRule CompanyDocLine::workedOut() {
  return {{fxdoclst::price, fxdoclst::quantity, fxdoclst::rate, fxdoclst::vatIncluded},
          {fxdoclst::supply, fxdoclst::vat},
          [](xb::Table& t) {
            CompanyDocLine l = read(t);
            l.workOutAmounts();
            t.setInt(fxdoclst::price, l.price);
            t.setInt(fxdoclst::quantity, l.quantity);
            t.setInt(fxdoclst::supply, l.supply);
            t.setInt(fxdoclst::vat, l.vat);
          }};
}

// Overwrites the line's price, quantity, supply and VAT, and hands the messages to the caller to
// show.
std::vector<std::string> CompanyDocLine::workOutAmounts() {
  LineAmounts a = RecalculateLine(price, quantity, supply, rate, vatIncluded);
  price = a.price;
  quantity = a.quantity;
  supply = a.supply;
  vat = a.vat;
  // A member of a local is not moved on return by itself, so without std::move the messages would
  // be copied.
  return std::move(a.messages);
}

CompanyDocLine CompanyDocLine::read(const xb::Table& t) {
  CompanyDocLine l;
  // Padded on the left so that the company compares equal to the form CompanyNumberText gives.
  l.company = PadLeft(t.getString(fxdoclst::company), kCompanyNumberWidth);
  l.document = t.getString(fxdoclst::document);
  l.year = t.getString(fxdoclst::year);
  l.month = t.getString(fxdoclst::month);
  l.day = t.getString(fxdoclst::day);
  l.item = t.getString(fxdoclst::item);
  l.standard = t.getString(fxdoclst::standard);
  l.price = t.getInt(fxdoclst::price);
  l.quantity = t.getInt(fxdoclst::quantity);
  l.supply = t.getInt(fxdoclst::supply);
  l.rate = t.getInt(fxdoclst::rate);
  l.vat = t.getInt(fxdoclst::vat);
  // Anything but "Y" counts as not included; write() stores a blank for that case, not "N".
  l.vatIncluded = t.getString(fxdoclst::vatIncluded) == "Y";
  return l;
}

void CompanyDocLine::write(xb::Table& t) const {
  t.setString(fxdoclst::company, company);
  t.setString(fxdoclst::document, document);
  t.setString(fxdoclst::year, year);
  t.setString(fxdoclst::month, month);
  t.setString(fxdoclst::day, day);
  t.setString(fxdoclst::item, item);
  t.setString(fxdoclst::standard, standard);
  t.setInt(fxdoclst::price, price);
  t.setInt(fxdoclst::quantity, quantity);
  t.setInt(fxdoclst::supply, supply);
  t.setInt(fxdoclst::rate, rate);
  t.setInt(fxdoclst::vat, vat);
  t.setString(fxdoclst::vatIncluded, vatIncluded ? "Y" : "");
}

// Trims before padding, so a typed and a stored form of the number give the same condition.
std::string CompanyLinesFilter(std::string_view storedNumber) {
  return std::string(fxdoclst::company) + " == " + xb::quote(PadLeft(TrimBlanks(storedNumber), kCompanyNumberWidth));
}

void SelectCompanyLines(xb::Table& lines, std::string_view storedNumber) {
  const std::string key = PadLeft(TrimBlanks(storedNumber), kCompanyNumberWidth);
  lines.setIndexOrder(fxdoclst::kTagCompany);
  // The upper key follows the company number with 0xFF over the whole document width, which sorts
  // after any document number, so the range takes in all lines of this company and none of the
  // next.
  lines.setRangeKeys(key, key + std::string(static_cast<std::size_t>(lines.field(fxdoclst::document).width), '\xff'));
}

// Uses a filter where SelectCompanyLines uses a range, because the lines are shown in document
// order, in which one company's lines need not lie together. The range goes first, since its keys
// belong to the other order.
void ShowCompanyLines(xb::Table& lines, std::string_view storedNumber) {
  lines.clearRange();
  lines.setIndexOrder(fxdoclst::kTagDocument);
  lines.setFilter(CompanyLinesFilter(storedNumber));
}

// Pads but neither trims nor upper-cases, so the number should come through DocumentNumberText.
std::string DocumentLinesFilter(std::string_view documentNumber) {
  return std::string(fxdoclst::document) + " == " + xb::quote(PadRight(documentNumber, kCompanyNumberWidth));
}

// Takes one of two ways: a company shown earlier is merged with what is stored now, asking where
// needed; a new one, or one without a matching as-read row, is written directly. Refusals are
// shown and returned as an outcome, while a row that has vanished throws.
CompanySaveResult SaveCompany(xb::Table& companies, CompanyRecord& company, const CompanySaveRequest& request) {
  CompanySaveResult result;
  auto refuse = [&](CompanySaveResult::Outcome outcome, std::string message) {
    ShowMessageBox(message);
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
  };
  // Work goes on in a copy, so a refusal leaves the caller's record as typed. After a save only
  // the normalised number is handed back.
  CompanyRecord c = company;
  c.number = CompanyNumberText(c.number);
  if (c.number.empty()) return refuse(CompanySaveResult::Outcome::BlankNumber, kBlankCompanyNumber);
  for (std::string* text : {&c.name, &c.representative, &c.address1, &c.address2, &c.businessType,
                            &c.businessItem, &c.bizNo})
    *text = TrimBlanks(*text);
  const std::pair<const char*, std::pair<const char*, const std::string*>> texts[] = {
      {fxdoc::number, {"관리번호", &c.number}},          {fxdoc::bizNo, {"등록번호", &c.bizNo}},
      {fxdoc::representative, {"대표자명", &c.representative}}, {fxdoc::name, {"업체명", &c.name}},
      {fxdoc::address1, {"사업장 주소", &c.address1}},   {fxdoc::address2, {"사업장 상세주소", &c.address2}},
      {fxdoc::businessType, {"업태", &c.businessType}},  {fxdoc::businessItem, {"종목", &c.businessItem}},
  };
  for (const auto& [field, captionValue] : texts)
    if (auto r = fits(companies, field, captionValue.first, *captionValue.second); !r.empty())
      return refuse(CompanySaveResult::Outcome::TooWide, r);

  // Stays empty for a new company, which has no lines to carry over.
  const std::string oldNumber = request.newCompany ? std::string() : CompanyNumberText(request.oldNumber);
  // The as-read values count only when they come from the very row being saved; otherwise the
  // direct way below is taken.
  if (!request.newCompany && request.asRead && request.asRead->recno == request.own) {
    // A number another row holds is refused before anything is asked; the question is asked with no lock
    // held, and the number is tested again with the write under the numbering lock.
    companies.refresh();
    if (companyNumberHeld(companies, c.number, request.own))
      return refuse(CompanySaveResult::Outcome::Duplicate, kDuplicateCompanyNumber);
    const RowSaveRule& rule = CompanyRecord::saveRule();
    const auto write = [&](xb::Table& t) { c.write(t); };
    // Named as the register showed it, whatever the operator typed since.
    const std::string name = TextAsRead(companies, *request.asRead, fxdoc::name);
    // Asking writes nothing: the memo goes into the memo file only with the save, unless another desk changed
    // it meanwhile, when it is written to be asked about.
    const auto asking = [&](xb::Table& t) {
      CompanyRecord shown = c;
      const int m = t.fieldIndex(fxdoc::memo);
      if (m >= 0 && static_cast<std::size_t>(m) < request.asRead->values.size() &&
          t.getMemo(m) == request.asRead->values[static_cast<std::size_t>(m)])
        shown.memo = t.getMemo(m);
      shown.write(t);
    };
    const RowAsRead answered = AskOverStoredAsRead(companies, *request.asRead, rule, name, asking);
    // Held to the end of this branch, so the duplicate test, the save and the change of the lines
    // happen under one lock. The refresh after it brings in rows that other desks added while the
    // question was open.
    numbering::NumberingLock lock(companies.path(), request.lockWait, kCompanyNumberingBusy);
    companies.refresh();
    if (companyNumberHeld(companies, c.number, request.own))
      return refuse(CompanySaveResult::Outcome::Duplicate, kDuplicateCompanyNumber);
    SaveOverStored(companies, answered, rule, name, write);
    companies.commit();
    result.recno = companies.recNo();
    // The lines know their company only by this number: when "12" becomes "15", lines left at "12"
    // would belong to no company.
    if (!oldNumber.empty() && oldNumber != c.number) rewriteCompanyLines(folderOf(companies), oldNumber, c.number);
  } else {
    numbering::NumberingLock lock(companies.path(), request.lockWait, kCompanyNumberingBusy);
    companies.refresh();
    // A new company passes 0, so any live holder of the number refuses it; an existing one leaves
    // out its own row.
    if (companyNumberHeld(companies, c.number, request.newCompany ? 0 : request.own))
      return refuse(CompanySaveResult::Outcome::Duplicate, kDuplicateCompanyNumber);
    if (request.newCompany) {
      companies.append();
    } else {
      // Tested before edit(), so nothing is pending when the exception leaves.
      if (!companies.go(request.own))
        throw xb::Error("저장할 업체 자료를 찾을 수 없습니다. 다른 곳에서 삭제되었습니다.");
      companies.edit();
    }
    postOrCancel(companies, [&] { c.write(companies); });
    result.recno = companies.recNo();
    if (!oldNumber.empty() && oldNumber != c.number) rewriteCompanyLines(folderOf(companies), oldNumber, c.number);
  }
  company.number = c.number;
  result.outcome = CompanySaveResult::Outcome::Saved;
  return result;
}

void DeleteCompanyWithLines(xb::Table& companies) {
  // The number has to be read before the removal, since it is the key by which the lines are found
  // afterwards.
  const std::string number = PadLeft(companies.getString(fxdoc::number), kCompanyNumberWidth);
  companies.remove();
  companies.commit();
  rewriteCompanyLines(folderOf(companies), number, {});
}

// Limits price and quantity first, then works out the supply from the limited values and the VAT
// from that supply. Messages are gathered in that order.
LineAmounts RecalculateLine(std::int64_t price, std::int64_t quantity, std::int64_t supply, std::int64_t rate,
                            bool vatIncluded) {
  LineAmounts a;
  const LimitedValue p = LimitPrice(price);
  const LimitedValue q = LimitQuantity(quantity);
  for (const LimitedValue* v : {&p, &q})
    if (v->message) a.messages.push_back(v->message);
  a.price = p.value;
  a.quantity = q.value;
  LimitedValue product = RowAmount(a.price, a.quantity);
  // When the product is over its limit, price and quantity both go to 1 and the supply takes the
  // value RowAmount returned with its message.
  if (product.message) {
    a.messages.push_back(product.message);
    a.price = a.quantity = 1;
  }
  // A product of zero keeps the supply as entered, so a line without a unit price can state its
  // amount directly: price 0, quantity 3 and supply 50000 keep 50000, whereas price 1000 and
  // quantity 3 give 3000.
  a.supply = product.value != 0 ? product.value : supply;
  // RowVat takes its rate from a settings record, so a temporary one carries the line's own rate,
  // switched on; a rate of 10 goes in as "10".
  TSGSet vatRule;
  vatRule.SGS_BUGAOK = "Y";
  vatRule.SGS_BUGAPER = std::to_string(rate);
  a.vat = RowVat(a.supply, vatIncluded, vatRule);
  return a;
}

// Saves one line either by merging it over the stored row or by writing it directly. A document
// number may be used by one company only, and that is tested under the same lock as the write.
LineSaveResult SaveCompanyDocLine(xb::Table& lines, CompanyDocLine& line, const LineSaveRequest& request) {
  LineSaveResult result;
  auto refuse = [&](std::string message) {
    ShowMessageBox(message);
    result.message = std::move(message);
    return result;
  };
  CompanyDocLine l = line;
  l.company = CompanyNumberText(l.company);
  l.document = DocumentNumberText(l.document);
  // Only trailing blanks are dropped here, so an indent typed before the item or the standard is
  // kept.
  l.item = TrimBlanksRight(l.item);
  l.standard = TrimBlanksRight(l.standard);
  if (!normaliseLineDate(l))
    return refuse("거래일자가 올바르지 않습니다. (" + l.year + "." + l.month + "." + l.day +
                  ")\r날짜를 확인한 후 다시 저장하세요.");
  const std::pair<const char*, std::pair<const char*, const std::string*>> texts[] = {
      {fxdoclst::document, {"문서번호", &l.document}}, {fxdoclst::item, {"품목", &l.item}},
      {fxdoclst::standard, {"규격", &l.standard}}};
  // Year, month and day need no width test, as normaliseLineDate has already fixed them at four,
  // two and two digits.
  for (const auto& [field, captionValue] : texts)
    if (auto r = fits(lines, field, captionValue.first, *captionValue.second); !r.empty()) return refuse(r);
  const std::pair<const char*, std::pair<const char*, std::int64_t>> numbers[] = {
      {fxdoclst::price, {"단가", l.price}},     {fxdoclst::quantity, {"수량", l.quantity}},
      {fxdoclst::supply, {"공급가액", l.supply}}, {fxdoclst::rate, {"부가세율", l.rate}},
      {fxdoclst::vat, {"부가세액", l.vat}}};
  for (const auto& [field, captionValue] : numbers)
    if (auto r = fits(lines, field, captionValue.first, captionValue.second); !r.empty()) return refuse(r);

  const bool overStored = !request.newLine && request.asRead && request.asRead->recno == request.own;
  // The supply value and the VAT follow the price, quantity, rate and VAT box as merged, by the line's rule.
  const WorkedOutMerge amounts(CompanyDocLine::saveRule(), CompanyDocLine::workedOut(),
                               overStored ? *request.asRead : RowAsRead{});
  const RowSaveRule& rule = amounts.rule();
  const auto write = amounts.write([&](xb::Table& t) { l.write(t); });
  // A change is asked about with no lock held; the document number is tested with the write under the lock.
  // Named as the window showed it, whatever the operator typed since.
  const std::string name = overStored ? TrimBlanks(TextAsRead(lines, *request.asRead, fxdoclst::document) + " " +
                                                   TextAsRead(lines, *request.asRead, fxdoclst::item))
                                      : std::string();
  const RowAsRead answered = overStored ? AskOverStoredAsRead(lines, *request.asRead, rule, name, write) : RowAsRead{};
  {
    numbering::NumberingLock lock(lines.path(), request.lockWait, kDocumentNumberingBusy);
    lines.refresh();
    // A blank number is not tested, since lines of different companies may all be without one.
    if (!l.document.empty()) {
      const std::string other = otherCompanyOfDocument(lines, l.document, l.company);
      if (!other.empty())
        return refuse("문서번호 " + l.document + "은(는) 다른 업체(" + companyName(folderOf(lines), other) +
                      ")의 문서에 쓰이고 있습니다.\r한 문서에는 한 업체의 자료만 들어갈 수 있습니다.\r"
                      "문서번호를 변경한 후 다시 저장하세요.");
    }
    if (overStored) {
      SaveOverStored(lines, answered, rule, name, write);
      lines.commit();
    } else {
      if (request.newLine) {
        lines.append();
      } else {
        // The row may have gone while the window was open, so a failed go() stops the save before
        // anything is edited.
        if (!lines.go(request.own)) throw xb::Error("저장할 자료를 찾을 수 없습니다. 다른 곳에서 삭제되었습니다.");
        lines.edit();
      }
      postOrCancel(lines, [&] { l.write(lines); });
    }
    // Read while the saved row is still current; for a new line this is how the caller learns its
    // row.
    result.recno = lines.recNo();
  }
  // Gives the caller the normalised numbers, date and texts as they were saved; after a refusal
  // the line is as it was typed.
  line = l;
  result.saved = true;
  return result;
}

void DeleteCompanyDocLine(xb::Table& lines) {
  lines.remove();
  lines.commit();
}

// Looks across all companies, as the filter is cleared first. The last number is the last in
// textual order: with "9" and "10" stored unpadded the answer is "9". An empty table has no
// current row and gives an empty string.
std::string LastDocumentNumber(xb::Table& lines) {
  xb::CursorGuard keep(lines, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!lines.filter().empty()) lines.clearFilter();
  lines.setIndexOrder(fxdoclst::kTagDocument);
  lines.last();
  return lines.recNo() == 0 ? std::string() : lines.getString(fxdoclst::document);
}

namespace {

// Number and date are padded to full width before joining, so the text lines up with the columns
// rawFindText takes from the record. Only the ends of the joined text are trimmed.
std::string findText(const xb::Table& t, bool caseSensitive) {
  std::string joined = PadLeft(t.getString(fxdoc::number), kCompanyNumberWidth) +
                       PadRight(t.getString(fxdoc::written), t.field(fxdoc::written).width) +
                       t.getString(fxdoc::name);
  joined = TrimBlanks(joined);
  return caseSensitive ? joined : textutil::upperAscii(joined);
}

// The stored bytes of number, date and name, trimmed and (unless case-sensitive) with single-byte letters
// upper-cased; a double-byte character's trail byte is left as it is.
std::string rawFindText(const xb::Table& t, bool caseSensitive, const int (&offsets)[3], const int (&widths)[3]) {
  std::string joined;
  for (int i = 0; i < 3; ++i) joined.append(t.record() + offsets[i], static_cast<std::size_t>(widths[i]));
  std::string_view v = textutil::trimmedSpacesView(joined);
  std::string out(v);
  if (!caseSensitive)
    for (std::size_t i = 0; i < out.size(); ++i) {
      // A byte from 0x81 on opens a two-byte character, and its second byte may have the value of
      // a Latin letter. Skipping that byte keeps upper-casing from turning one Hangul syllable
      // into another.
      if (static_cast<unsigned char>(out[i]) >= 0x81) ++i;
      else out[i] = textutil::upperAscii(out[i]);
    }
  return out;
}

}  // namespace

// Leaves the companies on the row found, so that a repeated search can go on from there. The
// search does not wrap round at the end.
bool FindCompany(xb::Table& companies, std::string_view text, const CompanyFindOptions& options) {
  std::string wanted = TrimBlanks(text);
  if (!options.caseSensitive) wanted = textutil::upperAscii(wanted);
  // A quick look at the stored bytes passes over the rows that cannot match; a byte match is confirmed on
  // the text, since a run of bytes may straddle two double-byte characters.
  std::string rawWanted;
  // Text that has no CP949 form cannot be compared by bytes; every row is then tested on its
  // decoded text alone.
  const bool raw = codec::tryToCp949(wanted, rawWanted);
  const int offsets[3] = {companies.field(fxdoc::number).offset, companies.field(fxdoc::written).offset,
                          companies.field(fxdoc::name).offset};
  const int widths[3] = {companies.field(fxdoc::number).width, companies.field(fxdoc::written).width,
                         companies.field(fxdoc::name).width};
  const std::uint32_t start = companies.recNo();
  // Going on starts at the following row, since the current one may be the last match.
  if (options.fromStart)
    companies.first();
  else
    companies.next();
  for (; !companies.eof(); companies.next()) {
    if (raw) {
      const std::string bytes = rawFindText(companies, options.caseSensitive, offsets, widths);
      // A byte mismatch drops the row without decoding it; a hit only sends it on to the text test
      // below.
      if (options.substring ? bytes.find(rawWanted) == std::string::npos : bytes != rawWanted) continue;
    }
    const std::string row = findText(companies, options.caseSensitive);
    if (options.substring ? row.find(wanted) != std::string::npos : row == wanted) return true;
  }
  // Without a match the row that was current comes back; 0 means there was none.
  if (start != 0) companies.go(start);
  return false;
}

// Blank parts keep their commas: number "12" without a date gives "12, , " and then the name.
std::string CompanyFoundText(const xb::Table& t) {
  return TrimBlanks(t.getString(fxdoc::number)) + ", " + TrimBlanks(t.getString(fxdoc::written)) + ", " +
         TrimBlanks(t.getString(fxdoc::name));
}

}  // namespace tax
