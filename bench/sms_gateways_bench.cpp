// The other gateways' bulk paths: a full 69,999-row numbers sheet read into a send form's recipient block
// with its duplicate marks, and an M-Soft group of 1,000 recipients (one request each) to the tests' fake
// gateway on 127.0.0.1, whose requests are counted. A call is one sheet, one group. --quick runs on a tenth.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "messaging/FakeGateway.h"
#include "messaging/MSoftGateway.h"
#include "messaging/SmsSheet.h"
#include "sheets/sheetexport.h"

namespace fs = std::filesystem;

namespace {

// Takes the place of a send form with nobody at the keyboard: questions get a yes, so the run
// never waits, and the latest message is kept because main prints it as the report.
class QuietView : public messaging::SendFormView {
public:
  std::string last;
  void showMessage(const std::string& text) override { last = text; }
  bool ask(const std::string&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int sheetRows = quick ? 7000 : 69999;
  const int groupSize = quick ? 100 : 1000;

  // The process id keeps runs going on at the same time out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("sms-gateways-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "LOG");
  paths::setProgramDir(dir);
  message_box::install({});

  // One number in twenty repeats an earlier one, so the duplicate walk has marks to make.
  std::vector<sheet::Row> rows;
  rows.reserve(static_cast<std::size_t>(sheetRows));
  char phone[32];
  for (int i = 0; i < sheetRows; ++i) {
    // Row 19 repeats row 0, row 39 repeats row 20, and so on: 69,999 rows hold 3,499 repeats, the
    // same as sheetRows / 20 rounded down.
    const int n = i % 20 == 19 ? i - 19 : i;
    // Blanks surround the number on purpose of the sheet's text: n = 12345 gives " 010-0001-2345
    // ".
    std::snprintf(phone, sizeof phone, " 010-%04d-%04d ", n / 10000, n % 10000);
    rows.push_back({phone, "고객" + std::to_string(i)});
  }
  const fs::path sheetFile = dir / "numbers.xlsx";
  sheet::writeXlsx(sheetFile, rows);

  messaging::SheetNumbers numbers;
  messaging::TSmsRecipientBlock block;
  figures.time("sms_sheet_into_block", 2000, 3, [&](int) {
    numbers = messaging::ReadSheetNumbers(sheetFile);
    // Emptied on each pass; otherwise the three passes would add up and the count below would no
    // longer equal one sheet.
    block = {};
    std::vector<std::string> lines;
    messaging::FillFromSlots(block, lines, numbers.Slots);
  });
  // Repeats stay in the block and are only marked, so the count expected is the full number of
  // rows.
  figures.expect("sms_sheet_into_block", block.Count(), sheetRows, "recipients in the block");
  figures.atLeast("sms_sheet_into_block", block.DupeCount, sheetRows / 20, "repeats marked");

  int requests = 0;
  std::string report = "(the fake gateway did not start)";
  {
    FakeGateway fake(dir / "fake");
    if (figures.check("msoft_group_send", !fake.host().empty(), "the fake gateway started")) {
      fake.script({{"/member/Login_proc.asp", "200", "1"},
                   {"/member/CashCheck_proc.asp", "200", "100000000"},
                   {"/member/price_proc.asp", "200", "18|45|200"},
                   {"/sendmsg/SendMsg_Proc.asp", "200", "1"}});
      const auto ini = paths::logFile("QMUSER.INI");
      // Written before the gateway is built and logs in, so the login and the fake's host are in
      // place whichever step reads them.
      ini::writeString(ini, "SMS", "User4ID", "bench");
      ini::writeString(ini, "SMS", "User4Pass", "bench");
      ini::writeString(ini, "SMS", "User4Host", fake.host());
      QuietView view;
      messaging::MSoftGateway gateway(view);
      // Starting at 1000 keeps the last part at four digits, 1000 to 1999, so no two recipients
      // share a number.
      for (int i = 0; i < groupSize; ++i)
        gateway.Recipients.Items.push_back({"", "0101234" + std::to_string(1000 + i), "고객" + std::to_string(i), ' '});
      messaging::SendInputs in;
      in.to = messaging::GroupMarker(groupSize);
      in.from = "02-123-4567";
      in.message = ".NAME님 단체 안내 문자입니다";
      in.date = "2000.01.01";
      in.time = "00:00";
      if (figures.check("msoft_group_send", gateway.Login(false), "logged in at the fake gateway")) {
        gateway.RefreshBalance();
        // Timed once only: the requests are counted over the fake's whole life, and a second pass
        // would double them against groupSize.
        figures.time("msoft_group_send", 5000, 1, [&](int) { gateway.CheckAndSend(in); });
      }
      // Copied out here because the fake ends with this block, while the check and the printout
      // come after it.
      requests = static_cast<int>(fake.requestsTo("/sendmsg/SendMsg_Proc.asp").size());
      report = view.last;
      // A carriage return would send the terminal back to the line's start and overprint the
      // report.
      for (auto& c : report)
        if (c == '\r') c = ' ';
    }
  }

  figures.expect("msoft_group_send", requests, groupSize, "requests the gateway received");
  std::printf("%d sheet rows, %zu slots, %d recipients (%d marked \"*\"); %d group requests posted\n", sheetRows,
              numbers.Slots.size(), block.Count(), block.DupeCount, requests);
  std::printf("report: %s\n", report.c_str());

  fs::remove_all(dir);
  return figures.finish();
}
