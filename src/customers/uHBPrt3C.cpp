// The print of one customer's runs (see uHBPrt3C.h).
#include "customers/uHBPrt3C.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "customers/GuestRunHistory.h"
#include "dispatch/RunRecord.h"
#include "dispatch/DriverRecord.h"

namespace {

using Marker = RunPrint::Marker;
// The run's markers in their order after ".SEQ"; the driver's mobile, the amounts and the cut cargo are
// made below.
constexpr Marker kMarkers[] = {
    {"KWH01", "관리번호"},      {"KWH02", "고 객 명"},      {"KWH03", "고객정보"}, {"KWH04", "출발일자"},
    {"KWH05", "출발"},          {"KWH06", "출발지"},        {"KWH07", "도착"},     {"KWH08", "도착지"},
    {"KWH09", "소요시간"},      {"KWH10", "기사님"},        {"KWTELE", "기사님휴대폰"},
    {"KWH11", "운행요금"},      {"KWH12", "고객휴대폰"},    {"KWH13_10", "화물내용10"},
    {"KWH13_14", "화물내용14"}, {"KWH13", "화물내용"},      {"KWH14", "지불예정"}, {"KWH17", "지불금액"},
    {"KWH41", "도착일자"},      {"KWH42", "차종"},          {"KWH43", "톤수"},
};

// Drops inner blanks as well as outer ones, which TrimBlanks would leave: "12 34" becomes "1234".
std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// The brackets stay even when the number is blank, as in "Name (  )".
std::string THBPrt3C::NameMarker(std::string_view name, std::string_view number) {
  return TrimBlanks(name) + " ( " + TrimBlanks(number) + " )";
}

// The slash is written whether or not both numbers exist: "12 34" with an empty mobile gives "1234
// / ".
std::string THBPrt3C::TeleMarker(std::string_view phone, std::string_view mobile) {
  return withoutBlanks(phone) + " / " + withoutBlanks(mobile);
}

std::vector<TemplateEntry> THBPrt3C::HeaderEntries() const {
  // This layout centres its title over the eighth template line, and falls back to width 0 when
  // the template is shorter.
  const int width = Lines.size() > 7 ? TextWidth(Lines[7]) : 0;
  return {{".TITLE", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""},
          {".NAME", NameText, ""},
          {".INFO", InfoText, ""},
          {".TELE", TeleText, ""}};
}

std::vector<TemplateEntry> THBPrt3C::DetailEntries() {
  // The callback answers just the markers that are not plain run fields; nullopt leaves the marker
  // to CountRunEntries. A driver table that is not open yields an empty text, not nullopt, because
  // KWTELE is no field of the run.
  return CountRunEntries(kMarkers, [this](std::string_view f) -> std::optional<std::string> {
    if (f == "KWTELE")
      return drivers_.isOpen() ? customers::DriverMobile(drivers_, Runs->getString(dispatch::kwh::driver))
                               : std::string();
    if (f == "KWH13_10" || f == "KWH13_14")
      return CutText(Runs->getString(dispatch::kwh::cargo), f == "KWH13_10" ? 10 : 14);
    return std::nullopt;
  });
}

void THBPrt3C::Run(const std::string& title) {
  // The form is read once and then picks both the template file and the line plan, so the two
  // cannot disagree.
  const std::string form = dispatch::ReadPrintForm(customers::kGuestFormKey);
  OpenHBDriverTable(Folder(), drivers_, false);
  // The order is set before the layout runs, because DetailEntries looks up a driver's mobile in
  // this table for each run by the run's driver field.
  drivers_.setIndexOrder(dispatch::DriverRecord::kName);
  RunLayout(title, form, dispatch::PrintFormFile(form, "C"), "HBPRT#C", customers::GuestLinePlanOf(form), 10);
  // The table can be closed only now, as the row callbacks read it while RunLayout is working.
  drivers_.close();
}
