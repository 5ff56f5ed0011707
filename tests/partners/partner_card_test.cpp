// The partner card's rules on a real data folder: number proposals, the save with its keys, duplicate-number
// question, change-log row, call link and memo, the numbering shared by two processes, the duplicate count,
// the deletion, and which telephone a calling number matches.
#include "partners/PartnerCard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "base/RecordPicture.h"
#include "base/layout.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"

using namespace partners;

namespace {

// save() plays the part of the card window: it gathers the request and hands it to SavePartnerCard
// with the two shared tables. The readers below open tables of their own, so they see what reached
// the files. Questions and messages end up in messages, and answerYes supplies the reply.
class PartnerCardTest : public DataFolderFixture {
protected:
  void SetUp() override {
    // The call log used by the linking test belongs to the dispatch tables, so they are registered
    // before the folder is set up.
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), partners, true);
    OpenEventLogTable(dir.path(), events, true);
  }

  // The card is passed by reference because the save writes the final number back into it. own is
  // the record number of the changed row, 0 for a new partner.
  PartnerSaveResult save(PartnerCard& card, bool newPartner = true, std::uint32_t own = 0,
                         const std::string& serial = "", std::vector<std::string> memo = {}) {
    PartnerTables tables{partners, events};
    PartnerSaveRequest r;
    r.newPartner = newPartner;
    r.own = own;
    r.dataFolder = dir.path();
    r.callSerial = serial;
    r.memo = std::move(memo);
    r.lockWait = std::chrono::milliseconds(2000);
    RowAsRead read;
    // The snapshot is taken just before the save, so through this helper a change meets no edit
    // from another desk. For a new partner it stays empty.
    if (!newPartner && partners.go(own)) read = RowAsRead::of(partners);
    r.asRead = &read;
    // The memo as the card showed it.
    const std::vector<std::string> memoRead = LoadMemoFromFile(MemoFilePath(dir.path(), kPartnerMemoPrefix, card[qmc::number]));
    // A new partner has shown no earlier memo, so none is passed.
    if (!newPartner) r.memoAsRead = &memoRead;
    return SavePartnerCard(tables, card, r);
  }
  // Goes through the real save, so it also writes a log row; tests that count log rows must
  // include the ones made here. The result is the number as stored, such as seven right-aligned to
  // ten characters.
  std::string add(const std::string& number, const std::string& name = "업체") {
    PartnerCard c = NewPartnerCard(0);
    c[qmc::number] = number;
    c[qmc::name] = name;
    EXPECT_EQ(save(c).outcome, PartnerSaveResult::Outcome::Saved);
    return c[qmc::number];
  }
  std::vector<std::string> numbers() {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    // The number index gives the sorted order that the expected lists rely on.
    t.setIndexOrder(qmc::number);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(qmc::number));
    return out;
  }
  std::vector<std::string> eventRows() {
    xb::Table t;
    OpenEventLogTable(dir.path(), t, false);
    // Record order is the order of writing, so the last element is the newest log row.
    t.setIndexOrder(0);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.getString("QMEVENT03") + "/" + t.getString("QMEVENT04") + "/" + t.getString("QMEVENT05"));
    return out;
  }

  xb::Table partners, events;
};

TEST_F(PartnerCardTest, NumberProposalsAndStoredNumbers) {
  // The proposal follows the form of the last number: 9 gives a blank-padded 10, while 0000000099
  // keeps its zeros and gives 0000000100.
  const struct {
    const char* existing;  // empty: the table is empty
    const char* last;
    const char* proposal;
  } cases[] = {
      {"", "         0", "         1"},
      {"9", "         9", "        10"},
      {"0000000099", "0000000099", "0000000100"},
  };
  for (const auto& c : cases) {
    // Each removal changes which row is first, so the loop starts again from first() instead of
    // stepping on. Record number 0 means that no row is left.
    for (partners.first(); partners.recNo() != 0; partners.first()) partners.remove();
    partners.commit();
    if (*c.existing) add(c.existing);
    const NumberProposal p = ProposePartnerNumber(partners);
    EXPECT_EQ(p.last, c.last) << c.existing;
    EXPECT_EQ(p.proposal, c.proposal) << c.existing;
  }
  // A number typed short is stored right-aligned, however the save was started.
  EXPECT_EQ(add("7"), "         7");
  // Outer blanks are removed before the number is right-aligned, so trailing ones do not shift it.
  EXPECT_EQ(add(" 12  "), "        12");
}

