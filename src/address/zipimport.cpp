// The address imports: see zipimport.h.
#include "address/zipimport.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

#include "base/catalogue.h"
#include "codec/codec.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "address/zipcode.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace zipcode {

const std::array<const char*, 13> kPostalFiles = {
    "20120119_서울특별시.txt",   "20120119_경기도.txt",         "20120119_경상남북도.txt",
    "20120119_인천광역시.txt",   "20120119_전라남북도.txt",     "20120119_제주특별자치도.txt",
    "20120119_부산광역시.txt",   "20120119_울산광역시.txt",     "20120119_충청남북도.txt",
    "20120119_대구광역시.txt",   "20120119_강원도.txt",         "20120119_대전광역시.txt",
    "20120119_광주광역시.txt"};

const std::array<MatchingFile, 16> kMatchingFiles = {{
    {"ZIPSW", "서울_대표지번(우편번호포함).txt"}, {"ZIPKW", "강원_대표지번(우편번호포함).txt"},
    {"ZIPGG", "경기_대표지번(우편번호포함).txt"}, {"ZIPKN", "경남_대표지번(우편번호포함).txt"},
    {"ZIPKB", "경북_대표지번(우편번호포함).txt"}, {"ZIPKJ", "광주_대표지번(우편번호포함).txt"},
    {"ZIPDG", "대구_대표지번(우편번호포함).txt"}, {"ZIPDJ", "대전_대표지번(우편번호포함).txt"},
    {"ZIPBS", "부산_대표지번(우편번호포함).txt"}, {"ZIPUS", "울산_대표지번(우편번호포함).txt"},
    {"ZIPIC", "인천_대표지번(우편번호포함).txt"}, {"ZIPJN", "전남_대표지번(우편번호포함).txt"},
    {"ZIPJB", "전북_대표지번(우편번호포함).txt"}, {"ZIPJJ", "제주_대표지번(우편번호포함).txt"},
    {"ZIPCN", "충남_대표지번(우편번호포함).txt"}, {"ZIPCB", "충북_대표지번(우편번호포함).txt"},
}};

std::vector<std::string> SplitFields(std::string_view line, std::size_t count) {
  std::vector<std::string> fields;
  fields.reserve(count);
  std::size_t from = 0;
  while (fields.size() < count && from <= line.size()) {
    std::size_t bar = line.find('|', from);
    if (bar == std::string_view::npos) bar = line.size();  // the "|" the line gets appended
    fields.push_back(TrimBlanks(line.substr(from, bar - from)));
    from = bar + 1;
  }
  fields.resize(count);  // a short (damaged) line reads as blank fields
  return fields;
}

PostalRow ParsePostalLine(std::string_view line) {
  const auto f = SplitFields(line, 15);
  PostalRow r;
  r.zipCode = StoredZipCode(f[0]);
  r.sido = f[2];
  r.gugun = f[3];
  r.dong = f[4];
  r.dcode = f[5];
  r.dname = f[6];
  r.dr = f[10];
  r.bname = f[12];
  r.ddd = RoadAreaCode(r.sido, r.gugun);
  r.etc = ZipImportEtc(r.gugun, r.dong, r.dname, r.bname, r.dr);
  return r;
}

MatchingRow ParseMatchingLine(std::string_view line) {
  const auto f = SplitFields(line, 23);
  MatchingRow r;
  r.sido = f[1];
  r.gugun = f[2];
  for (char c : f[3])
    if (c < '0' || c > '9') r.dong += c;
  r.ri = f[4];
  r.san = f[5];
  r.gbon = f[6];
  r.gbu = f[7];
  r.dname = f[9];
  r.sub = f[10];
  r.kbon = f[11];
  r.kbu = f[12];
  r.kname = f[13];
  r.zipCode = f[19];
  r.etc = RegionEtc(r.gugun, r.dong, r.ri, r.gbon, r.gbu);
  return r;
}

