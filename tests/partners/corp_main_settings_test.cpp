// The partner card's settings file: what the card takes from it (defaults without the file, captions,
// switches on only for "Y") and the dialog's proposals and writes.
#include "partners/CorpMainSettings.h"

#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"

using namespace partners;

namespace {

// set() writes raw keys into section SET of CORPMAIN.INI, so the card's reading is tested without
// going through the dialog's writer.
class CorpMainSettingsTest : public DataFolderFixture {
protected:
  void set(const char* key, const char* value) { ini::writeString(file(), "SET", key, value); }
  std::filesystem::path file() const { return paths::logFile("CORPMAIN.INI"); }
};

TEST_F(CorpMainSettingsTest, WithoutTheFileTheCardKeepsItsOwnCaptionsAndTestsEverything) {
  // Removing the whole log folder, not just the file, lets the check after the load show that the
  // folder is there again although no settings were found.
  std::filesystem::remove_all(paths::logDir());
  const CardSettings s = LoadCardSettings();
  EXPECT_TRUE(std::filesystem::is_directory(paths::logDir()));
  EXPECT_FALSE(s.goMemo);
  EXPECT_FALSE(s.addPic);
  EXPECT_FALSE(s.noZip);
  EXPECT_EQ(s.captions.at("QMM07"), "*구분일자");
  EXPECT_EQ(s.captions.at("QMM04"), "*고객분류");
  EXPECT_EQ(s.captions.at("QMM01"), "업 체 명");
  EXPECT_EQ(s.captions.at("QMC43"), "기타 - 2");
  EXPECT_EQ(s.redCaptions, (std::set<std::string>{"QMM01", "QMM13", "QMM12", "QMM27", "QMM28", "QMM34", "QMM35"}));
  // Nine fields are tested against seven red captions, because QMM29 and QMM36 are tested without
  // a red caption of their own.
  EXPECT_EQ(s.duplicateTested.size(), 9u);
  EXPECT_TRUE(s.duplicateTested.count("QMM29"));
  EXPECT_TRUE(s.duplicateTested.count("QMM36"));
  EXPECT_EQ(s.hangul.size(), 10u);
  for (const auto& [field, on] : s.hangul) EXPECT_TRUE(on) << field;
}

TEST_F(CorpMainSettingsTest, SwitchesCountOnlyForAnUpperCaseY) {
  // An empty FLD text still replaces the caption, leaving the bare star, while a missing key falls
  // back to the default.
  const struct {
    const char* check;
    const char* text;  // nullptr: FLD key missing
    const char* field;
    const char* caption;
  } cases[] = {
      {"Y", "가입일자", "QMM07", "*가입일자"},
      {"y", "가입일자", "QMM07", "*구분일자"},
      {"Y", "", "QMM04", "*"},
      {"Y", nullptr, "QMM01", "업 체 명"},
      {"Y", "  협력사  ", "QMC09", "협력사"},
      {"N", "협력사", "QMC09", "개업일자"},
  };
  for (const auto& c : cases) {
    // Keys carry just the digits of the field: QMM07 gives 07, so CHK07 and FLD07.
    const std::string n = std::string(c.field).substr(3);
    set(("CHK" + n).c_str(), c.check);
    if (c.text)
      set(("FLD" + n).c_str(), c.text);
    else
      ini::eraseKey(file(), "SET", "FLD" + n);
    EXPECT_EQ(LoadCardSettings().captions.at(c.field), c.caption) << c.field << " " << c.check;
  }
  set("DUP27", "y");
  set("DUP01", "N");
  set("HAN43", "N");
  set("GoMemo", "Y");
  set("addpic", "Y");
  set("NOZIP", "y");
  const CardSettings s = LoadCardSettings();
  // One switch can cover two fields: DUP27 takes away the red caption of QMM27 and the test of
  // QMM29.
  EXPECT_FALSE(s.redCaptions.count("QMM27"));
  EXPECT_FALSE(s.duplicateTested.count("QMM29"));
  EXPECT_FALSE(s.redCaptions.count("QMM01"));
  EXPECT_FALSE(s.hangul.at("QMC43"));
  EXPECT_TRUE(s.goMemo);
  // The key was written as addpic and the dialog calls it AddPic, so the case of a key does not
  // matter, unlike that of its value.
  EXPECT_TRUE(s.addPic);
  EXPECT_FALSE(s.noZip);
}

TEST_F(CorpMainSettingsTest, DialogProposesItsOwnCaptionsAndWritesEveryKey) {
  std::map<std::string, std::string> v = ReadSettingsDialogValues();
  EXPECT_EQ(v.at("FCorpMode"), "병원");
  EXPECT_EQ(v.at("FLD07"), "가입일자");
  EXPECT_EQ(v.at("FLD04"), "회원분류");
  // The dialog has its own list of proposals; for field 01 the card's default is another caption.
  EXPECT_EQ(v.at("FLD01"), "클 럽 명");
  EXPECT_EQ(v.at("FLD44"), "기타 - 4");
  EXPECT_EQ(v.at("CCorpMode"), "N");
  EXPECT_EQ(v.at("HAN09"), "Y");
  EXPECT_EQ(v.at("DUP35"), "Y");
  // The sum is 48, which is also the number of keys the write must leave in SET.
  EXPECT_EQ(v.size(), 5u + 10u + 26u + 7u);
  v["AddPic"] = "Y";
  v["FLD07"] = "가입일자";
  // Without this Y the card would ignore FLD07 and keep its default caption.
  v["CHK07"] = "Y";
  WriteSettingsDialogValues(v);
  EXPECT_EQ(ini::readKeys(file(), "SET").size(), v.size());
  EXPECT_EQ(ReadSettingsDialogValues(), v);
  EXPECT_EQ(LoadCardSettings().captions.at("QMM07"), "*가입일자");
  EXPECT_TRUE(LoadCardSettings().addPic);
}

}  // namespace
