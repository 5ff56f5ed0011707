// The print of one driver's runs (see uHBPrt3B.h).
#include "dispatch/uHBPrt3B.h"

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/RunHistory.h"
#include "dispatch/RunRecord.h"
#include "xbase/Table.h"

#include <cstdio>

namespace {

using Marker = RunPrint::Marker;
// The run's markers in their order after ".SEQ"; the amounts and the cut cargo are formatted below.
constexpr Marker kMarkers[] = {
    {"KWH01", "관리번호"}, {"KWH02", "고 객 명"}, {"KWH03", "고객정보"}, {"KWH04", "츨발일자"},
    {"KWH05", "출발시간"}, {"KWH06", "출 발 지"}, {"KWH07", "도착시간"}, {"KWH08", "도 착 지"},
    {"KWH09", "소요시간"}, {"KWH10", "드라이버"}, {"KWH11", "운행요금"}, {"KWH12", "고객휴대폰"},
    {"KWH13_10", "화물내용10"}, {"KWH13", "화물내용"}, {"KWH14", "지불예정"}, {"KWH17", "지불금액"},
    {"KWH41", "도착일자"}, {"KWH42", "차종"}, {"KWH43", "톤수"},
};

}  // namespace

// Prints a list of runs with running totals, and holds the variant for a single driver. Run picks
// the layout and passes it to RunLayout, which loads the template and installs callbacks for the
// page head, the run line and the footer. Building a run's line also adds it to the counter and
// sums, which FooterEntries later prints, so the order of these calls matters. The base class
// carries the totals and layout handling, while the derived class supplies the page head and the
// markers.
std::string RunAmountText(std::int64_t v) {
  // The sign is put on after masking, and the padding is trimmed so that it sits against the
  // digits: -1234567 gives "-1,234,567". Values of zero or more keep the mask's padding.
  const std::string shown = FormatNumberMask(std::to_string(v < 0 ? -v : v), "999,999,999");
  return v < 0 ? "-" + TrimBlanks(shown) : shown;
}

// Call this once per printed run, with Runs on that run: each call changes the totals, even if the
// entries are thrown away.
std::vector<TemplateEntry> RunPrint::CountRunEntries(
    std::span<const Marker> markers, const std::function<std::optional<std::string>(std::string_view)>& special) {
  const xb::Table& r = *Runs;
  ++RunCount;
  const std::int64_t fare = r.getInt(dispatch::kwh::fare), due = r.getInt(dispatch::kwh::due),
                     paid = r.getInt(dispatch::kwh::paid);
  FareSum += fare;
  // A run counts as paid or as due, not both. With due 40,000 and paid 30,000 only PaidSum grows,
  // by 30,000; with paid 0, DueSum grows by 40,000. The printed columns follow the same rule,
  // leaving the other one blank.
  if (paid != 0)
    PaidSum += paid;
  else
    DueSum += due;
  char seq[16];
  std::snprintf(seq, sizeof seq, "%4d", RunCount);
  std::vector<TemplateEntry> entries;
  entries.reserve(markers.size() + 1);
  entries.push_back({".SEQ", seq, "순번"});
  for (const Marker& m : markers) {
    const std::string_view f = m.field;
    std::string value;
    // The three amounts are matched first, so `special` cannot override them. It must answer for
    // markers that are not real fields, such as KWH13_10, before the plain field read is reached.
    if (f == dispatch::kwh::fare)
      value = RunAmountText(fare);
    else if (f == dispatch::kwh::due)
      value = paid != 0 ? std::string() : RunAmountText(due);
    else if (f == dispatch::kwh::paid)
      value = paid != 0 ? RunAmountText(paid) : std::string();
    else if (auto made = special(f))
      value = std::move(*made);
    else
      value = r.getString(f);
    entries.push_back({"." + std::string(f), std::move(value), m.caption});
  }
  return entries;
}

std::filesystem::path RunPrint::Folder() const { return DataFolder.empty() ? GetDataPath() : DataFolder; }

