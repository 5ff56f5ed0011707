// The report output file <program folder>/DOC/VELDOR.TXT: fixed records of 2,259 bytes (nine strings of
// a length byte and 250 CP949 bytes) holding either the preview's lines and page markers or the
// spreadsheet buffer's rows. One writer and one reader serve the preview and the spreadsheet export.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

inline constexpr std::size_t kStringBytes = 250;
inline constexpr std::size_t kStrings = 9;
inline constexpr std::size_t kRecordBytes = kStrings * (1 + kStringBytes);  // 2,259

// The page markers of the preview file, and the first string of a record that carries on the row before it
// (a spreadsheet row longer than nine strings).
inline constexpr std::string_view kTopPage = ".TopPage";
inline constexpr std::string_view kNewPage = ".NewPage";
inline constexpr std::string_view kEndPage = ".EndPage";
inline constexpr std::string_view kRowMore = ".RowMore";

// The nine strings of a record, as CP949 bytes of at most 250 each.
using Record = std::array<std::string, kStrings>;

std::string encode(const Record& record);
Record decode(std::string_view bytes);

// True when the record's first string, trimmed of blanks, is a page marker.
bool isPageMarker(const Record& record);

// <program folder>/DOC/VELDOR.TXT; the DOC folder is made when missing.
std::filesystem::path OutputFilePath();

// The chunks of one spreadsheet row: each cell followed by "||", cut at cell boundaries so that no chunk
// reaches 250 bytes. A cell too long for any chunk keeps its first 247 bytes.
std::vector<std::string> RowChunks(const std::vector<std::string>& cellsUtf8);

// The page index beside the file (VELDOR.PGX): the record numbers of its page markers, written when the
// file is closed, so that the preview finds its pages without reading the file through.
std::filesystem::path PageIndexPath(const std::filesystem::path& file);

// Writes the file from its start. Every failure to write throws std::runtime_error naming the file.
class Writer {
public:
  void open(const std::filesystem::path& file);
  void close();
  bool isOpen() const { return out_.is_open(); }
  std::uint64_t records() const { return records_; }

  void writeLine(std::string_view utf8);      // one printed line, cut to 250 bytes
  void writeMarker(std::string_view marker);  // ".TopPage", ".NewPage", ".EndPage"
  void writeRow(const std::vector<std::string>& cellsUtf8);

private:
  void write(const Record& record);
  std::filesystem::path file_;
  std::vector<std::uint64_t> markers_;
  std::ofstream out_;
  std::uint64_t records_ = 0;
};

// Reads the file by record number; the page markers are taken from the page index when it matches the file,
// else found once by reading the file through, so a page is found by seeking to it.
class Reader {
public:
  // False when the file cannot be opened.
  bool open(const std::filesystem::path& file);
  std::uint64_t records() const { return records_; }
  Record record(std::uint64_t index);

  // Pages are counted from 1: page n is the lines after the n-th page marker, up to the next one.
  int pages() const { return markers_.empty() ? 0 : static_cast<int>(markers_.size()) - 1; }
  std::vector<std::string> pageLines(int n);

  // The spreadsheet buffer: every row's cells (UTF-8), the caption row first.
  std::vector<std::vector<std::string>> rows();

private:
  std::ifstream in_;
  std::uint64_t records_ = 0;
  std::vector<std::uint64_t> markers_;
  bool readIndex(const std::filesystem::path& file);
  void scan();
};

}  // namespace preview
