// One row of the consultation table QMFRONT: its field names, its fields as typed members, the one read and
// write through the table engine, the search key rebuilt on every save, and the table's layout.
#pragma once

#include <string>
#include <vector>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace consult {

struct ConsultRecord {
  static constexpr const char* kTable = "QMFRONT.DBF";
  static constexpr const char* kDate = "QMFRONT01";
  static constexpr const char* kTime = "QMFRONT02";
  static constexpr const char* kConsultant = "QMFRONT03";
  static constexpr const char* kCustomer = "QMFRONT04";
  static constexpr const char* kPhone = "QMFRONT05";
  static constexpr const char* kSubject = "QMFRONT06";
  static constexpr const char* kDoneDate = "QMFRONT07";
  static constexpr const char* kDoneTime = "QMFRONT08";
  static constexpr const char* kHandler = "QMFRONT09";
  static constexpr const char* kCustomerNo = "QMFRONT10";
  static constexpr const char* kNote1 = "QMFRONT11";
  static constexpr const char* kMobile = "QMFRONT12";
  static constexpr const char* kNote2 = "QMFRONT13";
  static constexpr const char* kNote3 = "QMFRONT14";
  static constexpr const char* kNote4 = "QMFRONT15";
  static constexpr const char* kNote5 = "QMFRONT16";
  static constexpr const char* kSearchKey = "QMFRONT65";
  static constexpr const char* kState = "QMFRONT77";
  static constexpr const char* kContent = "QMFRONT88";
  static constexpr const char* kSaved = "QMFRONT99";

  static constexpr const char* kDoneMark = "완료";
  static constexpr const char* kSavedMark = "good";

  std::string date, time, consultant, customer, phone, subject;
  std::string doneDate, doneTime, handler, customerNo;
  std::string note1, mobile, note2, note3, note4, note5;
  bool done = false;
  std::string content;  // several lines, CR LF between them

  // The sixteen text fields QMFRONT01-16 with their members, in field-number order.
  struct TextField {
    const char* field;
    std::string ConsultRecord::*member;
  };
  static const std::vector<TextField>& textFields();

  // QMFRONT65: customer, subject, telephone, "," and mobile, each padded to its width, then every blank and
  // "-" removed.
  std::string searchKey() const;

  static ConsultRecord read(const xb::Table& t);
  // Every field into the row being edited or appended, with the search key and the saved mark; the caller
  // posts.
  void write(xb::Table& t) const;

  bool operator==(const ConsultRecord&) const = default;

  // How the register's save writes over a stored consultation: the search key and the saved mark follow the
  // merged row. A consultation is named in messages by its date, time and customer (`nameOf`).
  static const RowSaveRule& saveRule();
  std::string nameOf() const;
};

// Puts QMFRONT.DBF into the table layout registry, for the setup that makes a data folder.
void registerTables();

}  // namespace consult