TEST_F(PartnerCardTest, SaveWritesKeysDirectMailAndItsLogRowAfterTheRow) {
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "1";
  c[qmc::date] = "2024.05.01";
  c[qmc::name] = "가 나";
  // A new card starts with "01" in the contact's mobile box. Both mobiles are emptied so that no
  // prefilled digits can reach the key compared below.
  c[qmc::representativeMobile] = "";
  c[qmc::contactMobile] = "";
  c[qmc::sitePostCode] = "111-111";
  c[qmc::headPostCode] = "222-222";
  c.siteMail = c.headMail = true;
  ASSERT_EQ(save(c).outcome, PartnerSaveResult::Outcome::Saved);
  // The blank inside the name is dropped, and the empty boxes leave their commas.
  EXPECT_EQ(partners.getString(qmc::mainKey), "2024.05.01가나,,,,,,,");
  EXPECT_EQ(partners.getString(qmc::directMail), "3");
  // With both mail boxes ticked, the head office's post code is the one used for mailing.
  EXPECT_EQ(partners.getString(qmc::mailPostCode), "222-222");
  EXPECT_EQ(partners.getString(qmc::sms), "1");
  // The last saved choice becomes the default for direct mail, which the change below turns to 1.
  EXPECT_EQ(DirectMailDefault(), 3);
  EXPECT_EQ(eventRows(), std::vector<std::string>{"QMC/입력/         1"});

  // A change rewrites the keys from the card; the number is the row's own.
  c[qmc::contact] = "김 담당";
  c.siteMail = true;
  c.headMail = false;
  // The first save leaves the table on the new row, so recNo() names the row to change.
  ASSERT_EQ(save(c, false, partners.recNo()).outcome, PartnerSaveResult::Outcome::Saved);
  EXPECT_EQ(partners.getString(qmc::mainKey), "2024.05.01가나김담당,,,,,,,");
  // With the site box alone ticked, the mailing post code switches to the site's.
  EXPECT_EQ(partners.getString(qmc::mailPostCode), "111-111");
  EXPECT_EQ(eventRows().back(), "QMC/수정/         1");
  EXPECT_EQ(DirectMailDefault(), 1);

  // A row that cannot be stored leaves no log row behind.
  PartnerCard bad = NewPartnerCard(0);
  bad[qmc::number] = "2";
  bad[qmc::name] = "\xF0\x9F\x98\x80";  // no code-page form
  // The text cannot be converted to the table's code page, so the save throws. The log row is
  // written after the partner row, and therefore none may appear.
  EXPECT_ANY_THROW(save(bad));
  EXPECT_EQ(numbers(), std::vector<std::string>{"         1"});
  EXPECT_EQ(eventRows().size(), 2u);
}

TEST_F(PartnerCardTest, APartnerWithoutANameIsRefused) {
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "5";
  // Blanks alone count as no name, even though the number and the telephone are filled in.
  c[qmc::name] = "  ";
  c[qmc::sitePhone] = "02  -555-1234";
  EXPECT_EQ(save(c).outcome, PartnerSaveResult::Outcome::NoName);
  EXPECT_EQ(messages, std::vector<std::string>{kPartnerNameMissing});
  EXPECT_TRUE(numbers().empty());
  EXPECT_TRUE(eventRows().empty());
}

TEST_F(PartnerCardTest, BlankNumberIsRefusedWithAMessage) {
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "   ";
  // No name is typed either, yet just the number is reported, because it is tested first.
  EXPECT_EQ(save(c).outcome, PartnerSaveResult::Outcome::BlankNumber);
  EXPECT_EQ(messages, std::vector<std::string>{kPartnerNumberMissing});
  EXPECT_TRUE(numbers().empty());
  EXPECT_TRUE(eventRows().empty());
}

