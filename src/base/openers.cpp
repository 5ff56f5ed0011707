// The one opener algorithm, walked for every catalogue entry; the table creators of the period tables.
#include "base/openers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "base/catalogue.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/startup.h"
#include "xbase/Error.h"
#include "xbase/Lock.h"

namespace fs = std::filesystem;

namespace {

std::vector<xb::TagSpec> tagSpecs(const catalogue::OpenerDef& def) {
  std::vector<xb::TagSpec> specs;
  for (const auto& t : def.tags) {
    xb::TagSpec s;
    s.name = t.name;
    s.expression = t.key;
    s.unique = t.unique;
    s.descending = t.descending;
    specs.push_back(std::move(s));
  }
  return specs;
}

xb::CommitLevel commitLevel(bool autoSave) {
  return autoSave && IsAutoSave() ? xb::CommitLevel::Full : xb::CommitLevel::Normal;
}

// The table file of a catalogue entry and the folder it lies in.
fs::path tablePath(const catalogue::OpenerDef& def, const fs::path& folder, std::string_view tableName) {
  using catalogue::Place;
  const std::string name = tableName.empty() ? def.table : std::string(tableName);
  switch (def.place) {
    case Place::PostCode: {
      // The parcel-number table is kept in the data folder; the road-name install beside the program keeps
      // only its own table, so its folder is taken only where a parcel-number table was put there too.
      const fs::path besideRoadNames = paths::resolve((paths::programDir() / "ZIPCODE" / name).string());
      std::error_code ec;
      return fs::exists(besideRoadNames, ec) ? besideRoadNames : paths::join(folder, name);
    }
    case Place::ProgramZipCode:
      return paths::join(paths::programDir(), "ZIPCODE/" + name);
    case Place::RegionZip:
      if (name.empty()) throw xb::Error("지역 우편번호 테이블의 이름이 지정되지 않았습니다.");
      return paths::join(folder, "ZIPCODE/" + name);
    default:
      return paths::join(folder, name);
  }
}

// Steps common to every indexed opener once the table file is known.
void openIndexed(const catalogue::OpenerDef& def, const fs::path& path, xb::Table& table, bool autoSave,
                 bool rebuild) {
  if (table.isOpen()) table.close();
  const auto tags = tagSpecs(def);
  if (!tags.empty() && rebuild && def.rebuild) {
    // Take the table for ourselves first: deleting the index while another workstation uses the table
    // would leave that workstation's index drifting from the table.
    table.open(path.string(), xb::OpenMode::Exclusive, table.lockWait());
    table.createIndex(tags);
    table.close();
  }
  table.setCommitLevel(commitLevel(autoSave));
  const xb::OpenMode mode = def.exclusive ? xb::OpenMode::Exclusive : xb::OpenMode::Shared;
  table.open(path.string(), mode, table.lockWait());
  if (tags.empty()) return;
  // The open checks the index and mends a damaged one in place: only an index it could not take (missing,
  // foreign, unfit) is built here, and the table opened again. Checking it beforehand as well would read
  // the index's structure twice on every open.
  if (!table.hasIndex()) {
    table.close();
    xb::Table::ensureIndex(path.string(), tags, table.lockWait());
    table.setCommitLevel(commitLevel(autoSave));
    table.open(path.string(), mode, table.lockWait());
  }
  table.setIndexOrder(def.order);
}

bool createTable(const fs::path& path, std::string_view layout) {
  xb::Table::create(path.string(), schema::parseFields(layout));
  return true;
}

using Creator = bool (*)(const fs::path&);

// The key becomes part of a file name: a separator or ".." would put the table outside its period folder.
void checkPeriodKey(const std::string& key) {
  const bool unsafe = key.empty() || key.find_first_of("/\\") != std::string::npos ||
                      key.find("..") != std::string::npos;
  if (unsafe)
    throw std::invalid_argument("기간별 테이블의 이름으로 쓸 수 없는 값입니다: \"" + key + "\"");
}

// A new period's table, made by whichever workstation opens the period first. Creators take turns on the
// period folder's lock file, and each makes the table aside (its memo too) and renames it into place, memo
// first: an opener that finds the table file finds it whole, and a creator that waited finds it made and
// leaves it. A creator killed half way leaves only its aside files, which the next one clears.
void createPeriodTable(Creator create, const fs::path& sub, const fs::path& path, std::chrono::milliseconds wait) {
  const fs::path lockFile = sub / "PERIOD.LCK";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    throw xb::Error("기간별 테이블을 만들 수 없습니다: " + lockFile.string() + " (" + std::strerror(errno) + ")");
  struct Close {
    int fd;
    ~Close() { ::close(fd); }  // lets go of the lock
  } closer{fd};
  if (!xb::lockRange(fd, 0, 1, xb::LockKind::Write, wait))
    throw xb::Error("다른 컴퓨터에서 새 기간의 테이블을 만드는 중입니다: " + path.filename().string() +
                    "\r잠시후 다시 작업바랍니다.");
  std::error_code ec;
  if (fs::exists(path, ec)) return;
  const fs::path aside = sub / ("~" + path.filename().string());
  const auto memoOf = [](fs::path p, const char* ext) { return p.replace_extension(ext); };
  for (const char* ext : {".DBF", ".ZOZ", ".zoz"}) fs::remove(memoOf(aside, ext), ec);
  create(aside);
  for (const char* ext : {".ZOZ", ".zoz"})
    if (fs::exists(memoOf(aside, ext), ec)) fs::rename(memoOf(aside, ext), memoOf(path, ext));
  fs::rename(aside, path);
}

void openPeriod(std::string_view opener, Creator create, const fs::path& folder, xb::Table& table, bool autoSave,
                const std::string& key, bool rebuild) {
  checkPeriodKey(key);
  const auto& def = catalogue::opener(opener);
  if (table.isOpen()) table.close();
  // Only the period folder is ever made: a missing data folder is most often a share that is not
  // mounted, and making it would put the tables on the local disk under the empty mount point.
  std::error_code made;
  if (!fs::is_directory(folder, made))
    throw xb::Error("자료 폴더가 없습니다: " + folder.string() +
                    " (네트워크 드라이브가 연결되어 있는지 확인하십시오.)");
  const fs::path sub = paths::join(folder, def.subFolder);
  if (!fs::is_directory(sub, made)) fs::create_directory(sub, made);
  if (made || !fs::is_directory(sub, made))
    throw xb::Error("기간별 자료를 둘 폴더를 만들 수 없습니다: " + sub.string() +
                    (made ? " (" + made.message() + ")" : std::string()));
  const fs::path path = paths::join(sub, def.table + key + ".DBF");
  std::error_code ec;
  if (!fs::exists(path, ec)) createPeriodTable(create, sub, path, table.lockWait());
  openIndexed(def, path, table, autoSave, rebuild);
}

}  // namespace

