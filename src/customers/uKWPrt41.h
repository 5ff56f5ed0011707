// The destination summary "KWPRT#41": the completed runs of a business-date period and their fares per
// destination, in the order the caller chose.
#pragma once

#include "customers/SumTable.h"

#include <string>

class TKWPrt41 : public SumReportPrint {
public:
  static constexpr const char* kReportKey = "KWPRT#41";
  int Order = kSumByCount;  // kSumByName, kSumByCount or kSumByCost

  TKWPrt41() : SumReportPrint({kReportKey, KeyOf::Destination, "도착지명", false}) {}
  void Run(const std::string& title) { run(title, Order); }
};
