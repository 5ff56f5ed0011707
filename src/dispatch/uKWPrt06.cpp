// The route-fare ledger (see uKWPrt06.h).
#include "dispatch/uKWPrt06.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/RouteFareRecord.h"
#include "xbase/Table.h"

#include <cstdio>

// Prints the route fares as a ledger, one template line per record of the Fares table. Run loads
// the template, sets up the report and installs two callbacks, one for the page head and one for
// the current route. Both read members of this object, and the list gets the addresses of Lines,
// PageNo and Sequence, so the object must stay in place until the report returns.
std::vector<TemplateEntry> TKWPrt06::HeaderEntries() const {
  // The title is centred in four columns less than the fourth template line; with fewer lines the
  // width is 0.
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) - 4 : 0;
  return {{".TITLE", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TKWPrt06::DetailEntries() const {
  // Numbers go through the mask for thousands separators, so a fare of 12500 shows as 12,500.
  auto masked = [this](const char* field, const char* mask) {
    return FormatNumberMask(std::to_string(Fares->getInt(field)), mask);
  };
  char seq[16];
  // Three is a minimum width: 7 gets two leading blanks, while 1000 prints in full.
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  return {{".SEQ", seq, "순번"},
          {".KWA12", Fares->getString(dispatch::RouteFareRecord::kOrigin), "출발지명"},
          {".KWA22", Fares->getString(dispatch::RouteFareRecord::kDestination), "도착지명"},
          {".KWA03", masked(dispatch::RouteFareRecord::kDistance, "999,999"), "거리(Km)"},
          {".KWA04", masked(dispatch::RouteFareRecord::kMinutes, "999,999"), "시간(분)"},
          {".KWA05", masked(dispatch::RouteFareRecord::kFare, "9,999,999"), "요금(원)"}};
}

void TKWPrt06::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  // Leaves before any report exists if the template cannot be loaded.
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  report_ = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 8;
  report.Table = Fares;
  InstallTemplateList(report, {&Lines, {.separator = 6, .rowFirst = 7, .rowLast = 7, .foot = {8, 9}}, &PageNo,
                               &Sequence, [this] { return HeaderEntries(); }, [this] { return DetailEntries(); }});
  report.Run();
  report_ = nullptr;
}
