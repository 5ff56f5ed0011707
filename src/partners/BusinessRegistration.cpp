// The partner's business registration row: see BusinessRegistration.h.
#include "partners/BusinessRegistration.h"

#include <algorithm>
#include <vector>

#include "base/textutil.h"
#include "base/textwidth.h"
#include "partners/PartnerSideTables.h"
#include "codec/codec.h"
#include "xbase/Table.h"

namespace partners {
using textutil::trimmed;
namespace {

// Blanks pad the owner number to this width, so the kind starts at the same place in each key;
// changing it would break the match with the keys of kOwnerTag.
constexpr int kOwnerWidth = 10;

// Owner "123" with kind "1" gives "123", seven blanks, then "1". The search and the check after it
// both build their keys here, so padding can't make equal owners differ.
std::string ownerKey(std::string_view ownerNo, std::string_view kind) {
  return PadRight(ownerNo, kOwnerWidth) + std::string(kind);
}

}  // namespace

// Reads the row the table stands on and moves nothing. The search key is left out because it is
// derived from the other fields.
BusinessRegistration BusinessRegistration::read(const xb::Table& t) {
  using R = BusinessRegistration;
  BusinessRegistration r;
  // Kept as getString gives it, unlike the trimmed texts below; ownerKey pads it again when it is
  // searched for.
  r.owner = t.getString(R::kOwner);
  r.trade = trimmed(t.getString(R::kTrade));
  r.representative = trimmed(t.getString(R::kRepresentative));
  r.address1 = trimmed(t.getString(R::kAddress1));
  r.address2 = trimmed(t.getString(R::kAddress2));
  r.businessType = trimmed(t.getString(R::kBusinessType));
  r.businessItem = trimmed(t.getString(R::kBusinessItem));
  // Loses only its blanks on the right, as does the sub-place number; a leading blank stays.
  r.number = TrimBlanksRight(t.getString(R::kNumber));
  r.contact = trimmed(t.getString(R::kContact));
  r.mobile = trimmed(t.getString(R::kMobile));
  r.eMail = trimmed(t.getString(R::kEMail));
  r.receiptKind = trimmed(t.getString(R::kReceiptKind));
  r.receiptId = trimmed(t.getString(R::kReceiptId));
  r.subPlace = TrimBlanksRight(t.getString(R::kSubPlace));
  r.kind = trimmed(t.getString(R::kKind));
  return r;
}

// Number "123-45", representative "Kim A", trade "Shop" and no receipt id give "12345,KimA,Shop,".
// The commas stay even around empty parts, so an empty registration gives ",,,".
std::string BusinessSearchKey(const BusinessRegistration& r) {
  std::string key;
  for (char c : r.number + "," + r.representative + "," + r.trade + "," + r.receiptId)
    if (c != ' ' && c != '-') key += c;
  return key;
}

// On success the table is left on the row found, in kOwnerTag order, and the merge in
// SaveBusinessRegistration relies on that position. A deleted row counts as none.
std::optional<BusinessRegistration> FindBusinessRegistration(xb::Table& rows, std::string_view ownerNo,
                                                            std::string_view kind, RowAsRead* asRead) {
  // Cleared before the search, so that a miss can't leave the caller holding an earlier row.
  if (asRead) *asRead = RowAsRead{};
  rows.setIndexOrder(BusinessRegistration::kOwnerTag);
  const std::string key = ownerKey(ownerNo, kind);
  if (!rows.seek(key) || rows.isDeleted()) return std::nullopt;
  // The whole key is compared again, so a seek that stops on a longer key beginning with this one
  // is not taken for a match.
  if (ownerKey(rows.getString(BusinessRegistration::kOwner), rows.getString(BusinessRegistration::kKind)) != key)
    return std::nullopt;
  if (asRead) *asRead = RowAsRead::of(rows);
  return BusinessRegistration::read(rows);
}

// Built once, on the first call, and shared by reference afterwards. The owner and kind identify
// the row and the search key is derived, so these three have no caption.
const RowSaveRule& BusinessRegistrationSaveRule() {
  using R = BusinessRegistration;
  static const RowSaveRule rule = [] {
    RowSaveRule r;
    r.what = "사업자정보";
    r.captions = {{R::kNumber, "등록번호"},     {R::kSubPlace, "종사업장번호"}, {R::kTrade, "상호"},
                  {R::kRepresentative, "대표자명"}, {R::kAddress1, "주소"},      {R::kAddress2, "상세주소"},
                  {R::kBusinessType, "업태"},     {R::kBusinessItem, "종목"},   {R::kContact, "담당자명"},
                  {R::kMobile, "휴대폰"},         {R::kEMail, "이메일"},        {R::kReceiptKind, "발행구분"},
                  {R::kReceiptId, "신분확인"}};
    r.identity = {R::kOwner, R::kKind};
    r.derived = {R::kSearchKey};
    // Works from the row itself, not from the window's values, so after a merge the key fits the
    // fields the row really holds.
    r.rederive = [](xb::Table& t) { t.setString(R::kSearchKey, BusinessSearchKey(R::read(t))); };
    r.telephones = {R::kMobile};
    return r;
  }();
  return rule;
}

// Stores nothing. The registration number, sub-place, business type and item, and receipt id stay
// empty, since the card does not supply them.
BusinessRegistration ProposedRegistration(std::string_view ownerNo, std::string_view kind,
                                          const RegistrationProposal& card) {
  BusinessRegistration r;
  r.owner = std::string(ownerNo);
  r.kind = std::string(kind);
  r.trade = trimmed(card.trade);
  r.representative = trimmed(card.representative);
  r.address1 = trimmed(card.address1);
  r.address2 = trimmed(card.address2);
  r.contact = trimmed(card.contact);
  r.mobile = trimmed(card.mobile);
  r.eMail = trimmed(card.eMail);
  r.receiptKind = "개인";
  return r;
}

namespace {

using Boxes = std::vector<std::pair<const char*, const std::string*>>;

// The window's boxes by their fields (the owner number and kind too).
Boxes boxesOf(const BusinessRegistration& r) {
  using R = BusinessRegistration;
  // The pointers lead into r, so r must outlive the list. The search key is absent;
  // writeRegistration adds it.
  return {{R::kOwner, &r.owner},       {R::kTrade, &r.trade},         {R::kRepresentative, &r.representative},
          {R::kAddress1, &r.address1}, {R::kAddress2, &r.address2},   {R::kBusinessType, &r.businessType},
          {R::kBusinessItem, &r.businessItem}, {R::kNumber, &r.number}, {R::kContact, &r.contact},
          {R::kMobile, &r.mobile},     {R::kEMail, &r.eMail},         {R::kReceiptKind, &r.receiptKind},
          {R::kReceiptId, &r.receiptId}, {R::kSubPlace, &r.subPlace}, {R::kKind, &r.kind}};
}

// Every box of the window into the row being edited or appended; the search key follows.
void writeRegistration(xb::Table& rows, const BusinessRegistration& r) {
  for (const auto& [field, value] : boxesOf(r)) rows.setString(field, *value);
  rows.setString(BusinessRegistration::kSearchKey, BusinessSearchKey(r));
}

// The row found as a window read it that found none: blank, or holding what it proposed, as stored.
RowAsRead readAsProposed(const xb::Table& rows, const BusinessRegistration* proposed) {
  // Starts from a blank row and lays the proposed values over it, giving SaveOverStored a starting
  // state for a row the window never read.
  const RowSaveRule& rule = BusinessRegistrationSaveRule();
  RowAsRead row = BlankRowAsRead(rows, rule);
  if (!proposed) return row;
  for (const auto& [field, value] : boxesOf(*proposed)) {
    const int i = rows.fieldIndex(field);
    // Fields the table lacks are passed over, and the owner and kind keep what BlankRowAsRead gave
    // them.
    if (i < 0 || rule.identity.end() != std::find(rule.identity.begin(), rule.identity.end(), field)) continue;
    const auto width = static_cast<std::size_t>(rows.field(i).width);
    // Brought to the stored form: cut to the field, in CP949, filled with blanks. "상호" in a field
    // of 10 becomes four bytes and six blanks; without the filling, an untouched proposal would
    // differ from the same text in the table.
    std::string raw = codec::toCp949(CutText(*value, static_cast<int>(width)));
    raw.resize(width, ' ');
    row.values[static_cast<std::size_t>(i)] = raw;
  }
  return row;
}

}  // namespace

void SaveBusinessRegistration(xb::Table& rows, const BusinessRegistration& r, const RowAsRead* asRead,
                              const BusinessRegistration* proposed, std::chrono::milliseconds wait) {
  const RowSaveRule& rule = BusinessRegistrationSaveRule();
  const auto write = [&](xb::Table& t) { writeRegistration(t, r); };
  // A row was read before, so this path needs neither the proposal nor the wait.
  if (asRead && !asRead->empty()) {
    // Named as the window showed it, whatever was typed over it since.
    SaveOverStored(rows, *asRead, rule, TextAsRead(rows, *asRead, BusinessRegistration::kTrade), write);
    rows.commit();
    return;
  }
  // Another workstation may have stored the row after this window found none: merged, never blanked nor
  // doubled. The numbering lock is the one every save adding an FXDOC row takes, the company register's too.
  SaveOwnersFirstRow(
      rows, [&] { return FindBusinessRegistration(rows, r.owner, r.kind).has_value(); },
      [&] {
        // The search just before left the table on the stored row, so the trade name comes from
        // there; the window had read none to name it by.
        SaveOverStored(rows, readAsProposed(rows, proposed), rule,
                       TrimBlanks(rows.getString(BusinessRegistration::kTrade)), write);
        rows.commit();
      },
      [&] {
        // The appended row must exist before write fills it, and it is posted before the commit.
        rows.append();
        write(rows);
        rows.post();
        rows.commit();
      },
      wait, kRegistrationBusy);
}

}  // namespace partners
