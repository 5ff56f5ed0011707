// A partner's staff row (QMCMEM.DBF) and its registration as a person of the member table QMM.DBF: the
// proposed personal number and the save that writes both tables, numbering under the numbering lock so
// that two workstations never give one number to two people.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct RowAsRead;
struct RowSaveRule;

namespace xb {
class Table;
}

namespace partners {

inline constexpr const char* kStaffRegistered = "등록";
inline constexpr const char* kStaffNotRegistered = "안함";
inline constexpr const char* kStaffBlankNumber = "관리번호는 공백이서는 안됩니다";
inline constexpr const char* kStaffNumberTaken = "관리번호는\r중복되어서는 안됩니다.!";
inline constexpr const char* kStaffNumberingBusy =
    "다른 컴퓨터에서 개인번호를 부여하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

// The fields of QMCMEM.DBF the staff window shows and orders by.
namespace qmcmem {
inline constexpr const char* number = "QMCMEM01";
inline constexpr const char* department = "QMCMEM02";
inline constexpr const char* position = "QMCMEM03";
inline constexpr const char* name = "QMCMEM04";
inline constexpr const char* registration = "QMCMEM05";
inline constexpr const char* owner = "QMCMEM06";
}  // namespace qmcmem

struct StaffRecord {
  std::string number;        // QMCMEM01, right-aligned in 10
  std::string department;    // QMCMEM02
  std::string position;      // QMCMEM03
  std::string name;          // QMCMEM04
  std::string registration;  // QMCMEM05 "등록" / "안함"
  std::string owner;         // QMCMEM06, the partner number as stored

  static StaffRecord read(const xb::Table& staff);
  void write(xb::Table& staff) const;
  bool registered() const;

  // How a change is written over a row another workstation may have changed: the boxes by their captions;
  // the owner says whose staff the row is.
  static const RowSaveRule& saveRule();
};

// A staff row as messages name it, from the row as a window read it: the name with the personal number (or,
// unregistered, the department), so that two people of one name can be told apart: "김철수 12".
std::string StaffRowName(const xb::Table& staff, const RowAsRead& row);

// The partner address block the card hands over: head office or business site, as stored.
struct StaffAddress {
  std::string postcode, address, detail, phone, fax;
};

// The address block of the partner row `partners` is on, as stored: the head office's when it receives
// direct mail (QMM39 "2" or "3"), else the business site's.
StaffAddress StaffAddressOf(const xb::Table& partners);

// A personal number as stored: trimmed and right-aligned in ten bytes.
std::string AlignStaffNumber(std::string_view number);

struct StaffNumberProposal {
  std::string last;      // the last QMM05 in number order, "         0" in an empty member table
  std::string proposal;  // the last plus one, right-aligned in ten bytes
};
// Reads the member table afresh in QMM05 order; its order and position are put back.
StaffNumberProposal ProposeStaffNumber(xb::Table& members);

struct StaffSaveRequest {
  std::uint32_t staffRecNo = 0;  // 0: a new staff row
  StaffRecord staff;
  // The number this staff row had registered before the change (blank when it was not registered): only
  // that person may be updated or removed without the number being free.
  std::string previousNumber;
  std::string partnerName;
  StaffAddress address;
  std::chrono::milliseconds lockWait{60000};
  // The staff row as the window showed it (a change): only the boxes changed from it are written over the row
  // as stored now, and the person is registered from the row so merged. None: the row as stored now.
  const RowAsRead* asRead = nullptr;
};

enum class StaffSaveOutcome { Saved, BlankNumber, NumberTaken };

// Writes the staff row and registers (or unregisters) its person. A changed row is merged over the row as
// stored now (SaveOverStored) and its person follows the merged row; a row removed meanwhile throws
// RowGoneError naming it, nothing written. A registered number other than the one
// the row already held must be free among the live member rows; that is tested under the numbering lock
// of QMM.DBF, held until the member row is written. Nothing is written on BlankNumber or NumberTaken.
// The staff table is left on the saved row.
StaffSaveOutcome SaveStaff(xb::Table& members, xb::Table& staff, const StaffSaveRequest& request);

}  // namespace partners
