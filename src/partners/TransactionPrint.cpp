// The partner's transaction statement (see TransactionPrint.h).
#include "partners/TransactionPrint.h"

#include <cstdio>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "partners/TransactionRecord.h"
#include "xbase/Table.h"

namespace partners {

namespace {
// Prints a partner's transaction statement by filling a text template and keeps its layout and
// closing-line choice in an INI file. Execute reads the settings, turns the form number into a
// template key, loads the lines and hands four callbacks to the report engine, which drives the
// rest. StartCopy clears the running state, PrintHeader opens a page, PrintDetail adds the current
// row to the sums and prints it, and PrintFooter closes the page. The callbacks share Rows, Lines,
// the sums and PageStart, so what one prints depends on those that ran before it.
std::filesystem::path settingsFile() { return paths::logFile("QMLST.INI"); }
}  // namespace

// The defaults used when a key is absent are layout 0, closing line "_" and the line switched off.
// Any stored switch value other than "Y" also reads as off.
StatementSettings ReadStatementSettings() {
  StatementSettings s;
  const auto file = settingsFile();
  s.form = static_cast<int>(StrToIntSafe(ini::readString(file, "QMLST", "FORM", "0")));
  s.line = ini::readString(file, "QMLST", "GLINE", "_");
  s.lineOn = ini::readString(file, "QMLST", "GLineOK", "N") == "Y";
  return s;
}

void WriteStatementSettings(const StatementSettings& s) {
  const auto file = settingsFile();
  // The folder has to exist before the first value is written; for a folder already there this
  // call does nothing.
  std::filesystem::create_directories(file.parent_path());
  ini::writeString(file, "QMLST", "FORM", std::to_string(s.form));
  ini::writeString(file, "QMLST", "GLINEOK", s.lineOn ? "Y" : "N");
  ini::writeString(file, "QMLST", "GLINE", s.line);
}

// The range test keeps a number from a hand-edited settings file from naming a template outside
// the five: 2 gives "QMPRT#R2", 7 gives a blank key.
std::string StatementReportKey(int form) {
  if (form < 0 || form > 4) return {};
  return "QMPRT#R" + std::to_string(form);
}

// The position in the list is the form number that StatementReportKey takes, so the order must
// stay in step with the templates.
const std::vector<std::string>& StatementLayoutItems() {
  static const std::vector<std::string> items{
      "0. A4 빈용지 - 부가세포함    ", "1. A4 빈용지 - 부가세제외", "2. A4 빈용지 - 비고사항 길이 20자 부가세포함",
      "3. A4 빈용지 - 거래내용 30자,비고사항20자 부가세포함", "4. A4 빈용지 - 거래내용 40자.비고사항뒤에짧게"};
  return items;
}

}  // namespace partners

namespace {

using R = partners::TransactionRecord;
constexpr const char* kAmountMask = "9,999,999,999,999";

std::string masked(std::int64_t v, const char* mask) { return FormatNumberMask(std::to_string(v), mask); }

// Keeps the first part of the text up to the given width and drops the remainder, for the template
// columns of fixed width.
std::string head(const std::string& text, int width) {
  std::string h, rest;
  SplitTextAt(text, 1, width, h, rest);
  return h;
}

}  // namespace

// Without this reset a second copy would go on from the page number, row count and sums of the
// first. The balance is cleared to blank, not zero, so a copy without rows shows no balance.
void TQMPrtR0::StartCopy() {
  PageNo = 1;
  Count = 0;
  Sum04 = Sum05 = Sum06 = Sum10 = Sum11 = Sum12 = 0;
  LastBalance.clear();
}

