// Pellinor's caller service: see CallerService.h.
#include "callerid/CallerService.h"

#include <exception>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/DriverRecord.h"

namespace callerid {

// Opens the shared tables of the caller service and decides whether their layout fits. start()
// reads the settings, opens the call log, checks it together with the partner table, then opens
// customers and drivers. The on_ flag is set last, so a start that fails or throws partway leaves
// it false. A layout that does not fit gives a false result, while other failures to open the call
// log leave start() as exceptions.
const char* const kVersionMismatch =
    "프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r"
    "지원되지 않습니다. 프로그램내에서 열려있는 모든 창을 닫고 { 환경정보-시스템점검 }에서\r"
    "정밀검사를 하면 문제가 해결됩니다.";

namespace {

bool isCharacterField(const xb::Table& t, const char* name) {
  const int index = t.fieldIndex(name);
  return index >= 0 && t.field(index).type == 'C';
}

}  // namespace

// Needs callLog open. On success partners stays open in order QMM65 for the lookup; on failure
// start() closes it. An exception while opening or ordering the partner table counts as a layout
// that does not hold.
bool CallerService::layoutHolds() {
  if (!isCharacterField(callLog, "CIDSNUM")) return false;
  try {
    OpenPartnerTable(folder_, partners, false);
    partners.setIndexOrder("QMM65");
    return isCharacterField(partners, "QMM64");
  } catch (const std::exception&) {
    return false;
  }
}

// Tells an old layout from other failures by opening the table plainly. If even that fails the
// answer is false, and start() rethrows the first error.
bool CallerService::lacksCallSerial() {
  try {
    xb::Table plain;
    OpenTableInFolder(folder_, plain, false, "QMCIDT.DBF");
    return !isCharacterField(plain, "CIDSNUM");
  } catch (const std::exception&) {
    return false;
  }
}

bool CallerService::start(const std::filesystem::path& dataFolder) {
  close();
  folder_ = dataFolder;
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  const auto file = paths::logFile("QMCALLER.INI");
  cidNo_ = ini::readString(file, "SET", "CIDNO", "Y");
  settings_.areaCode = ini::readString(file, "SET", "DDDNO", "Y") == "Y";
  settings_.lastMatch = ini::readString(file, "SET", "CurGo", "Y") == "Y";

  try {
    OpenCallLogTable(folder_, callLog, false);
  } catch (const std::exception&) {
    // A call log of an older layout cannot even get its index tags: that is the version mismatch, not a
    // failure to report as such. Anything else goes to the caller.
    if (!lacksCallSerial()) throw;
    callLog.close();
    return false;
  }
  if (!layoutHolds()) {
    partners.close();
    callLog.close();
    return false;
  }
  OpenHBCustomerTable(folder_, customers, true);
  customers.setIndexOrder("QMM55");
  OpenHBDriverTable(folder_, drivers, false);
  drivers.setIndexOrder(dispatch::DriverRecord::kSearchKey);
  callLog.close();
  OpenCallLogTable(folder_, callLog, false);
  on_ = true;
  return true;
}

void CallerService::close() {
  on_ = false;
  // The isOpen test lets this run after a partial start, or twice in a row.
  for (xb::Table* t : {&customers, &drivers, &partners, &callLog})
    if (t->isOpen()) t->close();
}

}  // namespace callerid