void OpenCatalogueTable(std::string_view opener, const fs::path& folder, xb::Table& table, bool autoSave,
                        bool rebuild, std::string_view tableName) {
  const auto& def = catalogue::opener(opener);
  // A period table is named by its key and made when missing; only its own opener knows how.
  if (def.place == catalogue::Place::Period)
    throw std::invalid_argument("기간별 테이블은 기간을 지정해야 열 수 있습니다: " + std::string(opener));
  openIndexed(def, tablePath(def, folder, tableName), table, autoSave, rebuild);
}

namespace {

std::string plannerLayout() {
  std::string layout = "DATE C10, LUNAR C10, QMM99 C4, STR1 C46, MEMO1 M";
  char buf[32];
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(buf, sizeof buf, ", H%02d C5", i);
    layout += buf;
  }
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(buf, sizeof buf, ", T%02d C40", i);
    layout += buf;
  }
  return layout;
}

// The period tables' fixed layouts, by their openers: what the creators make and what a restore holds a
// period folder's table against.
struct PeriodLayout {
  const char* opener;
  std::string fields;
};

const std::vector<PeriodLayout>& periodLayouts() {
  static const std::vector<PeriodLayout> layouts = {
      {"OpenCashBookYear",
       "QMB01 C2, QMB02 C12, QMB03 C26, QMB04 C26, QMB05 C3, QMB09 M, QMB11 N9, QMB12 N9, QMB13 N9, QMB14 N8"},
      {"OpenPlannerYear", plannerLayout()},
      {"OpenBillTable",
       "BCMS01 C10, BCMS02 C11, BCMS06 C2, BCMS07 N7, BCMS13 N7, BCMS20 C1, BCMS21 C2, BCMS22 C10, "
       "BCMS23 C6, BCMS31 C7, BCMS32 C1, BCMS51 C1, BCMS78 C30, BCMS79 C20, BCMS80 C4, BCMS91 C16, "
       "BCMS92 C10, BCMS96 N7, BCMS97 N7, BCMS98 N7, BCMS52 C1, BCMS53 C10, BCMS54 C20, BCMS55 C1"},
      {"OpenDocPayTable",
       "DPAY01 C10, DPAY02 C11, DPAY03 C20, DPAY04 C4, DPAY05 N7, DPAY06 C2, DPAY07 C6, DPAY08 C6, "
       "DPAY11 C2, DPAY12 C26, DPAY13 C4"},
      {"OpenDocMemTable",
       "DMEM01 C10, DMEM02 C11, DMEM03 C30, DMEM04 N6, DMEM05 N7, DMEM07 C20, DMEM08 C20, "
       "DMEM09 C20, DMEM10 C14, DMEM11 C2, DMEM12 C26, DMEM13 C1, DMEM14 C4"},
      {"OpenDocAutTable",
       "DAUT01 C5, DAUT02 C16, DAUT03 C12, DAUT04 C32, DAUT05 N10, DAUT06 C16, DAUT07 C4, "
       "DAUT11 C10, DAUT12 C14, DAUT13 C10, DAUT21 C4, DAUT22 C10"},
  };
  return layouts;
}

