// The related person's row and rules: see RelationRecord.h.
#include "partners/RelationRecord.h"

#include "base/dates.h"
#include "base/rowsave.h"
#include "base/textutil.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace partners {
using textutil::trimmed;
namespace {

// Every field with its member, in the table's order.
template <class Record, class Visit>
void eachField(Record& r, Visit visit) {
  using R = RelationRecord;
  visit(R::kOwner, r.owner);
  visit(R::kDate, r.date);
  visit(R::kName, r.name);
  visit(R::kInfo, r.info);
  visit(R::kResident, r.resident);
  visit(R::kNote1, r.note1);
  visit(R::kNote2, r.note2);
  visit(R::kMobile, r.mobile);
  visit(R::kWorkAddress, r.workAddress);
  visit(R::kWorkDetail, r.workDetail);
  visit(R::kWorkName, r.workName);
  visit(R::kDepartment, r.department);
  visit(R::kPosition, r.position);
  visit(R::kWorkPhone1, r.workPhone1);
  visit(R::kWorkPhone2, r.workPhone2);
  visit(R::kHomeAddress, r.homeAddress);
  visit(R::kHomeDetail, r.homeDetail);
  visit(R::kHomePhone1, r.homePhone1);
  visit(R::kHomePhone2, r.homePhone2);
}

}  // namespace

// Reading and writing both walk eachField, so a field added to that one list is loaded and saved
// alike. A member left out of it would be neither read nor stored.
RelationRecord RelationRecord::read(const xb::Table& rows) {
  RelationRecord r;
  eachField(r, [&](const char* field, std::string& value) { value = rows.getString(field); });
  return r;
}

// Sets field values only: the caller must already have the row open for append or edit, and posts
// it. The owner is written too, so it has to be right beforehand.
void RelationRecord::write(xb::Table& rows) const {
  eachField(*this, [&](const char* field, const std::string& value) { rows.setString(field, value); });
}

// The number is not trimmed here: "       123" becomes "       123C", and a trimmed number would
// give a key that matches none of the stored rows.
std::string RelationOwnerKey(std::string_view storedNumber) { return std::string(storedNumber) + "C"; }

std::string RelationFilter(std::string_view ownerKey) {
  return std::string(RelationRecord::kOwner) + " = " + xb::quote(ownerKey);
}

RelationRecord NewRelation() {
  RelationRecord r;
  r.date = DateToText(clock_::now());
  r.mobile = "01";
  return r;
}

const RowSaveRule& RelationRecord::saveRule() {
  // Built on the first call and shared afterwards. The owner stands apart from the captioned boxes
  // because no box of the card shows it.
  static const RowSaveRule rule{"관계인",
                                {{kDate, "구분일자"},
                                 {kName, "고객성명"},
                                 {kInfo, "고객정보"},
                                 {kResident, "주민번호"},
                                 {kMobile, "휴대폰번호"},
                                 {kNote1, "참고사항1"},
                                 {kNote2, "참고사항2"},
                                 {kHomeAddress, "자택주소"},
                                 {kHomeDetail, "자택주소(번지,호)"},
                                 {kHomePhone1, "자택전화1"},
                                 {kHomePhone2, "자택전화2"},
                                 {kWorkName, "직장상호"},
                                 {kDepartment, "직장부서"},
                                 {kPosition, "직   책"},
                                 {kWorkAddress, "직장주소"},
                                 {kWorkDetail, "직장주소(번지,호)"},
                                 {kWorkPhone1, "직장전화1"},
                                 {kWorkPhone2, "직장전화2"}},
                                {},
                                {kOwner},
                                {},
                                {}};
  return rule;
}

void SaveRelation(xb::Table& rows, RelationRecord record, std::string_view ownerKey, bool append,
                  const RowAsRead* asRead) {
  // Replaces whatever owner the record carried. One from NewRelation has none, and the row would
  // otherwise be filed under an empty owner.
  record.owner = std::string(ownerKey);
  if (append) {
    rows.append();
    record.write(rows);
    rows.post();
  } else {
    // With no `asRead`, the table must already stand on the person to change. The snapshot is a
    // named local because `read` refers to it until the save is done.
    const RowAsRead now = asRead ? RowAsRead{} : RowAsRead::of(rows);
    const RowAsRead& read = asRead ? *asRead : now;
    // Named as the card showed the person, so one removed meanwhile is named as the operator knows them.
    const std::string name = RelationRowName(rows, read);
    SaveOverStored(rows, read, RelationRecord::saveRule(), name, [&](xb::Table& t) { record.write(t); });
  }
  // Both branches end here; an exception from the save skips the commit.
  rows.commit();
}

std::string RelationRowName(const xb::Table& rows, const RowAsRead& row) {
  // The outer trim drops the joining blank when either part is empty.
  return trimmed(TextAsRead(rows, row, RelationRecord::kName) + " " + TextAsRead(rows, row, RelationRecord::kInfo));
}

std::string RelationDeleteQuestion(const RelationRecord& record) {
  return trimmed(record.name) + " " + trimmed(record.info) + "\r\r 확실히 삭제하겠습니까 ?";
}

std::string WithAreaCode(std::string_view phone, std::string_view areaCode) {
  // The cut goes by position and does not look for a dash: "0000-123-4567" with area code "02"
  // gives "02-123-4567". A telephone of five characters or fewer keeps nothing of itself and
  // becomes "02-".
  return std::string(areaCode) + "-" + std::string(phone.size() > 5 ? phone.substr(5) : std::string_view{});
}

}  // namespace partners
