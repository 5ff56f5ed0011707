// Data folder creation: see DataFolderSetup.h.
#include "app/setup/DataFolderSetup.h"

#include "app/setup/DemoData.h"
#include "app/setup/ZipCodeSetup.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "base/openers.h"
#include "partners/PartnerSideTables.h"
#include "base/paths.h"
#include "print/printtemplates.h"
#include "base/schema.h"
#include "consult/ConsultRecord.h"
#include "books/AnnualEventRecord.h"
#include "dispatch/DispatchTables.h"
#include "messaging/SendForm.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// Builds a data folder from nothing, installs the shipped print templates, and drives both from
// the setup program's arguments. RunSetup picks the mode. CreateDataFolder refuses a folder with
// tables, registers the layouts, then makes subfolders, tables and templates in that order. Each
// path is noted in a MadeSoFar before it is made, so a failure at any step can be rolled back.
// Failures travel as exceptions and become exit statuses only in RunSetup.
const char* const kFolders[] = {"LOG",   "MEMO", "IMAGE", "sys",  "COIN",   "TIME",   "DOCRUN", "BackUp",
                                "zipcode", "DATA", "MONTH", "BILL", "DocPay", "DocMem", "DocAut"};

// Looks only at the folder's own entries, not into subfolders. A missing folder counts as holding
// no tables, so it can be created.
bool holdsTables(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    if (paths::sameName(ext, ".DBF")) return true;
  }
  return false;
}

// What the setup has made, so that a failed setup can take it back: a half-made folder would already hold
// tables, and every later attempt would refuse it.
class MadeSoFar {
public:
  // Removes what was made, newest first; false when something could not be removed.
  bool undo() {
    bool all = true;
    // Newest first empties a folder before its own turn comes. fs::remove deletes only empty
    // folders, so one that has gained a foreign file stays and makes the result false.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(*it, ec))) continue;  // never made
      fs::remove(*it, ec);
      if (ec) all = false;
    }
    made_.clear();
    return all;
  }
  // Records `path` when it does not exist yet, so that nothing that was there before is ever removed.
  void willMake(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as already there and is
    // left alone by undo.
    if (!fs::exists(fs::symlink_status(path, ec))) made_.push_back(path);
  }
  // The missing folders down to `dir`, outermost first.
  void willMakeFolders(const fs::path& dir) {
    std::vector<fs::path> missing;
    std::error_code ec;
    // Climbs from `dir` to the first existing ancestor. With only /a present, /a/b/c collects c
    // then b, and the reversed insert stores b then c, so undo removes c first.
    for (fs::path p = fs::absolute(dir, ec); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      missing.push_back(p);
      // The root is its own parent; without this stop a missing root would loop forever.
      if (p == p.parent_path()) break;
    }
    made_.insert(made_.end(), missing.rbegin(), missing.rend());
  }

private:
  std::vector<fs::path> made_;
};

fs::path withExtension(fs::path p, const char* ext) { return p.replace_extension(ext); }

std::string describe(const std::exception& e) {
  // A filesystem_error is rebuilt from its path and system message, because the layout of its
  // what() differs between libraries.
  if (const auto* fe = dynamic_cast<const fs::filesystem_error*>(&e))
    return fe->path1().string() + ": " + fe->code().message();
  return e.what();
}

}  // namespace

// Has to run before schema::all() is read, since CreateDataFolder makes only the tables registered
// by then.
void RegisterAllTables() {
  schema::registerBaseTables();
  dispatch::registerTables();
  messaging::registerTables();
  tax::registerTables();
  consult::registerTables();
  books::registerTables();
  partners::registerTables();
}

fs::path DefaultTemplateFolder() {
  const fs::path installed = paths::join(paths::programDir(), "templates");
  if (fs::is_directory(installed)) return installed;
  return ORV_DEFAULT_TEMPLATES;
}

std::vector<std::string> InstallDefaultTemplates(const fs::path& dataFolder) {
  return InstallPrintTemplates(DefaultTemplateFolder(), dataFolder);
}

