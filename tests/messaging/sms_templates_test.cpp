// The SMS templates of QMSMS.DBF: what the editor stores (summary and full text), a change written under the
// row's lock and seen by another workstation's cursor, the picker's counter and its six previews.
#include "messaging/SmsTemplates.h"
#include "messaging/SendForm.h"
#include "messaging/Mail.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace messaging;

namespace {

class SmsTemplatesTest : public DataFolderFixture {
protected:
  void SetUp() override {
    messaging::registerTables();  // before the data folder is made, so it holds QMSMS.DBF
    DataFolderFixture::SetUp();
    OpenSmsTemplateTable(dir.path(), grid, true);
    OpenSmsTemplateTable(dir.path(), preview, true);
  }
  void add(const char* group, const char* text) { SaveTemplate(grid, true, SmsTemplateRecord::FromText(group, text)); }
  xb::Table grid, preview;
};

TEST_F(SmsTemplatesTest, TheSummaryJoinsTheTrimmedLinesAndTheTextKeepsItsBreaks) {
  add("인사", "가\r\n\r\n 나 ");
  xb::Table other;
  OpenSmsTemplateTable(dir.path(), other, true);
  other.first();
  const SmsTemplateRecord r = SmsTemplateRecord::read(other);
  EXPECT_EQ(r.group, "인사");
  EXPECT_EQ(r.summary, "가,나");
  EXPECT_EQ(r.text, "가\r\n\r\n 나 ");
  EXPECT_EQ(SmsTemplateRecord::FromText("g", std::string(100, 'x')).summary.size(), 84u);
}

TEST_F(SmsTemplatesTest, AChangeIsWrittenUnderTheRowsLockAndReleasesIt) {
  add("a", "one");
  grid.first();
  SaveTemplate(grid, false, SmsTemplateRecord::FromText("a", "two"));
  xb::Table other;
  OpenSmsTemplateTable(dir.path(), other, true);
  other.first();
  EXPECT_EQ(other.getMemo("SMSMEM"), "two");
  other.edit();  // the lock was let go with the post
  other.cancel();
  EXPECT_EQ(grid.count(), 1u);
}

TEST_F(SmsTemplatesTest, PreviewsShowTheCurrentAndUpToFiveFollowing) {
  for (const char* t : {"1", "2", "3", "4", "5", "6", "7"}) add("g", t);
  grid.first();
  EXPECT_EQ(TemplatePosition(grid), "1 / 7");
  EXPECT_EQ(TemplatePreviews(preview, grid.recNo()), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  grid.last();
  EXPECT_EQ(TemplatePosition(grid), "7 / 7");
  EXPECT_EQ(TemplatePreviews(preview, grid.recNo()), (std::vector<std::string>{"7"}));
}

TEST_F(SmsTemplatesTest, AnEmptyTableCountsZeroAndHasNoPreviews) {
  grid.first();
  EXPECT_EQ(TemplatePosition(grid), "0 / 0");
  EXPECT_TRUE(TemplatePreviews(preview, grid.recNo()).empty());
}


// Two desks changing one template, B first: the group only B changed stays B's under A's text; a text both
// changed is asked and the answer decides it, the summary following the text kept; a template B deleted is
// refused naming it. The same save serves the e-mail templates: B's subject stays under A's body.
TEST_F(SmsTemplatesTest, TwoDesksChangingOneTemplateKeepWhatTheOtherChanged) {
  add("인사", "처음");
  struct Case {
    const char* what;
    bool both;
    bool yes;
    const char* group;
    const char* text;
  } cases[] = {
      {"other field", false, false, "B그룹0", "A글0"},
      {"both, yes", true, true, "인사", "A글1"},
      {"both, no", true, false, "인사", "B글2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.yes;
    const std::string n = std::to_string(&c - cases);
    xb::Table deskA, deskB;
    OpenSmsTemplateTable(dir.path(), deskA, true);
    OpenSmsTemplateTable(dir.path(), deskB, true);
    deskA.first();
    deskB.first();
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    SmsTemplateRecord a = SmsTemplateRecord::read(deskA), b = SmsTemplateRecord::read(deskB);
    if (c.both) b = SmsTemplateRecord::FromText(b.group, "B글" + n);
    else b.group = "B그룹" + n;
    SaveTemplate(deskB, false, b, &readB);
    a = SmsTemplateRecord::FromText(a.group, "A글" + n);
    SaveTemplate(deskA, false, a, &readA);
    xb::Table t;
    OpenSmsTemplateTable(dir.path(), t, false);
    t.first();
    const SmsTemplateRecord stored = SmsTemplateRecord::read(t);
    EXPECT_EQ(stored.group, c.group);
    EXPECT_EQ(stored.text, c.text);
    EXPECT_EQ(stored.summary, c.text);
    EXPECT_EQ(messages.size(), c.both ? 1u : 0u);
    if (c.both) {
      EXPECT_NE(messages[0].find("메시지 내용 : B글" + n + " → A글" + n), std::string::npos) << messages[0];
    }
    // The next case starts from the group as it was.
    t.close();
    grid.refresh();
    grid.first();
    SaveTemplate(grid, false, SmsTemplateRecord::FromText("인사", stored.text));
  }

  xb::Table deskA, deskB;
  OpenSmsTemplateTable(dir.path(), deskA, true);
  OpenSmsTemplateTable(dir.path(), deskB, true);
  deskA.first();
  deskB.first();
  const RowAsRead readA = RowAsRead::of(deskA);
  deskB.remove();
  deskB.commit();
  try {
    SaveTemplate(deskA, false, SmsTemplateRecord::FromText("인사", "지운 뒤"), &readA);
    FAIL() << "saved into a removed template";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("문자메시지(인사: B글2)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(grid.count(), 0u);
}

// A group holds many templates: a change refused because another desk removed its template names the group and
// the template's first words, as the picker's grid shows them, for SMS and e-mail templates alike; a template
// without a group is named by its words alone.
TEST_F(SmsTemplatesTest, ARemovedTemplateIsNamedSoThatItsGroupsOtherTemplatesAreNotMeant) {
  struct Case {
    const char* kind;
    std::function<void(xb::Table&)> open;
    std::function<void(xb::Table&, const char* group, const char* words)> add;
    std::function<void(xb::Table&, const RowAsRead&)> change;
    std::vector<std::pair<const char*, const char*>> rows;  // group, words; the last is removed
    const char* named;
  } cases[] = {
      {"sms", [&](xb::Table& t) { OpenSmsTemplateTable(dir.path(), t, true); },
       [](xb::Table& t, const char* g, const char* w) { SaveTemplate(t, true, SmsTemplateRecord::FromText(g, w)); },
       [](xb::Table& t, const RowAsRead& read) {
         SaveTemplate(t, false, SmsTemplateRecord::FromText("기사", "고친 글"), &read);
       },
       {{"기사", "배차 완료 안내\r\n감사합니다"}, {"기사", "운임 입금 안내\r\n계좌 확인 바랍니다"}},
       "문자메시지(기사: 운임 입금 안내,계좌 확인 바랍니다)"},
      {"sms without a group", [&](xb::Table& t) { OpenSmsTemplateTable(dir.path(), t, true); },
       [](xb::Table& t, const char* g, const char* w) { SaveTemplate(t, true, SmsTemplateRecord::FromText(g, w)); },
       [](xb::Table& t, const RowAsRead& read) {
         SaveTemplate(t, false, SmsTemplateRecord::FromText("", "고친 글"), &read);
       },
       {{"", "도착 예정 시각을 알려 드립니다. 늦어지면 다시 연락드리겠습니다"}},
       "문자메시지(도착 예정 시각을 알려 드립니다. 늦어지면)"},
      {"mail", [&](xb::Table& t) { OpenMailTemplateTable(dir.path(), t, true); },
       [](xb::Table& t, const char* g, const char* w) { SaveMailTemplate(t, true, MailTemplateRecord::Make(g, w, "본문")); },
       [](xb::Table& t, const RowAsRead& read) {
         SaveMailTemplate(t, false, MailTemplateRecord::Make("공지", "고친 제목", "본문"), &read);
       },
       {{"공지", "3월 휴무 안내"}, {"공지", "4월 휴무 안내"}},
       "메일(공지: 4월 휴무 안내)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    xb::Table deskA, deskB;
    c.open(deskA);
    c.open(deskB);
    for (deskB.first(); !deskB.eof();) deskB.remove();
    deskB.commit();
    for (const auto& [group, words] : c.rows) c.add(deskB, group, words);
    deskB.commit();
    deskA.refresh();
    deskA.last();
    deskB.last();
    const RowAsRead readA = RowAsRead::of(deskA);
    deskB.remove();
    deskB.commit();
    try {
      c.change(deskA, readA);
      FAIL() << "saved into a removed template";
    } catch (const RowGoneError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("다른 컴퓨터에서 이 ") + c.named + "을(를) 삭제하여"),
                std::string::npos)
          << e.what();
    }
  }
}

// A change that leaves a template's text as it was writes no new memo block: the memo file keeps its size over
// many saves of the group alone, for SMS and e-mail templates alike.
TEST_F(SmsTemplatesTest, ChangesLeavingTheTextAsItWasDoNotGrowTheMemoFile) {
  struct Case {
    const char* kind;
    const char* memoFile;
    std::function<void(xb::Table&)> open;
    std::function<void(xb::Table&, const std::string& group, const RowAsRead*)> save;
  } cases[] = {
      {"sms", "QMSMS.ZOZ", [&](xb::Table& t) { OpenSmsTemplateTable(dir.path(), t, true); },
       [](xb::Table& t, const std::string& g, const RowAsRead* read) {
         SaveTemplate(t, read == nullptr, SmsTemplateRecord::FromText(g, "배차 완료 안내\r\n감사합니다"), read);
       }},
      {"mail", "QMMAIL.ZOZ", [&](xb::Table& t) { OpenMailTemplateTable(dir.path(), t, true); },
       [](xb::Table& t, const std::string& g, const RowAsRead* read) {
         SaveMailTemplate(t, read == nullptr, MailTemplateRecord::Make(g, "제목", "본문 첫 줄\r\n둘째 줄"), read);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    xb::Table t;
    c.open(t);
    c.save(t, "그룹", nullptr);
    t.commit();
    const auto file = dir.path() / c.memoFile;
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto before = std::filesystem::file_size(file);
    for (int i = 0; i < 20; ++i) {
      t.last();
      const RowAsRead read = RowAsRead::of(t);
      c.save(t, "그룹" + std::to_string(i), &read);
      t.commit();
    }
    EXPECT_EQ(std::filesystem::file_size(file), before);
    // Two desks changing the group, one asked about the other's: still no new block.
    xb::Table b;
    c.open(b);
    answerYes = true;
    for (int i = 0; i < 10; ++i) {
      t.refresh();
      t.last();
      b.refresh();
      b.last();
      const RowAsRead readA = RowAsRead::of(t), readB = RowAsRead::of(b);
      c.save(b, "B" + std::to_string(i), &readB);
      b.commit();
      c.save(t, "A" + std::to_string(i), &readA);
      t.commit();
    }
    EXPECT_EQ(std::filesystem::file_size(file), before);
  }
}

}  // namespace
