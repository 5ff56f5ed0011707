// The preview file and spreadsheet buffer VELDOR.TXT (see previewfile.h).
#include "print/previewfile.h"

#include "codec/codec.h"
#include "base/paths.h"
#include "base/textwidth.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace preview {

namespace {

// Stores a report as one file of length-prefixed CP949 strings and reads it back as pages of lines
// or as spreadsheet rows. Writer encodes UTF-8 text into records, counting records and bytes as it
// goes; its close() finishes the file and, when page markers were written, saves their positions
// in a side index. Reader takes those positions from the index if it fits the file, else finds
// them through walk(), which also feeds pageLines() and rows(). Both classes need open() first.
constexpr char kIndexMagic[8] = {'P', 'G', 'I', 'D', 'X', '0', '0', '2'};

// The longest cell that fits a chunk with its "||" and stays under 250 bytes.
constexpr int kLongestCell = static_cast<int>(kStringBytes) - 3;

std::runtime_error writeError(const fs::path& file) {
  return std::runtime_error("보고서 화일에 쓸 수 없습니다: " + file.string());
}

// The length on disk of the record at the start of `bytes`, 0 when `bytes` ends before it does or the record
// claims more strings than a record has.
std::size_t recordSize(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const std::size_t strings = static_cast<unsigned char>(bytes[0]);
  if (strings > kStrings) return 0;
  std::size_t at = 1;
  // Each step hops over a length byte and its string: for 1, 3, a, b, c the position goes from 1
  // to 5, the size. Even an empty record takes its count byte, so 0 is free to mean "no whole
  // record".
  for (std::size_t i = 0; i < strings; ++i) {
    if (at >= bytes.size()) return 0;
    at += 1 + static_cast<unsigned char>(bytes[at]);
  }
  return at <= bytes.size() ? at : 0;
}

// The first string of a whole record.
std::string_view firstString(std::string_view record) {
  if (record.size() < 2 || record[0] == 0) return {};
  return record.substr(2, static_cast<unsigned char>(record[1]));
}

bool isMarkerText(std::string_view first) {
  if (first.size() > 16) return false;
  const std::string trimmed = TrimBlanks(std::string(first));
  return trimmed == kTopPage || trimmed == kNewPage || trimmed == kEndPage;
}

}  // namespace

std::string encode(const Record& record) {
  // Only trailing empty strings are dropped; one in the middle keeps its place as a zero length
  // byte. The strings "ab", "", "c" become 3, 2, a, b, 0, 1, c.
  std::size_t strings = kStrings;
  while (strings > 0 && record[strings - 1].empty()) --strings;
  std::string out(1, static_cast<char>(strings));
  for (std::size_t i = 0; i < strings; ++i) {
    const std::size_t n = std::min(record[i].size(), kStringBytes);
    out += static_cast<char>(n);
    out.append(record[i], 0, n);
  }
  return out;
}

Record decode(std::string_view bytes, std::size_t* used) {
  Record r;
  const std::size_t size = recordSize(bytes);
  // An empty result alone is ambiguous: the size is 0 when no whole record was there, but 1 for an
  // empty record written by encode().
  if (used) *used = size;
  if (size == 0) return r;
  std::size_t at = 1;
  for (std::size_t i = 0; i < static_cast<unsigned char>(bytes[0]); ++i) {
    const std::size_t n = static_cast<unsigned char>(bytes[at]);
    r[i] = std::string(bytes.substr(at + 1, n));
    at += 1 + n;
  }
  return r;
}

bool isPageMarker(const Record& record) { return isMarkerText(record[0]); }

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
    // A chunk of 200 bytes still takes a 49-byte piece, making 249; a 50-byte piece starts the
    // next chunk.
    if (!chunk.empty() && chunk.size() + text.size() >= kStringBytes) {
      chunks.push_back(std::move(chunk));
      chunk.clear();
    }
    chunk += text;
  }
  // A row without cells still yields one empty chunk, so writeRow() writes a record for it.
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
  out_.write(kSignature.data(), static_cast<std::streamsize>(kSignature.size()));
  if (!out_) throw writeError(file);
  offset_ = kSignature.size();
}

void Writer::close() {
  if (!out_.is_open()) return;
  // Buffered bytes may reach the disk only here, so a write failure can first show now; the check
  // comes before any index is written.
  out_.close();
  if (out_.fail()) throw writeError(file_);
  if (markers_.empty()) return;
  // The index is a help, not the data: when it cannot be written the reader finds the pages itself.
  std::ofstream index(PageIndexPath(file_), std::ios::binary | std::ios::trunc);
  // The index is the magic, these three counts and sixteen bytes per marker, in the machine's own
  // byte order: 8 + 24 + 48 = 80 bytes for three markers. The file length is kept so that the
  // reader can compare it.
  const std::uint64_t counts[3] = {records_, offset_, markers_.size()};
  index.write(kIndexMagic, sizeof kIndexMagic);
  index.write(reinterpret_cast<const char*>(counts), sizeof counts);
  for (const Marker& m : markers_) {
    const std::uint64_t pair[2] = {m.record, m.offset};
    index.write(reinterpret_cast<const char*>(pair), sizeof pair);
  }
}

void Writer::write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw writeError(file_);
  ++records_;
  offset_ += bytes.size();
}

void Writer::writeLine(std::string_view utf8) {
  // The common record, a line in the first string, is put together without a Record.
  const std::string text = codec::toCp949(
      TextWidth(utf8) > static_cast<int>(kStringBytes) ? CutText(utf8, kStringBytes) : std::string(utf8));
  const std::size_t n = std::min(text.size(), kStringBytes);
  encoded_.clear();
  // These bytes must stay what encode() gives for the same text: a single 0 for an empty line, and
  // 1, 3, a, b, c for "abc".
  if (n == 0) {
    encoded_ += '\0';
  } else {
    encoded_ += '\1';
    encoded_ += static_cast<char>(n);
    encoded_.append(text, 0, n);
  }
  write(encoded_);
}

