// Pellinor's caller service without its windows: the start-up settings of LOG/QMCALLER.INI, the check that
// the shared tables have the layout the service needs, and the four data sets it keeps open — the call log
// and the three lookup tables in the orders the lookup relies on.
#pragma once

#include <filesystem>
#include <string>

#include "callerid/CallerLookup.h"
#include "xbase/Table.h"

namespace callerid {

// The message when the shared tables are of an older layout (lines joined by CR).
extern const char* const kVersionMismatch;

class CallerService {
public:
  CallerService() = default;
  CallerService(const CallerService&) = delete;
  CallerService& operator=(const CallerService&) = delete;
  ~CallerService() { close(); }

  // Reads CIDNO, DDDNO and CurGo, opens the call log (a failure there is thrown to the caller), checks the
  // layout of the call log and the partner table, and on success opens customers and drivers. False,
  // with customers and drivers closed and the call log and partners closed again, when the check fails.
  bool start(const std::filesystem::path& dataFolder);

  // Closes the open data sets in the order customers, drivers, partners, call log.
  void close();

  bool on() const { return on_; }
  const std::filesystem::path& dataFolder() const { return folder_; }
  const LookupSettings& settings() const { return settings_; }
  LookupTables lookupTables() { return {customers, drivers, partners}; }

  xb::Table callLog, customers, drivers, partners;

private:
  bool layoutHolds();
  bool lacksCallSerial();

  std::filesystem::path folder_;
  LookupSettings settings_;
  std::string cidNo_;
  bool on_ = false;
};

}  // namespace callerid
