// The partner card's rules: see PartnerCard.h.
#include "partners/PartnerCard.h"

#include <optional>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/eventlog.h"
#include "base/layout.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/OrderSave.h"
#include "partners/PartnerRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"

namespace partners {

const char* const kDuplicatePartnerNumber =
    "관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?";
const char* const kPartnerNameMissing = "업체명이 비어 있어서 저장할 수 없습니다.\r\r업체명을 입력한 후 다시 저장하십시오.";
const char* const kPartnerNumberMissing = "관리번호가 비어 있습니다.\r\r관리번호를 입력한 후 다시 저장하십시오.";
const char* const kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
const char* const kDeletePartnerQuestion =
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체자료만 삭제되고 사원정보,거래내역등의\r"
    "관련된 정보는 삭제되지 않는점에 유의하십시오.\r\r";

namespace {

// Shown trimmed on both sides; the others (number, dates, telephones, postal codes) as stored.
const char* const kTrimmedFields[] = {
    qmc::name,     qmc::category,    qmc::representative, qmc::contact,     qmc::position, qmc::groupCode,
    qmc::email,    qmc::homepage,    qmc::sales,          qmc::staff,       qmc::remark1,  qmc::remark2,
    qmc::remark3,  qmc::extra1,      qmc::extra2,         qmc::extra3,      qmc::extra4,   qmc::siteAddress,
    qmc::siteDetail, qmc::headAddress, qmc::headDetail};

// Written from the card by every save; the number goes in only with a new row, the addresses by their
// road-name pairs.
bool writtenAsTyped(const std::string& field) {
  // The address fields are left to writeAddress, which has to read the stored values before they
  // are overwritten.
  static const std::string skipped[] = {qmc::number,      qmc::sitePostCode, qmc::siteAddress, qmc::siteDetail,
                                        qmc::headPostCode, qmc::headAddress,  qmc::headDetail};
  for (const std::string& s : skipped)
    if (field == s) return false;
  return true;
}

struct SortOrder {
  const char* tag;
  const char* name;
};
// A sort order's tag number is its position here plus one, as SortOrderName looks it up, so the
// entries can't be reordered freely.
constexpr SortOrder kSortOrderNames[kSortOrders] = {
    {"QMM01", "업체명순"},   {"QMM04", "고객분류순"}, {"QMM05", "관리번호순"},
    {"QMC06", "구분코드순"}, {"QMM07", "구분일자순"}, {"QMM17", "D.M 우편순"},
    {"QMM21", "사업부순"},   {"QMM31", "본사순"},     {"QMC41", "기타사항순"},
};

// WritePartnerCard and the rebuild step of PartnerSaveRule both take their key fields from here,
// so a row gets the same search keys by either way.
PartnerKeyFields keyFieldsOf(const PartnerCard& c) {
  PartnerKeyFields k;
  k.date = c[qmc::date];
  k.name = c[qmc::name];
  k.representative = c[qmc::representative];
  k.contact = c[qmc::contact];
  k.representativeMobile = c[qmc::representativeMobile];
  k.contactMobile = c[qmc::contactMobile];
  k.sitePhone = c[qmc::sitePhone];
  k.siteFax = c[qmc::siteFax];
  k.sitePhone2 = c[qmc::sitePhone2];
  k.headPhone = c[qmc::headPhone];
  k.headPhone2 = c[qmc::headPhone2];
  k.headFax = c[qmc::headFax];
  k.extra1 = c[qmc::extra1];
  k.extra2 = c[qmc::extra2];
  k.extra3 = c[qmc::extra3];
  k.extra4 = c[qmc::extra4];
  k.siteAddress = c[qmc::siteAddress];
  k.siteDetail = c[qmc::siteDetail];
  k.headAddress = c[qmc::headAddress];
  k.headDetail = c[qmc::headDetail];
  return k;
}

// The field names of one address block: the address in use, the kept second address, and the flag
// between them. The names of the address in use must be those the card is filled under, because a
// const lookup of an unknown name quietly gives an empty text.
struct AddressFields {
  const char *flag, *postCode, *address, *detail, *keptPostCode, *keptAddress, *keptDetail;
  int keptDetailWidth;
};
constexpr AddressFields kSite{"QMM80", "QMM21", "QMM22", "QMM23", "QMM81", "QMM82", "QMM83", 50};
constexpr AddressFields kHead{"QMM90", "QMM31", "QMM32", "QMM33", "QMM91", "QMM92", "QMM93", 40};

// One address block into the row being written, by the road-name rules of the record.
void writeAddress(xb::Table& t, const AddressFields& f, const PartnerCard& card, bool roadNameBox) {
  // All seven stored values are read before the first setString below, since SaveAddressPair
  // decides from the row as it was, the typed address and the road-name box together.
  const PartnerAddress stored{t.getString(f.postCode), t.getString(f.address), t.getString(f.detail)};
  const PartnerAddress kept{t.getString(f.keptPostCode), t.getString(f.keptAddress), t.getString(f.keptDetail)};
  const PartnerAddress typed{card[f.postCode], card[f.address], card[f.detail]};
  const SavedAddressPair saved =
      SaveAddressPair(t.getString(f.flag), stored, kept, typed, roadNameBox, f.keptDetailWidth);
  t.setString(f.flag, saved.flag);
  t.setString(f.postCode, saved.address.postCode);
  t.setString(f.address, saved.address.address);
  t.setString(f.detail, saved.address.detail);
  t.setString(f.keptPostCode, saved.kept.postCode);
  t.setString(f.keptAddress, saved.kept.address);
  // The kept detail is cut to its own width, 50 for the site and 40 for the head office.
  t.setString(f.keptDetail, CutText(saved.kept.detail, f.keptDetailWidth));
}

}  // namespace

// Fills a row that the caller has already put into append or edit state, and leaves posting to the
// caller. SavePartnerCard calls it directly for a new row and through SaveOverStored for an
// existing one.
void WritePartnerCard(xb::Table& t, const PartnerCard& card, bool newRow) {
  const std::string mail = DirectMailValue(card.siteMail, card.headMail);
  if (newRow) t.setString(qmc::number, card[qmc::number]);
  for (const char* field : CardTextFields())
    if (writtenAsTyped(field)) t.setString(field, card[field]);
  // The mailing postal code depends on the mail choice and both postal codes, so it is written
  // anew at every save along with the choice itself.
  t.setString(qmc::mailPostCode, DirectMailPostCode(mail, card[qmc::sitePostCode], card[qmc::headPostCode]));
  t.setString(qmc::directMail, mail);
  t.setString(qmc::sms, card.sms ? "1" : "0");
  writeAddress(t, kSite, card, card.siteRoadName);
  writeAddress(t, kHead, card, card.headRoadName);
  // The search keys are derived from the card's texts and have to be written with them; otherwise
  // CountPartnersContaining, which searches mainKey, would go on finding the old values.
  const PartnerKeyFields keys = keyFieldsOf(card);
  t.setString(qmc::extraKey, BuildQMM64(keys));
  t.setString(qmc::mainKey, BuildQMM65(keys));
  t.setString(qmc::addressKey, BuildQMM66(keys));
}

namespace {

// The guard puts back the table's order and row on return, so the check doesn't move the caller's
// position. The stored number is compared after the seek, with its leading blanks as part of the
// value.
bool liveNumberHeld(xb::Table& partners, const std::string& number) {
  xb::CursorGuard keep(partners, xb::CursorGuard::Order | xb::CursorGuard::Row);
  partners.setIndexOrder(qmc::number);
  return partners.seek(number) && partners.getString(qmc::number) == TrimBlanksRight(number);
}

}  // namespace

// This one list drives the blank card, the reading of a row and the writing of one. A field added
// here is therefore read and saved as well, unless writtenAsTyped holds it back.
const std::vector<const char*>& CardTextFields() {
  static const std::vector<const char*> fields = {
      qmc::number,      qmc::date,        qmc::category,   qmc::name,       qmc::representative,
      qmc::representativeMobile, qmc::contact, qmc::contactMobile, qmc::position, qmc::groupCode,
      qmc::email,       qmc::homepage,    qmc::opened,     qmc::sales,      qmc::staff,
      qmc::remark1,     qmc::remark2,     qmc::remark3,    qmc::extra1,     qmc::extra2,
      qmc::extra3,      qmc::extra4,      qmc::sitePostCode, qmc::siteAddress, qmc::siteDetail,
      qmc::sitePhone,   qmc::sitePhone2,  qmc::siteFax,    qmc::headPostCode, qmc::headAddress,
      qmc::headDetail,  qmc::headPhone,   qmc::headPhone2, qmc::headFax};
  return fields;
}

// The const lookup adds nothing to the card: a field it doesn't hold reads as a shared empty
// string.
const std::string& PartnerCard::operator[](const std::string& field) const {
  static const std::string none;
  auto it = text.find(field);
  return it == text.end() ? none : it->second;
}

PartnerCard ReadPartnerCard(const xb::Table& t) {
  PartnerCard c;
  // Record number 0 means no current row. The card is then blank with sms off, whereas a real row
  // reads sms as on for any value but "0".
  if (t.recNo() == 0) {
    for (const char* field : CardTextFields()) c[field];
    c.sms = false;
    return c;
  }
  for (const char* field : CardTextFields()) c[field] = t.getString(field);
  // A second pass over the values just read. The number isn't in the trimmed list, so it keeps the
  // leading blanks that its index key needs.
  for (const char* field : kTrimmedFields) c[field] = TrimBlanks(c[field]);
  // The reverse of DirectMailValue: "1" is the site, "2" the head office, "3" both. Any other
  // value ticks neither.
  const std::string mail = t.getString(qmc::directMail);
  c.siteMail = mail == "1" || mail == "3";
  c.headMail = mail == "2" || mail == "3";
  c.sms = t.getString(qmc::sms) != "0";
  c.siteRoadName = t.getString(qmc::siteRoadName) == "Y";
  c.headRoadName = t.getString(qmc::headRoadName) == "Y";
  return c;
}

// Returns both addresses of a block as stored, without the trimming ReadPartnerCard does, and an
// empty pair when there is no current row.
addresspair::AddressPair StoredAddressPair(const xb::Table& t, bool headOffice) {
  const AddressFields& f = headOffice ? kHead : kSite;
  if (t.recNo() == 0) return {};
  return {t.getString(f.flag) == "Y",
          {t.getString(f.postCode), t.getString(f.address), t.getString(f.detail)},
          {t.getString(f.keptPostCode), t.getString(f.keptAddress), t.getString(f.keptDetail)}};
}

// The default uses the codes of DirectMailValue as numbers, so 3 ticks both boxes and 0 neither.
// The number stays blank here, and SavePartnerCard refuses a card that still has none.
PartnerCard NewPartnerCard(std::int64_t directMailDefault) {
  PartnerCard c;
  for (const char* field : CardTextFields()) c[field];
  c[qmc::representativeMobile] = "01";
  c[qmc::contactMobile] = "01";
  c[qmc::date] = DateToText(clock_::now());
  c.siteMail = directMailDefault == 1 || directMailDefault == 3;
  c.headMail = directMailDefault == 2 || directMailDefault == 3;
  c.sms = true;
  return c;
}

std::string DirectMailValue(bool siteMail, bool headMail) {
  if (siteMail && headMail) return "3";
  if (siteMail) return "1";
  if (headMail) return "2";
  return "0";
}

// The same entry SavePartnerCard writes, so it holds the mail choice of the last card saved.
std::int64_t DirectMailDefault() { return ReadFoundIni("QMC"); }

// "123" becomes seven blanks and "123". A blank entry stays empty rather than turning into ten
// blanks, because SavePartnerCard tests for empty to refuse it.
std::string AlignPartnerNumber(const std::string& typed) {
  const std::string t = TrimBlanks(typed);
  return t.empty() ? std::string() : PadLeft(t, 10);
}

// Numbers are right-aligned, so the last one in index order is also the highest: "         9"
// sorts before "        10". An empty table reports "0" as its last number. No lock is taken, so
// the proposal may be gone by the time it is saved, and SavePartnerCard checks it again.
NumberProposal ProposePartnerNumber(xb::Table& partners) {
  xb::CursorGuard keep(partners, xb::CursorGuard::Order | xb::CursorGuard::Row);
  partners.setIndexOrder(qmc::number);
  partners.last();
  NumberProposal p;
  p.last = partners.recNo() == 0 ? std::string(9, ' ') + "0" : partners.getString(qmc::number);
  p.proposal = NextPartnerNumber(partners);
  return p;
}

// Checks the card, stores and commits the row, then does what hangs on it: event log, call link,
// memo and mail default. The row is already committed when those run, so an exception in one of
// them doesn't take it back. The card is changed in place: its number comes back aligned, and
// replaced if it was a duplicate.
PartnerSaveResult SavePartnerCard(PartnerTables& tables, PartnerCard& card, const PartnerSaveRequest& request) {
  PartnerSaveResult result;
  xb::Table& partners = tables.partners;
  // Aligned before anything else, since the duplicate check, the log, the call link and the memo
  // file name all use this form.
  card[qmc::number] = AlignPartnerNumber(card[qmc::number]);
  if (card[qmc::number].empty()) {
    ShowMessageBox(kPartnerNumberMissing);
    result.outcome = PartnerSaveResult::Outcome::BlankNumber;
    return result;
  }
  // The number names the partner's memo and picture files: one that could lead out of their folders is
  // refused before anything is written.
  if (!IsFileNameKey(card[qmc::number])) {
    ShowMessageBox(FileNameKeyMessage("관리번호"));
    // Shares its outcome with the blank number; the message box has already told the operator
    // which it was.
    result.outcome = PartnerSaveResult::Outcome::BlankNumber;
    return result;
  }
  // A partner is known by its name everywhere (lists, searches, statements): a card without one is no partner.
  if (IsBlank(card[qmc::name])) {
    ShowMessageBox(kPartnerNameMissing);
    result.outcome = PartnerSaveResult::Outcome::NoName;
    return result;
  }
  {
    // The lock is let go while the operator reads the question, so that no other workstation waits on it;
    // the number is sought again under the lock before the row is appended.
    std::optional<dispatch::NumberingLock> numbering;
    // Only a new partner needs the lock: an edit leaves the number field alone, so it can't create
    // a duplicate.
    if (request.newPartner) {
      // The register's own table: partner numbers are chosen by no save of another register.
      const std::filesystem::path lockFile = partners.path();
      for (;;) {
        numbering.emplace(lockFile, request.lockWait);
        // Read again under the lock, so that a number another workstation has just appended is
        // seen by the check.
        partners.refresh();
        // Leaves the loop with the lock still held. It is released at the end of the block, after
        // the commit, so no one can take the number between this check and the stored row.
        if (!liveNumberHeld(partners, card[qmc::number])) break;
        numbering.reset();
        // Answering no ends the save with nothing written and the outcome at its initial value.
        if (!AskYesNo(kDuplicatePartnerNumber)) return result;
        // Proposed without the lock, so the loop goes round and checks it like a typed number; if
        // it has been taken meanwhile, the operator is asked again.
        card[qmc::number] = ProposePartnerNumber(partners).proposal;
      }
      partners.append();
      try {
        WritePartnerCard(partners, card, true);
        partners.post();
      } catch (...) {
        // Drops the half-filled new row before passing the error on, so the table isn't left in
        // append state. The lock is let go as the exception leaves the block.
        partners.cancel();
        throw;
      }
    } else {
      // An existing row is saved against the row as it was read, under PartnerSaveRule, so that
      // another workstation's changes aren't simply overwritten by this card.
      SaveOverStored(partners, RowReadFor(request.asRead, request.own), PartnerSaveRule(), card[qmc::name],
                     [&](xb::Table& t) { WritePartnerCard(t, card, false); });
    }
    // Still inside the block, so a new row is committed before the numbering lock is released.
    partners.commit();
  }
  result.recno = partners.recNo();
  WriteEventLog("QMC", request.newPartner ? "입력" : "수정", card[qmc::number], "", tables.events);
  // Set when the card was saved for a logged call. The result of the link is not looked at: a
  // serial that isn't found leaves the partner saved all the same.
  if (!IsBlank(request.callSerial)) {
    if (tables.callLog) {
      // Opened at the first use and left open, so later saves with the same tables don't open it
      // again.
      if (!tables.callLog->isOpen()) OpenCallLogTable(request.dataFolder, *tables.callLog, request.autoSave);
      LinkCallToPartner(*tables.callLog, request.callSerial, card[qmc::number], card[qmc::name],
                        card[qmc::siteAddress], card[qmc::siteDetail]);
    } else {
      LinkCallToPartner(request.dataFolder, request.callSerial, card[qmc::number], card[qmc::name],
                        card[qmc::siteAddress], card[qmc::siteDetail], request.autoSave);
    }
  }
  // Worked out only now, because the duplicate loop may have replaced the number that names the
  // file.
  const std::filesystem::path memo = MemoFilePath(request.dataFolder, kPartnerMemoPrefix, card[qmc::number]);
  // A form that never read the file (a new partner) compares it with no memo: what another desk wrote there
  // is asked about.
  SaveMemoOverStored(request.memo, !request.newPartner && request.memoAsRead ? *request.memoAsRead : std::vector<std::string>{},
                     memo, "업체", card[qmc::name]);
  const std::int64_t mail = StrToIntSafe(DirectMailValue(card.siteMail, card.headMail));
  // Written only when the choice differs from the stored one, which spares the settings file a
  // write at most saves.
  if (DirectMailDefault() != mail) WriteFoundIni("QMC", mail);
  result.outcome = PartnerSaveResult::Outcome::Saved;
  return result;
}

// Built once and shared by every save. Several stored fields carry one caption on purpose: the
// kept addresses QMM81 to QMM83 and QMM91 to QMM93 are named like the addresses they belong to,
// and the mailing postal code like the mail choice it derives from, since the operator knows them
// only by those names.
const RowSaveRule& PartnerSaveRule() {
  static const RowSaveRule rule{
      "업체",
      {{qmc::number, "관리번호"},      {qmc::date, "구분일자"},         {qmc::category, "고객분류"},
       {qmc::name, "업 체 명"},        {qmc::representative, "대표자명"}, {qmc::representativeMobile, "대표자 휴대폰"},
       {qmc::contact, "담당자명"},     {qmc::contactMobile, "담당자 휴대폰"}, {qmc::position, "직    책"},
       {qmc::groupCode, "구분코드"},   {qmc::email, "E - Mail"},        {qmc::homepage, "HomePage"},
       {qmc::opened, "개업일자"},      {qmc::sales, "년매출액"},        {qmc::staff, "종업원수"},
       {qmc::remark1, "비고 - 1"},     {qmc::remark2, "비고 - 2"},      {qmc::remark3, "비고 - 3"},
       {qmc::extra1, "기타 - 1"},      {qmc::extra2, "기타 - 2"},       {qmc::extra3, "기타 - 3"},
       {qmc::extra4, "기타 - 4"},      {qmc::sitePostCode, "사업부주소 우편번호"},
       {qmc::siteAddress, "사업부주소"}, {qmc::siteDetail, "사업부주소 상세"}, {qmc::sitePhone, "사업부 전화번호"},
       {qmc::sitePhone2, "사업부 전화번호2"}, {qmc::siteFax, "사업부 팩스번호"}, {qmc::headPostCode, "본사주소 우편번호"},
       {qmc::headAddress, "본사주소"},  {qmc::headDetail, "본사주소 상세"}, {qmc::headPhone, "본사 전화번호"},
       {qmc::headPhone2, "본사 전화번호2"}, {qmc::headFax, "본사 팩스번호"}, {qmc::directMail, "D.M 발송"},
       {qmc::mailPostCode, "D.M 발송"}, {qmc::sms, "문자발송"},       {qmc::siteRoadName, "사업부 도로명"},
       {qmc::headRoadName, "본사 도로명"}, {"QMM81", "사업부주소 우편번호"}, {"QMM82", "사업부주소"},
       {"QMM83", "사업부주소 상세"}, {"QMM91", "본사주소 우편번호"}, {"QMM92", "본사주소"}, {"QMM93", "본사주소 상세"}},
      {},
      {qmc::number},
      {qmc::extraKey, qmc::mainKey, qmc::addressKey},
      [](xb::Table& t) {
        // Rebuilds the three search keys from the row itself and not from a card, so they fit the
        // row even where it holds values from another workstation. WritePartnerCard builds the
        // same three, so a change to one belongs in the other.
        const PartnerKeyFields keys = keyFieldsOf(ReadPartnerCard(t));
        t.setString(qmc::extraKey, BuildQMM64(keys));
        t.setString(qmc::mainKey, BuildQMM65(keys));
        t.setString(qmc::addressKey, BuildQMM66(keys));
      },
      [] {
        // The telephone and mobile field lists joined into one, worked out once when the rule is
        // built.
        std::vector<std::string> phones(std::begin(kTelephoneFields), std::end(kTelephoneFields));
        phones.insert(phones.end(), std::begin(kMobileFields), std::end(kMobileFields));
        return phones;
      }()};
  return rule;
}

// For callers without an open call log: opens one for this single link and lets it go on return.
// The other overload does the work.
bool LinkCallToPartner(const std::filesystem::path& dataFolder, const std::string& callSerial,
                       const std::string& number, const std::string& name, const std::string& address,
                       const std::string& detail, bool autoSave) {
  xb::Table calls;
  OpenCallLogTable(dataFolder, calls, autoSave);
  return LinkCallToPartner(calls, callSerial, number, name, address, detail);
}

// Copies the partner's number, name and address into the call's row and commits it. Returns false,
// with nothing written, when no call has this serial.
bool LinkCallToPartner(xb::Table& calls, const std::string& callSerial, const std::string& number,
                       const std::string& name, const std::string& address, const std::string& detail) {
  calls.refresh();
  calls.setIndexOrder("CIDSNUM");
  const std::string serial = TrimBlanks(callSerial);
  // Both sides are trimmed for the comparison, so padding in the stored serial doesn't matter, but
  // a row with a different serial is never edited.
  if (!calls.seek(serial) || TrimBlanks(calls.getString("CIDSNUM")) != serial) return false;
  calls.edit();
  calls.setString("CIDSERI", number);
  calls.setString("CIDNAME", name);
  calls.setString("CIDMODE", "C");
  calls.setString("CIDADDR", TrimBlanks(address) + " " + TrimBlanks(detail));
  calls.post();
  calls.commit();
  return true;
}

// "02-123 4567" becomes "021234567". Only blanks and hyphens go; other characters stay as typed.
std::string DuplicateSearchText(const std::string& typed) {
  std::string text = typed;
  std::erase_if(text, [](char c) { return c == ' ' || c == '-'; });
  return text;
}

// Counts the rows whose mainKey contains the text. It leaves the table in record order and past
// its last row without putting either back, so it needs a table handle whose position nobody else
// relies on.
std::uint32_t CountPartnersContaining(xb::Table& ownPartners, const std::string& text) {
  // Record order: walking a tag would add an index step to every row read.
  ownPartners.setIndexOrder(0);
  ownPartners.refresh();
  // quote turns the text into a string literal of the filter expression, so characters typed by
  // the operator aren't read as part of the expression.
  ownPartners.setFilter(xb::quote(text) + " $ " + qmc::mainKey);
  std::uint32_t n = 0;
  try {
    for (ownPartners.first(); !ownPartners.eof(); ownPartners.next()) ++n;
  } catch (...) {
    // The filter is cleared on this way out too; left in place, it would hide rows from the next
    // user of the handle.
    ownPartners.clearFilter();
    throw;
  }
  ownPartners.clearFilter();
  return n;
}

std::string DeletePartnerQuestion(const xb::Table& partners) {
  return TrimBlanks(partners.getString(qmc::name)) + " (" + TrimBlanks(partners.getString(qmc::number)) + ")\r\r" +
         kDeletePartnerQuestion;
}

// Removes the current row only; the memo file and linked calls stay. Returns false when there is
// no current row.
bool DeletePartner(PartnerTables& tables) {
  xb::Table& partners = tables.partners;
  if (partners.recNo() == 0) return false;
  // Taken before the removal, while the row is still the current one, because the log entry below
  // needs it.
  const std::string number = partners.getString(qmc::number);
  partners.remove();
  partners.commit();
  // Logged after the commit, with the number aligned to ten as SavePartnerCard logs it, so entries
  // for one partner carry the same text.
  WriteEventLog("QMC", "삭제", PadLeft(TrimBlanks(number), 10), "", tables.events);
  return true;
}

// A tag number outside the table gives an empty name instead of reading past the array.
const char* SortOrderName(int tagNumber) {
  return tagNumber >= 1 && tagNumber <= kSortOrders ? kSortOrderNames[tagNumber - 1].name : "";
}

int StoredSortOrder() {
  const std::int64_t n = StrToIntSafe(ReadStringIni("CorpMain", "SORT", "1"));
  // A missing entry reads as "1", and a value outside the range falls back to 1 as well.
  return n >= 1 && n <= 11 ? static_cast<int>(n) : 1;
}

void StoreSortOrder(int tagNumber) { WriteStringIni("CorpMain", "SORT", std::to_string(tagNumber)); }

// Returns the first field whose digits equal those of the calling number, so "02-123-4567" matches
// "021234567". A blank calling number matches nothing.
std::string MatchingTelephoneField(const PartnerCard& card, const std::string& callingNumber) {
  if (IsBlank(callingNumber)) return {};
  const std::string calling = DigitsOnly(callingNumber, false);
  // The order decides when one number stands in several fields: the mobiles come first, and a
  // number entered as both site telephone and site fax is reported as the telephone.
  for (const char* field : {qmc::representativeMobile, qmc::contactMobile, qmc::sitePhone, qmc::siteFax,
                            qmc::sitePhone2, qmc::headPhone, qmc::headFax, qmc::headPhone2})
    if (DigitsOnly(card[field], false) == calling) return field;
  return {};
}

}  // namespace partners
