// Every table that some opener of the program opens or creates, found through the catalogue (its openers and
// the period creators) and through the calls of the generic openers in the sources, walked through the
// restore's check: a backup holding another program's table in its place is refused naming it, so that a
// table added later without its layout is found here and not by an operator after a restore.
#include "app/setup/DataFolderSetup.h"
#include "base/catalogue.h"
#include "base/openers.h"
#include "base/paths.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "support/FileText.h"
#include "support/ProcessState.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>
#include <zip.h>

#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct WalkedTable {
  std::string opener;
  std::string path;  // "/" path relative to the data folder, as a backup stores it
};

// A key of each period folder's form.
std::string samplePeriodKey(const std::string& subFolder) {
  if (subFolder == "TIME") return "2026";
  if (subFolder == "DOCPAY" || subFolder == "DOCMEM") return "20261201";
  return "202612";
}

std::vector<WalkedTable> catalogueTables() {
  using catalogue::Place;
  std::vector<WalkedTable> out;
  for (const catalogue::OpenerDef& def : catalogue::openers()) {
    switch (def.place) {
    case Place::DataFolder:
    case Place::CallerNamed:
      out.push_back({def.opener, def.table});
      break;
    case Place::PostCode:
      // In the data folder, or beside the road-name table.
      out.push_back({def.opener, def.table});
      out.push_back({def.opener, "ZIPCODE/" + def.table});
      break;
    case Place::ProgramZipCode:
      out.push_back({def.opener, "ZIPCODE/" + def.table});
      break;
    case Place::RegionZip:
      out.push_back({def.opener, "ZIPCODE/ZIPSW.DBF"});
      break;
    case Place::Period:
      out.push_back({def.opener, def.subFolder + "/" + def.table + samplePeriodKey(def.subFolder) + ".DBF"});
      break;
    }
  }
  return out;
}

std::string wholeFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tables the generic openers are called with anywhere in the sources: a name written in the call, or a
// constant it names. A call whose table cannot be told is listed as such, so that it is looked at.
std::vector<WalkedTable> genericOpenerTables(std::vector<std::string>& unresolved) {
  const fs::path src = SourceTree() / "src";
  std::map<std::string, std::string> constants;
  std::vector<std::pair<fs::path, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.emplace_back(e.path(), wholeFile(e.path()));
    static const std::regex constant(R"re(\b(\w+)\s*=\s*"(\w+\.DBF)")re");
    for (std::sregex_iterator m(files.back().second.begin(), files.back().second.end(), constant), end; m != end; ++m)
      constants[(*m)[1]] = (*m)[2];
  }
  std::vector<WalkedTable> out;
  static const std::regex call(R"re(\b(OpenTableInFolder|OpenTableShared|OpenUserTableIn)\s*\(([^;{]*)\)\s*;)re");
  static const std::regex literal(R"re("(\w+\.DBF)")re");
  static const std::regex lastName(R"re((\w+)\s*$)re");
  for (const auto& [file, text] : files) {
    if (file.filename() == "openers.h" || file.filename() == "openers.cpp") continue;
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      const std::string opener = (*m)[1];
      const std::string args = (*m)[2];
      std::smatch found;
      if (opener == "OpenUserTableIn") {
        out.push_back({opener, "QMPASS21.DBF"});
      } else if (std::regex_search(args, found, literal)) {
        out.push_back({opener, found[1]});
      } else if (std::regex_search(args, found, lastName) && constants.count(found[1])) {
        out.push_back({opener, constants[found[1]]});
      } else {
        unresolved.push_back(fs::relative(file, src).string() + ": " + opener + "(" + args + ")");
      }
    }
  }
  return out;
}

void writeArchive(const fs::path& target, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  zip_t* za = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (za == nullptr) throw std::runtime_error("zip_open");
  for (const auto& [name, content] : entries) {
    const zip_int64_t idx =
        zip_file_add(za, name.c_str(), zip_source_buffer(za, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8);
    if (idx < 0) throw std::runtime_error(zip_strerror(za));
    zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE, backup::kArchivePassword);
  }
  if (zip_close(za) != 0) throw std::runtime_error("zip_close");
}

