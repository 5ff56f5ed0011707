// `orvanta-setup --zipcode SOURCE`: the road-name table and an empty postal-code table in the program
// folder's ZIPCODE folder, the progress printed, and a missing source file refused with nothing made.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/setup/DataFolderSetup.h"
#include "codec/codec.h"
#include "base/textwidth.h"
#include "base/openers.h"
#include "address/zipcode.h"
#include "address/zipimport.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

TEST(ZipCodeSetup, InstallsTheRoadNameTableBesideAnEmptyPostalCodeTable) {
  TempDir program, source;
  ProgramFolder guard(program.path());
  fs::create_directories(source.path() / "우편번호");
  // Each name in kPostalFiles gets a file, but only a name containing "서울" gets a record; the
  // others stay empty.
  for (const char* name : zipcode::kPostalFiles) {
    std::ofstream out(source.path() / "우편번호" / name, std::ios::binary);
    if (std::string(name).find("서울") != std::string::npos)
      out << codec::toCp949("06236|1|서울특별시|강남구||116803122001|테헤란로||||||역삼동") << "\r\n";
  }
  std::ostringstream out, err;
  // With one listed file gone, the run must return 1 and leave no road-name table behind.
  fs::remove(source.path() / "우편번호" / zipcode::kPostalFiles[5]);
  EXPECT_EQ(RunSetup({"--zipcode", source.path().string()}, out, err), 1);
  EXPECT_NE(err.str().find("파일누락 : "), std::string::npos);
  EXPECT_FALSE(zipcode::RoadTableExists());

  // The temporary stream creates the file empty and closes it at the end of the statement, before
  // setup runs. Entry 5 must not be the file holding the record, or the count below would be 0.
  std::ofstream(source.path() / "우편번호" / zipcode::kPostalFiles[5]);
  // Drops the refused run's output so the progress check sees only the second run; err still holds
  // the earlier message.
  out.str("");
  ASSERT_EQ(RunSetup({"--zipcode", source.path().string()}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("13/ 13 20120119_광주광역시.txt"), std::string::npos);
  EXPECT_TRUE(zipcode::RoadTableExists());
  EXPECT_FALSE(fs::exists(program.path() / "ZIPCODE" / "POSTCODE.DBF"))
      << "an empty parcel-number table beside the road names would hide the data folder's";
  xb::Table t;
  OpenZipCodeTable(program.path(), t, false);
  // One record was written in all, and the empty files add no rows.
  EXPECT_EQ(t.count(), 1u);
  EXPECT_EQ(TrimBlanksRight(t.getString("ZIPCODE")), "06236");
}

}  // namespace
