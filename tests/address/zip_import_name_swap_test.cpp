// The address imports against a source name another process swaps between a file and a pipe while they run:
// every import ends, done or refused naming the file, never waiting for a writer that never comes.
#include "address/zipimport.h"

#include <fstream>

#include "codec/codec.h"
#include "support/DataFolderFixture.h"
#include "support/NameSwap.h"

namespace fs = std::filesystem;
using namespace zipcode;

namespace {

// Runs the postal-code and road-name imports on generated source folders in which one name stops
// being a plain readable file. In the first test a NameSwapper holds the first source name while
// the rounds run, and each round is sorted into done, refused or wrong. The second test puts a
// pipe in place once and compares the table's write time across the refused import. Sources lie in
// their own temporary folder, the tables in the fixture's data folder.
class ZipImportNameSwap : public DataFolderFixture {
protected:
  void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : lines) out << codec::toCp949(line) << "\r\n";
  }
  TempDir source;
};

TEST_F(ZipImportNameSwap, EveryImportEndsDoneOrRefusedNamingTheFile) {
  struct Case {
    const char* name;
    bool postal;  // else the road-name matching files
  } cases[] = {{"postal codes", true}, {"road-name matching", false}};
  constexpr int kRounds = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = source.path() / (c.postal ? "우편번호" : "매칭자료");
    std::vector<std::string> names;
    if (c.postal)
      names.assign(kPostalFiles.begin(), kPostalFiles.end());
    else
      for (const auto& m : kMatchingFiles) names.push_back(m.file);
    // The import needs all its names present, so the others are created empty; they add no rows,
    // which leaves the one line of names[0] to account for the whole row count.
    for (const auto& n : names) writeLines(folder / n, {});
    const fs::path swapped = folder / names[0];
    const fs::path plain = source.path() / "plain.txt";
    writeLines(plain, {c.postal ? "135984|a|서울특별시|강남구||1|테헤란로||||||역삼동"
                                : "1|서울특별시|강남구|역삼1동||0|123|0||테헤란로|0|152|0|||||||135984"});
    fs::copy_file(plain, swapped, fs::copy_options::overwrite_existing);
    NameSwapper swapper(swapped, plain);
    const fs::path target = dir.path() / "ZIPCODE";
    const RoundsEnded r = RunRoundsWithin(kRounds, std::chrono::seconds(300), [&](int) {
      const ImportResult result = c.postal ? ImportPostalFiles(source.path(), target / "ZIPCODE.DBF", {})
                                           : ImportMatchingFiles(source.path(), target, {});
      // Done counts only with exactly one row: an import that finished without the line of
      // names[0] would report 0 rows and be classed as wrong.
      if (result.outcome == ImportResult::Outcome::Done) return result.rows == 1 ? 0 : 2;
      if (result.outcome == ImportResult::Outcome::Failed && result.message.find(swapped.string()) != std::string::npos)
        return 1;
      return 2;
    });
    EXPECT_TRUE(r.ended) << "an import waited for ever";
    // How the rounds divide depends on timing, so only the sum is checked: 60 done and 40 refused
    // pass, 60 and 39 do not.
    EXPECT_EQ(r.read + r.refused, kRounds) << r.read << " done, " << r.refused << " refused";
    EXPECT_EQ(r.wrong, 0);
    RecordProperty(std::string(c.name) + " done", r.read);
    RecordProperty(std::string(c.name) + " refused", r.refused);
  }
}

// The refusal comes before anything is changed: a pipe of a source file's name leaves the table as it was.
TEST_F(ZipImportNameSwap, APipeOfASourceNameIsRefusedBeforeTheTableIsTouched) {
  const fs::path folder = source.path() / "우편번호";
  for (const char* n : kPostalFiles) writeLines(folder / n, {"135984|a|서울특별시|강남구||1|테헤란로"});
  const fs::path table = dir.path() / "ZIPCODE" / "ZIPCODE.DBF";
  ASSERT_EQ(ImportPostalFiles(source.path(), table, {}).outcome, ImportResult::Outcome::Done);
  const auto before = fs::last_write_time(table);
  // The sixth name is replaced, so five readable files come before it and an import that wrote as
  // it read would already have changed something.
  fs::remove(folder / kPostalFiles[5]);
  ASSERT_EQ(::mkfifo((folder / kPostalFiles[5]).c_str(), 0600), 0);
  const ImportResult r = ImportPostalFiles(source.path(), table, {});
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
  EXPECT_NE(r.message.find((folder / kPostalFiles[5]).string()), std::string::npos) << r.message;
  EXPECT_EQ(fs::last_write_time(table), before);
  EXPECT_FALSE(fs::exists(dir.path() / "ZIPCODE" / "ZIPCODE_NEW.DBF"));
}

}  // namespace
