// The checks of a table's or memo file's bytes before they take a table's place; see tablefilecheck.h.
#include "base/tablefilecheck.h"

#include "base/paths.h"
#include "xbase/Dbf.h"
#include "xbase/Error.h"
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

// Every field the program reads must be there in the form it reads it; fields of its own the file may add.
void TableBytesCheck::checkLayout(const xb::FieldList& fields) {
  for (const xb::FieldDef& want : *layout_) {
    const auto have = std::find_if(fields.begin(), fields.end(),
                                   [&](const xb::FieldDef& f) { return paths::sameName(f.name, want.name); });
    std::string detail;
    if (have == fields.end())
      detail = want.name + " 필드가 없습니다.";
    else if (have->type != want.type || have->width != want.width)
      detail = want.name + " 필드가 " + fieldForm(want) + "이 아니라 " + fieldForm(*have) + "입니다.";
    if (!detail.empty()) {
      fault_ = {"이 프로그램의 테이블과 필드 구성이 달라 복구하지 않습니다.", detail};
      return;
    }
  }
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
  if (whole < count_)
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

Fault CheckMemoFile(const std::filesystem::path& file) {
  // The engine's own words name the file by its path, which is the restore's staging copy: said without.
  try {
    xb::MemoFile memo(file.string(), true);
  } catch (const xb::Error&) {
    return {"이 프로그램의 메모 파일이 아니어서 복구하지 않습니다.", {}};
  }
  return {};
}

}  // namespace tablecheck
