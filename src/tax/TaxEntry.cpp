// The entry form's rules and the document save: see TaxEntry.h.
#include "tax/TaxEntry.h"

#include <optional>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/numberinglock.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "tax/TaxRenumber.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace tax {
namespace {

// Half to the even neighbour, as the VAT of a line is rounded; the sign is kept apart so that a credit
// line rounds as its debit would.
std::int64_t divideHalfEven(std::int64_t numerator, std::int64_t divisor) {
  const bool negative = numerator < 0;
  const std::int64_t n = negative ? -numerator : numerator;
  std::int64_t q = n / divisor;
  const std::int64_t r = n % divisor;
  if (r * 2 > divisor || (r * 2 == divisor && (q % 2) == 1)) ++q;
  return negative ? -q : q;
}

// Whether a visible row other than `own` holds the padded number, whatever the data set's filter.
bool numberHeld(xb::Table& headers, const std::string& padded, std::uint32_t own) {
  xb::CursorGuard keep(headers, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  if (!headers.filter().empty()) headers.clearFilter();
  headers.setIndexOrder(qmtax::number);
  const std::string wanted = TrimBlanksRight(padded);
  headers.seek(padded);
  for (; !headers.eof() && TrimBlanksRight(headers.getString(qmtax::number)) == wanted; headers.next())
    if (headers.recNo() != own && !headers.isDeleted()) return true;
  return false;
}

// The stored line `key`, made current; false when there is none.
bool seekLine(xb::Table& lines, const std::string& key) {
  if (!lines.seek(key)) return false;
  return TaxNumberText(lines.getString(qmtaxb::number)) + lines.getString(qmtaxb::code) == key &&
         !lines.isDeleted();
}

// Whether row `own` is still the document loaded under `loaded`: not deleted, and its number not changed
// by another workstation (a renumbering) since.
bool loadedRowStands(xb::Table& headers, std::uint32_t own, const std::string& loaded) {
  xb::CursorGuard keep(headers, xb::CursorGuard::Row);
  if (own == 0 || !headers.go(own) || headers.isDeleted()) return false;
  return TaxNumberText(headers.getString(qmtax::number)) == loaded;
}

const char* captionOf(std::string_view field) {
  static const std::pair<const char*, const char*> captions[] = {
      {qmtax::number, "문서번호"},       {qmtax::issueDate, "발행일자"},     {qmtax::partnerNo, "업체번호"},
      {qmtax::bizNo, "사업자번호"},      {qmtax::firm, "업체상호"},          {qmtax::representative, "대표자명"},
      {qmtax::address1, "사업장주소1"},  {qmtax::address2, "주소2"},         {qmtax::businessType, "업태"},
      {qmtax::businessItem, "종목"},     {qmtax::supply, "공급가"},          {qmtax::vat, "부가세"},
      {qmtax::total, "합계"},            {qmtax::owedBefore, "이전미수"},    {qmtax::received, "입금금액"},
      {qmtax::balance, "결제잔액"},      {qmtax::remark1, "기타1"},          {qmtax::remark2, "기타2"},
      {qmtax::issueKind, "발행구분"},    {qmtax::payment, "결제구분"},       {qmtax::contact, "담당자명"},
      {qmtax::mobile, "휴대폰"},         {qmtax::email, "이메일"},           {qmtax::state, "전자발행상태"},
      {qmtax::subPlace, "종사업장번호"}, {qmtaxb::date, "거래일자"},         {qmtaxb::item, "품목"},
      {qmtaxb::standard, "규격"},            {qmtaxb::price, "단가"},            {qmtaxb::quantity, "수량"},
      {qmtaxb::amount, "공급가액"},      {qmtaxb::vat, "부가세액"},
  };
  for (const auto& [name, caption] : captions)
    if (field == name) return caption;
  return "";
}

// The refusal for a value its field cannot hold, or empty. Checked against the open table's own field,
// since an older data folder may have narrower fields than a new one.
std::string textFits(const xb::Table& t, const char* field, std::string_view value, int row = 0) {
  const int width = t.field(field).width;
  if (TextWidth(value) <= width) return {};
  std::string where = row ? std::to_string(row) + "번째 줄의 " : std::string();
  return "저장할 수 없습니다.\r" + where + captionOf(field) + "은(는) " + std::to_string(width) +
         "자(한글 " + std::to_string(width / 2) + "자)까지 저장됩니다.\r내용을 줄인 후 다시 저장하세요.";
}

std::string numberFits(const xb::Table& t, const char* field, std::int64_t value, int row = 0) {
  const int width = t.field(field).width;
  if (static_cast<int>(std::to_string(value).size()) <= width) return {};
  std::string where = row ? std::to_string(row) + "번째 줄의 " : std::string();
  return "저장할 수 없습니다.\r" + where + captionOf(field) + " " + FormatByMask(std::to_string(value), "9,999,999,999,999") +
         "은(는) 이 자료에 저장할 수 없는 크기입니다.\r금액을 확인한 후 다시 저장하세요.";
}

std::string headerRefusal(const xb::Table& t, const TaxRecord& h) {
  const std::string number = TrimBlanksRight(h.number);
  const std::pair<const char*, const std::string*> texts[] = {
      {qmtax::number, &number},
      {qmtax::issueDate, &h.issueDate}, {qmtax::partnerNo, &h.partnerNo},     {qmtax::bizNo, &h.bizNo},
      {qmtax::firm, &h.firm},           {qmtax::representative, &h.representative},
      {qmtax::address1, &h.address1},   {qmtax::address2, &h.address2},       {qmtax::businessType, &h.businessType},
      {qmtax::businessItem, &h.businessItem}, {qmtax::remark1, &h.remark1},   {qmtax::remark2, &h.remark2},
      {qmtax::issueKind, &h.issueKind}, {qmtax::payment, &h.payment},         {qmtax::contact, &h.contact},
      {qmtax::mobile, &h.mobile},       {qmtax::email, &h.email},             {qmtax::state, &h.state},
      {qmtax::subPlace, &h.subPlace},
  };
  for (const auto& [field, value] : texts)
    if (auto refusal = textFits(t, field, *value); !refusal.empty()) return refusal;
  const std::pair<const char*, std::int64_t> amounts[] = {
      {qmtax::supply, h.supply},         {qmtax::vat, h.vat},           {qmtax::total, h.total},
      {qmtax::owedBefore, h.owedBefore}, {qmtax::received, h.received}, {qmtax::balance, h.balance},
  };
  for (const auto& [field, value] : amounts)
    if (auto refusal = numberFits(t, field, value); !refusal.empty()) return refusal;
  return {};
}

std::string lineRefusal(const xb::Table& t, const TaxEntryRow& r, int row) {
  const std::pair<const char*, const std::string*> texts[] = {
      {qmtaxb::date, &r.date}, {qmtaxb::item, &r.item}, {qmtaxb::standard, &r.standard}};
  for (const auto& [field, value] : texts)
    if (auto refusal = textFits(t, field, *value, row); !refusal.empty()) return refusal;
  const std::pair<const char*, std::int64_t> numbers[] = {
      {qmtaxb::price, r.price}, {qmtaxb::quantity, r.quantity}, {qmtaxb::amount, r.amount}, {qmtaxb::vat, r.vat}};
  for (const auto& [field, value] : numbers)
    if (auto refusal = numberFits(t, field, value, row); !refusal.empty()) return refusal;
  return {};
}

// A date box left at its empty mask is stored blank.
std::string storedDate(std::string_view text) {
  return text.find_first_of("0123456789") == std::string_view::npos ? std::string() : std::string(text);
}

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

}  // namespace

LimitedValue LimitPrice(std::int64_t price) {
  if (price > kPriceLimit) return {0, kPriceTooLarge};
  return {price, nullptr};
}

LimitedValue LimitQuantity(std::int64_t quantity) {
  if (quantity > kQuantityLimit) return {0, kQuantityTooLarge};
  return {quantity, nullptr};
}

LimitedValue RowAmount(std::int64_t price, std::int64_t quantity) {
  const std::int64_t product = price * quantity;  // both within their limits: no 64-bit overflow
  if (product > kAmountLimit) return {1, kAmountTooLarge};
  return {product, nullptr};
}

std::int64_t RowVat(std::int64_t amount, bool vatIncluded, const TSGSet& settings) {
  if (settings.SGS_BUGAOK == "N") return 0;
  if (vatIncluded) return VatOfGross(amount);
  return divideHalfEven(amount * StrToIntSafe(settings.SGS_BUGAPER), 100);
}

TaxTotals ComputeTotals(const std::array<TaxEntryRow, kMaxLines>& rows) {
  TaxTotals t;
  for (const TaxEntryRow& r : rows) {
    t.supply += r.vatIncluded ? r.amount - r.vat : r.amount;
    t.vat += r.vat;
  }
  t.total = t.supply + t.vat;
  return t;
}

std::int64_t RecomputeBalance(std::int64_t total, std::int64_t owedBefore, std::int64_t received,
                              std::int64_t balance) {
  return owedBefore > 0 ? total + owedBefore - received : balance;
}

TaxDocument LoadTaxDocument(xb::Table& headers, xb::Table& lines) {
  TaxDocument doc;
  doc.header = TaxRecord::read(headers);
  for (std::string* text : {&doc.header.number, &doc.header.partnerNo, &doc.header.firm,
                            &doc.header.representative, &doc.header.address1, &doc.header.address2,
                            &doc.header.businessType, &doc.header.businessItem, &doc.header.remark1,
                            &doc.header.remark2, &doc.header.contact, &doc.header.mobile, &doc.header.email})
    *text = TrimBlanks(*text);
  xb::CursorGuard keep(lines, xb::CursorGuard::Order | xb::CursorGuard::Row);
  lines.setIndexOrder(qmtaxb::number);
  std::size_t row = 0;
  for (int n = 1; n <= kMaxLines; ++n) {
    if (!seekLine(lines, TaxLineKey(doc.header.number, LineCode(n)))) continue;
    const TaxLineRecord l = TaxLineRecord::read(lines);
    TaxEntryRow& r = doc.rows[row++];
    r.date = l.date;
    r.item = TrimBlanks(l.item);
    r.standard = TrimBlanks(l.standard);
    r.price = l.price;
    r.quantity = l.quantity;
    r.unit = TrimBlanks(l.unit);
    r.amount = l.amount;
    r.vatIncluded = l.vatIncluded;
    r.vat = l.vat;
  }
  return doc;
}

TaxDocument NewTaxDocument(xb::Table& headers) {
  TaxDocument doc;
  doc.header.number = ProposeTaxNumber(headers);
  doc.header.issueDate = DateToText(clock_::now());
  doc.header.issueKind = kIssueClaim;
  doc.header.state = kStatePlanned;
  doc.header.partnerKind = kPartnerNumberKind;
  return doc;
}

std::string StaleTaxDocumentMessage(std::string_view number) {
  std::string text = kTaxDocumentChangedElsewhere;
  const std::string named = "이 문서";
  if (!TrimBlanks(number).empty()) text.replace(text.find(named), named.size(), named + "(" + TrimBlanks(number) + ")");
  return text;
}

namespace {

std::string thousands(std::int64_t v) {
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k != 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return v < 0 ? "-" + out : out;
}

// An item row as the question names it: its item name and size (규격), price × quantity = amount and its VAT.
std::string itemRowText(const TaxEntryRow& r) {
  if (IsBlank(r.item)) return "(없음)";
  std::string text = TrimBlanks(r.item);
  if (!IsBlank(r.standard)) text += " " + TrimBlanks(r.standard);
  return text + " " + thousands(r.price) + " × " + thousands(r.quantity) + " = " + thousands(r.amount) +
         (r.vatIncluded ? ", 부가세 포함 " : ", 부가세 ") + thousands(r.vat);
}

}  // namespace

std::string TaxItemsClashQuestion(std::string_view number, const std::array<TaxEntryRow, kMaxLines>& stored,
                                  const std::array<TaxEntryRow, kMaxLines>& mine) {
  std::string text = "다른 컴퓨터에서 이 세금계산서";
  if (!TrimBlanks(number).empty()) text += "(" + TrimBlanks(number) + ")";
  text += "의 품목을 먼저 고쳐 저장하였습니다.\r이 화면에서도 품목을 고친 줄 (다른 컴퓨터 → 이 화면):\r\r";
  for (int n = 1; n <= kMaxLines; ++n) {
    TaxEntryRow theirs = stored[n - 1], ours = mine[n - 1];
    theirs.date = storedDate(theirs.date);
    ours.date = storedDate(ours.date);
    if (theirs == ours || (IsBlank(theirs.item) && IsBlank(ours.item))) continue;
    text += "  " + std::to_string(n) + "번 : " + itemRowText(theirs) + " → " + itemRowText(ours) + "\r";
  }
  text += "\r[예] 이 화면의 품목과 금액으로 저장합니다.\r"
          "[아니오] 품목과 금액은 다른 컴퓨터에서 고친 내용을 둡니다 (나머지는 저장합니다).";
  return text;
}

WorkedOutRule TaxBalanceRule() {
  return {{qmtax::total, qmtax::owedBefore, qmtax::received},
          {qmtax::balance},
          [](xb::Table& t) {
            t.setInt(qmtax::balance, RecomputeBalance(t.getInt(qmtax::total), t.getInt(qmtax::owedBefore),
                                                      t.getInt(qmtax::received), t.getInt(qmtax::balance)));
          }};
}

const RowSaveRule& TaxHeaderSaveRule() {
  static const RowSaveRule rule = [] {
    RowSaveRule r;
    r.what = "세금계산서";
    for (const char* field :
         {qmtax::number, qmtax::issueDate, qmtax::partnerNo, qmtax::bizNo, qmtax::firm, qmtax::representative,
          qmtax::address1, qmtax::address2, qmtax::businessType, qmtax::businessItem, qmtax::supply, qmtax::vat,
          qmtax::total, qmtax::owedBefore, qmtax::received, qmtax::balance, qmtax::remark1, qmtax::remark2,
          qmtax::issueKind, qmtax::payment, qmtax::contact, qmtax::mobile, qmtax::email, qmtax::state,
          qmtax::subPlace})
      r.captions.emplace_back(field, captionOf(field));
    // The electronic issue's result and link belong to the issue run.
    r.keptByWork = {qmtax::sendResult, qmtax::linkKey};
    r.derived = {qmtax::searchText};
    r.rederive = [](xb::Table& t) {
      const TaxRecord h = TaxRecord::read(t);
      t.setString(qmtax::searchText,
                  CutText(TaxSearchText(h.number, h.bizNo, h.firm), t.field(qmtax::searchText).width));
    };
    return r;
  }();
  return rule;
}

TaxSaveResult SaveTaxDocument(xb::Table& headers, xb::Table& lines, TaxDocument& doc, const TaxSaveRequest& request) {
  TaxSaveResult result;
  if (TrimBlanks(doc.header.number).empty()) {
    ShowMessageBox(kBlankTaxNumber);
    result.outcome = TaxSaveResult::Outcome::BlankNumber;
    return result;
  }
  TaxRecord h = doc.header;
  h.number = TaxNumberText(h.number);
  h.issueDate = storedDate(h.issueDate);
  h.partnerNo = TaxPartnerText(h.partnerNo);
  h.partnerKind = h.partnerKind == kManagementNumberKind ? kManagementNumberKind : kPartnerNumberKind;
  std::array<TaxEntryRow, kMaxLines> rows = doc.rows;
  for (TaxEntryRow& r : rows) {
    r.date = storedDate(r.date);
    r.unit = CutText(r.unit, lines.field(qmtaxb::unit).width);
  }
  // Nothing is written unless every value fits its field.
  std::string refusal = headerRefusal(headers, h);
  for (int n = 1; refusal.empty() && n <= kMaxLines; ++n)
    if (!IsBlank(rows[n - 1].item)) refusal = lineRefusal(lines, rows[n - 1], n);
  if (!refusal.empty()) {
    ShowMessageBox(refusal);
    result.outcome = TaxSaveResult::Outcome::TooWide;
    result.message = refusal;
    return result;
  }

  const std::string oldNumber = request.newDocument ? std::string() : TaxNumberText(request.oldNumber);
  // The lock is let go while the user reads a question, so no other workstation waits on it; after the answer
  // the lock is taken again and everything asked about is tested again under it (the number before the row
  // takes it, the items and the header before they are merged). It is held through the lines, so that a
  // renumbering cannot move the document between its header and its lines.
  std::optional<numbering::NumberingLock> lock;
  bool proposeFree = false;
  const TaxRecord typedHeader = h;
  const std::array<TaxEntryRow, kMaxLines> typedRows = rows;
  // The answer about the items, and the stored items it was given against.
  std::optional<bool> itemsAnswer;
  std::array<TaxEntryRow, kMaxLines> itemsAnsweredAgainst{};
  // The answers about the header's boxes, given with no lock held.
  std::optional<RowSaveAnswers> headerAnswers;
  bool writeLines = true;
  for (;;) {
    lock.emplace(headers.path(), request.lockWait, kTaxNumberingBusy);
    headers.refresh();
    lines.refresh();
    FinishInterruptedTaxRenumbering(headers, lines);
    if (!request.newDocument && !loadedRowStands(headers, request.own, oldNumber)) {
      result.outcome = TaxSaveResult::Outcome::Stale;
      result.message = StaleTaxDocumentMessage(oldNumber);
      lock.reset();
      ShowMessageBox(result.message);
      return result;
    }
    if (proposeFree) h.number = TaxNumberText(ProposeTaxNumber(headers));
    if (numberHeld(headers, h.number, request.newDocument ? 0 : request.own)) {
      lock.reset();
      if (!request.newDocument) {
        ShowMessageBox(kDuplicateTaxNumber);
        result.outcome = TaxSaveResult::Outcome::Duplicate;
        return result;
      }
      if (!AskYesNo(kDuplicateTaxNumberAsk)) return result;
      proposeFree = true;
      continue;
    }
    h.searchText = CutText(TaxSearchText(h.number, h.bizNo, h.firm), headers.field(qmtax::searchText).width);
    h.supply = typedHeader.supply;
    h.vat = typedHeader.vat;
    h.total = typedHeader.total;
    rows = typedRows;
    // The item lines are written when this operator changed them; where another workstation changed them too
    // since the form loaded the document, the operator chooses. Items not written keep their totals.
    writeLines = true;
    RowAsRead headerAsRead = request.asRead ? *request.asRead : RowAsRead{};
    if (!request.newDocument && request.asRead && request.rowsAsRead) {
      TaxDocument stored;
      RowAsRead storedHeader;
      {
        xb::CursorGuard keepRow(headers, xb::CursorGuard::Row);
        headers.go(request.own);
        stored = LoadTaxDocument(headers, lines);
        storedHeader = RowAsRead::of(headers);
      }
      const auto& asShown = request.rowsAsShown ? *request.rowsAsShown : *request.rowsAsRead;
      const bool mine = doc.rows != asShown;
      const bool other = stored.rows != *request.rowsAsRead;
      if (!mine) {
        writeLines = false;
      } else if (other && stored.rows != doc.rows) {
        if (!itemsAnswer || itemsAnsweredAgainst != stored.rows) {
          lock.reset();
          itemsAnswer = AskYesNo(TaxItemsClashQuestion(oldNumber, stored.rows, doc.rows));
          itemsAnsweredAgainst = stored.rows;
          headerAnswers.reset();  // asked against the header as this answer leaves it
          continue;
        }
        writeLines = *itemsAnswer;
        // The answer covers the totals of the items too: they are not asked about again.
        if (writeLines && storedHeader.values.size() == headerAsRead.values.size())
          for (const char* total : {qmtax::supply, qmtax::vat, qmtax::total}) {
            const int i = headers.fieldIndex(total);
            if (i >= 0) headerAsRead.values[i] = storedHeader.values[i];
          }
      }
      if (!writeLines) {
        h.supply = stored.header.supply;
        h.vat = stored.header.vat;
        h.total = stored.header.total;
        // The balance this screen writes follows the totals it writes, not the ones it showed.
        h.balance = RecomputeBalance(h.total, h.owedBefore, h.received, h.balance);
        rows = stored.rows;
        for (TaxEntryRow& r : rows) r.date = storedDate(r.date);
      }
    }
    if (request.newDocument) {
      headers.append();
      postOrCancel(headers, [&] { h.write(headers); });
    } else if (request.asRead) {
      // The balance follows the total, the earlier outstanding and the received amounts as merged.
      const WorkedOutMerge balance(TaxHeaderSaveRule(), TaxBalanceRule(), headerAsRead);
      const auto writeHeader = balance.write([&](xb::Table& t) { h.write(t); });
      try {
        SaveAnswered(headers, headerAnswers ? *headerAnswers : RowSaveAnswers{headerAsRead, {}, {}},
                     balance.rule(), TrimBlanks(oldNumber), writeHeader);
      } catch (const RowAskAgain&) {
        lock.reset();
        headerAnswers = AskOverStored(headers, headerAsRead, balance.rule(), TrimBlanks(oldNumber), writeHeader);
        continue;
      }
      headers.commit();
    } else {
      headers.go(request.own);
      headers.edit();
      // The electronic-issue fields are the issue window's; the form does not show them.
      const TaxRecord stored = TaxRecord::read(headers);
      h.sendResult = stored.sendResult;
      h.linkKey = stored.linkKey;
      postOrCancel(headers, [&] { h.write(headers); });
    }
    break;
  }
  result.recno = headers.recNo();
  doc.header.number = TrimBlanksRight(h.number);

  const std::string storedUnder = request.newDocument ? h.number : oldNumber;
  // Lines not written stay as stored, unless this save changed the number: then the stored lines (in `rows`)
  // are carried to it.
  if (!writeLines && h.number == oldNumber) {
    result.outcome = TaxSaveResult::Outcome::Saved;
    return result;
  }
  xb::CursorGuard keep(lines, xb::CursorGuard::Order);
  lines.setIndexOrder(qmtaxb::number);
  int k = 0;
  for (int n = 1; n <= kMaxLines; ++n) {
    const TaxEntryRow& r = rows[n - 1];
    const bool stored = seekLine(lines, TaxLineKey(storedUnder, LineCode(n)));
    if (IsBlank(r.item)) {
      if (stored) {
        lines.remove();
        lines.commit();
      }
      continue;
    }
    // A kept line moves to a code no greater than its row, so no line is overwritten before it is read.
    if (stored)
      lines.edit();
    else
      lines.append();
    ++k;
    TaxLineRecord l;
    l.number = h.number;
    l.code = std::string(1, LineCode(k));
    l.date = r.date;
    l.item = r.item;
    l.standard = r.standard;
    l.price = r.price;
    l.quantity = r.quantity;
    l.amount = r.amount;
    l.vatIncluded = r.vatIncluded;
    l.vat = r.vat;
    l.unit = r.unit;
    postOrCancel(lines, [&] { l.write(lines); });
  }
  result.outcome = TaxSaveResult::Outcome::Saved;
  return result;
}

void DeleteTaxDocument(xb::Table& headers, xb::Table& lines) {
  // Under the numbering lock, so that a renumbering cannot move the lines away from the number read here.
  const std::uint32_t recno = headers.recNo();
  const std::string loaded = TaxNumberText(headers.getString(qmtax::number));
  numbering::NumberingLock lock(headers.path(), headers.lockWait(), kTaxNumberingBusy);
  headers.refresh();
  lines.refresh();
  FinishInterruptedTaxRenumbering(headers, lines);
  if (!headers.go(recno) || headers.isDeleted()) return;
  const std::string number = TaxNumberText(headers.getString(qmtax::number));
  if (number != loaded) throw xb::Error(kTaxDocumentChangedElsewhere);
  headers.remove();
  headers.commit();
  xb::CursorGuard keep(lines, xb::CursorGuard::Order);
  lines.setIndexOrder(qmtaxb::number);
  for (int n = 1; n <= kMaxLines; ++n) {
    if (!seekLine(lines, TaxLineKey(number, LineCode(n)))) continue;
    lines.remove();
    lines.commit();
  }
}

}  // namespace tax
