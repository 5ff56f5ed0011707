// The driver register's rules: see DriverRules.h.
#include "dispatch/DriverRules.h"

#include <algorithm>
#include <optional>

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/text.h"
#include "base/textutil.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/OrderSave.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace dispatch {

const char* const kDuplicateDriverNumber =
    "관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?";
// Runs are matched to drivers by name: a nameless driver would own every run without a driver.
const char* const kDriverNameMissing = "기사님 성명을 입력하여 주십시오.\r성명이 없는 기사님은 저장할 수 없습니다.";

namespace {

// Number checks lift the data set's filter (numbers are unique among all live drivers, not only those a
// picker shows) and put back the filter, order and row it had, whatever happens between.
constexpr unsigned kWholePlace = xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter;

using textutil::upperAscii;

// A save writes over the stored row, so the fields the card does not show (the day's runs and totals) stay
// as they are.
void writeFields(xb::Table& t, const DriverCard& c, DriverFields fields) {
  DriverRecord r = DriverRecord::read(t, DriverRecord::Memo::Skip);
  r.number = c.number;
  r.registered = c.date;
  r.name = c.name;
  r.garage = c.garage;
  r.vehicle = c.vehicle;
  r.mobile = c.mobile;
  r.plate = c.plate;
  r.tonnage = c.tonnage;
  r.residentNo = c.residentNo;
  r.postalCode = c.postalCode;
  r.address1 = c.address1;
  r.address2 = c.address2;
  r.phone = c.phone;
  if (fields == DriverFields::Card) {
    // The leave box says only whether the driver is on leave: a waiting driver ("대기") or one on a run stays
    // as the runs left him unless the box takes him off leave.
    if (c.onLeave)
      r.status = kDriverOnLeave;
    else if (TrimBlanks(r.status) == kDriverOnLeave)
      r.status.clear();
    r.memo = c.memo;
  }
  r.write(t);
}

}  // namespace

DriverCard ReadDriverCard(const xb::Table& t) {
  DriverCard c;
  if (t.recNo() == 0) return c;
  const DriverRecord r = DriverRecord::read(t);
  c.number = r.number;
  c.date = r.registered;
  c.name = r.name;
  c.garage = r.garage;
  c.vehicle = r.vehicle;
  c.mobile = r.mobile;
  c.plate = r.plate;
  c.tonnage = r.tonnage;
  c.residentNo = r.residentNo;
  c.postalCode = r.postalCode;
  c.address1 = r.address1;
  c.address2 = r.address2;
  c.phone = r.phone;
  c.memo = r.memo.value_or("");
  c.onLeave = TrimBlanks(r.status) == kDriverOnLeave;
  return c;
}

DriverCard NewDriverCard() {
  DriverCard c;
  c.date = DateToText(clock_::now());
  c.mobile = "01";
  return c;
}

std::string NextDriverNumber(xb::Table& drivers) {
  xb::CursorGuard keep(drivers, kWholePlace);
  drivers.clearFilter();
  drivers.setIndexOrder(DriverRecord::kNumber);
  drivers.last();
  const std::string last = drivers.recNo() == 0 ? std::string("0") : TrimBlanks(drivers.getString(DriverRecord::kNumber));
  return RightAlignNumber(IncNumberText(last));
}

std::uint32_t DriverNumberHolder(xb::Table& drivers, const std::string& number, std::uint32_t own) {
  const std::string want = RightAlignNumber(number);
  if (TrimBlanks(want).empty()) return 0;
  xb::CursorGuard keep(drivers, kWholePlace);
  drivers.clearFilter();
  drivers.setIndexOrder(DriverRecord::kNumber);
  if (!drivers.seek(want)) return 0;
  for (; !drivers.eof(); drivers.next()) {
    if (drivers.getString(DriverRecord::kNumber) != want) return 0;
    if (drivers.recNo() != own) return drivers.recNo();
  }
  return 0;
}

