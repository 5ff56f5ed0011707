// The SMS group send on a large register: mode "A" over a filtered 200,000-customer data set that fills
// the 69,999-recipient block, and posting those recipients in 140 batches of 500 to the fake gateway on
// 127.0.0.1 (the tests' fake, whose requests are counted). --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "messaging/FakeGateway.h"
#include "messaging/MunjaneGateway.h"
#include "messaging/SmsRequest.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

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
  const int rows = quick ? 20000 : 200000;

  const fs::path dir = fs::temp_directory_path() / ("sms-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "LOG");
  paths::setProgramDir(dir);
  message_box::install({});

  // Customers: nine in ten pass the filter (QMM99 "Y"), and of those nine in ten have a mobile number, one
  // in twenty refuses SMS, and one in ten repeats an earlier number.
  const std::string file = (dir / "KWM.DBF").string();
  xb::Table::create(file, schema::parseFields("QMM01 C26, QMM05 C10, QMM12 C14, QMM27 C14, QMM49 C1, QMM99 C4"));
  {
    xb::Table t;
    t.open(file, xb::OpenMode::Exclusive);
    char phone[32];
    for (int i = 0; i < rows; ++i) {
      t.append();
      t.setString("QMM01", "고객" + std::to_string(i));
      t.setString("QMM05", std::to_string(i + 1));
      const int n = i % 10 == 9 ? i - 9 : i;
      std::snprintf(phone, sizeof phone, "010-%04d-%04d", n / 10000, n % 10000);
      t.setString("QMM12", i % 10 == 3 ? "02-555-1234" : phone);
      t.setString("QMM27", "031-222-3333");
      t.setString("QMM49", i % 20 == 7 ? "0" : "1");
      t.setString("QMM99", i % 10 == 5 ? "N" : "Y");
      t.post();
    }
  }

  xb::Table table;
  table.open(file, xb::OpenMode::Shared);
  table.setFilter("QMM99 = \"Y\"");
  TxSMS request;
  request.mode = "A";
  request.dataSet = &table;
  request.keyField = "QMM05";
  request.nameField = "QMM01";
  request.mobileField = "QMM12";
  request.altPhoneField = "QMM27";
  request.consentField = "QMM49";
  messaging::FormFill fill;
  figures.time("sms_collect_group", 1000, 3, [&](int) {
    fill = messaging::FillFromRequest(request, "", [](int, int) { return true; });
  });
  const int recipients = fill.block.Count();
  figures.atLeast("sms_collect_group", recipients, quick ? rows / 2 : 69999, "recipients taken");

  int batches = 0;
  std::string report = "(the fake gateway did not start)";
  {
    FakeGateway fake(dir / "fake");
    if (figures.check("sms_post_batches", !fake.host().empty(), "the fake gateway started")) {
      fake.script({{"/csmember/Login_proc.asp", "200", "1|CID"},
                   {"/csmember/CashCheck_proc.asp", "200", "1|100000000|18|45|200|0"},
                   {"/csmember/SendGroupMsg_Proc.asp", "200", "1|500|ok"}});
      const auto ini = paths::logFile("QMUSER.INI");
      ini::writeString(ini, "SMS", "User5ID", "bench");
      ini::writeString(ini, "SMS", "User5Pass", "bench");
      ini::writeString(ini, "SMS", "User5Host", fake.host());
      // Every recipient goes out, repeats included: 69,999 numbers in 140 batches.
      ini::writeString(ini, "SMS", "DUPE", "N");
      QuietView view;
      messaging::MunjaneGateway gateway(view);
      gateway.Recipients = fill.block;
      messaging::SendInputs in;
      in.to = fill.to;
      in.from = "02-123-4567";
      in.message = "단체 안내 문자입니다";
      in.date = "2000.01.01";
      in.time = "00:00";
      bool loggedIn = false;
      figures.time("sms_post_batches", 3000, 1, [&](int) {
        if ((loggedIn = gateway.Login(false))) {
          gateway.RefreshBalance();
          gateway.CheckAndSend(in);
        }
      });
      figures.check("sms_post_batches", loggedIn, "logged in at the fake gateway");
      batches = static_cast<int>(fake.requestsTo("/csmember/SendGroupMsg_Proc.asp").size());
      report = view.last;
      for (auto& c : report)
        if (c == '\r') c = ' ';
    }
  }

  figures.expect("sms_post_batches", batches, (recipients + 499) / 500, "batches the gateway received");
  std::printf("%d customers, %d recipients taken (%d repeated), block %s; %d batches posted\n", rows, recipients,
              fill.block.DupeCount, fill.full ? "full" : "not full", batches);
  std::printf("report: %s\n", report.c_str());

  table.close();
  fs::remove_all(dir);
  return figures.finish();
}