void CreateDataFolder(const fs::path& dir) {
  // Checked outside the try block and before anything is made, so a refusal leaves the folder
  // untouched.
  if (holdsTables(dir))
    throw std::runtime_error("이미 자료가 들어있는 폴더입니다: " + dir.string() +
                             "\r기존 자료를 보호하기 위해 아무것도 만들지 않았습니다.");
  RegisterAllTables();
  MadeSoFar made;
  try {
    made.willMakeFolders(dir);
    fs::create_directories(dir);
    for (const char* name : kFolders) {
      const fs::path folder = paths::join(dir, name);
      made.willMake(folder);
      fs::create_directories(folder);
    }
    for (const auto& layout : schema::all()) {
      const fs::path path = dir / layout.file;
      // All three names are noted although a table may not get every one; undo skips those that
      // never appeared.
      for (const char* ext : {".DBF", ".NSX", ".ZOZ"}) made.willMake(withExtension(path, ext));
      xb::Table::create(path.string(), layout.fields, layout.encrypted ? schema::kUsersTablePassword : "");
      // A layout without an opener is finished once its bare table exists; the others are opened
      // once through their catalogue opener and closed again.
      if (layout.opener.empty()) continue;
      xb::Table table;
      OpenCatalogueTable(layout.opener, dir, table, false);
      table.close();
    }
    // Noted before the copy, so templates already in sys are not recorded and survive a rollback.
    for (const auto& entry : fs::directory_iterator(DefaultTemplateFolder()))
      made.willMake(paths::join(dir, "sys") / entry.path().filename());
    InstallDefaultTemplates(dir);
  } catch (const std::exception& e) {
    // Undo runs before the new exception is built, because the message says whether anything was
    // left behind.
    const bool clean = made.undo();
    throw std::runtime_error("자료폴더를 만들지 못했습니다: " + dir.string() + "\r" + describe(e) + "\r" +
                             (clean ? "만들던 파일과 폴더는 모두 지웠습니다."
                                    : "만들던 파일과 폴더 가운데 지우지 못한 것이 있습니다. 폴더를 확인하십시오."));
  }
}

int RunSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Messages break lines with "\r" for the message box; a terminal would print each line over the last.
  auto lines = [](std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
  };
  if (args.size() == 2 && args[0] == "--templates" && !args[1].empty()) {
    try {
      const auto copied = InstallDefaultTemplates(args[1]);
      out << "출력양식 " << copied.size() << "개를 설치했습니다: " << args[1] << '\n';
      return 0;
    } catch (const std::exception& e) {
      err << lines(describe(e)) << '\n';
      return 1;
    }
  }
  if (args.size() == 2 && args[0] == "--zipcode" && !args[1].empty()) return RunZipCodeSetup(args[1], out, err);
  const bool demo = !args.empty() && args[0] == "--demo";
  // Index of the folder argument: {"D"} gives 0 and needs one argument, {"--demo", "D"} gives 1
  // and needs two. A lone "--demo" fails the size check and gets the usage text.
  const std::size_t at = demo ? 1 : 0;
  if (args.size() != at + 1 || args[at].empty() || args[at] == "--demo") {
    err << "사용법: orvanta-setup [--demo] <자료폴더>\n"
           "       orvanta-setup --templates <자료폴더>\n"
           "       orvanta-setup --zipcode <주소자료폴더>\n"
           "  --demo  예제 자료(고객, 기사, 구간요금, 지난 여섯 달의 운행, 오늘의 접수)를 함께 넣습니다.\n"
           "  --templates  기존 자료폴더에 없는 출력양식만 설치합니다(있는 양식은 그대로 둡니다).\n"
           "  --zipcode  주소자료폴더의 우편번호 폴더에서 프로그램 폴더의 ZIPCODE\\ZIPCODE.DBF를 만듭니다.\n";
    return 2;
  }
  const std::string& dir = args[at];
  try {
    if (!demo) {
      CreateDataFolder(dir);
    } else {
      const DemoSummary s = CreateDemoDataFolder(dir);
      out << "예제 자료: 고객 " << s.customers << "명, 기사 " << s.drivers << "명(휴가 " << s.driversOnLeave
          << "명), 업체 " << s.partners << "곳, 구간요금 " << s.routeFares << "건, 지난 운행 " << s.pastRuns << "건, 오늘의 접수 "
          << s.openOrders << "건, 전화 수신내역 " << s.loggedCalls << "건\n"
          << "고객검색에서 찾아볼 휴대폰번호: " << s.exampleMobile << '\n';
    }
  } catch (const std::exception& e) {
    // what() is enough here, as CreateDataFolder has already worked describe()'s path and cause
    // into its message.
    err << lines(e.what()) << '\n';
    return 1;
  }
  out << "자료폴더를 만들었습니다: " << dir << '\n';
  return 0;
}
