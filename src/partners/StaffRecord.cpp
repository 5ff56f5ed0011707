// The staff row and its member registration: see StaffRecord.h.
#include "partners/StaffRecord.h"

#include <optional>

#include "base/clock.h"
#include "base/dates.h"
#include "base/numberinglock.h"
#include "base/rowsave.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace partners {
namespace {

std::string withoutChar(std::string text, char c) {
  std::erase(text, c);
  return text;
}

// A live member row with exactly this number; the table is left on it when found.
bool seekMember(xb::Table& members, const std::string& number) {
  members.setIndexOrder("QMM05");
  // The number is compared untrimmed, so it must come in its stored, aligned form. The second test
  // rejects a seek that stopped on a longer or neighbouring key.
  return members.seek(number) && members.getString("QMM05") == number;
}

// Reads the fields back from the open row, so it must run after they are set and before the post.
void rebuildMemberKeys(xb::Table& m) {
  const auto f = [&m](const char* name) { return m.getString(name); };
  const std::string key65 = f("QMM07") + f("QMM01") + f("QMM02") + f("QMM24") + f("QMM04") + f("QMM27") + "," +
                            f("QMM29") + "," + f("QMM34") + "," + f("QMM36") + "," + f("QMM12") + "," +
                            f("QMM13") + "," + f("QMM28") + "," + f("QMM35");
  const std::string key66 = f("QMM22") + f("QMM23") + f("QMM32") + f("QMM33");
  // Blanks and dashes leave the first key, so a telephone "02-123-4567" is held as "021234567";
  // its commas stay and keep the numbers apart. The address key below loses only its blanks.
  m.setString("QMM65", CutText(withoutChar(withoutChar(key65, ' '), '-'), m.field("QMM65").width));
  m.setString("QMM66", CutText(withoutChar(key66, ' '), m.field("QMM66").width));
}

void registerMember(xb::Table& members, const StaffSaveRequest& r, const StaffRecord& staff,
                    const std::string& number) {
  // Whether the number may be used was settled by registerStaff; a row found here is the person's
  // own and is updated. Only a new row gets today's date in QMM07.
  if (seekMember(members, number)) {
    members.edit();
  } else {
    members.append();
    members.setString("QMM07", DateToText(clock_::now()));
  }
  members.setString("QMM01", staff.name);
  members.setString("QMM05", number);
  members.setString("QMM24", r.partnerName);
  members.setString("QMM25", staff.department);
  members.setString("QMM26", staff.position);
  members.setString("QMM21", r.address.postcode);
  members.setString("QMM22", r.address.address);
  members.setString("QMM23", r.address.detail);
  members.setString("QMM27", r.address.phone);
  members.setString("QMM28", r.address.fax);
  // With this value StaffAddressOf takes QMM21 to QMM23, QMM27 and QMM28, the fields filled just
  // above.
  members.setString("QMM39", "1");
  rebuildMemberKeys(members);
  members.post();
  members.commit();
}

}  // namespace

StaffRecord StaffRecord::read(const xb::Table& t) {
  // The values are matched to the members by position, so their order has to follow the
  // declaration.
  return {t.getString("QMCMEM01"), t.getString("QMCMEM02"), t.getString("QMCMEM03"),
          t.getString("QMCMEM04"), t.getString("QMCMEM05"), t.getString("QMCMEM06")};
}

void StaffRecord::write(xb::Table& t) const {
  t.setString("QMCMEM01", number);
  t.setString("QMCMEM02", department);
  t.setString("QMCMEM03", position);
  t.setString("QMCMEM04", name);
  t.setString("QMCMEM05", registration);
  t.setString("QMCMEM06", owner);
}

std::string StaffRowName(const xb::Table& staff, const RowAsRead& row) {
  // The number tells two people of one name apart; the department stands in when there is no
  // number.
  std::string tellsApart = TextAsRead(staff, row, qmcmem::number);
  if (tellsApart.empty()) tellsApart = TextAsRead(staff, row, qmcmem::department);
  return TrimBlanks(TextAsRead(staff, row, qmcmem::name) + " " + tellsApart);
}

// Every text other than the one marker counts as registered; trailing blanks from the field do not
// matter.
bool StaffRecord::registered() const { return TrimBlanksRight(registration) != kStaffNotRegistered; }

StaffAddress StaffAddressOf(const xb::Table& p) {
  const std::string mail = p.getString("QMM39");
  // "2" and "3" both select the second address block; any other value, blank included, selects the
  // first.
  if (mail == "2" || mail == "3")
    return {p.getString("QMM31"), p.getString("QMM32"), p.getString("QMM33"), p.getString("QMM34"),
            p.getString("QMM35")};
  return {p.getString("QMM21"), p.getString("QMM22"), p.getString("QMM23"), p.getString("QMM27"),
          p.getString("QMM28")};
}

// Trimmed before padding, so an aligned number passes through unchanged and "42" becomes eight
// blanks and "42".
std::string AlignStaffNumber(std::string_view number) { return PadLeft(TrimBlanks(number), 10); }

