// The two imports of the address tables from the "|"-separated CP949 text files of the postal and the
// road-name address services: a pure parser per line, and each import as a streaming routine that checks
// every file first and replaces a table only once it is held exclusively and its new rows are complete.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zipcode {

// The line with "|" appended, cut at every "|" into at most `count` trimmed fields.
std::vector<std::string> SplitFields(std::string_view line, std::size_t count);

// A row of ZIPCODE.DBF from a line of the postal service's files (UTF-8).
struct PostalRow {
  std::string zipCode, sido, gugun, dong, dcode, dname, dr, bname, ddd, etc;
};
PostalRow ParsePostalLine(std::string_view line);

// A row of a matching table from a line of the road-name service's files (UTF-8).
struct MatchingRow {
  std::string sido, gugun, dong, ri, san, gbon, gbu, dname, sub, kbon, kbu, kname, zipCode, etc;
};
MatchingRow ParseMatchingLine(std::string_view line);

// The source files, in the order they are read.
extern const std::array<const char*, 13> kPostalFiles;        // in <source>/우편번호
struct MatchingFile {
  const char* table;  // "ZIPSW"
  const char* file;   // "서울_대표지번(우편번호포함).txt"
};
extern const std::array<MatchingFile, 16> kMatchingFiles;     // in <source>/매칭자료

// Told the file being read (1-based number, of `total`, its name) and the running line count; returns
// false to stop the import.
using ImportProgress = std::function<bool(int file, int total, const std::string& name, std::int64_t line)>;

struct ImportResult {
  enum class Outcome { Done, MissingFile, InUse, Cancelled, Failed } outcome = Outcome::Done;
  std::string message;     // what to show when not Done
  std::int64_t rows = 0;   // rows written
};

// Rebuilds `table` (ZIPCODE.DBF) from the thirteen files of <source>/우편번호. A line whose ETC is
// already in the new table adds nothing. The old table stays whole unless every line was read.
// Every source file is opened once before anything is changed, without waiting, and read through that
// opening: a missing one is named (MissingFile), one that is no plain file (a pipe, a device, a folder) is
// refused naming it (Failed), whatever its name comes to stand for while the import runs.
ImportResult ImportPostalFiles(const std::filesystem::path& source, const std::filesystem::path& table,
                               const ImportProgress& progress);
// Rebuilds the sixteen matching tables in `target` (the data folder's zipcode folder) from the files of
// <source>/매칭자료. Every table is held exclusively before any is replaced; a cancel leaves the table
// being read whole.
ImportResult ImportMatchingFiles(const std::filesystem::path& source, const std::filesystem::path& target,
                                 const ImportProgress& progress);

}  // namespace zipcode
