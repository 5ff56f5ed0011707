// One row of the anniversary list: an annual event of QMMS.DBF linked to a customer, with the mailing
// fields the list copies from the customer (name, telephones, addresses, flags) and its selection mark.
// The day planner owns the event fields; this record reads them and writes only the list's own fields.
#pragma once

#include <string>

namespace xb {
class Table;
}

namespace callerid {

// One customer's mailing data as the host reads it from its customer table, in the list's field order.
struct DMRecord {
  std::string name, sex, phone1, phone2, mobile, category;
  std::string workPost, workAddress, workDetail, company, department, position;
  std::string homePost, homeAddress, homeDetail;
  std::string mailFlag, smsFlag;
};

struct AnniversaryRecord {
  static constexpr const char* kNumber = "QMMS00";
  static constexpr const char* kLink = "QMMS01";
  static constexpr const char* kDate = "QMMS02";
  static constexpr const char* kMonthDay = "QMMS02M";  // "MM.DD" of kDate: the day the annual events read
  static constexpr const char* kCalendar = "QMMS03";
  static constexpr const char* kText = "QMMS04";
  static constexpr const char* kYearly = "QMMS05";
  static constexpr const char* kName = "QMMS06";
  static constexpr const char* kNote = "QMMS08";
  static constexpr const char* kSex = "QMDM02";
  static constexpr const char* kAge = "QMDM04";
  static constexpr const char* kSolar = "QMDM05";
  static constexpr const char* kLunar = "QMDM06";
  static constexpr const char* kPhone1 = "QMDM08";
  static constexpr const char* kPhone2 = "QMDM09";
  static constexpr const char* kMobile = "QMDM11";
  static constexpr const char* kCategory = "QMDM12";
  static constexpr const char* kKind = "QMDM13";
  static constexpr const char* kWorkPost = "QMDM21";
  static constexpr const char* kWorkAddress = "QMDM22";
  static constexpr const char* kWorkDetail = "QMDM23";
  static constexpr const char* kCompany = "QMDM24";
  static constexpr const char* kDepartment = "QMDM25";
  static constexpr const char* kPosition = "QMDM26";
  static constexpr const char* kHomePost = "QMDM31";
  static constexpr const char* kHomeAddress = "QMDM32";
  static constexpr const char* kHomeDetail = "QMDM33";
  static constexpr const char* kMailFlag = "QMDM39";
  static constexpr const char* kSmsFlag = "QMDM49";
  static constexpr const char* kMark = "QMDM99";

  // Event fields (the planner's).
  std::string link;      // kind letter + ten-character customer number; blank: no customer
  std::string date;      // "YYYY.MM.DD"; for a birthday the date of birth
  std::string calendar;  // "양" solar, otherwise lunar
  std::string text;
  std::string yearly;    // "N": one time; any other value yearly
  std::string note;
  // The list's fields.
  std::string number;
  std::string age;       // three characters, right-aligned
  std::string solar, lunar;  // this year's dates
  std::string kind;
  std::string mark;
  DMRecord customer;

  bool isOneTime() const { return yearly == "N"; }
  bool isSolar() const;

  static AnniversaryRecord read(const xb::Table& events);
  // The run's fields (number, dates, age, kind, and the event's month and day when its date has them)
  // into the row being edited; the caller posts.
  void writeDates(xb::Table& events) const;
  // The customer's 17 fields into the row being edited; the caller posts.
  void writeCustomer(xb::Table& events) const;
};

}  // namespace callerid
