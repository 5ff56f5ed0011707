// The consultation list and receipt (see ConsultPrints.h).
#include "consult/ConsultPrints.h"

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/eventlog.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "consult/ConsultRecord.h"
#include "platform/ReceiptPrinter.h"
#include "xbase/Table.h"

namespace consult {

using R = ConsultRecord;

// Prints consultations in two ways: as a paged list through the record report runner, and as a
// single receipt written straight to a device. Both load a text template and pair its markers with
// values from the row Consults stands on. The list's Execute hands the runner callbacks that work
// on this object's Lines, PageNo, Sequence and memo_, so the object must outlive the run. The
// receipt's Execute resets Failed and calls PrintSlip, which builds the entries and passes them to
// SendToPrinter. Consults must be set before the list runs, while the receipt prints nothing
// without it.
std::vector<std::string> MemoLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size() && lines.size() < 100) {
    std::size_t end = content.find('\n', start);
    std::string line = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(CutText(line, 67));
    if (end == std::string::npos) break;
    // A line break at the very end gives no extra empty line, because start then equals the size
    // and the loop stops: "a\r\nb\r\n" gives "a" and "b". An empty line in the middle is kept.
    start = end + 1;
  }
  return lines;
}

ListLayoutPlan PlanOfLayout(const std::string& reportLayout) {
  if (reportLayout == "1") return {1, 10, 11, 12, 17, 18, 19, 17};
  return {1, 6, 7, 8, 9, 10, 11, 17};
}

namespace {

// Content shorter than the markers yields "" for the rest, so each .MEMO marker still has an
// entry.
std::string memoLine(const std::vector<std::string>& memo, std::size_t i) { return i < memo.size() ? memo[i] : ""; }

std::string cut40(const std::string& text) { return CutText(text, 40); }

// Takes a template line number counted from 1, so 1 reads lines[0]. Zero or a number past the end
// yields "" instead of reading outside the vector.
std::string line(const std::vector<std::string>& lines, int number) {
  return number >= 1 && number <= static_cast<int>(lines.size()) ? lines[number - 1] : "";
}

}  // namespace

// ---- list -------------------------------------------------------------------------------------------

std::string TQMPrt3F::TemplateName() const { return ReportLayout == "1" ? "QMPRT#F1" : "QMPRT#F2"; }

std::vector<TemplateEntry> TQMPrt3F::HeaderEntries() const {
  // The title is centred over the width of the template's fourth line, so editing that line moves
  // the title.
  return {{".TITLE", CenterText(Title, TextWidth(line(Lines, 4))), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt3F::RecordEntries(const std::vector<std::string>& memo) const {
  auto f = [this](const char* field) { return Consults->getString(field); };
  std::pair<std::string, std::string> address;
  const std::string customerNo = f(R::kCustomerNo);
  // An empty std::function throws when called, hence the test. Without a lookup or a customer
  // number both address parts stay empty strings.
  if (Addresses && !IsBlank(customerNo)) address = Addresses(customerNo);
  return {{".SEQ", PadLeft(std::to_string(Sequence), 4), "순번"},
          {".F01", f(R::kDate), "상담일자"},
          {".F02", f(R::kTime), "상담시간"},
          {".F03", f(R::kConsultant), "상 담 자"},
          {".F10", customerNo, "고객번호"},
          {".F04", f(R::kCustomer), "고객정보"},
          {".F05", f(R::kPhone), "전화번호"},
          {".F12", f(R::kMobile), "휴 대 폰"},
          {".F06", cut40(f(R::kSubject)), "상담제목"},
          {".F11", cut40(f(R::kNote1)), "기타사항1"},
          {".F13", cut40(f(R::kNote2)), "기타사항2"},
          {".F14", cut40(f(R::kNote3)), "기타사항3"},
          {".F15", cut40(f(R::kNote4)), "기타사항4"},
          {".F16", cut40(f(R::kNote5)), "기타사항5"},
          {".F07", f(R::kDoneDate), "처리일자"},
          {".F08", f(R::kDoneTime), "처리시간"},
          {".F09", f(R::kHandler), "처 리 자"},
          {".MEMO1", memoLine(memo, 0), "상담내용1"},
          {".MEMO2", memoLine(memo, 1), "상담내용2"},
          {".MEMO3", memoLine(memo, 2), "상담내용3"},
          {".MEMO4", memoLine(memo, 3), "상담내용4"},
          {".MEMO5", memoLine(memo, 4), "상담내용5"},
          {".MEMO6", memoLine(memo, 5), "상담내용6"},
          {".ADD1", address.first, "주소(행정구역)"},
          {".ADD2", address.second, "주소(상세주소)"}};
}

void TQMPrt3F::Execute(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, TemplateName() + ".txt", Lines, kLastLine)) return;
  const ListLayoutPlan plan = PlanOfLayout(ReportLayout);
  TxDBReport report;
  report_ = &report;
  report.Title = Title;
  report.ReportKey = TemplateName();
  report.ReservedLines = 10;
  report.RangeSelectable = true;
  report.Table = Consults;
  // The plan counts template lines from 1.
  TemplateList list{&Lines,
                    {.headFirst = plan.headerFirst - 1, .headLast = plan.headerLast - 1, .separator = plan.separator - 1,
                     .rowFirst = plan.recordFirst - 1, .rowLast = plan.recordLast - 1,
                     .foot = {plan.footer - 1, plan.closing - 1}},
                    &PageNo, &Sequence, [this] { return HeaderEntries(); },
                    [this] {
                      // The content lines are kept in memo_ because afterRow needs them again for
                      // the same consultation.
                      memo_ = MemoLines(Consults->getMemo(R::kContent));
                      return RecordEntries(memo_);
                    }};
  list.afterRow = [this, plan](TxPrtOn& p) {
    // Index 5 is the sixth content line. Content of eight lines prints three continuation lines,
    // and content of five or fewer prints none.
    for (std::size_t i = 5; i < memo_.size(); ++i) {
      const std::vector<TemplateEntry> continuation{{".MEMO6", memo_[i], ""}};
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(line(Lines, plan.continuation), continuation));
    }
  };
  InstallTemplateList(report, std::move(list));
  report.Run();
  report_ = nullptr;
}

