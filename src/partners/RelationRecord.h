// A partner's related person (QMREL): the row as a record, its owner key and filter, the new person's
// first values, the save and the delete question, and the area code a found address puts on its telephones.
#pragma once

#include <string>
#include <string_view>

struct RowAsRead;
struct RowSaveRule;

namespace xb {
class Table;
}

namespace partners {

struct RelationRecord {
  static constexpr const char* kOwner = "QMREL01";  // the partner number as stored + "C"
  static constexpr const char* kDate = "QMREL02";
  static constexpr const char* kName = "QMREL03";
  static constexpr const char* kInfo = "QMREL04";
  static constexpr const char* kResident = "QMREL05";
  static constexpr const char* kNote1 = "QMREL06";
  static constexpr const char* kNote2 = "QMREL07";
  static constexpr const char* kMobile = "QMREL12";
  static constexpr const char* kWorkAddress = "QMREL22";
  static constexpr const char* kWorkDetail = "QMREL23";
  static constexpr const char* kWorkName = "QMREL24";
  static constexpr const char* kDepartment = "QMREL25";
  static constexpr const char* kPosition = "QMREL26";
  static constexpr const char* kWorkPhone1 = "QMREL27";
  static constexpr const char* kWorkPhone2 = "QMREL29";
  static constexpr const char* kHomeAddress = "QMREL32";
  static constexpr const char* kHomeDetail = "QMREL33";
  static constexpr const char* kHomePhone1 = "QMREL34";
  static constexpr const char* kHomePhone2 = "QMREL36";
  static constexpr const char* kOwnerTag = "QMREL01";

  std::string owner, date, name, info, resident, note1, note2, mobile;
  std::string workAddress, workDetail, workName, department, position, workPhone1, workPhone2;
  std::string homeAddress, homeDetail, homePhone1, homePhone2;

  static RelationRecord read(const xb::Table& rows);
  void write(xb::Table& rows) const;
  bool operator==(const RelationRecord&) const = default;

  // How a change is written over a row another workstation may have changed: the card's boxes by their
  // captions; the owner says whose person it is.
  static const RowSaveRule& saveRule();
};

// number exactly as stored in QMM05 (ten bytes) + "C".
std::string RelationOwnerKey(std::string_view storedNumber);
// The filter that keeps one owner's persons.
std::string RelationFilter(std::string_view ownerKey);
// A new person: today's date and the mobile's "01", every other field empty.
RelationRecord NewRelation();
// Appends a row (append) or changes the current one, with the owner key set; commits. A change writes only
// the boxes changed from `asRead` (the row as the card showed it; the current row when none is given) over
// the row as stored now (SaveOverStored); a person removed meanwhile throws RowGoneError naming them.
void SaveRelation(xb::Table& rows, RelationRecord record, std::string_view ownerKey, bool append,
                  const RowAsRead* asRead = nullptr);
// A person as messages name them, from the row as a window read it: the name and the relation or other
// information, as the delete question names them, so that two persons of one name can be told apart.
std::string RelationRowName(const xb::Table& rows, const RowAsRead& row);
// The yes/no question before a person is deleted.
std::string RelationDeleteQuestion(const RelationRecord& record);
// The telephone under a newly found area code: the code, "-" and the number from its sixth character on.
std::string WithAreaCode(std::string_view phone, std::string_view areaCode);

}  // namespace partners