bool createPeriod(const fs::path& path, std::string_view opener) {
  for (const PeriodLayout& p : periodLayouts())
    if (opener == p.opener) return createTable(path, p.fields);
  throw std::invalid_argument("기간별 테이블의 구성이 없습니다: " + std::string(opener));
}

bool sameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool CreateCashBookTable(const fs::path& path) { return createPeriod(path, "OpenCashBookYear"); }
bool CreatePlannerTable(const fs::path& path) { return createPeriod(path, "OpenPlannerYear"); }
bool CreateBillTable(const fs::path& path) { return createPeriod(path, "OpenBillTable"); }
bool CreateDocPayTable(const fs::path& path) { return createPeriod(path, "OpenDocPayTable"); }
bool CreateDocMemTable(const fs::path& path) { return createPeriod(path, "OpenDocMemTable"); }
bool CreateDocAutTable(const fs::path& path) { return createPeriod(path, "OpenDocAutTable"); }

const xb::FieldList* PeriodTableLayout(std::string_view path) {
  static const std::vector<std::pair<const catalogue::OpenerDef*, xb::FieldList>> known = [] {
    std::vector<std::pair<const catalogue::OpenerDef*, xb::FieldList>> v;
    for (const PeriodLayout& p : periodLayouts()) v.emplace_back(&catalogue::opener(p.opener), schema::parseFields(p.fields));
    return v;
  }();
  const auto slash = path.find('/');
  if (slash == std::string_view::npos || path.find('/', slash + 1) != std::string_view::npos) return nullptr;
  const std::string_view folder = path.substr(0, slash);
  const std::string_view name = path.substr(slash + 1);
  constexpr std::string_view ext = ".DBF";
  if (name.size() <= ext.size() || !sameFolded(name.substr(name.size() - ext.size()), ext)) return nullptr;
  const std::string_view stem = name.substr(0, name.size() - ext.size());
  for (const auto& [def, fields] : known) {
    const std::string& prefix = def->table;
    if (!sameFolded(folder, def->subFolder) || stem.size() <= prefix.size() ||
        !sameFolded(stem.substr(0, prefix.size()), prefix))
      continue;
    const std::string_view key = stem.substr(prefix.size());
    if (std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) return &fields;
  }
  return nullptr;
}