DriverSaveResult SaveDriverCard(xb::Table& drivers, DriverCard& card, DriverSaveKind kind, DriverFields fields,
                                std::uint32_t own, const RowAsRead* asRead) {
  DriverSaveResult result;
  if (TrimBlanks(card.name).empty()) {
    ShowMessageBox(kDriverNameMissing);
    result.outcome = DriverSaveResult::Outcome::BlankName;
    return result;
  }
  card.number = RightAlignNumber(card.number);
  const std::uint32_t self = kind == DriverSaveKind::New ? 0 : own;
  // An existing driver keeps its number unasked; a changed number must be as free as a new one.
  std::string stored;
  if (self != 0) {
    xb::CursorGuard keep(drivers, kWholePlace);
    drivers.clearFilter();
    if (drivers.go(self)) stored = drivers.getString(DriverRecord::kNumber);
  }
  // The number is tested again under the numbering lock right before the row takes it, so that two
  // workstations never store one number; the lock is let go while the operator reads the question.
  std::optional<NumberingLock> numbering;
  if (kind == DriverSaveKind::New || card.number != stored) {
    for (;;) {
      numbering.emplace(drivers.path(), drivers.lockWait());
      drivers.refresh();
      if (DriverNumberHolder(drivers, card.number, self) == 0) break;
      numbering.reset();
      if (!AskYesNo(kDuplicateDriverNumber)) {
        result.outcome = DriverSaveResult::Outcome::Declined;
        return result;
      }
      card.number = NextDriverNumber(drivers);
    }
  }
  if (kind == DriverSaveKind::New) {
    drivers.append();
    try {
      writeFields(drivers, card, fields);
      drivers.post();
    } catch (...) {
      drivers.cancel();
      throw;
    }
  } else {
    SaveOverStored(drivers, RowReadFor(asRead, self), DriverRecord::saveRule(), card.name,
                   [&](xb::Table& t) { writeFields(t, card, fields); });
  }
  drivers.commit();
  result.outcome = DriverSaveResult::Outcome::Saved;
  result.recno = drivers.recNo();
  return result;
}

std::string DeleteDriverQuestion(const xb::Table& drivers, const std::string& nameLabel) {
  return "관리번호: " + TrimBlanks(drivers.getString(DriverRecord::kNumber)) + "\r" + nameLabel + PadRight(drivers.getString(DriverRecord::kName), 20) +
         "\r\r확실히 삭제하겠습니까?";
}

void DeleteCurrentDriver(xb::Table& drivers) {
  if (drivers.recNo() == 0) return;
  drivers.remove();
  drivers.commit();
}

std::string DriverSearchText(const std::string& typed) { return upperAscii(TrimBlanks(typed)); }

std::string DriverPickerFilter(const std::string& text) {
  const std::string notOnLeave = std::string("KWN10 <> ") + xb::quote(kDriverOnLeave);
  const std::string t = DriverSearchText(text);
  if (t.empty()) return notOnLeave;
  return "( " + xb::quote(t) + " $ KWN65 ) .and. " + notOnLeave;
}

TxSMS DriverSmsRequest(xb::Table& drivers) {
  TxSMS request;
  request.mode = "P";
  request.dataSet = &drivers;
  if (drivers.recNo() != 0) {
    request.recipient1.name = drivers.getString(DriverRecord::kName);
    request.recipient1.phone = drivers.getString(DriverRecord::kMobile);
  }
  return request;
}

std::string ImportDriverRow(xb::Table& drivers, const std::vector<std::string>& cells, DriverImportPolicy policy) {
  auto cell = [&cells](std::size_t i) { return i < cells.size() ? cells[i] : std::string(); };
  const std::string number = RightAlignNumber(cell(0));
  if (TrimBlanks(number).empty()) return "E";
  std::string memo = cell(13);
  if (memo.find("\r\n") == std::string::npos) {
    std::string withCr;
    for (char ch : memo) {
      if (ch == '\n') withCr += '\r';
      withCr += ch;
    }
    memo = std::move(withCr);
  }
  // The test and the write are one step, so two imports of one sheet store each driver once.
  NumberingLock numbering(drivers.path(), drivers.lockWait());
  drivers.refresh();
  const std::uint32_t stored = DriverNumberHolder(drivers, number, 0);
  if (stored != 0 && policy != DriverImportPolicy::Over) return "D";
  if (stored != 0) {
    drivers.go(stored);
    drivers.edit();
  } else {
    drivers.append();
  }
  try {
    DriverRecord r = DriverRecord::read(drivers, DriverRecord::Memo::Skip);
    r.number = number;
    r.registered = cell(1);
    r.name = TrimBlanks(cell(2));
    r.residentNo = TrimBlanks(cell(3));
    r.plate = TrimBlanks(cell(4));
    r.garage = TrimBlanks(cell(5));
    r.vehicle = TrimBlanks(cell(6));
    r.tonnage = TrimBlanks(cell(7));
    r.phone = FormatPhoneNo(cell(8));
    r.mobile = FormatPhoneNo(cell(9));
    r.postalCode = cell(10);
    r.address1 = cell(11);
    r.address2 = cell(12);
    r.memo = memo;
    r.write(drivers);
    drivers.post();
  } catch (...) {
    drivers.cancel();
    throw;
  }
  drivers.commit();
  return "N";
}

}  // namespace dispatch