RunPrintLinePlan LinePlanOf(const std::string& form) {
  if (form == "2") return {5, 6, 7, 8, 10, 11, 11};
  return {};
}

// Opens its own driver table, so the position in Runs is untouched. PageEntries calls this each
// time it builds a head. If no driver matches, the result is two blanks followed by the name.
std::string THBPrt3B::VehicleLine() const {
  xb::Table drivers;
  OpenHBDriverTable(Folder(), drivers, false);
  // The whole name: a driver whose name only begins with it is someone else.
  std::string tonnage, plate;
  if (dispatch::SeekExact(drivers, dispatch::DriverRecord::kName, dispatch::DriverRecord::kName, DriverName)) {
    tonnage = TrimBlanks(drivers.getString(dispatch::DriverRecord::kTonnage));
    plate = TrimBlanks(drivers.getString(dispatch::DriverRecord::kPlate));
  }
  return tonnage + " " + plate + " " + TrimBlanks(DriverName);
}

std::vector<TemplateEntry> THBPrt3B::HeaderEntries(const std::string& vehicle) const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".TITLE", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""},
          {".DNAME", vehicle, ""}};
}

// Not const, unlike the header's builder, because it advances the totals.
std::vector<TemplateEntry> THBPrt3B::DetailEntries() {
  return CountRunEntries(kMarkers, [this](std::string_view f) -> std::optional<std::string> {
    if (f == "KWH13_10") return CutText(Runs->getString(dispatch::kwh::cargo), 10);
    return std::nullopt;
  });
}

// DueSum covers only the runs without a payment, so FareSum need not equal the other two added
// together.
std::vector<TemplateEntry> RunPrint::FooterEntries() const {
  return {{".SUM11", RunAmountText(FareSum), ""},
          {".SUM14", RunAmountText(DueSum), ""},
          {".SUM17", RunAmountText(PaidSum), ""},
          {".SUMNO", RunAmountText(RunCount), ""}};
}

// The layout is read at each call, so a changed BFORM applies to the next print.
void THBPrt3B::Run(const std::string& title) {
  const std::string form = dispatch::ReadPrintForm();
  RunLayout(title, form, dispatch::PrintFormFile(form), "HBPRT#B", LinePlanOf(form), 9);
}

void RunPrint::RunLayout(const std::string& title, const std::string& form, const std::string& file,
                         const std::string& prefix, const RunPrintLinePlan& plan, int reservedLines) {
  Title = title;
  const std::filesystem::path folder = Folder();
  // The name is rebuilt for the message only: form "7" with prefix "HBPRT#B" reports HBPRT#B7.TXT
  // in the sys folder.
  if (file.empty()) {
    ShowMessageBox(MissingPrintFormText(folder / "sys" / (prefix + form + ".TXT")));
    return;
  }
  plan_ = plan;
  if (!LoadPrintForm(folder, file, Lines, plan_.lastIndex)) return;
  TxDBReport report;
  Report = &report;
  report.Title = Title;
  report.ReportKey = file;
  report.ReservedLines = reservedLines;
  report.Table = Runs;
  report.RangeSelectable = RangeSelectable;
  // The sequence pointer is null because ".SEQ" is made from RunCount.
  TemplateList list{&Lines,
                    {.headLast = plan_.headLast, .separator = plan_.separator, .rowFirst = plan_.run,
                     .rowLast = plan_.run, .closing = {plan_.closing, plan_.closing + 1}},
                    &PageNo, nullptr, [this] { return PageEntries(); }, [this] { return RunEntries(); }};
  for (int i = plan_.footFirst; i <= plan_.footLast; ++i) list.layout.foot.push_back(i);
  list.footer = [this] { return FooterEntries(); };
  // The totals belong to this object and outlive a report, so without this reset a second one
  // would add to the first one's sums.
  list.begin = [this] {
    RunCount = 0;
    FareSum = DueSum = PaidSum = 0;
  };
  InstallTemplateList(report, std::move(list));
  report.Run();
  Report = nullptr;
}