// A number that would lead the memo file out of MEMO (or into a folder of its own) is refused before anything
// is written: no row, no log row, and no file anywhere in the data folder or beside it.
TEST_F(PartnerCardTest, HostileNumbersAreRefusedAndWriteNoFile) {
  // The list covers both separators, dots, a blank inside the number, a wildcard, a colon and a
  // leading tab. Outer blanks are trimmed elsewhere, but a tab is not.
  const char* hostile[] = {"/../..", "\\..\\..\\..\\", "/a", "..", "a/b", "a\\b", "1.2", "a b", "*", "1:2", "\t1"};
  // Collects the path of every entry below the data folder. Comparing two such sets shows files
  // added or removed, not changed contents.
  const auto before = [&] {
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      files.insert(e.path().string());
    return files;
  };
  const auto filesBefore = before();
  for (const char* number : hostile) {
    SCOPED_TRACE(number);
    messages.clear();
    PartnerCard c = NewPartnerCard(0);
    c[qmc::number] = number;
    c[qmc::name] = "공격";
    // The outcome is the same as for a blank number; the message is what tells the two apart.
    EXPECT_EQ(save(c, true, 0, "", {"메모"}).outcome, PartnerSaveResult::Outcome::BlankNumber);
    EXPECT_EQ(messages, std::vector<std::string>{FileNameKeyMessage("관리번호")});
  }
  EXPECT_TRUE(numbers().empty());
  EXPECT_TRUE(eventRows().empty());
  EXPECT_EQ(before(), filesBefore);
  // The directory walk does not look beside the data folder, so that place is checked here. The
  // number with three steps up would lead from MEMO to this very name, as nothing but the
  // extension would remain of it.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / ".TXT"));
  // Numbers a partner really has still name their files.
  for (const char* number : {"7", "0000000123", "A-12", "가나_3"}) {
    SCOPED_TRACE(number);
    PartnerCard c = NewPartnerCard(0);
    c[qmc::number] = number;
    c[qmc::name] = "업체";
    ASSERT_EQ(save(c, true, 0, "", {"메모"}).outcome, PartnerSaveResult::Outcome::Saved);
    // The memo is found by the number as typed, although the row stores it right-aligned, so both
    // forms must lead to the same file.
    EXPECT_EQ(LoadMemoFromFile(MemoFilePath(dir.path(), kPartnerMemoPrefix, number)), std::vector<std::string>{"메모"});
  }
}

TEST_F(PartnerCardTest, TakenNumberAsksAndYesTakesTheNextFreeNumber) {
  add("3");
  add("8");
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "3";
  c[qmc::name] = "업체";
  answerYes = false;
  // Answering no ends the save before anything is written: the two rows and two log rows are those
  // of the add() calls.
  EXPECT_EQ(save(c).outcome, PartnerSaveResult::Outcome::Declined);
  EXPECT_EQ(messages, std::vector<std::string>{kDuplicatePartnerNumber});
  EXPECT_EQ(numbers().size(), 2u);
  EXPECT_EQ(eventRows().size(), 2u);

  answerYes = true;
  ASSERT_EQ(save(c).outcome, PartnerSaveResult::Outcome::Saved);
  // The next free number follows the highest one, so 3 and 8 give 9 and the gap at 4 is not
  // filled. The card receives the new number.
  EXPECT_EQ(c[qmc::number], "         9");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"         3", "         8", "         9"}));

  // The number of a deleted partner is free again.
  partners.setIndexOrder(qmc::number);
  // The key must be padded as stored, and DeletePartner works on the row the table stands on.
  ASSERT_TRUE(partners.seek("         8"));
  PartnerTables tables{partners, events};
  ASSERT_TRUE(DeletePartner(tables));
  messages.clear();
  PartnerCard again = NewPartnerCard(0);
  again[qmc::number] = "8";
  again[qmc::name] = "새 주인";
  EXPECT_EQ(save(again).outcome, PartnerSaveResult::Outcome::Saved);
  // An empty list shows that no question was asked, so the deleted row no longer counts as taken.
  EXPECT_TRUE(messages.empty());
}