std::vector<TemplateEntry> TQMPrtR0::HeaderEntries() const {
  // The title is centred over the width of the fourth template line; with a shorter template the
  // width is 0.
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".DATE", DateToText(clock_::now()), ""},
          {".TITLE", CenterText(Title, width), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

// Count must already include the current row, since it becomes the sequence number: the seventh
// row gives "  7". Content and remark are each offered in three cut widths and in full, so the
// template chooses the width by the marker it uses.
std::vector<TemplateEntry> TQMPrtR0::DetailEntries() const {
  const xb::Table& t = *Rows;
  const std::string content = t.getString(R::kContent), remark = t.getString(R::kRemark);
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Count);
  return {{".SEQ", seq, "순번"},
          {".LST02", t.getString(R::kDate), "적요일자"},
          {".LST03_20", head(content, 20), "거래내용"},
          {".LST03_30", head(content, 30), "거래내용"},
          {".LST03_40", head(content, 40), "거래내용"},
          {".LST03", content, "거래내용"},
          {".LST04", masked(t.getInt(R::kTrade), kAmountMask), "거래금액"},
          {".LST05", masked(t.getInt(R::kReceivable), kAmountMask), "외상금액"},
          {".LST06", masked(t.getInt(R::kDeposit), kAmountMask), "입금금액"},
          {".LST07", masked(t.getInt(R::kBalance), kAmountMask), "미수잔액"},
          {".LST09_20", head(remark, 20), "비고1"},
          {".LST09_30", head(remark, 30), "비고2"},
          {".LST09_40", head(remark, 40), "비고3"},
          {".LST09", remark, "비고4"},
          {".LST10", masked(t.getInt(R::kUnitPrice), "999,999,999"), "거래단가"},
          {".LST11", masked(t.getInt(R::kQuantity), "999,999"), "거래수량"},
          {".LST12", masked(t.getInt(R::kVat), "99,999,999"), "부 가 세"}};
}

// The sums run from the start of the copy, not of the page. The balance is the last row's own
// figure, since adding up running balances would mean nothing. The closing line is filled only on
// the last foot and only when switched on; otherwise its marker becomes blank.
std::vector<TemplateEntry> TQMPrtR0::TotalEntries(bool last) const {
  return {{".SUM04", masked(Sum04, kAmountMask), ""},
          {".SUM05", masked(Sum05, kAmountMask), ""},
          {".SUM06", masked(Sum06, kAmountMask), ""},
          {".SUM07", LastBalance, ""},
          {".SUM10", masked(Sum10, "999,999,999"), ""},
          {".SUM11", masked(Sum11, "999,999"), ""},
          {".SUM12", masked(Sum12, "99,999,999"), ""},
          {".LINE", last && Settings.lineOn ? Settings.line : std::string(), ""}};
}

void TQMPrtR0::PrintHeader() {
  // The entries are built before PageNo goes up, so this page prints its own number and the next
  // header finds the following one.
  const auto entries = HeaderEntries();
  for (int i = 0; i <= 5; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
  ++PageNo;
  // Tells PrintDetail that the next row is the first under the header.
  PageStart = true;
}

void TQMPrtR0::PrintDetail() {
  TxPrtOn& p = *report_->Printer;
  const xb::Table& t = *Rows;
  // Counted before the entries are built, because they take the sequence number from Count.
  ++Count;
  const auto entries = DetailEntries();
  Sum04 += t.getInt(R::kTrade);
  Sum05 += t.getInt(R::kReceivable);
  Sum06 += t.getInt(R::kDeposit);
  Sum11 += t.getInt(R::kQuantity);
  Sum10 += t.getInt(R::kUnitPrice);
  Sum12 += t.getInt(R::kVat);
  // Overwritten on each row, so at any foot it holds the balance of the last row printed.
  LastBalance = masked(t.getInt(R::kBalance), kAmountMask);
  if (!PageStart) p.PrintText(p.GetLine() + 1, 1, Lines[6]);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
  p.WriteExcelRow(entries);
  PageStart = false;
}

void TQMPrtR0::PrintFooter() {
  TxPrtOn& p = *report_->Printer;
  // The engine asks for the foot at a full page with the next row waiting, and once at the end.
  const bool last = Rows->eof();
  const auto entries = TotalEntries(last);
  if (last) {
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[8], entries));
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[9], entries));
  }
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[10], entries));
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[11], entries));
}

void TQMPrtR0::Execute(const std::string& title) {
  Title = title;
  Settings = partners::ReadStatementSettings();
  const std::string key = partners::StatementReportKey(Settings.form);
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  // Leaves before the report is set up, so the callbacks can index Lines without testing its size.
  if (!LoadPrintForm(folder, key, Lines, kLastLine)) return;
  TxDBReport report;
  // The callbacks reach the printer through this pointer to a local object. It is valid only while
  // Run is working and is cleared afterwards.
  report_ = &report;
  report.Title = Title;
  report.ReportKey = key;
  report.ReservedLines = kReservedLines;
  report.Table = Rows;
  report.RangeSelectable = RangeSelectable;
  report.OnBegin = [this] { StartCopy(); };
  report.OnHeader = [this] { PrintHeader(); };
  report.OnDetail = [this] { PrintDetail(); };
  report.OnFooter = [this] { PrintFooter(); };
  report.Run();
  report_ = nullptr;
}
