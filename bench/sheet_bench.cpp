// The spreadsheet exchange on a large register: 200,000 records of 16 text fields exported to .xlsx through
// the table walk and the constant-memory writer, the file read back into the import window's grid model, a 65,530-row .xls (made by
// python3-xlwt when it is installed) read the same way, the rows walked through an import handler that
// writes nothing, and a sheet with a cell at its last column in every row read. A call is one whole export,
// read or walk, its time per row noted with the peak resident memory. --quick runs on a tenth of the rows.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchFigures.h"
#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "sheets/ui/SheetRowsModel.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// A 16-column .xls of `rows` data rows under a title row, written by xlwt; false when python3-xlwt is missing.
bool makeXls(const fs::path& dir, const fs::path& file, int rows) {
  const fs::path script = dir / "make.py";
  if (std::FILE* f = std::fopen(script.c_str(), "w")) {
    std::fprintf(f,
                 "import sys, xlwt\n"
                 "book = xlwt.Workbook(encoding='utf-8')\n"
                 "sheet = book.add_sheet('KWM')\n"
                 "for c in range(16): sheet.write(0, c, '칸%%d' %% (c + 1))\n"
                 "for r in range(1, %d + 1):\n"
                 "  row = sheet.row(r)\n"
                 "  for c in range(16): row.write(c, '홍길동%%d' %% r if c == 1 else r * 16 + c)\n"
                 "book.save(sys.argv[1])\n",
                 rows);
    std::fclose(f);
  } else {
    return false;
  }
  const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0 && fs::exists(file);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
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
  const auto perRow = [&](const char* name, const Timed& took, std::size_t count) {
    figures.note(name, std::to_string(count) + " rows, " + std::to_string(wallNs(took / static_cast<long long>(
                                                               std::max<std::size_t>(count, 1)))) +
                           " ns a row");
  };
  long long exported = 0;
  perRow("xlsx_export", figures.time("xlsx_export", 0, 1, [&](int) {
    sheet::XlsxWriter writer(file);
    std::vector<int> all(16);
    for (int i = 0; i < 16; ++i) all[i] = i;
    sheet::tableRows(table, columns, all, {}, sheet::kMaxDataRows, [&](const sheet::Row& row) {
      writer.addRow(row);
      ++exported;
      return true;
    });
    writer.close();
  }), rows);
  figures.atLeast("xlsx_export", exported, rows, "rows exported");
  const long exportMb = peakMb();

  // Read into the import window's grid model, as "XLS열기[F2]" does.
  SheetRowsModel grid;
  perRow("xlsx_read", figures.time("xlsx_read", 0, 1, [&](int) { grid.setRows(sheet::readSheet(file)); }), rows);
  const auto& back = grid.rows();
  figures.atLeast("xlsx_read", static_cast<long long>(back.size()), rows, "rows read");
  const long readMb = peakMb();

  sheet::ImportCounts counts;
  perRow("import_walk", figures.time("import_walk", 0, 1, [&](int) {
    counts = sheet::importRows(back, "skip", [](std::string_view, const sheet::RowCells&) { return std::string("N"); });
  }), rows);
  figures.atLeast("import_walk", static_cast<long long>(counts.total), rows, "rows walked");

  // The old sheet's limit: the .xls read and its walk, as an import from an older office program meets it.
  const int xlsRows = quick ? 6'553 : 65'530;
  const auto xlsFile = dir / "KWM.xls";
  if (figures.check("xls_read", makeXls(dir, xlsFile, xlsRows),
                    "python3-xlwt is not installed (scripts/install-deps installs it)")) {
    SheetRowsModel xlsGrid;
    perRow("xls_read", figures.time("xls_read", 0, 1, [&](int) { xlsGrid.setRows(sheet::readSheet(xlsFile)); }),
           xlsRows);
    const auto& xls = xlsGrid.rows();
    figures.atLeast("xls_read", static_cast<long long>(xls.size()), xlsRows, "rows read");
    sheet::ImportCounts xlsCounts;
    perRow("xls_walk", figures.time("xls_walk", 0, 1, [&](int) {
      xlsCounts = sheet::importRows(xls, "skip", [](std::string_view, const sheet::RowCells&) { return std::string("N"); });
    }), xlsRows);
    figures.atLeast("xls_walk", static_cast<long long>(xlsCounts.total), xlsRows - 1, "rows walked");
  }

  // A sheet with a cell at the last column (XFD) in every row, read as an import reads it.
  const int farRows = quick ? 2'000 : 20'000;
  const auto farFile = dir / "far.xlsx";
  {
    sheet::XlsxWriter writer(farFile);
    sheet::Row row(16384);
    for (int r = 0; r < farRows; ++r) {
      row[0] = std::to_string(r);
      row[1] = "홍길동";
      row[16383] = "멀리";
      writer.addRow(row);
    }
    writer.close();
  }
  resetPeak();
  const long farBaseMb = peakMb();
  std::size_t farCells = 0, farRead = 0;
  perRow("xlsx_far_column_read", figures.time("xlsx_far_column_read", 0, 1, [&](int) {
    const auto far = sheet::readSheet(farFile);
    farRead = far.size();
    for (const auto& r : far) farCells += r.size();
  }), farRows);
  figures.atLeast("xlsx_far_column_read", static_cast<long long>(farRead), farRows, "rows read");
  const long farMb = peakMb() - farBaseMb;

  std::printf("peak memory: %ld MB after making the table, %ld MB after the export, %ld MB after reading; file %.1f MB\n",
              baseMb, exportMb, readMb, fs::file_size(file) / 1e6);
  std::printf("the sheet with a cell at XFD: %zu cells kept, %ld MB more at the peak of its read; file %.1f MB\n",
              farCells, farMb, fs::file_size(farFile) / 1e6);
  table.close();
  fs::remove_all(dir);
  return figures.finish();
}