namespace {

constexpr std::int64_t kCommitEvery = 20000;  // keeps the exclusive data set's buffered appends small

std::vector<xb::TagSpec> tagsOf(const char* opener) {
  std::vector<xb::TagSpec> specs;
  for (const auto& t : catalogue::opener(opener).tags) {
    xb::TagSpec s;
    s.name = t.name;
    s.expression = t.key;
    specs.push_back(std::move(s));
  }
  return specs;
}

fs::path withExt(fs::path p, const char* ext) { return p.replace_extension(ext); }

bool fileExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The new table is written beside the old one under this name and renamed over it when complete.
fs::path newPathFor(const fs::path& table) {
  return table.parent_path() / (table.stem().string() + "_NEW.DBF");
}

void removeTable(const fs::path& table) {
  std::error_code ec;
  for (const char* ext : {".DBF", ".NSX", ".ZOZ"}) fs::remove(withExt(table, ext), ec);
}

// Puts the finished new table in the old one's place (the old one is held exclusively by the caller, so
// no other workstation is reading it).
void replaceTable(const fs::path& fresh, const fs::path& old) {
  const fs::path oldIndex = paths::resolve(withExt(old, ".NSX").string());
  fs::rename(withExt(fresh, ".NSX"), withExt(old, ".NSX"));
  if (oldIndex != withExt(old, ".NSX") && fileExists(oldIndex)) fs::remove(oldIndex);
  fs::rename(withExt(fresh, ".DBF"), old);
}

// Takes the table for ourselves; nothing when it does not exist; throws xb::Error when in use.
std::unique_ptr<xb::Table> holdExclusively(const fs::path& table) {
  if (!fileExists(table)) return nullptr;
  auto held = std::make_unique<xb::Table>();
  held->open(table.string(), xb::OpenMode::Exclusive, std::chrono::milliseconds(0));
  return held;
}

// A pipe, socket or device: its open or its read may wait for ever, so it is never opened; its reading fails.
bool isSpecialFile(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  return !ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st);
}

struct LineReader {
  explicit LineReader(const fs::path& file) : special(isSpecialFile(file)) {
    if (!special) in.open(file, std::ios::binary);
  }
  // The next non-blank line as UTF-8; nothing at the end.
  std::optional<std::string> next() {
    std::string raw;
    while (std::getline(in, raw)) {
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (raw.find_first_not_of(" \t") == std::string::npos) continue;
      return codec::toUtf8Storable(raw);
    }
    return std::nullopt;
  }
  bool failed() const { return special || in.bad() || (!in.eof() && in.fail()); }
  bool special;
  std::ifstream in;
};

std::string missingFile(const fs::path& folder, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    const fs::path p = paths::join(folder, name);
    if (!fileExists(p) || (!isSpecialFile(p) && !std::ifstream(p, std::ios::binary)))
      return "파일누락 : " + (folder / name).string();
  }
  return {};
}

ImportResult stopped(ImportResult::Outcome outcome, std::string message, std::int64_t rows = 0) {
  ImportResult r;
  r.outcome = outcome;
  r.message = std::move(message);
  r.rows = rows;
  return r;
}

const char* const kCancelled = "작업을 중단하였습니다. 기존 자료는 그대로 남아 있습니다.";

std::string readFailure(const fs::path& file) {
  return "파일을 읽다가 실패하였습니다 : " + file.string() + "\r기존 자료는 그대로 남아 있습니다.";
}

}  // namespace

ImportResult ImportPostalFiles(const fs::path& source, const fs::path& table, const ImportProgress& progress) {
  const fs::path folder = paths::join(source, "우편번호");
  if (auto missing = missingFile(folder, {kPostalFiles.begin(), kPostalFiles.end()}); !missing.empty())
    return stopped(ImportResult::Outcome::MissingFile, missing);
  std::unique_ptr<xb::Table> old;
  try {
    old = holdExclusively(table);
  } catch (const xb::Error&) {
    return stopped(ImportResult::Outcome::InUse, "ZIPCODE 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다");
  }
  fs::create_directories(table.parent_path());
  const fs::path fresh = newPathFor(table);
  removeTable(fresh);
  std::int64_t rows = 0;
  ImportResult::Outcome outcome = ImportResult::Outcome::Done;
  std::string message;
  {
    xb::Table t;
    xb::Table::create(fresh.string(), schema::zipCodeLayout().fields);
    t.open(fresh.string(), xb::OpenMode::Exclusive);
    t.createIndex(tagsOf("OpenZipCodeTable"));
    t.setIndexOrder("ETC");
    const int etcWidth = t.field("ETC").width;
    std::int64_t lineNo = 0;
    for (std::size_t i = 0; i < kPostalFiles.size() && outcome == ImportResult::Outcome::Done; ++i) {
      const fs::path file = paths::join(folder, kPostalFiles[i]);
      LineReader reader(file);
      if (progress && !progress(static_cast<int>(i) + 1, 13, kPostalFiles[i], lineNo)) {
        outcome = ImportResult::Outcome::Cancelled;
        break;
      }
      while (auto line = reader.next()) {
        ++lineNo;
        const PostalRow r = ParsePostalLine(*line);
        // A line without province or road (a damaged one) is no address anyone can look up.
        if (r.sido.empty() || r.dname.empty()) continue;
        // The stored ETC is cut at the field's width; a longer text is the same address as its cut form.
        const std::string key = TrimBlanksRight(CopyPadded(r.etc, 1, etcWidth));
        if (!(t.seek(key) && TrimBlanksRight(t.getString("ETC")) == key)) {
          t.append();
          t.setString("ZIPCODE", r.zipCode);
          t.setString("SIDO", r.sido);
          t.setString("GUGUN", r.gugun);
          t.setString("DONG", r.dong);
          t.setString("DCODE", r.dcode);
          t.setString("DNAME", r.dname);
          t.setString("DR", r.dr);
          t.setString("BNAME", r.bname);
          t.setString("DDD", r.ddd);
          t.setString("ETC", r.etc);
          t.post();
          if (++rows % kCommitEvery == 0) t.commit();
        }
        if (progress && !progress(static_cast<int>(i) + 1, 13, kPostalFiles[i], lineNo)) {
          outcome = ImportResult::Outcome::Cancelled;
          break;
        }
      }
      if (outcome == ImportResult::Outcome::Done && reader.failed()) {
        outcome = ImportResult::Outcome::Failed;
        message = readFailure(file);
      }
    }
    if (outcome == ImportResult::Outcome::Done) t.commit();
    t.close();
  }
  if (outcome != ImportResult::Outcome::Done) {
    removeTable(fresh);
    return stopped(outcome, outcome == ImportResult::Outcome::Cancelled ? kCancelled : message);
  }
  replaceTable(fresh, table);
  old.reset();
  return stopped(ImportResult::Outcome::Done, {}, rows);
}