TEST_F(PartnerCardTest, TwoProcessesSavingAtOnceStoreDistinctNumbers) {
  answerYes = true;
  const auto writer = [this] {
    // Each child opens its own tables instead of using the handles inherited from the fixture.
    xb::Table own, log;
    OpenPartnerTable(dir.path(), own, true);
    OpenEventLogTable(dir.path(), log, true);
    PartnerTables tables{own, log};
    for (int i = 0; i < 100; ++i) {
      PartnerCard c = NewPartnerCard(0);
      // The proposal is made outside the save, so both processes may propose the same number. The
      // second to save then finds it taken, and the prepared yes moves it to the next free one.
      c[qmc::number] = ProposePartnerNumber(own).proposal;
      c[qmc::name] = "동시 " + std::to_string(i);
      PartnerSaveRequest r;
      r.newPartner = true;
      r.dataFolder = dir.path();
      // A save may have to queue behind the other process many times, so the wait is far longer
      // than the two seconds used in save().
      r.lockWait = std::chrono::milliseconds(20000);
      if (SavePartnerCard(tables, c, r).outcome != PartnerSaveResult::Outcome::Saved) return false;
    }
    return true;
  };
  const pid_t a = spawn(writer);
  const pid_t b = spawn(writer);
  EXPECT_EQ(exitCode(a), 0);
  EXPECT_EQ(exitCode(b), 0);
  const std::vector<std::string> stored = numbers();
  EXPECT_EQ(stored.size(), 200u);
  // The row count alone would not reveal a number stored twice; the set does.
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 200u);
}

TEST_F(PartnerCardTest, PendingCallIsLinkedToTheSavedPartner) {
  xb::Table calls;
  OpenCallLogTable(dir.path(), calls, true);
  // Two calls from the same telephone differ in their serial alone, so the link must go by the
  // serial and leave the second call untouched.
  for (const char* serial : {"c240501-093000123-00042", "c240501-093100123-00043"}) {
    calls.append();
    calls.setString("CIDSNUM", serial);
    calls.setString("CIDTELE", "0212345678");
    calls.post();
  }
  calls.commit();
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "5";
  c[qmc::name] = "한빛상사";
  c[qmc::siteAddress] = "서울 중구 ";
  c[qmc::siteDetail] = " 1층";
  ASSERT_EQ(save(c, true, 0, "c240501-093000123-00042").outcome, PartnerSaveResult::Outcome::Saved);
  // The link was written through another data set, so this one has to refresh before it can see
  // it.
  calls.refresh();
  calls.setIndexOrder(0);
  calls.first();
  EXPECT_EQ(calls.getString("CIDSERI"), "         5");
  EXPECT_EQ(calls.getString("CIDNAME"), "한빛상사");
  EXPECT_EQ(calls.getString("CIDMODE"), "C");
  // Both address parts are trimmed and joined with one blank.
  EXPECT_EQ(calls.getString("CIDADDR"), "서울 중구 1층");
  calls.next();
  EXPECT_EQ(calls.getString("CIDMODE"), "");
  // A serial without its row is passed over.
  EXPECT_FALSE(LinkCallToPartner(dir.path(), "c240501-000000000-00000", "         5", "", "", ""));

  // The card's own call-log data set, kept open from its first link on, sees calls logged since.
  xb::Table held;
  // held is passed in closed. The first save opens it, and the later save uses the same object,
  // which must then find a call added in between.
  PartnerTables tables{partners, events, &held};
  PartnerSaveRequest r;
  r.newPartner = true;
  r.dataFolder = dir.path();
  r.callSerial = "c240501-093100123-00043";
  PartnerCard second = NewPartnerCard(0);
  second[qmc::number] = "6";
  second[qmc::name] = "둘째";
  ASSERT_EQ(SavePartnerCard(tables, second, r).outcome, PartnerSaveResult::Outcome::Saved);
  ASSERT_TRUE(held.isOpen());
  calls.append();
  calls.setString("CIDSNUM", "c240501-093200123-00044");
  calls.post();
  calls.commit();
  r.callSerial = "c240501-093200123-00044";
  second[qmc::number] = "7";
  ASSERT_EQ(SavePartnerCard(tables, second, r).outcome, PartnerSaveResult::Outcome::Saved);
  calls.refresh();
  // Sorted by serial, the calls ending in 42, 43 and 44 line up with partners 5, 6 and 7.
  calls.setIndexOrder("CIDSNUM");
  std::vector<std::string> linked;
  for (calls.first(); !calls.eof(); calls.next()) linked.push_back(calls.getString("CIDSERI"));
  EXPECT_EQ(linked, (std::vector<std::string>{"         5", "         6", "         7"}));
}

