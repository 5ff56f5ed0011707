// The consultation register with 200,000 consultations: showing it (the table on its last consultation, the
// grid's model with one screenful and the counter), a clock tick with nothing changed and one after another
// workstation appended a consultation, a scope-1 quick search with its count on the search's own data set,
// and a bulk deletion of 5,000 consultations by dates. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TableModel.h"
#include "consult/ConsultRecord.h"
#include "consult/ConsultRules.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using R = consult::ConsultRecord;

namespace {

const char* const kConsultants[] = {"김수진", "이민호", "박지영", "최윤서", "정하늘"};
const char* const kSubjects[] = {"배차 문의", "운임 문의", "화물 분실 문의", "차량 변경 요청", "도착시간 확인"};

std::string dateOf(int day) {
  // 200 consultations a day from 2020.01.01, months of 28 days so that every date is a real one.
  char b[40];
  std::snprintf(b, sizeof b, "%04d.%02d.%02d", 2020 + day / 336, 1 + (day / 28) % 12, 1 + day % 28);
  return b;
}

consult::ConsultRecord row(int i) {
  consult::ConsultRecord r;
  r.date = dateOf(i / 200);
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d", 8 + (i % 200) / 20, (i * 7) % 60);
  r.time = time;
  r.consultant = kConsultants[i % 5];
  r.customer = "고객" + std::to_string(i % 20000) + "/본점";
  char mobile[16];
  std::snprintf(mobile, sizeof mobile, "010-%04d-%04d", 1000 + i % 9000, (i * 7919) % 10000);
  r.mobile = mobile;
  r.subject = kSubjects[i % 5];
  r.content = "상담 내용 " + std::to_string(i);
  r.done = i % 3 != 0;
  return r;
}

std::vector<TableModel::Column> gridColumns() {
  std::vector<TableModel::Column> out;
  for (const char* f : {"QMFRONT01", "QMFRONT02", "QMFRONT03", "QMFRONT04", "QMFRONT10", "QMFRONT05", "QMFRONT12",
                        "QMFRONT06", "QMFRONT77", "QMFRONT07", "QMFRONT09", "QMFRONT08", "QMFRONT11", "QMFRONT13",
                        "QMFRONT14", "QMFRONT15", "QMFRONT16"})
    out.emplace_back(f, QString::fromLatin1(f));
  return out;
}

void readScreen(TableModel& model) {
  for (int r = std::max(0, model.rowCount() - 30); r < model.rowCount(); ++r)
    for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 20000 : 200000;
  const int deleted = quick ? 500 : 5000;

  const fs::path dir = fs::temp_directory_path() / ("consult-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  {
    xb::Table t;
    OpenConsultationTable(dir, t, false);
    for (int i = 0; i < rows; ++i) {
      t.append();
      row(i).write(t);
      t.post();
    }
    t.commit();
  }

  // Showing the register: the table in tag 1 on its last consultation, the model's last screenful, the
  // counter "position / count".
  QString counter;
  figures.time("consult_register_show", 100, 20, [&](int) {
    xb::Table table;
    OpenConsultationTable(dir, table, false);
    table.setIndexOrder(1);
    std::uint32_t known = table.recordCount();
    table.last();
    TableModel model(table, gridColumns());
    model.paintOrderColumn();
    readScreen(model);
    counter = QStringLiteral("%1 / %2").arg(table.position()).arg(known);
  });
  figures.check("consult_register_show", counter.endsWith(QString::number(rows)),
                "the counter " + counter.toStdString() + " shows the consultations");

  // Clock ticks: the clock text and the re-read that finds nothing new, then one after another data set
  // appended a consultation (the model read again on the new last row).
  xb::Table reg, other;
  OpenConsultationTable(dir, reg, false);
  OpenConsultationTable(dir, other, false);
  reg.setIndexOrder(1);
  reg.last();
  TableModel model(reg, gridColumns());
  readScreen(model);
  std::uint32_t known = reg.recordCount();
  std::string clockText;
  int reread = 0;
  figures.timeBatches("consult_tick_idle", 1, 10, 100, [&](int) {
    clockText = consult::ClockText(clock_::now());
    if (consult::RereadAppends(reg, known)) {
      model.refresh();
      ++reread;
    }
  });
  figures.check("consult_tick_idle", !clockText.empty(), "a clock text");
  figures.expect("consult_tick_idle", reread, 0, "re-reads with nothing changed");
  const int appends = 50;
  for (int i = 0; i < appends; ++i) {
    other.append();
    row(rows + i).write(other);
    other.post();
    other.commit();
    const Stopwatch t;
    clockText = consult::ClockText(clock_::now());
    if (consult::RereadAppends(reg, known)) {
      model.reload();
      readScreen(model);
      ++reread;
    }
    figures.add("consult_tick_append", 20, t.elapsed());
  }
  figures.expect("consult_tick_append", reread, appends, "appends seen");

  // Quick searches in scope 1 with their count, on the search's own data set.
  xb::Table seek;
  OpenConsultationTable(dir, seek, false);
  seek.setIndexOrder(R::kDate);
  const char* const texts[] = {"고객1234/본점", "010-1234", "분실", "고객 99", "\"없음\""};
  std::uint32_t found = 0;
  figures.time("consult_seek_scope1", 30, 50,
               [&](int i) { found += consult::RunConsultSeek(seek, 0, texts[i % 5], 0, "").count; });
  figures.atLeast("consult_seek_scope1", found, 1, "consultations found");
  seek.close();

  // A bulk deletion of `deleted` consultations: the days from the tenth on.
  const int days = deleted / 200;
  std::size_t gone = 0;
  figures.time("consult_bulk_deletion", 2000, 1,
               [&](int) { gone = consult::DeleteConsultationRange(reg, dateOf(10), dateOf(10 + days - 1)); });
  figures.expect("consult_bulk_deletion", static_cast<long long>(gone), 200LL * days, "consultations deleted");

  std::printf("%d consultations (counter %s, %u found by the searches, clock %s)\n", rows,
              counter.toStdString().c_str(), found, clockText.c_str());

  reg.close();
  other.close();
  fs::remove_all(dir);
  return figures.finish();
}
