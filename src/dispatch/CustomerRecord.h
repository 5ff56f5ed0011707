// A row of the customer table KWM as one value: the names of its fields, every field as a typed member,
// and the search keys that every write rebuilds from the members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/addresspair.h"
#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace dispatch {

// The field names of KWM. The personal fields QMM.. are shared with the partner table, the mileage fields
// KWS.. are the customer's run statistics.
namespace kwm {
inline constexpr char name[] = "QMM01";
inline constexpr char info[] = "QMM02";
inline constexpr char category[] = "QMM04";
inline constexpr char number[] = "QMM05";
inline constexpr char registered[] = "QMM07";
inline constexpr char mobile[] = "QMM12";
inline constexpr char postCode[] = "QMM21";
inline constexpr char address[] = "QMM22";
inline constexpr char detail[] = "QMM23";
inline constexpr char phone[] = "QMM27";
inline constexpr char phone1[] = "QMM28";
inline constexpr char phone2[] = "QMM34";
inline constexpr char phone3[] = "QMM35";
inline constexpr char mailing[] = "QMM39";
inline constexpr char sms[] = "QMM49";
inline constexpr char nameKey[] = "QMM55";
inline constexpr char noteKey[] = "QMM56";
inline constexpr char addressKey[] = "QMM66";
inline constexpr char roadName[] = "QMM80";
inline constexpr char keptPostCode[] = "QMM81";
inline constexpr char keptAddress[] = "QMM82";
inline constexpr char keptDetail[] = "QMM83";
inline constexpr char mark[] = "QMM99";
inline constexpr char note1[] = "KWM01";
inline constexpr char note2[] = "KWM02";
inline constexpr char memberNo[] = "KWM05";
inline constexpr char lastRun[] = "KWS06";
inline constexpr char runCount[] = "KWS07";
inline constexpr char runAmount[] = "KWS08";
inline constexpr char periodRuns[] = "KWS09";
inline constexpr char periodAmount[] = "KWS10";
inline constexpr char listFigure1[] = "KWS11";
inline constexpr char listFigure2[] = "KWS12";
inline constexpr char listFigure3[] = "KWS13";
}  // namespace kwm

// Texts are held as the engine reads them (blanks on the right dropped, those on the left kept), so a row
// read and written again is the same bytes. A number field that is blank on disk is an empty optional:
// blank and 0 are different bytes, and rows written by earlier versions hold both.
struct CustomerRecord {
  std::string name, info, category;                   // QMM01 QMM02 QMM04
  std::string number;                                 // QMM05, right-aligned in ten characters
  std::string registered;                             // QMM07 "YYYY.MM.DD"
  std::string mobile, phone, phone1, phone2, phone3;  // QMM12 QMM27 QMM28 QMM34 QMM35
  std::string postCode, address, detail;              // QMM21 QMM22 QMM23, the address in force
  std::string keptPostCode, keptAddress, keptDetail;  // QMM81 QMM82 QMM83, the other kind
  // The three flags as stored: each check reads a blank its own way (mailing on, SMS on, parcel-number).
  std::string mailingFlag;                               // QMM39 "2" on, "0" off
  std::string smsFlag;                                   // QMM49 "1" on, "0" off
  std::string roadNameFlag;                              // QMM80 "Y" road-name address, "N" parcel-number address
  std::string mark;                                      // QMM99, the register's selection code
  std::string note1, note2;                              // KWM01 KWM02
  std::string memberNo;                                  // KWM05
  std::string lastRun;                                   // KWS06 "YYYY.MM.DD"
  std::optional<std::int64_t> runCount, runAmount;       // KWS07 KWS08
  std::optional<std::int64_t> periodRuns, periodAmount;  // KWS09 KWS10
  std::optional<std::int64_t> listFigure1, listFigure2, listFigure3;  // KWS11 KWS12 KWS13

  bool mailing() const;
  bool sms() const;
  bool roadName() const;
  void setMailing(bool on);
  void setSms(bool on);

  addresspair::AddressPair addressPair() const;
  // Stores the address `card` of the kind `roadName` names, keeping the replaced one when the kind changes.
  void saveAddress(bool roadName, const addresspair::PostalAddress& card);

  // The search keys, each cut to its field's width: QMM55 (date, names, mobile, then the four telephones
  // behind commas; no blanks, no "-"), QMM56 (notes without blanks), QMM66 (address without blanks,
  // upper-cased).
  std::string nameKey() const;
  std::string noteKey() const;
  std::string addressKey() const;

  // Whether the customer can be told apart at all: a name, an information (firm) text, or a telephone or
  // mobile number (a preset "01" is none). A customer naming nobody is never stored.
  bool namesSomeone() const;
  // The message that refuses such a customer, naming what is missing.
  static const char* const kNamesNobody;

  // The record buffer's row, also one being appended.
  static CustomerRecord read(const xb::Table& customers);
  // Every field into the record being edited or appended, the search keys rebuilt from the members; a
  // mobile holding only its preset is written empty.
  void write(xb::Table& customers) const;

  bool operator==(const CustomerRecord&) const = default;

  // How a form's save writes over a stored customer: the run figures (last run, count, amount, the period
  // and list figures) belong to the runs and reports that add to them; the search keys follow the merged row.
  static const RowSaveRule& saveRule();
};

}  // namespace dispatch
