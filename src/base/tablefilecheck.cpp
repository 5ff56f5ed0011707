// The checks of a table's or memo file's bytes before they take a table's place; see tablefilecheck.h.
#include "base/tablefilecheck.h"

#include "base/paths.h"
#include "xbase/Dbf.h"
#include "xbase/Error.h"
#include "xbase/Bytes.h"
#include "xbase/Memo.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace tablecheck {
namespace {

std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string fieldForm(const xb::FieldDef& f) { return std::string(1, f.type) + "(" + std::to_string(f.width) + ")"; }

bool isRowMark(char c) { return c == xb::kLiveMark || c == xb::kDeletedMark; }

}  // namespace

TableBytesCheck::TableBytesCheck(std::string name, const xb::FieldList* layout)
    : name_(std::move(name)), layout_(layout) {}

void TableBytesCheck::takeHeader() {
  try {
    const xb::DbfHeader h = xb::parseHeader(head_, name_);
    if (h.recordLength == 0) throw xb::Error("테이블 '" + name_ + "': 레코드 길이가 0입니다.");
    count_ = h.recordCount;
    recordLength_ = h.recordLength;
    if (layout_ != nullptr) checkLayout(h.fields);
  } catch (const xb::Error& e) {
    fault_ = {"읽을 수 있는 테이블이 아니어서 복구하지 않습니다.", e.what()};
  }
  headerRead_ = true;
}

std::string LayoutDifference(const xb::FieldList& fields, const xb::FieldList& layout) {
  for (const xb::FieldDef& want : layout) {
    const auto have = std::find_if(fields.begin(), fields.end(),
                                   [&](const xb::FieldDef& f) { return paths::sameName(f.name, want.name); });
    if (have == fields.end()) return want.name + " 필드가 없습니다.";
    // A type or width the layout leaves open (a field only an index tag names) takes any.
    const bool typeDiffers = want.type != kAnyFieldType && have->type != want.type;
    const bool widthDiffers = want.width != 0 && have->width != want.width;
    if (typeDiffers && want.width == 0)
      return want.name + " 필드가 " + std::string(1, want.type) + " 형식이 아니라 " + fieldForm(*have) + "입니다.";
    if (typeDiffers || widthDiffers) return want.name + " 필드가 " + fieldForm(want) + "이 아니라 " + fieldForm(*have) + "입니다.";
  }
  return {};
}

void TableBytesCheck::checkLayout(const xb::FieldList& fields) {
  const std::string detail = LayoutDifference(fields, *layout_);
  if (!detail.empty()) fault_ = {"이 프로그램의 테이블과 필드 구성이 달라 복구하지 않습니다.", detail};
}

bool TableBytesCheck::feed(std::string_view bytes) {
  if (fault_.found()) return false;
  if (!headerRead_) {
    // The header's length stands in its first 32 bytes; a shorter one is parsed as it is, and refused.
    if (head_.size() < xb::kDbfPrefix) {
      const std::size_t take = std::min(bytes.size(), xb::kDbfPrefix - head_.size());
      head_.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
      if (head_.size() < xb::kDbfPrefix) return true;
    }
    const std::size_t need = std::max<std::size_t>(xb::headerLengthOf(head_), xb::kDbfPrefix);
    const std::size_t take = std::min(bytes.size(), need - head_.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (head_.size() < need) return true;
    takeHeader();
    if (fault_.found()) return false;
  }
  // Past the counted rows each whole row must begin with a row's mark; a last slot shorter than a row is a
  // torn row or the end mark, which the engine cuts off.
  const std::uint64_t counted = std::uint64_t(count_) * recordLength_;
  const std::uint64_t from = body_;
  body_ += bytes.size();
  if (count_ > 0) {
    const std::uint64_t lastCounted = counted - recordLength_;
    if (lastCounted >= from && lastCounted < body_) lastCountedMark_ = bytes[static_cast<std::size_t>(lastCounted - from)];
  }
  if (body_ <= counted) return true;
  std::uint64_t slot = from <= counted ? counted : counted + ((from - counted + recordLength_ - 1) / recordLength_) * recordLength_;
  for (; slot < body_; slot += recordLength_) {
    if (isRowMark(bytes[static_cast<std::size_t>(slot - from)])) continue;
    // Judged only once it is known to be a whole row.
    if (badSlot_ < 0) badSlot_ = static_cast<std::int64_t>(slot);
    break;
  }
  if (badSlot_ >= 0 && body_ >= std::uint64_t(badSlot_) + recordLength_) {
    fault_ = {"레코드가 아닌 자료가 덧붙어 있어 복구하지 않습니다.",
              "머리부의 레코드 수 " + grouped(count_) + "개, " +
                  grouped((std::uint64_t(badSlot_) - counted) / recordLength_ + count_ + 1) +
                  "번째 레코드 자리부터 레코드가 아닌 자료",
              true};
    return false;
  }
  return true;
}

Fault TableBytesCheck::finish() {
  if (fault_.found()) return fault_;
  if (!headerRead_) {
    // Fewer bytes than a header: parsed for the engine's own words on what is missing.
    takeHeader();
    if (fault_.found()) return fault_;
  }
  const std::uint64_t whole = body_ / recordLength_;
  const std::uint64_t rest = body_ % recordLength_;
  // A count written before its row reached the disk whole: every row before it whole, and of that row its
  // beginning torn, or nothing at all (or only the end mark) when none of its bytes got there. The engine's
  // open counts the whole rows either way.
  tornCounted_ = whole + 1 == count_ &&
                 (rest == 0 || (rest == 1 && lastCountedMark_ == xb::kEndMark) || isRowMark(lastCountedMark_));
  if (whole < count_ && !tornCounted_)
    fault_ = {"머리부에 적힌 레코드 수보다 레코드가 적어 복구하지 않습니다.",
              "머리부의 레코드 수 " + grouped(count_) + "개, 들어 있는 레코드 " + grouped(whole) + "개"};
  return fault_;
}

Fault CheckTableFile(const std::filesystem::path& file, const std::string& name, const xb::FieldList* layout) {
  TableBytesCheck check(name, layout);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    if (in.gcount() <= 0) break;
    if (!check.feed(std::string_view(buf.data(), static_cast<std::size_t>(in.gcount())))) break;
  }
  return check.finish();
}

