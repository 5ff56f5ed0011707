// Bulk e-mail on a large partner register: the mode "A" list over 20,000 partners of which 5,000 carry the
// current mark code (the filter the partner report sets), and 1,000 messages sent one connection each to
// the tests' mail sink on 127.0.0.1 (a call is one message; the sink's mails are counted). --quick runs on a
// tenth.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "PartnerBenchRows.h"
#include "base/MessageBox.h"
#include "base/paths.h"
#include "base/schema.h"
#include "messaging/FakeSmtp.h"
#include "messaging/Mail.h"
#include "xbase/Table.h"
#include "xbase/Expr.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int partners = quick ? 2000 : 20000;
  const int messages = quick ? 100 : 1000;

  const fs::path dir = fs::temp_directory_path() / ("mail-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "LOG");
  paths::setProgramDir(dir);
  message_box::install({});

  // Every fourth partner is marked; nine in ten of the marked have an address.
  const std::string file = (dir / "QMCORP.DBF").string();
  xb::Table::create(file, schema::parseFields("QMM01 C30, QMM18 C40, QMM99 C4"));
  {
    xb::Table t;
    t.open(file, xb::OpenMode::Exclusive);
    for (int i = 0; i < partners; ++i) {
      t.append();
      t.setString("QMM01", std::string(partner_rows::kHeads[i % 10]) + partner_rows::kTails[(i / 10) % 10] +
                               std::to_string(i));
      t.setString("QMM18", i % 40 == 3 ? "" : "p" + std::to_string(i) + "@bench.test");
      t.setString("QMM99", i % 4 == 0 ? "0417" : "");
      t.post();
    }
  }
  xb::Table table;
  table.open(file, xb::OpenMode::Shared);
  std::vector<messaging::MailRow> rows;
  figures.time("mail_list_mode_a", 500, 3, [&](int) {
    table.clearFilter();
    table.setFilter("QMM99 == " + xb::quote("0417"));
    rows = messaging::MailRowsOf(table, "QMM01", "QMM18");
  });
  // Every fourth partner is marked, and every marked one has an address.
  figures.expect("mail_list_mode_a", static_cast<long long>(rows.size()), partners / 4, "addressed rows listed");

  messaging::MailRunResult result;
  {
    FakeSmtp sink(dir / "sink");
    figures.check("mail_send_per_message", sink.port() != 0, "the mail sink started");
    if (sink.port() != 0) {
      messaging::MailAccount account;
      account.site = "127.0.0.1";
      account.port = std::to_string(sink.port());
      account.user = "";
      account.addr = "office@bench.test";
      const std::vector<messaging::MailRow> batch(rows.begin(), rows.begin() + std::min<std::size_t>(rows.size(), messages));
      const Stopwatch t;
      result = messaging::RunMailSend(batch, account, "5월 안내", "<p>안녕하세요</p>\n<p>화물 운송 안내입니다</p>",
                                      messaging::SmtpTransport(account, 3000, 10000));
      const Timed sent = t.elapsed();
      if (result.sent > 0) figures.add("mail_send_per_message", 10, sent / result.sent);
      figures.expect("mail_send_per_message", result.sent, messages, "messages sent");
      figures.expect("mail_send_per_message", static_cast<long long>(sink.mails().size()), messages,
                     "messages the sink received");
    }
  }
  std::printf("%d partners, %zu addressed rows listed; %d sent, %d failed\n", partners, rows.size(), result.sent,
              result.failed);

  table.close();
  fs::remove_all(dir);
  return figures.finish();
}