ImportResult ImportMatchingFiles(const fs::path& source, const fs::path& target, const ImportProgress& progress) {
  const fs::path folder = paths::join(source, "매칭자료");
  std::vector<std::string> names;
  for (const auto& m : kMatchingFiles) names.push_back(m.file);
  if (auto missing = missingFile(folder, names); !missing.empty())
    return stopped(ImportResult::Outcome::MissingFile, missing);
  fs::create_directories(target);
  // Every table is ours before the first is replaced: another workstation reading one keeps it whole.
  std::vector<std::unique_ptr<xb::Table>> held;
  try {
    for (const auto& m : kMatchingFiles) held.push_back(holdExclusively(paths::join(target, std::string(m.table) + ".DBF")));
  } catch (const xb::Error&) {
    return stopped(ImportResult::Outcome::InUse, "ZIPDATA 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다");
  }
  const auto tags = tagsOf("OpenRegionZipTable");
  std::int64_t rows = 0;
  for (std::size_t i = 0; i < kMatchingFiles.size(); ++i) {
    const fs::path tablePath = paths::join(target, std::string(kMatchingFiles[i].table) + ".DBF");
    const fs::path file = paths::join(folder, kMatchingFiles[i].file);
    const fs::path fresh = newPathFor(tablePath);
    removeTable(fresh);
    bool done = true;
    std::string message = kCancelled;
    {
      xb::Table t;
      xb::Table::create(fresh.string(), schema::regionZipLayout().fields);
      t.open(fresh.string(), xb::OpenMode::Exclusive);
      // The tag grows with the rows: building it afterwards would sort every key in memory at once.
      t.createIndex(tags);
      LineReader reader(file);
      std::int64_t lineNo = 0;
      done = !progress || progress(static_cast<int>(i) + 1, 16, kMatchingFiles[i].file, 0);
      while (done) {
        auto line = reader.next();
        if (!line) break;
        const MatchingRow r = ParseMatchingLine(*line);
        if (r.gugun.empty()) continue;  // a damaged line: no key to find it by
        t.append();
        const std::pair<const char*, const std::string*> values[] = {
            {"SIDO", &r.sido}, {"GUGUN", &r.gugun}, {"DONG", &r.dong},   {"RI", &r.ri},     {"SAN", &r.san},
            {"GBON", &r.gbon}, {"GBU", &r.gbu},     {"DNAME", &r.dname}, {"SUB", &r.sub},   {"KBON", &r.kbon},
            {"KBU", &r.kbu},   {"KNAME", &r.kname}, {"ZIPCODE", &r.zipCode}, {"ETC", &r.etc}};
        for (const auto& [name, value] : values) t.setString(name, *value);
        t.post();
        if (++lineNo % kCommitEvery == 0) t.commit();
        done = !progress || progress(static_cast<int>(i) + 1, 16, kMatchingFiles[i].file, lineNo);
      }
      if (done && reader.failed()) {
        done = false;
        message = readFailure(file);
      }
      if (done) {
        t.commit();
        rows += lineNo;
      }
      t.close();
    }
    if (!done) {
      removeTable(fresh);
      return stopped(message == kCancelled ? ImportResult::Outcome::Cancelled : ImportResult::Outcome::Failed,
                     message, rows);
    }
    replaceTable(fresh, tablePath);
    held[i].reset();
  }
  return stopped(ImportResult::Outcome::Done, {}, rows);
}

}  // namespace zipcode
