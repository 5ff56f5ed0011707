// The route summary "KWPRT#42": the completed runs of a business-date period and their fares per origin
// "→" destination, in the order the caller chose; printed in landscape.
#pragma once

#include "customers/SumTable.h"

#include <string>

class TKWPrt42 : public SumReportPrint {
public:
  static constexpr const char* kReportKey = "KWPRT#42";
  int Order = kSumByCount;  // kSumByName, kSumByCount or kSumByCost

  TKWPrt42() : SumReportPrint({kReportKey, KeyOf::Route, "운행지명", true}) {}
  void Run(const std::string& title) { run(title, Order); }
};
