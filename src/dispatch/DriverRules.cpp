// The driver register's rules: see DriverRules.h.
#include "dispatch/DriverRules.h"

#include <algorithm>

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/text.h"
#include "base/textutil.h"
#include "dispatch/DispatchTables.h"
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

void writeFields(xb::Table& t, const DriverCard& c, DriverFields fields) {
  t.setString("KWN01", c.number);
  t.setString("KWN02", c.date);
  t.setString("KWN03", c.name);
  t.setString("KWN04", c.garage);
  t.setString("KWN05", c.vehicle);
  t.setString("KWN06", c.mobile);
  t.setString("KWN07", c.plate);
  t.setString("KWN08", c.tonnage);
  t.setString("KWN09", c.residentNo);
  t.setString("KWN31", c.postalCode);
  t.setString("KWN32", c.address1);
  t.setString("KWN33", c.address2);
  t.setString("KWN34", c.phone);
  t.setString("KWN65", BuildKWN65({c.number, c.name, c.phone, c.mobile, c.plate}));
  if (fields == DriverFields::Card) {
    t.setString("KWN10", c.onLeave ? kDriverOnLeave : "");
    t.setMemo("KWN88", c.memo);
  }
}

}  // namespace

DriverCard ReadDriverCard(const xb::Table& t) {
  DriverCard c;
  if (t.recNo() == 0) return c;
  c.number = t.getString("KWN01");
  c.date = t.getString("KWN02");
  c.name = t.getString("KWN03");
  c.garage = t.getString("KWN04");
  c.vehicle = t.getString("KWN05");
  c.mobile = t.getString("KWN06");
  c.plate = t.getString("KWN07");
  c.tonnage = t.getString("KWN08");
  c.residentNo = t.getString("KWN09");
  c.postalCode = t.getString("KWN31");
  c.address1 = t.getString("KWN32");
  c.address2 = t.getString("KWN33");
  c.phone = t.getString("KWN34");
  c.memo = t.getMemo("KWN88");
  c.onLeave = TrimBlanks(t.getString("KWN10")) == kDriverOnLeave;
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
  drivers.setIndexOrder("KWN01");
  drivers.last();
  const std::string last = drivers.recNo() == 0 ? std::string("0") : TrimBlanks(drivers.getString("KWN01"));
  return RightAlignNumber(IncNumberText(last));
}

std::uint32_t DriverNumberHolder(xb::Table& drivers, const std::string& number, std::uint32_t own) {
  const std::string want = RightAlignNumber(number);
  if (TrimBlanks(want).empty()) return 0;
  xb::CursorGuard keep(drivers, kWholePlace);
  drivers.clearFilter();
  drivers.setIndexOrder("KWN01");
  if (!drivers.seek(want)) return 0;
  for (; !drivers.eof(); drivers.next()) {
    if (drivers.getString("KWN01") != want) return 0;
    if (drivers.recNo() != own) return drivers.recNo();
  }
  return 0;
}

DriverSaveResult SaveDriverCard(xb::Table& drivers, DriverCard& card, DriverSaveKind kind, DriverFields fields,
                                std::uint32_t own) {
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
    if (drivers.go(self)) stored = drivers.getString("KWN01");
  }
  if (kind == DriverSaveKind::New || card.number != stored) {
    while (DriverNumberHolder(drivers, card.number, self) != 0) {
      if (!AskYesNo(kDuplicateDriverNumber)) {
        result.outcome = DriverSaveResult::Outcome::Declined;
        return result;
      }
      card.number = NextDriverNumber(drivers);
    }
  }
  if (kind == DriverSaveKind::New) {
    drivers.append();
  } else {
    if (!drivers.go(self)) throw xb::Error("저장할 기사님 자료를 찾을 수 없습니다. 다른 곳에서 삭제되었습니다.");
    drivers.edit();
  }
  try {
    writeFields(drivers, card, fields);
    drivers.post();
  } catch (...) {
    drivers.cancel();
    throw;
  }
  drivers.commit();
  result.outcome = DriverSaveResult::Outcome::Saved;
  result.recno = drivers.recNo();
  return result;
}

std::string DeleteDriverQuestion(const xb::Table& drivers, const std::string& nameLabel) {
  return "관리번호: " + TrimBlanks(drivers.getString("KWN01")) + "\r" + nameLabel + PadRight(drivers.getString("KWN03"), 20) +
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
    request.recipient1.name = drivers.getString("KWN03");
    request.recipient1.phone = drivers.getString("KWN06");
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
  const std::uint32_t stored = DriverNumberHolder(drivers, number, 0);
  if (stored != 0 && policy != DriverImportPolicy::Over) return "D";
  if (stored != 0) {
    drivers.go(stored);
    drivers.edit();
  } else {
    drivers.append();
  }
  try {
    drivers.setString("KWN01", number);
    drivers.setString("KWN02", cell(1));
    drivers.setString("KWN03", TrimBlanks(cell(2)));
    drivers.setString("KWN09", TrimBlanks(cell(3)));
    drivers.setString("KWN07", TrimBlanks(cell(4)));
    drivers.setString("KWN04", TrimBlanks(cell(5)));
    drivers.setString("KWN05", TrimBlanks(cell(6)));
    drivers.setString("KWN08", TrimBlanks(cell(7)));
    drivers.setString("KWN34", FormatPhoneNo(cell(8)));
    drivers.setString("KWN06", FormatPhoneNo(cell(9)));
    drivers.setString("KWN31", cell(10));
    drivers.setString("KWN32", cell(11));
    drivers.setString("KWN33", cell(12));
    drivers.setMemo("KWN88", memo);
    // The key is built from the fields as stored, cut to their widths.
    drivers.setString("KWN65", BuildKWN65({drivers.getString("KWN01"), drivers.getString("KWN03"),
                                           drivers.getString("KWN34"), drivers.getString("KWN06"),
                                           drivers.getString("KWN07")}));
    drivers.post();
  } catch (...) {
    drivers.cancel();
    throw;
  }
  drivers.commit();
  return "N";
}

}  // namespace dispatch
