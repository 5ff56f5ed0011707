// The driver list (see uHBPrt01.h).
#include "dispatch/uHBPrt01.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "dispatch/DriverRecord.h"
#include "xbase/Table.h"

// Prints the driver list by filling a text template through a record report. Run loads the
// template lines, configures a report over the Drivers table and installs callbacks that supply
// the marker values: one set for the page head, one for the table's current driver. PageNo and
// Sequence are shared with the list by address and are only read here, so the numbers printed are
// whatever the list has put there.
std::vector<TemplateEntry> THBPrt01::HeaderEntries() const {
  // The title is centred over the width of the template's fourth line; a shorter template gives
  // width 0.
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".HEAD", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> THBPrt01::DriverEntries() const {
  using R = dispatch::DriverRecord;
  auto f = [this](const char* field) { return Drivers->getString(field); };
  return {{".SEQ", PadLeft(std::to_string(Sequence), 4), "순번"},
          {".KWN01", f(R::kNumber), "관리번호"},
          {".KWN02", f(R::kRegistered), "등록일자"},
          {".KWN03", f(R::kName), "기 사 님"},
          {".KWN04", f(R::kGarage), "차 고 지"},
          {".KWN05", f(R::kVehicle), "차    종"},
          {".KWN07", f(R::kPlate), "차량번호"},
          {".KWN08", f(R::kTonnage), "톤    수"},
          {".KWN34", f(R::kPhone), "전화번호"},
          {".KWN06", f(R::kMobile), "휴 대 폰"},
          {".KWN31", f(R::kPostalCode), "우편번호"},
          {".KWN32", f(R::kAddress1), "주    소"},
          {".KWN33", f(R::kAddress2), "주    소"}};
}

// Drivers must be set before the call.
void THBPrt01::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  // The report lives on the stack, so the pointer is good only until the run ends and is cleared
  // below.
  report_ = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 12;
  report.Landscape = true;
  report.FontSize = 8;
  report.RangeSelectable = true;
  report.Table = Drivers;
  InstallTemplateList(report, {&Lines, {.foot = {7, 8}}, &PageNo, &Sequence, [this] { return HeaderEntries(); },
                               [this] { return DriverEntries(); }});
  report.Run();
  report_ = nullptr;
}
