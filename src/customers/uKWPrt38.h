// The driver summary "KWPRT#38": the completed runs of a business-date period and their fares per driver,
// listed by name.
#pragma once

#include "customers/SumTable.h"

#include <string>

class TKWPrt38 : public SumReportPrint {
public:
  static constexpr const char* kReportKey = "KWPRT#38";

  TKWPrt38() : SumReportPrint({kReportKey, KeyOf::Driver, "드라이버", false}) {}
  void Run(const std::string& title) { run(title, kSumByName); }
};