// ---- receipt ----------------------------------------------------------------------------------------

std::vector<TemplateEntry> TQMPrt3L::ReceiptEntries() const {
  auto f = [this](const char* field) { return Consults->getString(field); };
  const auto memo = MemoLines(Consults->getMemo(R::kContent));
  return {{".SEQ", "", ""},
          {".F01", f(R::kDate), ""},
          {".F02", f(R::kTime), ""},
          {".F03", f(R::kConsultant), ""},
          {".F04", f(R::kCustomer), ""},
          {".F05", f(R::kPhone), ""},
          {".F06", f(R::kSubject), ""},
          {".F07", f(R::kDoneDate), ""},
          {".F08", f(R::kDoneTime), ""},
          {".F09", f(R::kHandler), ""},
          {".F10", f(R::kCustomerNo), ""},
          {".F11", f(R::kNote1), ""},
          {".F12", f(R::kMobile), ""},
          {".MEMO1", memoLine(memo, 0), ""},
          {".MEMO2", memoLine(memo, 1), ""},
          {".MEMO3", memoLine(memo, 2), ""},
          {".MEMO4", memoLine(memo, 3), ""},
          {".MEMO5", memoLine(memo, 4), ""}};
}

// The conversion to CP949 comes last, on the whole line. The control bytes put in before it are
// all ASCII, on which both encodings agree, so they pass through unchanged. A character with no
// CP949 form makes toCp949 throw EncodingError.
std::string TQMPrt3L::ReceiptLine(const std::string& text, const std::vector<TemplateEntry>& entries) {
  std::string filled = FillTemplate(text, entries);
  filled = ReplaceTextAll(filled, ".R2C2", "\x1D\x21\x12");
  filled = ReplaceTextAll(filled, ".R2C1", "\x1D\x21\x02");
  filled = ReplaceTextAll(filled, ".R1C2", "\x1D\x21\x10");
  // The length 3 is given because the sequence ends in a zero byte, at which a plain literal would
  // stop and lose the size value.
  filled = ReplaceTextAll(filled, ".R1C1", std::string("\x1D\x21\x00", 3));
  return codec::toCp949(filled);
}

void TQMPrt3L::SendToPrinter(const std::vector<TemplateEntry>& entries) {
  platform::ReceiptPort port(Device.empty() ? platform::ReceiptDevice() : Device);
  // ESC/POS set-up sent ahead of the text: ESC G turns double-strike on and ESC M picks the
  // character font.
  port.write("\x1B\x47\x01\x1B\x4D\x30");
  // Sends kSentLines lines whatever the template's length; a missing one goes out as an empty
  // line, so the receipt keeps its height.
  for (int n = 1; n <= kSentLines; ++n) port.write(ReceiptLine(line(Lines, n), entries) + "\r\n");
  // The five line feeds move the last text past the cutter before GS V cuts the paper.
  port.write("\r\n\r\n\r\n\r\n\r\n\x1D\x56\x01");
}

void TQMPrt3L::PrintSlip() {
  if (Failed) return;
  try {
    SendToPrinter(ReceiptEntries());
  } catch (const platform::ReceiptPrinterError& e) {
    // Set before the log and the message, so the mark stands even if one of those fails.
    Failed = true;
    // The operator reads what to look at in Korean; the system's own word for the cause is for the support.
    try {
      xb::Table log;
      OpenEventLogTable(DataFolder.empty() ? GetDataPath() : DataFolder, log, true);
      WriteEventLog(kReceiptLogKind, kReceiptLogAction, std::filesystem::path(e.device()).filename().string(), e.cause(),
                    log);
    } catch (const std::exception&) {
      // No change log to write to: the message still tells the operator.
    }
    ShowMessageBox(e.what());
  }
}

void TQMPrt3L::Execute(const std::string& title) {
  (void)title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kTemplate, Lines, kLastLine)) return;
  // Clears the mark of an earlier run; otherwise PrintSlip would return at once after a single
  // device error.
  Failed = false;
  // The receipt goes to its own device: no system printer, no print set-up; it is the consultation the
  // register stands on. A register moved to its last row stands on it with its end flag set: that row prints.
  if (!Consults || Consults->recNo() == 0) return;
  PrintSlip();
}

}  // namespace consult
