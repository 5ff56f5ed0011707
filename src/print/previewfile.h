// The report output file <program folder>/DOC/VELDOR.TXT: after an eight-byte signature, records of up to
// nine strings of at most 250 CP949 bytes, each record only as long as what it holds, carrying either the
// preview's lines and page markers or the spreadsheet buffer's rows. One writer and one reader serve the
// preview and the spreadsheet export. Every run rewrites the file and reads it back in the same program, so
// no file of an earlier layout is ever read: one without the signature is refused.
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
// The file's first bytes; the layout's version is in its last two.
inline constexpr std::string_view kSignature = "VELPRV02";

// The page markers of the preview file, and the first string of a record that carries on the row before it
// (a spreadsheet row longer than nine strings).
inline constexpr std::string_view kTopPage = ".TopPage";
inline constexpr std::string_view kNewPage = ".NewPage";
inline constexpr std::string_view kEndPage = ".EndPage";
inline constexpr std::string_view kRowMore = ".RowMore";

// The nine strings of a record, as CP949 bytes of at most 250 each.
using Record = std::array<std::string, kStrings>;

// A record on disk: one byte counting the strings up to the last non-empty one, then each of those strings
// as a length byte and its bytes (a string longer than 250 bytes keeps its first 250).
std::string encode(const Record& record);
// The record at the start of `bytes`; `used` (when given) receives its length on disk, 0 when `bytes` ends
// before the record does.
Record decode(std::string_view bytes, std::size_t* used = nullptr);

// True when the record's first string, trimmed of blanks, is a page marker.
bool isPageMarker(const Record& record);

// <program folder>/DOC/VELDOR.TXT; the DOC folder is made when missing.
std::filesystem::path OutputFilePath();

// The chunks of one spreadsheet row: each cell followed by "||", cut at cell boundaries so that no chunk
// reaches 250 bytes. A cell too long for any chunk keeps its first 247 bytes.
std::vector<std::string> RowChunks(const std::vector<std::string>& cellsUtf8);

// The page index beside the file (VELDOR.PGX): the record numbers and file offsets of its page markers,
// written when the file is closed, so that the preview finds its pages without reading the file through.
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

  struct Marker {
    std::uint64_t record;  // its number, counted from 0
    std::uint64_t offset;  // its first byte in the file
  };

private:
  void write(std::string_view bytes);
  std::filesystem::path file_;
  std::vector<Marker> markers_;
  std::ofstream out_;
  std::uint64_t records_ = 0;
  std::uint64_t offset_ = 0;
  std::string encoded_;
};

// Reads the file; the page markers are taken from the page index when it matches the file, else found once
// by reading the file through, so a page is read by seeking to its marker. A record cut short at the end of
// the file (a run that died while writing) is left out.
class Reader {
public:
  // False when the file cannot be opened or does not start with the signature.
  bool open(const std::filesystem::path& file);
  std::uint64_t records() const { return records_; }

  // Pages are counted from 1: page n is the lines after the n-th page marker, up to the next one.
  int pages() const { return markers_.empty() ? 0 : static_cast<int>(markers_.size()) - 1; }
  std::vector<std::string> pageLines(int n);

  // The spreadsheet buffer: every row's cells (UTF-8), the caption row first.
  std::vector<std::vector<std::string>> rows();

private:
  std::ifstream in_;
  std::uint64_t records_ = 0;
  std::uint64_t end_ = 0;  // the end of the last whole record
  std::vector<Writer::Marker> markers_;
  bool readIndex(const std::filesystem::path& file, std::uint64_t size);
  void scan(std::uint64_t size);
  // Hands every whole record from `from` up to `to` to `each` (record bytes, its number relative to `from`).
  template <class Each>
  void walk(std::uint64_t from, std::uint64_t to, Each each);
};

}  // namespace preview
