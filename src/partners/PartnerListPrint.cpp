// The partner prints (see PartnerListPrint.h).
#include "partners/PartnerListPrint.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/memofiles.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "partners/PartnerScope.h"
#include "xbase/Table.h"

#include <cstdio>
#include <stdexcept>

namespace partners {

// Prints partners as a list or as one card page each, by filling text templates from the fields of
// the table's current row. A layout holds the template's line plan by index: for QMPRT#C0, 0 to 5
// are the head, 6 the separator, 7 and 8 the record, 9 and 10 the foot. A print object gets its
// table, folder and flags first; Run then loads the template and hands callbacks to a report
// runner. The callbacks read the table while the report runs, so the table has to stay open until
// Run returns.
const PartnerListLayout kListC0{"QMPRT#C0", "QMprt#C0.txt", 11, 6, 6, 7, 8, 9, false, false};
const PartnerListLayout kListC1{"QMPRT#C1", "QMprt#C1.txt", 18, 10, 10, 11, 15, 16, true, false};
const PartnerListLayout kListC2{"QMPRT#C2", "QMprt#C2.txt", 18, 10, 10, 11, 15, 16, true, true};

namespace {

// The district and the lot number with one blank between them: joined bare, "역삼동123-4" reads as one word.
std::string JoinedAddress(const std::string& district, const std::string& lot) {
  // With one part empty the other comes back alone, without a leading or trailing blank.
  if (district.empty() || lot.empty()) return district + lot;
  return district + " " + lot;
}

// What follows the split at 40 is dropped. Only QMM33 is cut this way, on the wide lists and on
// the card.
std::string first40(const std::string& text) {
  std::string head, rest;
  SplitTextAt(text, 0, 40, head, rest);
  return head;
}

// Right-aligned in four places, so 7 becomes "   7"; a number above 9999 comes out wider and is
// not cut.
std::string seqText(int seq) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", seq);
  return buf;
}

}  // namespace

std::vector<TemplateEntry> TQMPrtList::HeadEntries() const {
  // The template's first line sets the width: 80 columns there centre the title in 76.
  const int width = Lines.empty() ? 0 : TextWidth(Lines[0]) - 4;
  return {{".TITLE", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrtList::RecordEntries() const {
  const xb::Table& t = *Partners;
  auto f = [&t](const char* field) { return t.getString(field); };
  auto trimmed = [&t](const char* field) { return TrimBlanks(t.getString(field)); };
  // The narrow list hands over QMM05 with its stored blanks, while the wide lists trim it.
  if (!Layout.wide)
    return {{".SEQ", seqText(Seq), "순번"},         {".QMM01", f("QMM01"), "업체명"},
            {".QMM05", f("QMM05"), "업체번호"},     {".QMM27", f("QMM27"), "전화번호"},
            {".QMM28", f("QMM28"), "팩스번호"},     {".QMC08", f("QMC08"), "대표자명"},
            {".JUSO", JoinedAddress(trimmed("QMM22"), trimmed("QMM23")), "주소"}};
  const bool c2 = Layout.withMail;
  std::vector<TemplateEntry> e = {
      {".SEQ", seqText(Seq), "순번"},
      {".QMM05", trimmed("QMM05"), c2 ? "관리번호" : "업체번호"},
      {".QMM07", f("QMM07"), "구분일자"},
      {".QMM01", f("QMM01"), "업체명"},
      {".QMC08", f("QMC08"), "대표자명"},
      {".QMC06", f("QMC06"), "구분코드"},
      {".QMC18", f("QMC18"), "담당자명"},
      {".QMC19", f("QMC19"), "담당직책"},
      {".QMC09", f("QMC09"), "개업일자"},
      {".QMC12", f("QMC12"), "년매출액"},
      {".QMC13", f("QMC13"), "종업원수"},
      {".QMM21", f("QMM21"), "사업부:우편번호"},
      {".QMM22", f("QMM22"), "사업부:시,구,동"},
      {".QMM23", f("QMM23"), "사업부:번지,호"},
      {".QMM27", f("QMM27"), "사업부:전화번호"},
      {".QMM28", f("QMM28"), "사업부:팩스번호"},
      {".QMM31", f("QMM31"), "본  사:우편번호"},
      {".QMM32", f("QMM32"), "본  사:시,구,동"},
      {".QMM33", first40(f("QMM33")), "본  사:번지,호"},
      {".QMM34", f("QMM34"), "본  사:전화번호"},
      {".QMM35", f("QMM35"), "본  사:팩스번호"},
      {".QMM04", f("QMM04"), "분류"},
      {".QMC41", f("QMC41"), "기타(1)"},
  };
  // QMC42 and QMC43 trade captions between the wide lists: C2 numbers them (2) and (3) in field
  // order, C1 takes QMC43 as (2) and QMC42 as (3), as the card's extra2 and extra3 are stored.
  if (c2) {
    e.push_back({".QMC42", f("QMC42"), "기타(2)"});
    e.push_back({".QMC43", f("QMC43"), "기타(3)"});
  } else {
    e.push_back({".QMC43", f("QMC43"), "기타(2)"});
    e.push_back({".QMC42", f("QMC42"), "기타(3)"});
  }
  e.push_back({".QMC44", f("QMC44"), "기타(4)"});
  e.push_back({".QMM12", f("QMM12"), "휴대폰#1"});
  e.push_back({".QMM13", f("QMM13"), "휴대폰#2"});
  // The combined addresses are for the printed line only: their markers end in "_", which keeps them out
  // of the spreadsheet.
  e.push_back({".ADDR1_", f("QMM21") + " " + trimmed("QMM22") + " " + trimmed("QMM23"), "사업부주소"});
  // The whole trimmed QMM33 goes in here, not the 40 cut for its own marker, and the postal code
  // is left as stored.
  e.push_back({".ADDR2_", f("QMM31") + " " + trimmed("QMM32") + " " + trimmed("QMM33"), "본사주소"});
  if (c2) {
    e.push_back({".QMM18", f("QMM18"), "E-Mail"});
    e.push_back({".QMM40", f("QMM40"), "HomePage"});
  }
  return e;
}

// Table, flags and folder are copied into the report here, so they must be set before the call.
// When the form does not load, the method returns before a report exists.
void TQMPrtList::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, Layout.file, Lines, Layout.lastLine)) return;
  TxDBReport report;
  // The report lives in this call only, so the pointer is cleared again once it has run.
  Report = &report;
  report.Title = Title;
  report.ReportKey = Layout.key;
  report.ReservedLines = 10;
  report.Table = Partners;
  report.RangeSelectable = RangeSelectable;
  report.FromStartOnly = FromStartOnly;
  // The runner gets the addresses of Lines, PageNo and Seq, and the callbacks read the same
  // members. Head and record texts are therefore made from the values at the moment of printing.
  InstallTemplateList(report, {&Lines,
                               {.headLast = Layout.headLines - 1, .separator = Layout.separator,
                                .rowFirst = Layout.recordFirst, .rowLast = Layout.recordLast,
                                .foot = {Layout.footFirst, Layout.footFirst + 1}},
                               &PageNo, &Seq, [this] { return HeadEntries(); }, [this] { return RecordEntries(); }});
  report.Run();
  Report = nullptr;
}

