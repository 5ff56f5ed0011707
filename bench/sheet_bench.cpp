// The spreadsheet exchange on a large register: 200,000 records of 16 text fields exported to .xlsx through
// the table walk and the constant-memory writer, the file read back into rows, and the rows walked through
// an import handler that writes nothing. Prints rows per second and peak resident memory, then
// "BENCH <figure> ours_ns=<ns per row>"; --quick runs on a tenth of the rows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchClock.h"
#include "base/sheetexport.h"
#include "base/sheetimport.h"
#include "base/sheettable.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rows = quick ? 20'000 : 200'000;
  const fs::path dir = fs::temp_directory_path() / ("orv-sheet-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "KWM.DBF").string();

  xb::FieldList fields;
  std::vector<sheet::TableColumn> columns;
  for (int i = 1; i <= 16; ++i) {
    const std::string name = "KWM" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    fields.push_back({name, 'C', i == 2 ? 20 : 14});
    columns.push_back({name, "칸" + std::to_string(i)});
  }
  xb::Table::create(path, fields);
  {
    xb::Table t;
    t.open(path, xb::OpenMode::Exclusive);
    for (int r = 0; r < rows; ++r) {
      t.append();
      for (int f = 0; f < 16; ++f) t.setString(f, f == 1 ? "홍길동" + std::to_string(r) : std::to_string(r * 16 + f));
      t.post();
    }
  }
  const long baseMb = peakMb();

  xb::Table table;
  table.open(path);
  const auto file = dir / "KWM.xlsx";
  auto t = Clock::now();
  {
    sheet::XlsxWriter writer(file);
    std::vector<int> all(16);
    for (int i = 0; i < 16; ++i) all[i] = i;
    sheet::tableRows(table, columns, all, {}, sheet::kMaxDataRows, [&](const sheet::Row& row) {
      writer.addRow(row);
      return true;
    });
    writer.close();
  }
  const long long exportNs = since(t);
  const long exportMb = peakMb();

  t = Clock::now();
  const auto back = sheet::readSheet(file);
  const long long readNs = since(t);
  const long readMb = peakMb();

  t = Clock::now();
  const auto counts = sheet::importRows(back, "skip", [](std::string_view, const sheet::RowCells&) { return std::string("N"); });
  const long long walkNs = since(t);

  std::printf("%-28s %10s %12s\n", "figure", "rows", "seconds");
  std::printf("%-28s %10d %12.2f\n", "export 16 columns", rows, exportNs / 1e9);
  std::printf("%-28s %10zu %12.2f\n", "read .xlsx", back.size(), readNs / 1e9);
  std::printf("%-28s %10zu %12.2f\n", "walk, handler writes nothing", counts.total, walkNs / 1e9);
  std::printf("peak memory: %ld MB after making the table, %ld MB after the export, %ld MB after reading; file %.1f MB\n",
              baseMb, exportMb, readMb, fs::file_size(file) / 1e6);
  std::printf("BENCH xlsx_export_row ours_ns=%lld\n", exportNs / rows);
  std::printf("BENCH xlsx_read_row ours_ns=%lld\n", readNs / rows);
  std::printf("BENCH import_walk_row ours_ns=%lld\n", walkNs / rows);
  table.close();
  fs::remove_all(dir);
  return 0;
}