namespace {

std::uint64_t blocksOf(std::uint64_t bytes) { return (bytes + xb::MemoFile::kBlockSize - 1) / xb::MemoFile::kBlockSize; }

// What the rows of `table` refer to in the memo file: the block past the last entry (0: none), and the first
// row whose reference reaches past the file's end (its entry missing or cut short), counting every whole row,
// those past the count and deleted ones too (the engine's open and a recall bring them back). A reference
// inside the file that leads to no entry is a damaged row's, which no save can make worse, and is passed over.
struct MemoUse {
  std::uint64_t end = 0;
  std::uint64_t pastEndRow = 0;  // 0: none
  std::uint64_t pastEndBlock = 0;
};

MemoUse blocksInUse(const std::filesystem::path& table, std::ifstream& memo, std::uint64_t memoSize) {
  std::ifstream in(table, std::ios::binary);
  std::string prefix(xb::kDbfPrefix, '\0');
  if (!in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()))) return {};
  std::string head = prefix;
  head.resize(std::max<std::size_t>(xb::headerLengthOf(prefix), xb::kDbfPrefix));
  in.seekg(0);
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return {};
  xb::DbfHeader h;
  try {
    h = xb::parseHeader(head, table.filename().string());
  } catch (const xb::Error&) {
    return {};
  }
  std::vector<const xb::FieldDef*> memos;
  for (const xb::FieldDef& f : h.fields)
    if (f.type == 'M') memos.push_back(&f);
  // Enciphered rows cannot be read without their password.
  if (memos.empty() || h.encrypted || h.recordLength == 0) return {};
  MemoUse use;
  std::uint64_t rowNo = 0;
  const auto pastEnd = [&](std::uint32_t block) {
    if (use.pastEndRow == 0) use = {use.end, rowNo, block};
  };
  std::string row(h.recordLength, '\0');
  in.seekg(h.headerLength);
  while (in.read(row.data(), static_cast<std::streamsize>(row.size()))) {
    ++rowNo;
    for (const xb::FieldDef* f : memos) {
      std::uint32_t block = 0;
      try {
        block = xb::readMemoRef(row.data(), *f, table.filename().string());
      } catch (const xb::Error&) {
        continue;
      }
      const std::uint64_t at = std::uint64_t(block) * xb::MemoFile::kBlockSize;
      if (block == 0) continue;
      // A memo saved later would stand where this row still looks: the row would read another's text.
      if (at + 8 > memoSize) {
        pastEnd(block);
        continue;
      }
      char entry[8];
      memo.clear();
      memo.seekg(static_cast<std::streamoff>(at));
      if (!memo.read(entry, 8) || entry[0] != 'Z' || entry[1] != 'M') continue;
      const std::uint64_t length = xb::le32(entry + 4);
      if (at + 8 + length > memoSize) pastEnd(block);
      use.end = std::max(use.end, block + blocksOf(8 + length));
    }
  }
  return use;
}

}  // namespace

Fault CheckMemoFile(const std::filesystem::path& file, const std::filesystem::path& table) {
  // The engine's own words name the file by its path, which is the restore's staging copy: said without.
  try {
    xb::MemoFile memo(file.string(), true);
  } catch (const xb::Error&) {
    return {"이 프로그램의 메모 파일이 아니어서 복구하지 않습니다.", {}};
  }
  std::ifstream in(file, std::ios::binary);
  char head[20];
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(file, ec);
  if (ec || !in.read(head, sizeof head)) return {"이 프로그램의 메모 파일이 아니어서 복구하지 않습니다.", {}};
  const std::uint64_t next = xb::le32(head + 16);
  const std::uint64_t endBlock = blocksOf(size);
  // A little past the end is what a backup read while a memo was saved holds: the engine keeps to it.
  if (next > endBlock + xb::MemoFile::kLostEntryBlocks)
    return {"메모 파일의 다음 빈 블록이 파일 끝을 지나 있어 복구하지 않습니다.",
            "다음 빈 블록 " + grouped(next) + "번, 파일 끝 " + grouped(endBlock) + "번 블록"};
  if (!table.empty()) {
    const MemoUse use = blocksInUse(table, in, size);
    // A restore's staging copy has a name of its own: the table is then named by the memo file's.
    const bool named = paths::sameName(table.extension().string(), ".DBF");
    if (use.pastEndRow != 0)
      return {"메모 파일이 잘려 레코드의 메모가 파일 끝을 지나 있어 복구하지 않습니다.",
              (named ? table.filename().string() + "의 " : std::string("테이블의 ")) + grouped(use.pastEndRow) +
                  "번 레코드가 메모 " +
                  grouped(use.pastEndBlock) + "번 블록을 가리킴, 파일 끝 " + grouped(endBlock) + "번 블록"};
    const std::uint64_t used = use.end;
    if (next < used)
      return {"메모 파일의 다음 빈 블록이 레코드의 메모가 쓰는 블록 앞에 있어 복구하지 않습니다.",
              "다음 빈 블록 " + grouped(next) + "번, 레코드의 메모가 " + grouped(used) + "번 블록 앞까지 씀"};
  }
  return {};
}

}  // namespace tablecheck
