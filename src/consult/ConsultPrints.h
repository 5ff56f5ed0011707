// The consultation register's two outputs: the list "상담관리대장" (TQMPrt3F, templates QMPRT#F1 and
// QMPRT#F2 by the register's layout setting) through the record report runner, and the receipt (TQMPrt3L,
// template QMPRT#L1.TXT) sent as raw text with ESC/POS control bytes to the receipt printer: the receipt of
// the current consultation, straight to the workstation's receipt device (no system printer needed).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

namespace xb {
class Table;
}

namespace consult {

// The lines of a consultation text the prints use: at most the first 100, each cut to 67 bytes.
std::vector<std::string> MemoLines(const std::string& content);

// Where each part of a list layout stands in its template (1-based template lines).
struct ListLayoutPlan {
  int headerFirst, headerLast;
  int separator;  // before every record that is not the first on its page
  int recordFirst, recordLast;
  int footer, closing;
  int continuation;  // memo lines from the sixth on, with .MEMO6 replaced
};
ListLayoutPlan PlanOfLayout(const std::string& reportLayout);

// The address lines of a customer number for the list (neither program hands one in).
using AddressLookup = std::function<std::pair<std::string, std::string>(const std::string& customerNo)>;

class TQMPrt3F {
public:
  static constexpr const char* kTitle = "상담관리대장";
  static constexpr int kLastLine = 18;  // template lines 1-19

  xb::Table* Consults = nullptr;     // the register's data set, in its order and filter
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::string ReportLayout = "1";
  AddressLookup Addresses;

  std::string TemplateName() const;
  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Execute(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current consultation's markers with their spreadsheet captions, numbered Sequence.
  std::vector<TemplateEntry> RecordEntries(const std::vector<std::string>& memo) const;

  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;

private:
  TxDBReport* report_ = nullptr;
  std::vector<std::string> memo_;  // the current consultation's content lines
};

class TQMPrt3L {
public:
  // A receipt the printer refused is noted in the change log: this kind and action, the device's file name
  // and the system's short name of the cause ("ENOENT").
  static constexpr const char* kReceiptLogKind = "PRT";
  static constexpr const char* kReceiptLogAction = "오류";
  static constexpr const char* kTitle = "라벨출력";
  static constexpr const char* kTemplate = "QMPRT#L1.TXT";
  static constexpr int kLastLine = 98;  // template lines 1-99
  static constexpr int kSentLines = 13;

  xb::Table* Consults = nullptr;
  std::filesystem::path DataFolder;
  std::filesystem::path Device;  // empty: the workstation's receipt printer

  // Loads the template and sends the receipt of the current consultation to the receipt device, which needs
  // no system printer and asks nothing.
  void Execute(const std::string& title);
  // The receipt of the current consultation.
  void PrintSlip();
  std::vector<TemplateEntry> ReceiptEntries() const;
  // One template line filled, its size markers turned into control bytes, in CP949, without its CR LF.
  static std::string ReceiptLine(const std::string& line, const std::vector<TemplateEntry>& entries);
  // Opens the device, writes one receipt, closes; every write reaches the device before the next.
  void SendToPrinter(const std::vector<TemplateEntry>& entries);

  std::vector<std::string> Lines;
  bool Failed = false;  // a device error was reported: nothing more goes out in this run
};

}  // namespace consult
