// The origin summary "KWPRT#40": the completed runs of a business-date period and their fares per origin,
// in the order the caller chose.
#pragma once

#include "customers/SumTable.h"

#include <string>

class TKWPrt40 : public SumReportPrint {
public:
  static constexpr const char* kReportKey = "KWPRT#40";
  int Order = kSumByCount;  // kSumByName, kSumByCount or kSumByCost

  TKWPrt40() : SumReportPrint({kReportKey, KeyOf::Origin, "출발지명", false}) {}
  void Run(const std::string& title) { run(title, Order); }
};
