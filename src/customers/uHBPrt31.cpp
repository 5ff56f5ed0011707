// The period run list "KWPRT#31" (see uHBPrt31.h).
#include "customers/uHBPrt31.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "xbase/Table.h"

#include <cmath>
#include <cstdio>

// Prints the runs of a period, one template line per run, with the fare total at the end. Run
// loads the template and hands the template list its callbacks: for each row the fare goes into
// FareSum and DetailEntries builds the markers from the run and its customer's card, and
// FooterEntries turns the sum into text. Card fields are kept in cards_ until the next pass
// begins. Runs has to be set before Run, while a null Customers only leaves the card columns
// blank.
std::string FormatAmount(std::int64_t amount) {
  const std::string digits = std::to_string(amount < 0 ? -amount : amount);
  std::string out = FormatNumberMask(digits, "999,999,999");
  // The mask is given bare digits, so the sign is put back in front of the trimmed number: -12500
  // becomes "-12,500", padded to 11. Nine digits with a sign need 12 places, so the width grows by
  // one there.
  if (amount < 0) out = PadLeft("-" + TrimBlanks(out), std::max(11, TextWidth(TrimBlanks(out)) + 1));
  return out;
}

namespace {

std::string today() { return DateToText(clock_::now()); }

std::int64_t fareOf(const xb::Table& runs) { return std::llround(runs.getDouble(dispatch::kwh::fare)); }

}  // namespace

std::vector<TemplateEntry> THBPrt31::HeaderEntries() const {
  // The title is centred over the width of the template's fourth line; a shorter template gives
  // width 0 instead of a read past the end of Lines.
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".TITLE", CenterText(Title, width), ""}, {".DATE", today(), ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

namespace {

// The detail markers in their order: the run's own fields, then the customer's card fields.
struct Column {
  const char* field;  // ".SEQ" and ".KWH11" are formatted, the others printed as stored
  const char* caption;
  bool customer;
};
// The order matters: DetailEntries makes the row number at position 0, seeks the customer by the
// field at position 1, and reads cached card values back in the order of the customer columns.
constexpr Column kColumns[] = {
    {"SEQ", "순번", false},          {"KWH01", "관리번호", false},      {"KWH02", "고 객 명", false},
    {"KWH03", "고객정보", false},    {"KWH04", "출발일자", false},      {"KWH05", "출발", false},
    {"KWH06", "출발지", false},      {"KWH07", "도착", false},          {"KWH08", "도착지", false},
    {"KWH09", "소요", false},        {"KWH10", "드라이버", false},      {"KWH11", "운행요금", false},
    {"KWH12", "고객휴대폰번호", false}, {"KWH13", "업 소 명", false},   {"QMM04", "고객분류", true},
    {"QMM07", "등록일자", true},     {"QMM12", "휴 대 폰", true},       {"QMM21", "우편번호", true},
    {"QMM22", "주소(시,구,동)", true}, {"QMM23", "주소(번지,호)", true}, {"QMM27", "전화번호", true},
    {"KWM01", "기타사항1", true},    {"KWM02", "기타사항2", true},
};

}  // namespace

std::vector<TemplateEntry> THBPrt31::DetailEntries() {
  // Field numbers are looked up once per pair of data sets, not per run.
  if (fieldsOf_.first != Runs || fieldsOf_.second != Customers) {
    fieldsOf_ = {Runs, Customers};
    fields_.clear();
    // Cached cards were read from the previous customer table, so they go together with the field
    // numbers.
    cards_.clear();
    for (const Column& c : kColumns) {
      const xb::Table* t = c.customer ? Customers : Runs;
      // The -1 marks a column with no field to read: the running number, and the card columns when
      // there is no customer table.
      fields_.push_back(t && std::string_view(c.field) != "SEQ" ? t->fieldIndex(c.field) : -1);
    }
  }
  // There are two kinds of "none": the pointer stays null without a customer table, and it points
  // to an empty optional when the number was sought in vain. The failed search is cached too, so
  // an unknown customer is not sought again for the next run.
  const std::optional<std::vector<std::string>>* card = nullptr;
  if (Customers) {
    std::string number = Runs->getString(fields_[1]);
    auto it = cards_.find(number);
    if (it == cards_.end()) {
      // A period of an office with very many customers keeps no more than this many cards at a time.
      if (cards_.size() >= 65536) cards_.clear();
      std::optional<std::vector<std::string>> fields;
      if (dispatch::SeekExact(*Customers, "QMM05", "QMM05", number)) {
        fields.emplace();
        for (std::size_t i = 0; i < std::size(kColumns); ++i)
          if (kColumns[i].customer) fields->push_back(Customers->getString(fields_[i]));
      }
      it = cards_.emplace(std::move(number), std::move(fields)).first;
    }
    card = &it->second;
  }
  const bool known = card && card->has_value();
  std::vector<TemplateEntry> entries;
  entries.reserve(std::size(kColumns));
  // A cached card holds the customer columns alone and needs its own counter: QMM04 is column 14
  // of kColumns but value 0 of the card.
  std::size_t cardField = 0;
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const Column& c = kColumns[i];
    std::string value;
    if (i == 0)
      value = PadLeft(std::to_string(RowCount), 4);
    else if (std::string_view(c.field) == dispatch::kwh::fare)
      value = FormatAmount(std::llround(Runs->getDouble(fields_[i])));
    else if (!c.customer)
      value = Runs->getString(fields_[i]);
    else if (known)
      value = (**card)[cardField++];
    // A column without a value still gets its entry, so each row has the same markers and captions
    // in the same order.
    entries.push_back({std::string(".") + c.field, std::move(value), c.caption});
  }
  return entries;
}

std::vector<TemplateEntry> THBPrt31::FooterEntries() const {
  return {{".UserName", UserName, ""}, {".SUM11", FormatAmount(FareSum), ""}};
}

void THBPrt31::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  UserName = GetCurrentUserName();
  TxDBReport report;
  Report = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 8;
  report.Landscape = true;
  report.FontSize = 7;
  report.LPI = 8;
  report.CPI = "15";
  report.Table = Runs;
  report.RangeSelectable = RangeSelectable;
  TemplateList list{&Lines, {.separator = 6, .rowFirst = 7, .rowLast = 7, .closing = {8, 9}, .foot = {10, 11}},
                    &PageNo, &RowCount, [this] { return HeaderEntries(); },
                    [this] {
                      // The sum is kept here and not in DetailEntries, so building a row's entries
                      // by itself leaves the total unchanged.
                      FareSum += fareOf(*Runs);
                      return DetailEntries();
                    }};
  list.footer = [this] { return FooterEntries(); };
  list.begin = [this] {
    // Without this reset a second pass over the same runs would add its fares to those of the
    // first.
    FareSum = 0;
    // Each pass reads the cards afresh.
    cards_.clear();
  };
  InstallTemplateList(report, std::move(list));
  report.Run();
  Report = nullptr;
}
