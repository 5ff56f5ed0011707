// The consultation table's row as a record: see ConsultRecord.h.
#include "consult/ConsultRecord.h"

#include "base/schema.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace consult {

std::string ConsultRecord::searchKey() const {
  const std::string joined =
      PadRight(customer, 30) + PadRight(subject, 40) + PadRight(phone, 14) + "," + PadRight(mobile, 14);
  std::string key;
  for (char c : joined)
    if (c != ' ' && c != '-') key += c;
  return key;
}

ConsultRecord ConsultRecord::read(const xb::Table& t) {
  ConsultRecord r;
  r.date = t.getString(kDate);
  r.time = t.getString(kTime);
  r.consultant = t.getString(kConsultant);
  r.customer = t.getString(kCustomer);
  r.phone = t.getString(kPhone);
  r.subject = t.getString(kSubject);
  r.doneDate = t.getString(kDoneDate);
  r.doneTime = t.getString(kDoneTime);
  r.handler = t.getString(kHandler);
  r.customerNo = t.getString(kCustomerNo);
  r.note1 = t.getString(kNote1);
  r.mobile = t.getString(kMobile);
  r.note2 = t.getString(kNote2);
  r.note3 = t.getString(kNote3);
  r.note4 = t.getString(kNote4);
  r.note5 = t.getString(kNote5);
  r.done = TrimBlanks(t.getString(kState)) == kDoneMark;
  r.content = t.getMemo(kContent);
  return r;
}

void ConsultRecord::write(xb::Table& t) const {
  t.setString(kDate, date);
  t.setString(kTime, time);
  t.setString(kConsultant, consultant);
  t.setString(kCustomer, customer);
  t.setString(kPhone, phone);
  t.setString(kSubject, subject);
  t.setString(kDoneDate, doneDate);
  t.setString(kDoneTime, doneTime);
  t.setString(kHandler, handler);
  t.setString(kCustomerNo, customerNo);
  t.setString(kNote1, note1);
  t.setString(kMobile, mobile);
  t.setString(kNote2, note2);
  t.setString(kNote3, note3);
  t.setString(kNote4, note4);
  t.setString(kNote5, note5);
  t.setString(kState, done ? kDoneMark : "");
  t.setString(kSaved, kSavedMark);
  t.setString(kSearchKey, searchKey());
  t.setMemo(kContent, content);
}

void registerTables() {
  schema::add({ConsultRecord::kTable,
               schema::parseFields("QMFRONT01 C10, QMFRONT02 C5, QMFRONT03 C10, QMFRONT04 C30, QMFRONT05 C14, "
                                   "QMFRONT06 C40, QMFRONT07 C10, QMFRONT08 C5, QMFRONT09 C10, QMFRONT10 C10, "
                                   "QMFRONT11 C40, QMFRONT12 C14, QMFRONT13 C40, QMFRONT14 C40, QMFRONT15 C40, "
                                   "QMFRONT16 C40, QMFRONT65 C99, QMFRONT77 C4, QMFRONT88 M, QMFRONT99 C4"),
               "OpenConsultationTable"});
}

}  // namespace consult