void Writer::writeMarker(std::string_view marker) {
  // The position is noted before write() advances both counters; a marker straight after open() is
  // record 0 at offset 8.
  markers_.push_back({records_, offset_});
  Record r;
  r[0] = std::string(marker);
  write(encode(r));
}

// Twenty chunks take three records: nine, then eight and three, each of the later two behind
// kRowMore.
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
    write(encode(r));
    first = false;
  }
}

bool Reader::open(const fs::path& file) {
  in_.close();
  in_.clear();
  markers_.clear();
  records_ = 0;
  end_ = 0;
  in_.open(file, std::ios::binary);
  if (!in_) return false;
  std::string signature(kSignature.size(), '\0');
  if (!in_.read(signature.data(), static_cast<std::streamsize>(signature.size())) || signature != kSignature) {
    in_.close();
    return false;
  }
  in_.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(in_.tellg());
  // scan() appends to markers_, so readIndex() sets the members only once it has accepted the
  // whole index.
  if (!readIndex(file, size)) scan(size);
  in_.clear();
  return true;
}

bool Reader::readIndex(const fs::path& file, std::uint64_t size) {
  std::ifstream index(PageIndexPath(file), std::ios::binary);
  char magic[sizeof kIndexMagic];
  std::uint64_t counts[3];
  if (!index.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != std::string_view(kIndexMagic, 8) ||
      !index.read(reinterpret_cast<char*>(counts), sizeof counts) || counts[1] != size || counts[2] > counts[0])
    return false;
  std::vector<Writer::Marker> markers(counts[2]);
  for (Writer::Marker& m : markers) {
    std::uint64_t pair[2];
    if (!index.read(reinterpret_cast<char*>(pair), sizeof pair)) return false;
    m = {pair[0], pair[1]};
  }
  // Positions must rise strictly and lie inside the file, since pageLines() reads from one
  // marker's offset to the next.
  for (std::size_t i = 0; i < markers.size(); ++i)
    if (markers[i].record >= counts[0] || markers[i].offset < kSignature.size() || markers[i].offset >= size ||
        (i > 0 && (markers[i].record <= markers[i - 1].record || markers[i].offset <= markers[i - 1].offset)))
      return false;
  markers_ = std::move(markers);
  records_ = counts[0];
  end_ = size;
  return true;
}

template <class Each>
void Reader::walk(std::uint64_t from, std::uint64_t to, Each each) {
  // Read in large blocks; a record cut by a block's end is completed from the next block.
  constexpr std::size_t kBlock = 1 << 20;
  std::string buffer;
  std::uint64_t number = 0;
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(from));
  for (std::uint64_t at = from; at < to;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - at));
    const std::size_t kept = buffer.size();
    buffer.resize(kept + n);
    if (!in_.read(buffer.data() + kept, static_cast<std::streamsize>(n))) {
      buffer.resize(kept + static_cast<std::size_t>(in_.gcount()));
      to = at + static_cast<std::uint64_t>(in_.gcount());
    }
    at += n;
    std::string_view rest(buffer);
    // The views handed out point into the buffer, which is changed right after, so the callback
    // must copy what it keeps.
    for (std::size_t size; (size = recordSize(rest)) != 0; rest.remove_prefix(size)) each(rest.substr(0, size), number++);
    buffer.erase(0, buffer.size() - rest.size());
  }
}

void Reader::scan(std::uint64_t size) {
  end_ = kSignature.size();
  // walk() gets its start by value, so end_ may grow meanwhile. Until the record's size is added,
  // end_ is that record's own offset, which the marker needs.
  walk(end_, size, [&](std::string_view record, std::uint64_t number) {
    if (isMarkerText(firstString(record))) markers_.push_back({number, end_});
    end_ += record.size();
    records_ = number + 1;
  });
}

std::vector<std::string> Reader::pageLines(int n) {
  std::vector<std::string> lines;
  // The last marker only closes the last page: three markers make two pages, so markers_[n] exists
  // for every n let through.
  if (n < 1 || n > pages()) return lines;
  const Writer::Marker& from = markers_[n - 1];
  walk(from.offset, markers_[n].offset, [&](std::string_view record, std::uint64_t number) {
    if (number > 0) lines.push_back(codec::toUtf8(std::string(firstString(record))));
  });
  return lines;
}

std::vector<std::vector<std::string>> Reader::rows() {
  std::vector<std::vector<std::string>> out;
  std::string row;
  auto flush = [&] {
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Each cell was written with "||" behind it, so nothing is left after the last separator:
    // "a||b||" gives two cells. Searching the CP949 bytes works because '|' is never the second
    // byte of a character there.
    for (std::size_t p; (p = row.find("||", start)) != std::string::npos; start = p + 2)
      cells.push_back(codec::toUtf8(row.substr(start, p - start)));
    out.push_back(std::move(cells));
    row.clear();
  };
  walk(kSignature.size(), end_, [&](std::string_view bytes, std::uint64_t i) {
    const Record r = decode(bytes);
    const bool more = r[0] == kRowMore;
    // A row is known to be complete only when a record without kRowMore follows; the first record
    // therefore flushes nothing, and the last row is flushed after the walk.
    if (!more && i > 0) flush();
    for (std::size_t s = more ? 1 : 0; s < kStrings; ++s) row += r[s];
  });
  if (records_ > 0) flush();
  return out;
}

}  // namespace preview
