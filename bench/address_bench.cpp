// The address tables at full size: the postal-code import (400,000 lines with the per-line duplicate
// seek), the matching import (6,000,000 lines, most of them into ZIPGG), and on the results a contains-
// search that fills 1,000 rows, a code search and ConvertToRoadAddress. The imports are one call each, with
// their time per line beside them. --quick runs a tenth.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BenchFigures.h"
#include "codec/codec.h"
#include "base/paths.h"
#include "base/schema.h"
#include "address/zipcode.h"
#include "address/zipimport.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

void writeLines(const fs::path& file, long count, const std::function<std::string(long)>& line) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  for (long i = 0; i < count; ++i) out << codec::toCp949(line(i)) << "\r\n";
}

std::string postalLine(long i) {
  char zip[16];
  std::snprintf(zip, sizeof zip, "%05ld", 10000 + i % 90000);
  return std::string(zip) + "|1|경기도|수원시 팔달구||41115" + std::to_string(i) + "|인계로" + std::to_string(i) +
         "길||||||인계동";
}

std::string matchingLine(long i) {
  return std::to_string(i) + "|경기도|수원시 팔달구|인계" + std::to_string(i % 9 + 1) + "동||0|" +
         std::to_string(i / 100 + 1) + "|" + std::to_string(i % 100) + "||인계로" + std::to_string(i % 700) +
         "길|0|" + std::to_string(i % 300 + 1) + "|0|인계빌딩" + std::to_string(i % 50) + "|||||||16" +
         std::to_string(100 + i % 900);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const long postalLines = quick ? 40000 : 400000;
  const long matchingLines = quick ? 600000 : 6000000;
  const long gyeonggi = matchingLines / 4;  // ZIPGG 1,500,000 rows at full size

  const fs::path dir = fs::temp_directory_path() / ("address-bench-" + std::to_string(::getpid()));
  const fs::path source = dir / "source";
  paths::setProgramDir(dir);
  schema::registerBaseTables();

  for (const char* name : zipcode::kPostalFiles)
    writeLines(source / "우편번호" / name, std::string(name).find("경기") != std::string::npos ? postalLines : 0,
               postalLine);
  const long perOtherTable = (matchingLines - gyeonggi) / 15;
  for (const auto& m : zipcode::kMatchingFiles)
    writeLines(source / "매칭자료" / m.file, std::string(m.table) == "ZIPGG" ? gyeonggi : perOtherTable, matchingLine);

  zipcode::ImportResult postal, matching;
  const Timed postalNs = figures.time("postal_import", 0, 1, [&](int) {
    postal = zipcode::ImportPostalFiles(source, dir / "ZIPCODE" / "ZIPCODE.DBF", {});
  });
  figures.check("postal_import", postal.outcome == zipcode::ImportResult::Outcome::Done, postal.message);
  const long peakAfterPostal = peakMb();
  // The program folder is the data folder here, so the matching tables go into the same ZIPCODE folder.
  // Peak memory while ZIPGG's lines stream in, and when the next table begins.
  long peakAppending = 0, peakIndexed = 0;
  const Timed matchingNs = figures.time("matching_import", 0, 1, [&](int) {
    matching = zipcode::ImportMatchingFiles(
      source, paths::join(dir, "zipcode"), [&](int file, int, const std::string&, std::int64_t line) {
        if (file == 3 && line % 100000 == 0) peakAppending = peakMb();
        if (file == 4 && line == 0) peakIndexed = peakMb();
        return true;
      });
  });
  figures.check("matching_import", matching.outcome == zipcode::ImportResult::Outcome::Done, matching.message);
  fs::remove_all(source);

  xb::Table table;
  zipcode::OpenSource(zipcode::Source::Road, table);
  std::size_t listed = 0, codeRows = 0;
  figures.time("contains_search_1000", 0, 20, [&](int) { listed = zipcode::Search(table, "인계로").size(); });
  figures.expect("contains_search_1000", static_cast<long long>(listed), 1000, "rows listed");
  figures.timeBatches("code_search", 0, 10, 20, [&](int i) {
    codeRows += zipcode::Search(table, std::to_string(10000 + i * 97)).size();
  });
  figures.atLeast("code_search", static_cast<long long>(codeRows), 1, "rows found");
  int converted = 0;
  figures.timeBatches("convert_to_road_address", 0, 10, 20, [&](int i) {
    std::string road, detail, zip;
    const long row = (i * 7919L) % gyeonggi;
    // The digits of the 동 are left out: only the second word loses them, and here the 동 is the third.
    const std::string address = "경기 수원시 팔달구 인계동 " +
                                std::to_string(row / 100 + 1) + "-" + std::to_string(row % 100) + " 2층";
    converted += zipcode::ConvertToRoadAddress(dir, address, road, detail, zip);
  });
  figures.expect("convert_to_road_address", converted, 200, "addresses converted");

  figures.note("postal_import", std::to_string(postalLines) + " lines, " +
                                    std::to_string(wallNs(postalNs / postalLines)) + " ns a line");
  figures.note("matching_import", std::to_string(matchingLines) + " lines, " +
                                      std::to_string(wallNs(matchingNs / matchingLines)) + " ns a line");
  std::printf("peak memory %ld MB (after the postal import %ld MB)\n", peakMb(), peakAfterPostal);
  std::printf("peak memory while ZIPGG's %ld lines were appended %ld MB, when the next table began %ld MB\n",
              gyeonggi, peakAppending, peakIndexed);
  table.close();
  fs::remove_all(dir);
  return figures.finish();
}
