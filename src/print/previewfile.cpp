// The preview file and spreadsheet buffer VELDOR.TXT (see previewfile.h).
#include "print/previewfile.h"

#include "codec/codec.h"
#include "base/paths.h"
#include "base/textwidth.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace preview {

namespace {

// The longest cell that fits a chunk with its "||" and stays under 250 bytes.
constexpr char kIndexMagic[8] = {'P', 'G', 'I', 'D', 'X', '0', '0', '1'};

constexpr int kLongestCell = static_cast<int>(kStringBytes) - 3;

std::runtime_error writeError(const fs::path& file) {
  return std::runtime_error("보고서 화일에 쓸 수 없습니다: " + file.string());
}

}  // namespace

std::string encode(const Record& record) {
  std::string out(kRecordBytes, '\0');
  for (std::size_t i = 0; i < kStrings; ++i) {
    const std::string& s = record[i];
    const std::size_t n = std::min(s.size(), kStringBytes);
    char* at = out.data() + i * (1 + kStringBytes);
    at[0] = static_cast<char>(n);
    s.copy(at + 1, n);
  }
  return out;
}

Record decode(std::string_view bytes) {
  Record r;
  for (std::size_t i = 0; i < kStrings; ++i) {
    const std::size_t at = i * (1 + kStringBytes);
    if (at >= bytes.size()) break;
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), kStringBytes);
    r[i] = std::string(bytes.substr(at + 1, n));
  }
  return r;
}

bool isPageMarker(const Record& record) {
  const std::string first = TrimBlanks(record[0]);
  return first == kTopPage || first == kNewPage || first == kEndPage;
}

fs::path PageIndexPath(const fs::path& file) {
  fs::path p = file;
  return p.replace_extension(".PGX");
}

fs::path OutputFilePath() {
  const fs::path doc = paths::join(paths::programDir(), "DOC");
  fs::create_directories(doc);
  return paths::join(doc, "VELDOR.TXT");
}

std::vector<std::string> RowChunks(const std::vector<std::string>& cellsUtf8) {
  std::vector<std::string> chunks;
  std::string chunk;
  for (const std::string& cell : cellsUtf8) {
    std::string text = codec::toCp949(TextWidth(cell) > kLongestCell ? CutText(cell, kLongestCell) : cell);
    text += "||";
    if (!chunk.empty() && chunk.size() + text.size() >= kStringBytes) {
      chunks.push_back(std::move(chunk));
      chunk.clear();
    }
    chunk += text;
  }
  if (!chunk.empty() || chunks.empty()) chunks.push_back(std::move(chunk));
  return chunks;
}

void Writer::open(const fs::path& file) {
  close();
  file_ = file;
  records_ = 0;
  markers_.clear();
  std::error_code ec;
  fs::remove(PageIndexPath(file), ec);  // an index of the previous run must not describe this one
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) throw writeError(file);
}

void Writer::close() {
  if (!out_.is_open()) return;
  out_.close();
  if (out_.fail()) throw writeError(file_);
  if (markers_.empty()) return;
  // The index is a help, not the data: when it cannot be written the reader finds the pages itself.
  std::ofstream index(PageIndexPath(file_), std::ios::binary | std::ios::trunc);
  const std::uint64_t counts[2] = {records_, markers_.size()};
  index.write(kIndexMagic, sizeof kIndexMagic);
  index.write(reinterpret_cast<const char*>(counts), sizeof counts);
  index.write(reinterpret_cast<const char*>(markers_.data()),
              static_cast<std::streamsize>(markers_.size() * sizeof(std::uint64_t)));
}

void Writer::write(const Record& record) {
  const std::string bytes = encode(record);
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw writeError(file_);
  ++records_;
}

void Writer::writeLine(std::string_view utf8) {
  Record r;
  r[0] = codec::toCp949(TextWidth(utf8) > static_cast<int>(kStringBytes) ? CutText(utf8, kStringBytes)
                                                                          : std::string(utf8));
  write(r);
}

void Writer::writeMarker(std::string_view marker) {
  markers_.push_back(records_);
  Record r;
  r[0] = std::string(marker);
  write(r);
}

