// The summary table and the aggregate period print (see SumTable.h).
#include "customers/SumTable.h"

#include "codec/codec.h"
#include "base/textwidth.h"
#include "base/textutil.h"
#include "xbase/Table.h"

#include <algorithm>

// Groups completed runs under a key, counts them and adds up their fares, then prints the groups
// two to a line with the grand totals below. The list keeps its entries in a vector and, beside
// it, a hash map from key bytes to vector position, so both must change together. While the report
// walks the runs, the detail event only adds to the list; the last footer sorts and prints it. The
// print's entry point wires these events and lends them the field numbers for the length of the
// report.
void SumTableList::Clear() {
  entries_.clear();
  index_.clear();
}

// The lookup works on the view itself, so a string is built only for a key not met before. Two
// runs of one key with fares 5000 and 7000 leave one entry with Count 2 and Cost 12000.
void SumTableList::Add(std::string_view key, std::int64_t fare) {
  auto at = index_.find(key);
  if (at == index_.end()) {
    at = index_.emplace(std::string(key), entries_.size()).first;
    entries_.push_back({codec::toUtf8Storable(key), 0, 0, std::string(key)});
  }
  TSumTable& e = entries_[at->second];
  ++e.Count;
  e.Cost += fare;
}

// An order that is neither by count nor by cost falls through to the name order.
void SumTableList::Sort(int order) {
  auto before = [order](const TSumTable& a, const TSumTable& b) {
    if (order == kSumByCount) return a.Count > b.Count;
    if (order == kSumByCost) return a.Cost > b.Cost;
    return a.Key < b.Key;
  };
  std::stable_sort(entries_.begin(), entries_.end(), before);
  // Without this a later Add of a known key would count into whichever entry now stands at its old
  // position.
  for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].Key] = i;  // positions have moved
}

namespace {

using textutil::trimmedSpacesView;

}  // namespace

void SumReportPrint::onDetail() {
  const xb::Table& runs = *Runs;
  if (!fields_->Completed(runs)) return;
  ++RowCount;
  switch (kind_.Key) {
    case KeyOf::Driver: key_.assign(trimmedSpacesView(runs.getBytes(fields_->KWH10))); break;
    case KeyOf::Origin: key_.assign(trimmedSpacesView(runs.getBytes(fields_->KWH06))); break;
    case KeyOf::Destination: key_.assign(trimmedSpacesView(runs.getBytes(fields_->KWH08))); break;
    case KeyOf::Route: {
      // Both names as the table gives them, so a route keeps the leading blanks of a name.
      static const std::string arrow = codec::toCp949("→");
      key_.assign(runs.getBytes(fields_->KWH06));
      key_ += arrow;
      key_ += runs.getBytes(fields_->KWH08);
      break;
    }
  }
  Summary.Add(key_, fields_->Fare(runs));
}

void SumReportPrint::onLastFooter() {
  TxPrtOn& p = *Report->Printer;
  Summary.Sort(order_);
  // The loop below fills this list by position: 0 and 1 the names, 2 and 3 the counts, 4 and 5 the
  // costs, 6 and 7 the totals.
  std::vector<TemplateEntry> list = {{".NAME1", "", ""}, {".NAME2", "", ""}, {".CNT1", "", ""},  {".CNT2", "", ""},
                                     {".COST1", "", ""}, {".COST2", "", ""}, {".CNTS", "", ""},  {".COSTS", "", ""}};
  auto clearSlots = [&] {
    for (int i = 0; i < 6; ++i) list[i].value.clear();
  };
  std::int64_t runs = 0, fares = 0;
  const auto& entries = Summary.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TSumTable& e = entries[i];
    const TemplateEntry row[] = {{".NAME", e.Name, kind_.NameCaption},
                                 {".CNT", std::to_string(e.Count), "횟수"},
                                 {".COST", std::to_string(e.Cost), "운임총액"}};
    p.WriteExcelRow(row);
    const int slot = static_cast<int>(i % 2);  // 0: slot 1, 1: slot 2
    list[0 + slot].value = e.Name;
    list[2 + slot].value = FormatWhole(e.Count, "99,999");
    list[4 + slot].value = FormatWhole(e.Cost, "999,999,999");
    runs += e.Count;
    fares += e.Cost;
    if (slot == 1) {
      PrintNextLine(p, Lines[6], list);
      Report->CheckPageEnd();
      // A last line with one entry would otherwise repeat the right-hand entry of the line before.
      clearSlots();
    }
  }
  list[6].value = FormatWhole(runs, "99,999");
  list[7].value = FormatWhole(fares, "999,999,999");
  // With three entries the loop prints the first two and the third is printed here; an empty list
  // still gets one line with blank slots.
  if (entries.size() % 2 == 1 || entries.empty()) PrintNextLine(p, Lines[6], list);
  for (int i = 7; i <= 10; ++i) PrintNextLine(p, Lines[i], list);
}

void SumReportPrint::run(const std::string& title, int order) {
  Title = title;
  order_ = order;
  const RunFields fields(*Runs);
  fields_ = &fields;
  PeriodReportSetup setup{Title, kind_.ReportKey, kLastLine, 10, kind_.Landscape, Runs, RangeSelectable, DataFolder};
  RunPeriodReport(setup, Lines, Report, [this](TxDBReport& r) {
    r.OnBegin = [this] {
      PageNo = 1;
      RowCount = 0;
      Summary.Clear();
    };
    r.OnHeader = [this] { PrintPeriodHeader(*Report->Printer, Lines, Title, TextWidth(Lines[3]), PageNo); };
    r.OnDetail = [this] { onDetail(); };
    // A page foot: the summary is printed in one piece at the end, so the walk itself prints nothing.
    r.OnFooter = [this] {
      PrintNextLine(*Report->Printer, Lines[9]);
      PrintNextLine(*Report->Printer, Lines[10]);
    };
    r.OnLastFooter = [this] { onLastFooter(); };
  });
  // The field numbers are local to this call, so the pointer must not outlive it.
  fields_ = nullptr;
}
