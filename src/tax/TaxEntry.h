// The entry form's rules without its window: the limits of a row's price, quantity and amount, the VAT
// rule, the totals and the balance, all in 64-bit arithmetic; and the save of a document (header and up to
// 20 lines) with its checks: blank number, duplicate number under the numbering lock, every value against
// its field before the first write.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/rowsave.h"
#include "base/workedout.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"

namespace xb {
class Table;
}

namespace tax {

inline constexpr std::int64_t kPriceLimit = 2'140'000'000;
inline constexpr std::int64_t kAmountLimit = 2'140'000'000;
inline constexpr std::int64_t kQuantityLimit = 9'999'999;

inline constexpr const char* kPriceTooLarge = "단가의 최대범위(21억)를 넘어섰습니다.";
inline constexpr const char* kQuantityTooLarge = "수량의 최대범위(9,999,999)를 넘어섰습니다.";
inline constexpr const char* kAmountTooLarge = "공급가액의 최대범위(21억)를 넘어섰습니다.";
inline constexpr const char* kBlankTaxNumber = "문서번호가\r공백이면 안됩니다.!";
inline constexpr const char* kDuplicateTaxNumber = "문서번호는\r중복되어서는 안됩니다.!";
inline constexpr const char* kDuplicateTaxNumberAsk =
    "문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r저장하겠습니까 ?";
inline constexpr const char* kTaxDocumentChangedElsewhere =
    "다른 컴퓨터에서 이 문서의 문서번호를 바꾸었거나 문서를 삭제하여 저장하지 않았습니다.\r"
    "문서를 다시 불러옵니다. 고친 내용을 확인한 후 다시 저장하세요.";
// kTaxDocumentChangedElsewhere naming the document the form loaded: "다른 컴퓨터에서 이 문서(<number>)의 ...".
std::string StaleTaxDocumentMessage(std::string_view number);
inline constexpr const char* kTaxNumberingBusy =
    "다른 컴퓨터에서 세금계산서 문서번호를 부여하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

// One of the 20 rows of the entry form.
struct TaxEntryRow {
  std::string date, item, standard;
  std::int64_t price = 0;
  std::int64_t quantity = 1;
  std::string unit;
  std::int64_t amount = 0;
  bool vatIncluded = false;
  std::int64_t vat = 0;

  bool operator==(const TaxEntryRow&) const = default;
};

// A value after its limit: the value kept, or the replacement with the message to show.
struct LimitedValue {
  std::int64_t value = 0;
  const char* message = nullptr;
};
// A price above 2,140,000,000 becomes 0; a quantity above 9,999,999 becomes 0.
LimitedValue LimitPrice(std::int64_t price);
LimitedValue LimitQuantity(std::int64_t quantity);
// Price times quantity; a product above 2,140,000,000 becomes 1.
LimitedValue RowAmount(std::int64_t price, std::int64_t quantity);

// The VAT of a row: 0 with SGS_BUGAOK "N"; VatOfGross for an amount that includes it; otherwise amount ×
// SGS_BUGAPER / 100 rounded to the nearest won, halves to the even neighbour.
std::int64_t RowVat(std::int64_t amount, bool vatIncluded, const TSGSet& settings);

struct TaxTotals {
  std::int64_t supply = 0, vat = 0, total = 0;
};
TaxTotals ComputeTotals(const std::array<TaxEntryRow, kMaxLines>& rows);

// The balance after leaving the total, earlier outstanding or received box: total + owed − received while
// something is owed, else the balance as it stands.
std::int64_t RecomputeBalance(std::int64_t total, std::int64_t owedBefore, std::int64_t received,
                              std::int64_t balance);

// A document as the entry form holds it. The header's texts as typed: the save pads the number, aligns the
// partner number and makes the search text.
struct TaxDocument {
  TaxRecord header;
  std::array<TaxEntryRow, kMaxLines> rows;
};

// The entry form's document filled from the current header and its lines (rows from 1 without gaps);
// `oldNumber` is the number the lines are stored under.
TaxDocument LoadTaxDocument(xb::Table& headers, xb::Table& lines);
// A new document: the proposed number, today, amounts 0, kind "청구", state "연동예정", a partner number.
TaxDocument NewTaxDocument(xb::Table& headers);

struct TaxSaveRequest {
  bool newDocument = true;
  std::uint32_t own = 0;     // change mode: the header's record number
  std::string oldNumber;     // change mode: the number its lines are stored under
  std::chrono::milliseconds lockWait{60000};
  // Change mode: the header row and the item rows as the form loaded them (LoadTaxDocument), and the item
  // rows as the form showed them then (none: as loaded). Without `asRead` the form's document is written whole.
  const RowAsRead* asRead = nullptr;
  const std::array<TaxEntryRow, kMaxLines>* rowsAsRead = nullptr;
  const std::array<TaxEntryRow, kMaxLines>* rowsAsShown = nullptr;
};

struct TaxSaveResult {
  enum class Outcome { Saved, BlankNumber, Duplicate, Declined, TooWide, Stale } outcome = Outcome::Declined;
  std::uint32_t recno = 0;
  std::string message;  // the refusal shown (TooWide)
};

// Saves the document: blank number refused; in new mode a stored number asks kDuplicateTaxNumberAsk (yes:
// the next free number is taken; no: nothing written); in change mode a number held by another row is
// refused, and so is a row deleted or given another number since it was loaded (Stale, with
// StaleTaxDocumentMessage: the caller loads it again). The test and the writes of the header and its
// lines run under the numbering lock of QMTAX.DBF, after a renumbering cut short is finished. Every value
// is checked against its field before the first write. Lines: the rows with an
// item, compacted to codes "1".."K" under the new number; the lines of emptied rows deleted; kept lines
// carried to a changed number. doc.header.number holds the number saved afterwards.
// With `asRead` a change writes only what the operator changed: the header by the rule of SaveOverStored (a
// box another workstation changed too is asked about; the electronic-issue fields are the issue window's),
// the item lines only when the operator changed a row; where another workstation changed the items too, the
// operator chooses whose items (and totals) are kept.
// The question when both desks changed the items: every row that differs, named by its number, item, price,
// quantity, amount and VAT, as stored and as this screen has it.
std::string TaxItemsClashQuestion(std::string_view number, const std::array<TaxEntryRow, kMaxLines>& stored,
                                  const std::array<TaxEntryRow, kMaxLines>& mine);
// The balance as a change save works it out from the merged header (RecomputeBalance).
WorkedOutRule TaxBalanceRule();
TaxSaveResult SaveTaxDocument(xb::Table& headers, xb::Table& lines, TaxDocument& doc, const TaxSaveRequest& request);
// How a change save writes over a stored document header.
const RowSaveRule& TaxHeaderSaveRule();

// Deletes the current document and its lines (codes "1".."K") under the numbering lock; a document whose
// number another workstation changed since it was read is refused (xb::Error, kTaxDocumentChangedElsewhere).
void DeleteTaxDocument(xb::Table& headers, xb::Table& lines);

}  // namespace tax