bool PrintPartnerList(bool rangeSelectable, bool fromStartOnly, xb::Table& partners,
                      const std::filesystem::path& dataFolder) {
  const std::string form = ReadPartnerListForm();
  const PartnerListLayout* layout = form == "0" ? &kListC0 : form == "1" ? &kListC1 : form == "2" ? &kListC2 : nullptr;
  if (!layout) return true;
  // A fresh object for each print starts again at page 1 and sequence 0.
  TQMPrtList print(*layout);
  print.Partners = &partners;
  print.RangeSelectable = rangeSelectable;
  print.FromStartOnly = fromStartOnly;
  print.DataFolder = dataFolder;
  print.Run("업체명부");
  return true;
}

// ---- the card ----------------------------------------------------------------------------------------------

std::filesystem::path TQMPrt21::folder() const { return DataFolder.empty() ? GetDataPath() : DataFolder; }

std::vector<TemplateEntry> TQMPrt21::CardEntries() const {
  const xb::Table& t = *Partners;
  std::vector<TemplateEntry> e;
  // The card's remarks 1 to 3 are QMC20, QMC14 and QMC15.
  for (const char* field : {"QMC08", "QMC06", "QMC09", "QMC12", "QMC13", "QMC20", "QMC14", "QMC15", "QMC18", "QMC19",
                            "QMC41", "QMC42", "QMC43", "QMC44", "QMM01", "QMM04", "QMM07", "QMM12", "QMM13",
                            "QMM18", "QMM21", "QMM22", "QMM23", "QMM27", "QMM28", "QMM29", "QMM31", "QMM32",
                            "QMM34", "QMM35", "QMM36", "QMM40"})
    e.push_back({std::string(".") + field, t.getString(field), ""});
  // These two stay out of the loop because they are not taken as stored: the number is trimmed,
  // the head office's detail cut to 40.
  e.push_back({".QMM05", TrimBlanks(t.getString("QMM05")), ""});
  e.push_back({".QMM33", first40(t.getString("QMM33")), ""});
  return e;
}

// Needs template indexes 0 to 37, which Run loads through kLastLine. Index 33 is not put on the
// page. Two memo lines give 33 + 1 + 2 + 2 = 38 page lines, an empty memo gives 35.
std::vector<std::string> TQMPrt21::CardPage() const {
  std::vector<std::string> page;
  const auto card = CardEntries();
  for (int i = 0; i <= 32; ++i) page.push_back(FillTemplate(Lines[i], card));
  std::vector<std::string> memo;
  // When loading throws, the assignment does not happen and memo stays empty, which skips the
  // block below.
  try {
    memo = LoadMemoFromFile(MemoFilePath(folder(), kPartnerMemoPrefix, Partners->getString("QMM05")));
  } catch (const std::runtime_error&) {
    // An unreadable memo file leaves the memo block out; the card still prints.
  }
  if (!memo.empty()) {
    page.push_back(Lines[34]);
    for (const std::string& line : memo)
      page.push_back(FillTemplate(Lines[35], std::vector<TemplateEntry>{{".MEMO", CutText(line, kMemoWidth), ""}}));
  }
  page.push_back(Lines[36]);
  page.push_back(Lines[37]);
  return page;
}

void TQMPrt21::Run(const std::string& title) {
  Title = title;
  if (!LoadPrintForm(folder(), kReportKey, Lines, kLastLine)) return;
  TxDBReport2 report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.DataSet = Partners;
  report.RangeSelectable = RangeSelectable;
  report.FromStartOnly = FromStartOnly;
  report.OnPrint = [this, &report] {
    TxPrtOn& p = *report.Printer;
    const auto page = CardPage();
    for (std::size_t i = 0; i < page.size(); ++i)
      p.PrintText(i < 33 ? static_cast<int>(i) + 1 : p.GetLine() + 1, 1, page[i]);
  };
  report.Run();
}

}  // namespace partners