void Writer::writeRow(const std::vector<std::string>& cellsUtf8) {
  const std::vector<std::string> chunks = RowChunks(cellsUtf8);
  // Nine strings to a record; a longer row carries on in records that start with kRowMore.
  std::size_t next = 0;
  bool first = true;
  while (next < chunks.size()) {
    Record r;
    std::size_t slot = 0;
    if (!first) r[slot++] = std::string(kRowMore);
    while (slot < kStrings && next < chunks.size()) r[slot++] = chunks[next++];
    write(r);
    first = false;
  }
}

bool Reader::open(const fs::path& file) {
  in_.close();
  in_.clear();
  markers_.clear();
  records_ = 0;
  in_.open(file, std::ios::binary);
  if (!in_) return false;
  in_.seekg(0, std::ios::end);
  records_ = static_cast<std::uint64_t>(in_.tellg()) / kRecordBytes;
  if (!readIndex(file)) scan();
  in_.clear();
  return true;
}

bool Reader::readIndex(const fs::path& file) {
  std::ifstream index(PageIndexPath(file), std::ios::binary);
  char magic[sizeof kIndexMagic];
  std::uint64_t counts[2];
  if (!index.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != std::string_view(kIndexMagic, 8) ||
      !index.read(reinterpret_cast<char*>(counts), sizeof counts) || counts[0] != records_ || counts[1] > records_)
    return false;
  markers_.resize(counts[1]);
  if (!index.read(reinterpret_cast<char*>(markers_.data()),
                  static_cast<std::streamsize>(markers_.size() * sizeof(std::uint64_t)))) {
    markers_.clear();
    return false;
  }
  for (std::size_t i = 0; i < markers_.size(); ++i)
    if (markers_[i] >= records_ || (i > 0 && markers_[i] <= markers_[i - 1])) {
      markers_.clear();
      return false;
    }
  return true;
}

void Reader::scan() {
  // Read through in large blocks; only each record's first string tells a marker.
  constexpr std::uint64_t kBlock = 1024;
  std::string block(kBlock * kRecordBytes, '\0');
  in_.clear();
  in_.seekg(0);
  for (std::uint64_t first = 0; first < records_; first += kBlock) {
    const std::uint64_t n = std::min(kBlock, records_ - first);
    in_.read(block.data(), static_cast<std::streamsize>(n * kRecordBytes));
    for (std::uint64_t i = 0; i < n; ++i) {
      const char* at = block.data() + i * kRecordBytes;
      const std::size_t len = std::min<std::size_t>(static_cast<unsigned char>(at[0]), kStringBytes);
      Record r;
      r[0] = std::string(at + 1, std::min<std::size_t>(len, 16));
      if (len <= 16 && isPageMarker(r)) markers_.push_back(first + i);
    }
  }
}

Record Reader::record(std::uint64_t index) {
  std::string bytes(kRecordBytes, '\0');
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(index * kRecordBytes));
  in_.read(bytes.data(), static_cast<std::streamsize>(kRecordBytes));
  return decode(bytes);
}

std::vector<std::string> Reader::pageLines(int n) {
  std::vector<std::string> lines;
  if (n < 1 || n > pages()) return lines;
  for (std::uint64_t i = markers_[n - 1] + 1; i < markers_[n]; ++i) lines.push_back(codec::toUtf8(record(i)[0]));
  return lines;
}

std::vector<std::vector<std::string>> Reader::rows() {
  std::vector<std::vector<std::string>> out;
  std::string row;
  auto flush = [&] {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t p; (p = row.find("||", start)) != std::string::npos; start = p + 2)
      cells.push_back(codec::toUtf8(row.substr(start, p - start)));
    out.push_back(std::move(cells));
    row.clear();
  };
  for (std::uint64_t i = 0; i < records_; ++i) {
    const Record r = record(i);
    const bool more = r[0] == kRowMore;
    if (!more && i > 0) flush();
    for (std::size_t s = more ? 1 : 0; s < kStrings; ++s) row += r[s];
  }
  if (records_ > 0) flush();
  return out;
}

}  // namespace preview
