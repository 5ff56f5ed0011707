// The consultation table's row as a record: see ConsultRecord.h.
#include "consult/ConsultRecord.h"

#include "base/schema.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace consult {

// Moves a consultation between its table row and a record, and describes the table to the save and
// set-up code. The list in textFields drives both read and write, so the two cover the same text
// columns; state and content are handled apart. Both write and the save rule set the saved mark
// and rebuild the search key through searchKey, which drops blanks and hyphens, so "02-123-4567"
// is stored as "021234567".
std::string ConsultRecord::searchKey() const {
  // With each part at its width this is 30 + 40 + 14 + 1 + 14 = 99 bytes, the width of QMFRONT65.
  const std::string joined =
      PadRight(customer, 30) + PadRight(subject, 40) + PadRight(phone, 14) + "," + PadRight(mobile, 14);
  std::string key;
  for (char c : joined)
    if (c != ' ' && c != '-') key += c;
  return key;
}

const std::vector<ConsultRecord::TextField>& ConsultRecord::textFields() {
  using C = ConsultRecord;
  // Built once, on the first call. A new text column needs a pair here as well as its place in the
  // save rule and the table layout.
  static const std::vector<TextField> fields{
      {kDate, &C::date},           {kTime, &C::time},         {kConsultant, &C::consultant}, {kCustomer, &C::customer},
      {kPhone, &C::phone},         {kSubject, &C::subject},   {kDoneDate, &C::doneDate},     {kDoneTime, &C::doneTime},
      {kHandler, &C::handler},     {kCustomerNo, &C::customerNo}, {kNote1, &C::note1},       {kMobile, &C::mobile},
      {kNote2, &C::note2},         {kNote3, &C::note3},       {kNote4, &C::note4},           {kNote5, &C::note5}};
  return fields;
}

ConsultRecord ConsultRecord::read(const xb::Table& t) {
  ConsultRecord r;
  // The dot binds tighter than .*, so this reads as r.*(f.member).
  for (const TextField& f : textFields()) r.*f.member = t.getString(f.field);
  r.done = TrimBlanks(t.getString(kState)) == kDoneMark;
  r.content = t.getMemo(kContent);
  return r;
}

void ConsultRecord::write(xb::Table& t) const {
  for (const TextField& f : textFields()) t.setString(f.field, this->*f.member);
  // The mark is two Korean characters, four bytes in CP949, and just fills the C4 column.
  t.setString(kState, done ? kDoneMark : "");
  t.setString(kSaved, kSavedMark);
  t.setString(kSearchKey, searchKey());
  t.setMemo(kContent, content);
}

const RowSaveRule& ConsultRecord::saveRule() {
  static const RowSaveRule rule{
      "상담자료",
      {{kDate, "상담일시"},     {kTime, "상담시간"},     {kConsultant, "상 담 자"}, {kCustomer, "고객정보"},
       {kCustomerNo, "고객번호"}, {kPhone, "전화번호"},   {kMobile, "휴대폰번호"}, {kSubject, "상담제목"},
       {kNote1, "기타사항1"},    {kNote2, "기타사항2"},   {kNote3, "기타사항3"},  {kNote4, "기타사항4"},
       {kNote5, "기타사항5"},    {kHandler, "처 리 자"},  {kDoneDate, "처리일시"}, {kDoneTime, "처리시간"},
       {kState, "상담완료"},     {kContent, "참고사항"}},
      {},
      {},
      {kSearchKey, kSaved},
      [](xb::Table& t) {
        t.setString(kSaved, kSavedMark);
        // Reads the row back, so the key is built from the merged values and not from the record
        // one side held.
        t.setString(kSearchKey, read(t).searchKey());
      },
      {kPhone, kMobile}};
  return rule;
}

// A blank time or customer is left out together with its separating space.
std::string ConsultRecord::nameOf() const {
  std::string name = TrimBlanks(date);
  if (!IsBlank(time)) name += " " + TrimBlanks(time);
  if (!IsBlank(customer)) name += " " + TrimBlanks(customer);
  return name;
}

void registerTables() {
  // The widths here must stay in step with the padding in searchKey: customer 30, subject 40,
  // telephone and mobile 14 each.
  schema::add({ConsultRecord::kTable,
               schema::parseFields("QMFRONT01 C10, QMFRONT02 C5, QMFRONT03 C10, QMFRONT04 C30, QMFRONT05 C14, "
                                   "QMFRONT06 C40, QMFRONT07 C10, QMFRONT08 C5, QMFRONT09 C10, QMFRONT10 C10, "
                                   "QMFRONT11 C40, QMFRONT12 C14, QMFRONT13 C40, QMFRONT14 C40, QMFRONT15 C40, "
                                   "QMFRONT16 C40, QMFRONT65 C99, QMFRONT77 C4, QMFRONT88 M, QMFRONT99 C4"),
               "OpenConsultationTable"});
}

}  // namespace consult