// Runs the walk with every part's layouts registered, as the program registers them at its start. In a child
// process: the registry is the process's, and the other tests of this program build their folders without
// those layouts. Each table's outcome comes back as one line: "ok <path>" or "fault <path> <what>".
std::vector<std::string> walkInChild(const std::vector<WalkedTable>& tables) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {"fault - pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::string report;
    TempDir folder;
    try {
      ProgramFolder program(folder.path());
      RegisterAllTables();
      const fs::path data = folder / "data";
      CreateDataFolder(data);
      const std::string foreign = [&] {
        xb::Table::create((folder / "FOREIGN.DBF").string(), {{"NAME", 'C', 20}, {"AMOUNT", 'N', 10}});
        return wholeFile(folder / "FOREIGN.DBF");
      }();
      for (const WalkedTable& t : tables) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::string& required : restore::RequiredTables())
          if (!paths::sameName(required, t.path)) entries.emplace_back(required, wholeFile(data / required));
        entries.emplace_back(t.path, foreign);
        const fs::path archive = folder / "walk.zip";
        writeArchive(archive, entries);
        const auto result = restore::RestoreArchive(archive, data);
        const std::string said = "백업파일의 " + t.path + "은(는) 이 프로그램의 테이블과 필드 구성이 달라 복구하지 않습니다.";
        if (!TableLayoutAt(t.path))
          report += "fault " + t.path + " (" + t.opener + ") has no layout\n";
        else if (result.restored)
          report += "fault " + t.path + " (" + t.opener + ") was restored\n";
        else if (result.error.find(said) == std::string::npos)
          report += "fault " + t.path + " (" + t.opener + ") refused otherwise: " + result.error + "\n";
        else
          report += "ok " + t.path + "\n";
      }
    } catch (const std::exception& e) {
      report += std::string("fault - ") + e.what() + "\n";
    }
    std::error_code ec;
    fs::remove_all(folder.path(), ec);
    (void)!write(pipeFds[1], report.data(), report.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t got; (got = read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(OpenerLayouts, AnotherProgramsTableInPlaceOfAnyOpenersTableIsRefusedNamingIt) {
  std::vector<std::string> unresolved;
  std::vector<WalkedTable> tables = catalogueTables();
  const std::size_t fromCatalogue = tables.size();
  for (const WalkedTable& t : genericOpenerTables(unresolved)) {
    const bool known = std::any_of(tables.begin(), tables.end(), [&](const WalkedTable& k) { return k.path == t.path; });
    if (!known) tables.push_back(t);
  }
  EXPECT_TRUE(unresolved.empty()) << "a generic opener's table this walk cannot tell: " << unresolved.front();
  // The tables the walk must meet, whichever way the sources name them.
  for (const char* path : {"QMSONG.DBF", "QMCCM.DBF", "QMCMS.DBF", "QMECASH.DBF", "QMFAM.DBF", "QMGJ.DBF", "QMRASA.DBF",
                           "QMSYNC.DBF", "QMTRANS.DBF", "ZIPCODE/ZIPCODE.DBF", "QMWITH.DBF", "QMCOMT.DBF", "QMPASS21.DBF",
                           "COIN/DB202612.DBF", "DOCAUT/a202612.DBF"})
    EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [&](const WalkedTable& t) { return t.path == path; })) << path;
  const std::vector<std::string> lines = walkInChild(tables);
  int refused = 0;
  for (const std::string& line : lines) {
    if (line.rfind("ok ", 0) == 0)
      ++refused;
    else
      ADD_FAILURE() << line;
  }
  EXPECT_EQ(refused, static_cast<int>(tables.size()));
  std::cout << "[ walked ] " << fromCatalogue << " tables of " << catalogue::openers().size() << " catalogue openers and "
            << tables.size() - fromCatalogue << " more of the generic openers: " << refused << " refused\n";
}
