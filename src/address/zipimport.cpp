// The address imports: see zipimport.h.
#include "address/zipimport.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A source file opened once: without waiting (the open of a pipe waits for a writer, the read of a device for
// its next bytes, both for ever), checked on the opened file, and read through that opening to the end, never
// by its name again (the name may stand for a pipe by then).
class SourceFile {
public:
  enum class State { Plain, Missing, NotPlain };
  explicit SourceFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      state_ = State::Missing;
      return;
    }
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      ::close(fd);
      state_ = State::NotPlain;
      return;
    }
    fd_ = fd;
    state_ = State::Plain;
  }
  ~SourceFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  State state() const { return state_; }

  // The next non-blank line as UTF-8; nothing at the end (or at a read that failed: see failed()).
  std::optional<std::string> next() {
    std::string raw;
    while (takeLine(raw)) {
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (raw.find_first_not_of(" \t") == std::string::npos) continue;
      return codec::toUtf8Storable(raw);
    }
    return std::nullopt;
  }
  bool failed() const { return failed_; }

private:
  bool takeLine(std::string& line) {
    for (;;) {
      const std::size_t lf = buffer_.find('\n', at_);
      if (lf != std::string::npos) {
        line.assign(buffer_, at_, lf - at_);
        at_ = lf + 1;
        return true;
      }
      if (ended_) {
        if (at_ >= buffer_.size()) return false;
        line.assign(buffer_, at_);  // the last line, without its line feed
        at_ = buffer_.size();
        return true;
      }
      buffer_.erase(0, at_);
      at_ = 0;
      char chunk[65536];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = n < 0;
        ended_ = true;
        continue;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  int fd_ = -1;
  State state_ = State::Missing;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Every source file opened before anything is changed: the first one missing is named, then the first one that
// is no plain file; nothing (and no file) when all are there to be read.
std::string openSources(const fs::path& folder, const std::vector<std::string>& names,
                        std::vector<std::unique_ptr<SourceFile>>& files, ImportResult::Outcome& outcome) {
  for (const auto& name : names) files.push_back(std::make_unique<SourceFile>(paths::join(folder, name)));
  for (std::size_t i = 0; i < names.size(); ++i)
    if (files[i]->state() == SourceFile::State::Missing) {
      outcome = ImportResult::Outcome::MissingFile;
      return "파일누락 : " + (folder / names[i]).string();
    }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (files[i]->state() == SourceFile::State::NotPlain) {
      outcome = ImportResult::Outcome::Failed;
      return "읽을 수 있는 파일이 아닙니다 (파이프나 장치, 폴더) : " + (folder / names[i]).string() +
             "\r기존 자료는 그대로 남아 있습니다.";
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
  std::vector<std::unique_ptr<SourceFile>> files;
  ImportResult::Outcome refused = ImportResult::Outcome::Done;
  if (auto refusal = openSources(folder, {kPostalFiles.begin(), kPostalFiles.end()}, files, refused); !refusal.empty())
    return stopped(refused, refusal);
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
      SourceFile& reader = *files[i];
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
  std::vector<std::unique_ptr<SourceFile>> files;
  ImportResult::Outcome refused = ImportResult::Outcome::Done;
  if (auto refusal = openSources(folder, names, files, refused); !refusal.empty()) return stopped(refused, refusal);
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
      SourceFile& reader = *files[i];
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