TEST_F(PartnerCardTest, MemoFileOfNewAndChangedPartners) {
  const auto file = MemoFilePath(dir.path(), kPartnerMemoPrefix, "4");
  // This file stands for a memo left under number 4 before the partner exists.
  SaveMemoToFile({"예전 메모"}, file);
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "4";
  c[qmc::name] = "업체";
  // A new partner's empty memo keeps the file its number already has.
  ASSERT_EQ(save(c, true, 0, "", {}).outcome, PartnerSaveResult::Outcome::Saved);
  EXPECT_EQ(LoadMemoFromFile(file), std::vector<std::string>{"예전 메모"});
  ASSERT_EQ(save(c, false, partners.recNo(), "", {"새 메모", "둘째"}).outcome, PartnerSaveResult::Outcome::Saved);
  EXPECT_EQ(LoadMemoFromFile(file), (std::vector<std::string>{"새 메모", "둘째"}));
  // A change whose memo was emptied removes the file, so the old text does not come back.
  ASSERT_EQ(save(c, false, partners.recNo(), "", {""}).outcome, PartnerSaveResult::Outcome::Saved);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Two cards on one data folder, as two workstations: a change saved on one desk keeps what the other desk
// stored (a box and the memo), a box both changed is asked about, and a partner removed meanwhile is refused.
TEST_F(PartnerCardTest, ACardSavedOnOneDeskKeepsWhatTheOtherDeskStored) {
  add("7", "가나상사");
  // The save inside add() leaves the table on the new row, which both desks will show.
  const std::uint32_t rec = partners.recNo();
  const auto memoFile = MemoFilePath(dir.path(), kPartnerMemoPrefix, "7");
  xb::Table partnersB, eventsB;
  OpenPartnerTable(dir.path(), partnersB, true);
  OpenEventLogTable(dir.path(), eventsB, true);
  // What one desk holds: the card and memo as edited, and beside them the row and memo as first
  // shown. The save needs both to tell this desk's changes from those of the other.
  struct Desk {
    xb::Table *t, *events;
    PartnerCard card;
    RowAsRead asRead;
    std::vector<std::string> memo, memoAsRead;
  };
  // The refresh makes the desk show what is stored now. The memo is copied twice, once to edit and
  // once to compare with.
  auto show = [&](xb::Table& t, xb::Table& e) {
    t.refresh();
    EXPECT_TRUE(t.go(rec));
    const auto memo = LoadMemoFromFile(memoFile);
    return Desk{&t, &e, ReadPartnerCard(t), RowAsRead::of(t), memo, memo};
  };
  auto saveOn = [&](Desk& d) {
    PartnerTables tables{*d.t, *d.events};
    PartnerSaveRequest r;
    r.own = rec;
    r.dataFolder = dir.path();
    r.memo = d.memo;
    r.asRead = &d.asRead;
    r.memoAsRead = &d.memoAsRead;
    r.lockWait = std::chrono::milliseconds(2000);
    return SavePartnerCard(tables, d.card, r).outcome;
  };
  xb::Table reader;
  OpenPartnerTable(dir.path(), reader, false);
  // Reads through a third table, so neither desk's own view can stand in for what is in the file.
  auto stored = [&] {
    reader.refresh();
    EXPECT_TRUE(reader.go(rec));
    return ReadPartnerCard(reader);
  };

  // B writes 비고 - 1 and the memo; A, which typed 기타 - 1 and left the memo as it showed it, saves after.
  Desk a = show(partners, events), b = show(partnersB, eventsB);
  b.card[qmc::remark1] = "B비고";
  b.memo = {"B메모"};
  ASSERT_EQ(saveOn(b), PartnerSaveResult::Outcome::Saved);
  a.card[qmc::extra1] = "A기타";
  ASSERT_EQ(saveOn(a), PartnerSaveResult::Outcome::Saved);
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(stored()[qmc::remark1], "B비고");
  EXPECT_EQ(stored()[qmc::extra1], "A기타");
  EXPECT_EQ(TrimBlanks(reader.getString(qmc::extraKey)), "A기타") << "the search keys follow the merged row";
  // A's memo equals what it was shown, so it counts as unchanged and does not overwrite B's text.
  EXPECT_EQ(LoadMemoFromFile(memoFile), std::vector<std::string>{"B메모"});

  // Both change the representative: A is asked, naming the box; the answer decides that box alone.
  for (const bool keepMine : {false, true}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    a = show(partners, events);
    b = show(partnersB, eventsB);
    // The names differ between the rounds because B must really change the stored value each time.
    // With the same name again, the second round would have no conflict to ask about.
    b.card[qmc::representative] = keepMine ? "B대표2" : "B대표";
    ASSERT_EQ(saveOn(b), PartnerSaveResult::Outcome::Saved);
    a.card[qmc::representative] = keepMine ? "A대표2" : "A대표";
    // A alone changes this box, so it is stored without a question and even when the answer about
    // the representative is no.
    a.card[qmc::remark2] = keepMine ? "A비고2" : "A비고";
    // A no here still ends in Saved, unlike a no about a taken number: it gives up one box, not
    // the whole save.
    ASSERT_EQ(saveOn(a), PartnerSaveResult::Outcome::Saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("업체(가나상사)"), std::string::npos) << messages[0];
    // The question shows the other desk's value first and this desk's value after the arrow.
    EXPECT_NE(messages[0].find("대표자명 : " + b.card[qmc::representative] + " → " + a.card[qmc::representative]),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(stored()[qmc::representative], keepMine ? a.card[qmc::representative] : b.card[qmc::representative]);
    EXPECT_EQ(stored()[qmc::remark2], a.card[qmc::remark2]);
    EXPECT_EQ(stored()[qmc::remark1], "B비고");
  }

  // Removed on B after A showed it: refused naming it, nothing written, the memo left alone.
  messages.clear();
  // A has to show the partner before B deletes it, so that its save starts from a row that is
  // gone.
  a = show(partners, events);
  partnersB.go(rec);
  PartnerTables tablesB{partnersB, eventsB};
  ASSERT_TRUE(DeletePartner(tablesB));
  a.card[qmc::remark3] = "또 고침";
  a.memo = {"A메모"};
  try {
    saveOn(a);
    FAIL() << "saved into a removed partner";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("다른 컴퓨터에서 이 업체(가나상사)을(를) 삭제하여"), std::string::npos)
        << e.what();
  }
  // The refused save must not leave the table in the middle of an edit.
  EXPECT_EQ(partners.state(), xb::Table::State::Browse);
  reader.refresh();
  EXPECT_EQ(reader.count(), 0u) << "the removed partner stays removed";
  // The memo follows the row, so A's text is not written when the row is refused.
  EXPECT_EQ(LoadMemoFromFile(memoFile), std::vector<std::string>{"B메모"});
}

TEST_F(PartnerCardTest, DeleteMarksOnlyThePartnerRow) {
  add("1", "하나");
  add("2", "둘");
  const auto memo = MemoFilePath(dir.path(), kPartnerMemoPrefix, "2");
  SaveMemoToFile({"메모"}, memo);
  // The picture is filed under C and the number without its padding.
  const auto picture = record_picture::pictureFile(dir.path(), "C2");
  std::filesystem::create_directories(picture.parent_path());
  std::ofstream(picture) << "picture";
  partners.setIndexOrder(qmc::number);
  ASSERT_TRUE(partners.seek("         2"));
  PartnerTables tables{partners, events};
  ASSERT_TRUE(DeletePartner(tables));
  EXPECT_EQ(numbers(), std::vector<std::string>{"         1"});
  EXPECT_EQ(eventRows().back(), "QMC/삭제/         2");
  // The memo and the picture outlive the row.
  EXPECT_TRUE(std::filesystem::exists(memo));
  EXPECT_TRUE(std::filesystem::exists(picture));
  // Record order without a filter makes sure the loop reaches the rows that are left. It asks for
  // first() again after each deletion and stops at record number 0.
  partners.setIndexOrder(0);
  partners.clearFilter();
  for (partners.first(); partners.recNo() != 0; partners.first()) DeletePartner(tables);
  // With no row to stand on, the deletion returns false instead of throwing.
  EXPECT_FALSE(DeletePartner(tables));
}

TEST_F(PartnerCardTest, DuplicateCountRunsOnItsOwnDataSet) {
  PartnerCard c = NewPartnerCard(0);
  c[qmc::number] = "1";
  c[qmc::name] = "한빛 상사";
  c[qmc::sitePhone] = "02-123-4567";
  save(c);
  c[qmc::number] = "2";
  // Quotation marks in a name must not break the search when the same text is looked for below.
  c[qmc::name] = "\"따옴표\" 상사";
  c[qmc::sitePhone] = "";
  save(c);
  xb::Table own;
  OpenPartnerTable(dir.path(), own, false);
  EXPECT_EQ(DuplicateSearchText(" 02-123 -4567"), "021234567");
  // The telephone was saved with hyphens and is found without them, which is why the search text
  // is stripped first.
  EXPECT_EQ(CountPartnersContaining(own, "021234567"), 1u);
  EXPECT_EQ(CountPartnersContaining(own, "상사"), 2u);
  EXPECT_EQ(CountPartnersContaining(own, "\"따옴표\""), 1u);
  EXPECT_EQ(CountPartnersContaining(own, "없음"), 0u);
  // The count must leave no filter behind, or later reads of this table would miss rows. The
  // card's own table is not used at all.
  EXPECT_EQ(own.filter(), "");
  EXPECT_EQ(partners.filter(), "");
}

TEST(PartnerCardRules, CallingNumberMatchesTheFirstTelephoneInOrder) {
  PartnerCard c;
  c[qmc::sitePhone] = "02  -1234-5678";
  // Blanks and hyphens in the stored telephone are ignored in the comparison.
  EXPECT_EQ(MatchingTelephoneField(c, "0212345678"), qmc::sitePhone);
  c[qmc::headPhone2] = "02-1234-5678";
  c[qmc::contactMobile] = "010-1111-2222";
  c[qmc::representativeMobile] = "010-1111-2222";
  // The head office now has the same number, and the site telephone still wins because it comes
  // earlier in the order.
  EXPECT_EQ(MatchingTelephoneField(c, "0212345678"), qmc::sitePhone);
  EXPECT_EQ(MatchingTelephoneField(c, "01011112222"), qmc::representativeMobile);
  EXPECT_EQ(MatchingTelephoneField(c, "0319999999"), "");
  // Most telephones on this card are empty, so a blank calling number would match one of them if
  // it were compared.
  EXPECT_EQ(MatchingTelephoneField(c, "  "), "");
}

TEST(PartnerCardRules, DirectMailValueOfTheTwoBoxes) {
  // The site box adds 1 and the head office box adds 2.
  EXPECT_EQ(DirectMailValue(true, true), "3");
  EXPECT_EQ(DirectMailValue(true, false), "1");
  EXPECT_EQ(DirectMailValue(false, true), "2");
  EXPECT_EQ(DirectMailValue(false, false), "0");
  // The stored value is compared as a whole, not bit by bit: 7 contains both 1 and 2 yet ticks
  // neither box.
  for (const auto& [stored, site, head] : {std::tuple{0, false, false}, std::tuple{1, true, false},
                                           std::tuple{2, false, true}, std::tuple{3, true, true},
                                           std::tuple{7, false, false}}) {
    const PartnerCard c = NewPartnerCard(stored);
    EXPECT_EQ(c.siteMail, site) << stored;
    EXPECT_EQ(c.headMail, head) << stored;
    EXPECT_EQ(c[qmc::contactMobile], "01");
    EXPECT_TRUE(c.sms);
  }
}

}  // namespace