StaffNumberProposal ProposeStaffNumber(xb::Table& members) {
  // Order and position are put back at the end, so the caller's place in the table is kept.
  const int order = members.indexOrder();
  const std::uint32_t recno = members.recNo();
  // What other workstations registered since this data set last read the table counts.
  members.refresh();
  members.setIndexOrder("QMM05");
  members.last();
  StaffNumberProposal p;
  // Right alignment makes text order follow number order, "9" before "10", so the last row holds
  // the highest number. An empty table counts as 0 and proposes 1. Nothing is reserved: the number
  // is tested again when the person is saved.
  p.last = members.recNo() == 0 ? std::string(9, ' ') + "0" : members.getString("QMM05");
  members.setIndexOrder(order);
  if (recno != 0) members.go(recno);
  p.proposal = AlignStaffNumber(IncNumberText(TrimBlanks(p.last)));
  return p;
}

namespace {

// Registers (or unregisters) the person of staff row `row`, whose registered number was `previous`.
StaffSaveOutcome registerStaff(xb::Table& members, const StaffSaveRequest& request, const StaffRecord& row,
                               const std::string& previous) {
  if (row.registered()) {
    if (row.number.empty()) return StaffSaveOutcome::BlankNumber;
    // Held from the test until the member row is written, so the number cannot be taken in between.
    std::optional<numbering::NumberingLock> lock;
    // An unchanged number is already this person's and needs neither lock nor test.
    if (row.number != previous) {
      lock.emplace(members.path(), request.lockWait, kStaffNumberingBusy);
      // Read again only once the lock is held; before that, a number just added elsewhere could be
      // missed.
      members.refresh();
      if (seekMember(members, row.number)) return StaffSaveOutcome::NumberTaken;
    }
    registerMember(members, request, row, row.number);
  } else if (!previous.empty() && seekMember(members, previous) && previous == row.number) {
    // Reached only when the row still has the number it was registered under. The seek has left
    // the table on that member, and it is the row removed.
    members.edit();
    members.remove();
    members.commit();
  }
  return StaffSaveOutcome::Saved;
}

std::string alignedOrBlank(std::string_view number) {
  // A blank number becomes an empty text, not ten blanks, because the callers test it with
  // empty().
  return IsBlank(number) ? std::string() : AlignStaffNumber(number);
}

}  // namespace

const RowSaveRule& StaffRecord::saveRule() {
  static const RowSaveRule rule{"사원",
                                {{qmcmem::number, "개인번호"},
                                 {qmcmem::department, "부 서 명"},
                                 {qmcmem::position, "직 책 명"},
                                 {qmcmem::name, "성    명"},
                                 {qmcmem::registration, "개인등록"}},
                                {},
                                {qmcmem::owner},
                                {},
                                {}};
  return rule;
}

StaffSaveOutcome SaveStaff(xb::Table& members, xb::Table& staff, const StaffSaveRequest& request) {
  StaffRecord row = request.staff;
  row.number = alignedOrBlank(row.number);
  if (request.staffRecNo == 0) {
    // The member is registered first, so a refused number returns before any staff row is added.
    const StaffSaveOutcome outcome = registerStaff(members, request, row, alignedOrBlank(request.previousNumber));
    if (outcome != StaffSaveOutcome::Saved) return outcome;
    staff.append();
    row.write(staff);
    staff.post();
    staff.commit();
    return StaffSaveOutcome::Saved;
  }
  // Refused before the merge, so the operator is not asked about changed boxes for a save that
  // cannot succeed.
  if (row.registered() && row.number.empty()) return StaffSaveOutcome::BlankNumber;
  RowAsRead now;
  if (!request.asRead) {
    // If the row is gone there is no snapshot to name it by, so the name and number being saved
    // are used.
    if (!staff.go(request.staffRecNo))
      throw RowGoneError(RowGoneMessage(StaffRecord::saveRule().what, TrimBlanks(row.name + " " + TrimBlanks(row.number))));
    now = RowAsRead::of(staff);
  }
  const RowAsRead& read = request.asRead ? *request.asRead : now;
  // The number the row holds now is the person registered for it, whatever this screen showed.
  std::string previous;
  MergeOverStored(staff, read, StaffRecord::saveRule(), StaffRowName(staff, read),
                  [&](xb::Table& t) {
                    // Must be read before the write below replaces it. A row stored as
                    // unregistered gives an empty previous number, so registering it goes through
                    // the lock and the test.
                    const StaffRecord stored = StaffRecord::read(t);
                    previous = stored.registered() ? alignedOrBlank(stored.number) : std::string();
                    row.write(t);
                  });
  try {
    // The merged row decides, not the request: a number or registration changed at another
    // workstation and kept by the merge is what gets registered.
    const StaffRecord merged = StaffRecord::read(staff);
    const StaffSaveOutcome outcome = registerStaff(members, request, merged, previous);
    if (outcome != StaffSaveOutcome::Saved) {
      // The merge has left the row open with the new values; cancelling drops them so a refused
      // save changes nothing.
      staff.cancel();
      return outcome;
    }
    staff.post();
  } catch (...) {
    // Covers a lock not obtained in time, among other failures. The state is tested because the
    // row may no longer be in edit when the exception arrives.
    if (staff.state() == xb::Table::State::Edit) staff.cancel();
    throw;
  }
  // The member table was committed earlier, inside registerStaff; the two commits are separate
  // steps.
  staff.commit();
  return StaffSaveOutcome::Saved;
}

}  // namespace partners
