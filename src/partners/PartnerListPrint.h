// The partner prints: the three list layouts "QMPRT#C0" (two lines a partner), "QMPRT#C1" and "QMPRT#C2"
// (four lines, C2 with e-mail and homepage) through the record report runner, the dispatcher that picks
// the layout of LOG/QMFORM.INI, and the partner card "QMPRT#21" (one page a partner with its memo file)
// through the document report runner.
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

namespace partners {

// One list layout: its key, template and line plan (template indexes from 0).
struct PartnerListLayout {
  const char* key;       // "QMPRT#C0", also the print settings' section
  const char* file;      // "QMprt#C0.txt" in the sys folder
  int lastLine;          // template lines loaded: 0..lastLine
  int headLines;         // page head: lines 0..headLines-1
  int separator;         // the line printed before every record but a page's first
  int recordFirst, recordLast;
  int footFirst;         // two page-foot lines from here
  bool wide;             // the 31 markers of C1 and C2 (else the seven of C0)
  bool withMail;         // C2: e-mail and homepage, captions in the order 41, 42, 43, 44
};
extern const PartnerListLayout kListC0, kListC1, kListC2;

class TQMPrtList {
public:
  explicit TQMPrtList(const PartnerListLayout& layout) : Layout(layout) {}

  const PartnerListLayout& Layout;
  std::string Title;
  std::vector<std::string> Lines;
  xb::Table* Partners = nullptr;
  bool RangeSelectable = false;  // first option flag
  bool FromStartOnly = false;    // second option flag
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  int PageNo = 1;
  int Seq = 0;
  TxDBReport* Report = nullptr;

  void Run(const std::string& title);
  std::vector<TemplateEntry> HeadEntries() const;
  std::vector<TemplateEntry> RecordEntries() const;
};

struct TQMPrtC0 : TQMPrtList {
  TQMPrtC0() : TQMPrtList(kListC0) {}
};
struct TQMPrtC1 : TQMPrtList {
  TQMPrtC1() : TQMPrtList(kListC1) {}
};
struct TQMPrtC2 : TQMPrtList {
  TQMPrtC2() : TQMPrtList(kListC2) {}
};

// The register list's list print: the layout of ReadPartnerListForm, title "업체명부"; any other value
// than "0", "1", "2" prints nothing. Always true.
bool PrintPartnerList(bool rangeSelectable, bool fromStartOnly, xb::Table& partners,
                      const std::filesystem::path& dataFolder = {});

// The partner card "QMPRT#21".
class TQMPrt21 {
public:
  static constexpr const char* kReportKey = "QMPRT#21";
  static constexpr int kLastLine = 37;
  static constexpr int kMemoWidth = 76;

  std::string Title;
  std::vector<std::string> Lines;
  xb::Table* Partners = nullptr;
  bool RangeSelectable = false;
  bool FromStartOnly = false;
  std::filesystem::path DataFolder;

  void Run(const std::string& title);
  std::vector<TemplateEntry> CardEntries() const;
  // The current partner's page as printed: lines 1-33, the memo block when the memo file holds lines
  // (line 35, then line 36 per memo line with ".MEMO" cut to 76 bytes), then lines 37 and 38.
  std::vector<std::string> CardPage() const;

private:
  std::filesystem::path folder() const;
};

}  // namespace partners
