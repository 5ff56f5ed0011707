// What the customer print tests share: a data folder with the customer and run tables open, the print
// set-up dialog answered by the test, the shipped templates at hand, and the printed preview read back.
#pragma once

#include "print/TxDBReport.h"
#include "base/openers.h"
#include "print/previewfile.h"
#include "print/printsetup.h"
#include "dispatch/DispatchTables.h"
#include "support/RunBuilder.h"
#include "support/CustomerBuilder.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

#include <algorithm>
#include <gtest/gtest.h>

class CustomerReportFixture : public DataFolderFixture {
protected:
  static void SetUpTestSuite() { dispatch::registerTables(); }
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenHBCustomerTable(dir.path(), customers, false);
    customers.setIndexOrder("QMM05");
    OpenHBRunHistoryTable(dir.path(), runs, false, false, "KWH.DBF");
    runs.setIndexOrder("KWH01");
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      ++dialogShown;
      p.Target = target;
      p.RangeChoice = rangeChoice.empty() ? p.RangeChoice : rangeChoice;
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }

  // Copies the shipped template of the key into the data folder's sys folder.
  void installTemplate(const std::string& file) {
    std::filesystem::create_directories(dir / "sys");
    std::filesystem::copy_file(SourceTree() / "data/sys" / file, dir / "sys" / file);
  }
  void addCustomer(const std::string& number, const std::string& name, const std::string& date = "2024.01.02") {
    CustomerBuilder(number).name(name).registered(date).appendTo(customers);
    customers.commit();
  }
  void addRun(const std::string& number, const std::string& date, const std::string& start, const std::string& from) {
    RunBuilder(number).departs(date, start).route(from, "").appendTo(runs);
    runs.commit();
  }
  // Every line of every page of the last preview, and the page count.
  std::vector<std::string> previewLines(int* pageCount = nullptr) {
    std::vector<std::string> all;
    preview::Reader reader;
    if (!reader.open(preview::OutputFilePath())) return all;
    if (pageCount) *pageCount = reader.pages();
    for (int n = 1; n <= reader.pages(); ++n)
      for (auto& line : reader.pageLines(n)) all.push_back(line);
    return all;
  }
  static bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  xb::Table customers, runs;
  std::string target = "SCR";
  std::string rangeChoice;
  int dialogShown = 0;
  PrintSetupDialog previousDialog;
};
