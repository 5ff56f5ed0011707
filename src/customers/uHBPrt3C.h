// The print of one customer's runs "HBPRT#C1/C2/C3" (layout CFORM): the customer in the page head, one line
// per run with its driver's mobile, the sums after the last run.
#pragma once

#include "dispatch/uHBPrt3B.h"
#include "xbase/Table.h"

class THBPrt3C : public RunPrint {
public:
  std::string CustomerNo;
  std::string NameText, InfoText, TeleText;  // ".NAME", ".INFO", ".TELE" as the caller made them

  // Reads CFORM, loads its template and runs the report on `Runs`.
  void Run(const std::string& title);

  std::vector<TemplateEntry> HeaderEntries() const;
  // Also counts the run into the sums.
  std::vector<TemplateEntry> DetailEntries();

  // The header markers' texts from the customer's fields.
  static std::string NameMarker(std::string_view name, std::string_view number);
  static std::string TeleMarker(std::string_view phone, std::string_view mobile);

protected:
  std::vector<TemplateEntry> PageEntries() const override { return HeaderEntries(); }
  std::vector<TemplateEntry> RunEntries() override { return DetailEntries(); }

private:
  xb::Table drivers_;
};