std::optional<xb::FieldList> TableLayoutAt(std::string_view path) {
  std::string plain(path);
  std::replace(plain.begin(), plain.end(), '\\', '/');
  const auto slash = plain.find('/');
  if (slash == std::string::npos) {
    if (const schema::TableLayout* layout = schema::find(plain)) return layout->fields;
    if (const schema::TableLayout* layout = schema::findRelatedProductTable(plain)) return layout->fields;
    return std::nullopt;
  }
  const std::string_view folder = std::string_view(plain).substr(0, slash);
  const std::string_view name = std::string_view(plain).substr(slash + 1);
  constexpr std::string_view ext = ".DBF";
  const bool table = name.size() > ext.size() && name.find('/') == std::string_view::npos &&
                     sameFolded(name.substr(name.size() - ext.size()), ext);
  if (table && sameFolded(folder, "ZIPCODE")) {
    // The road-name table beside the program, the parcel-number table kept there with it, and the province
    // tables of the data folder, which the address lookup opens by any name the caller gives.
    if (sameFolded(name, schema::zipCodeLayout().file)) return schema::zipCodeLayout().fields;
    if (sameFolded(name, "POSTCODE.DBF")) return TableLayoutAt(name);
    return schema::regionZipLayout().fields;
  }
  if (const xb::FieldList* fields = PeriodTableLayout(plain)) return *fields;
  return std::nullopt;
}

void OpenCashBookYear(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view yearMonth,
                      bool rebuild) {
  const bool sixDigits = yearMonth.size() == 6 && std::all_of(yearMonth.begin(), yearMonth.end(), [](char c) {
                           return c >= '0' && c <= '9';
                         });
  if (!sixDigits)
    throw std::invalid_argument("금전출납부의 년월은 여섯 자리 숫자(YYYYMM)여야 합니다: \"" + std::string(yearMonth) +
                                "\"");
  openPeriod("OpenCashBookYear", CreateCashBookTable, folder, table, autoSave, std::string(yearMonth), rebuild);
}

void OpenPlannerYear(const fs::path& folder, xb::Table& table, bool autoSave, int year) {
  if (year < 1 || year > 9999)
    throw std::invalid_argument("일정표의 연도가 올바르지 않습니다: " + std::to_string(year));
  openPeriod("OpenPlannerYear", CreatePlannerTable, folder, table, autoSave, std::to_string(year), false);
}

void OpenBillTable(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view key, bool rebuild) {
  openPeriod("OpenBillTable", CreateBillTable, folder, table, autoSave, std::string(key), rebuild);
}

void OpenDocPayTable(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view key, bool rebuild) {
  openPeriod("OpenDocPayTable", CreateDocPayTable, folder, table, autoSave, std::string(key), rebuild);
}

void OpenDocMemTable(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view key, bool rebuild) {
  openPeriod("OpenDocMemTable", CreateDocMemTable, folder, table, autoSave, std::string(key), rebuild);
}

void OpenDocAutTable(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view key, bool rebuild) {
  openPeriod("OpenDocAutTable", CreateDocAutTable, folder, table, autoSave, std::string(key), rebuild);
}

void OpenTableInFolder(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view tableName,
                       xb::OpenMode mode) {
  if (table.isOpen()) table.close();
  table.setCommitLevel(commitLevel(autoSave));
  table.open(paths::join(folder, tableName).string(), mode, table.lockWait());
}

void OpenTableShared(const fs::path& folder, xb::Table& table, bool autoSave, std::string_view tableName) {
  OpenTableInFolder(folder, table, autoSave, tableName, xb::OpenMode::Shared);
}

std::vector<xb::TagSpec> CatalogueTags(std::string_view opener) { return tagSpecs(catalogue::opener(opener)); }

void OpenUserTableIn(const fs::path& folder, xb::Table& table, const std::string& password) {
  if (table.isOpen()) table.close();
  table.setCommitLevel(IsAutoSave() ? xb::CommitLevel::Full : xb::CommitLevel::Normal);
  table.setPassword(password);
  table.open(paths::join(folder, "QMPASS21.DBF").string(), xb::OpenMode::Shared, table.lockWait());
}
