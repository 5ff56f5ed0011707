// A row of the customer table: see CustomerRecord.h.
#include "dispatch/CustomerRecord.h"

#include "base/text.h"
#include "base/textnumber.h"
#include "base/boxrules.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RecordFields.h"
#include "xbase/Table.h"

namespace dispatch {
namespace {

using record::readNumber;
using record::writeMoment;
using record::writeNumber;

// The braces fill CustomerKeyFields by position and every member is a string, so two swapped
// entries would still compile and put the wrong text into a search key.
CustomerKeyFields keyFields(const CustomerRecord& c) {
  return {c.registered, c.name,   c.info,  c.mobile, c.phone,   c.phone1,
          c.phone2,     c.phone3, c.note1, c.note2,  c.address, c.detail};
}

}  // namespace

// Only "0" turns this off; any other text, a blank included, counts as on. sms() follows the same
// rule, whereas roadName() needs an explicit "Y".
bool CustomerRecord::mailing() const { return TrimBlanks(mailingFlag) != "0"; }
bool CustomerRecord::sms() const { return TrimBlanks(smsFlag) != "0"; }
bool CustomerRecord::roadName() const { return TrimBlanks(roadNameFlag) == "Y"; }
// The on value is "2" here but "1" for SMS. mailing() would accept either, so a mix-up would show
// only in the stored field.
void CustomerRecord::setMailing(bool on) { mailingFlag = on ? "2" : "0"; }
void CustomerRecord::setSms(bool on) { smsFlag = on ? "1" : "0"; }

addresspair::AddressPair CustomerRecord::addressPair() const {
  return {roadName(), {postCode, address, detail}, {keptPostCode, keptAddress, keptDetail}};
}

// AfterSave gets the pair as it stood before any member changes, and its result then replaces the
// flag and both addresses together. Only the members change here; the row and its key QMM66 follow
// with the next write().
void CustomerRecord::saveAddress(bool road, const addresspair::PostalAddress& card) {
  const addresspair::AddressPair saved = addresspair::AfterSave(addressPair(), road, card);
  roadNameFlag = saved.roadName ? "Y" : "N";
  postCode = saved.current.postCode;
  address = saved.current.address;
  detail = saved.current.detail;
  keptPostCode = saved.kept.postCode;
  keptAddress = saved.kept.address;
  keptDetail = saved.kept.detail;
}

// Computed from the members on each call, so a key cannot lag behind an edited member. With only
// name "A B", mobile "01-23" and phone "4-5" filled, the result is "AB0123,45,,,": the commas stay
// where a telephone is empty.
std::string CustomerRecord::nameKey() const { return BuildQMM55(keyFields(*this)); }
std::string CustomerRecord::noteKey() const { return BuildQMM56(keyFields(*this)); }
std::string CustomerRecord::addressKey() const { return BuildQMM66(keyFields(*this)); }

// Loads every field that write() sets except the three search keys, which write() derives again. A
// field added there but forgotten here would be blanked by the read and write back in saveRule().
CustomerRecord CustomerRecord::read(const xb::Table& t) {
  CustomerRecord c;
  c.name = t.getString(kwm::name);
  c.info = t.getString(kwm::info);
  c.category = t.getString(kwm::category);
  c.number = t.getString(kwm::number);
  c.registered = t.getString(kwm::registered);
  c.mobile = t.getString(kwm::mobile);
  c.postCode = t.getString(kwm::postCode);
  c.address = t.getString(kwm::address);
  c.detail = t.getString(kwm::detail);
  c.phone = t.getString(kwm::phone);
  c.phone1 = t.getString(kwm::phone1);
  c.phone2 = t.getString(kwm::phone2);
  c.phone3 = t.getString(kwm::phone3);
  c.mailingFlag = t.getString(kwm::mailing);
  c.smsFlag = t.getString(kwm::sms);
  c.roadNameFlag = t.getString(kwm::roadName);
  c.keptPostCode = t.getString(kwm::keptPostCode);
  c.keptAddress = t.getString(kwm::keptAddress);
  c.keptDetail = t.getString(kwm::keptDetail);
  c.mark = t.getString(kwm::mark);
  c.note1 = t.getString(kwm::note1);
  c.note2 = t.getString(kwm::note2);
  c.memberNo = t.getString(kwm::memberNo);
  c.lastRun = t.getString(kwm::lastRun);
  c.runCount = readNumber(t, kwm::runCount);
  c.runAmount = readNumber(t, kwm::runAmount);
  c.periodRuns = readNumber(t, kwm::periodRuns);
  c.periodAmount = readNumber(t, kwm::periodAmount);
  c.listFigure1 = readNumber(t, kwm::listFigure1);
  c.listFigure2 = readNumber(t, kwm::listFigure2);
  c.listFigure3 = readNumber(t, kwm::listFigure3);
  return c;
}

const char* const CustomerRecord::kNamesNobody =
    "고객성명, 고객정보(상호), 전화번호가 모두 없어서 저장할 수 없습니다.\r\r"
    "고객성명, 고객정보, 전화번호, 휴대폰 중 하나 이상을 입력하세요.";

// One filled item is enough. Telephones count by their digits, so a text holding only separators
// is as good as empty, while name and info need just one non-blank character.
bool CustomerRecord::namesSomeone() const {
  const auto holdsDigits = [](std::string_view text) { return !boxrules::Digits(text).empty(); };
  return !TrimBlanks(name).empty() || !TrimBlanks(info).empty() || holdsDigits(phone) ||
         (holdsDigits(mobile) && !boxrules::OnlyMobilePreset(mobile)) || holdsDigits(phone1) || holdsDigits(phone2) ||
         holdsDigits(phone3);
}

void CustomerRecord::write(xb::Table& t) const {
  // The preset is dropped in a copy of the whole record, not just at the setString below, because
  // nameKey() contains the mobile too and would keep the preset digits. The nested call sees an
  // empty mobile and goes straight to the writes, so the recursion ends after one level.
  if (!mobile.empty() && boxrules::OnlyMobilePreset(mobile)) {
    CustomerRecord stored = *this;
    stored.mobile.clear();
    stored.write(t);
    return;
  }
  t.setString(kwm::name, name);
  t.setString(kwm::info, info);
  t.setString(kwm::category, category);
  t.setString(kwm::number, number);
  writeMoment(t, kwm::registered, registered);
  t.setString(kwm::mobile, mobile);
  t.setString(kwm::postCode, postCode);
  t.setString(kwm::address, address);
  t.setString(kwm::detail, detail);
  t.setString(kwm::phone, phone);
  t.setString(kwm::phone1, phone1);
  t.setString(kwm::phone2, phone2);
  t.setString(kwm::phone3, phone3);
  t.setString(kwm::mailing, mailingFlag);
  t.setString(kwm::sms, smsFlag);
  t.setString(kwm::nameKey, nameKey());
  t.setString(kwm::noteKey, noteKey());
  t.setString(kwm::addressKey, addressKey());
  t.setString(kwm::roadName, roadNameFlag);
  t.setString(kwm::keptPostCode, keptPostCode);
  t.setString(kwm::keptAddress, keptAddress);
  t.setString(kwm::keptDetail, keptDetail);
  t.setString(kwm::mark, mark);
  t.setString(kwm::note1, note1);
  t.setString(kwm::note2, note2);
  t.setString(kwm::memberNo, memberNo);
  writeMoment(t, kwm::lastRun, lastRun);
  writeNumber(t, kwm::runCount, runCount);
  writeNumber(t, kwm::runAmount, runAmount);
  writeNumber(t, kwm::periodRuns, periodRuns);
  writeNumber(t, kwm::periodAmount, periodAmount);
  writeNumber(t, kwm::listFigure1, listFigure1);
  writeNumber(t, kwm::listFigure2, listFigure2);
  writeNumber(t, kwm::listFigure3, listFigure3);
}

// The rule is built once, on the first call, and shared afterwards. Its function reads the
// buffered row and writes it back, which rebuilds the three keys from the fields as they then
// stand and also empties a mobile holding only its preset.
const RowSaveRule& CustomerRecord::saveRule() {
  static const RowSaveRule rule{
      "고객",
      {{kwm::name, "고객성명"},     {kwm::info, "고객정보"},     {kwm::category, "고객분류"},
       {kwm::number, "고객번호"},   {kwm::registered, "등록일자"}, {kwm::mobile, "휴 대 폰"},
       {kwm::phone, "전화번호"},    {kwm::phone1, "기타전화"},   {kwm::phone2, "기타전화"},
       {kwm::phone3, "기타전화"},   {kwm::postCode, "우편번호"}, {kwm::address, "주소"},
       {kwm::detail, "상세주소"},   {kwm::note1, "기타사항"},    {kwm::note2, "기타사항2"},
       {kwm::memberNo, "회원번호"}, {kwm::mailing, "D.M 발송"},  {kwm::sms, "문자발송"},
       {kwm::roadName, "도로명"},   {kwm::keptPostCode, "우편번호"}, {kwm::keptAddress, "주소"},
       {kwm::keptDetail, "상세주소"}},
      {kwm::lastRun, kwm::runCount, kwm::runAmount, kwm::periodRuns, kwm::periodAmount, kwm::listFigure1,
       kwm::listFigure2, kwm::listFigure3},
      {kwm::number},
      {kwm::nameKey, kwm::noteKey, kwm::addressKey},
      [](xb::Table& t) { CustomerRecord::read(t).write(t); },
      {kwm::mobile, kwm::phone, kwm::phone1, kwm::phone2, kwm::phone3}};
  return rule;
}

}  // namespace dispatch
