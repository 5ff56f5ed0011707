// Two workstations on one phrase list: one shifts it (a blank inserted and deleted again, over and over), the
// other changes its phrases meanwhile. Every change reported saved stands in the list once, in its place, and
// the list keeps the shape the shifts imply; a desk that cannot have the list's lock is refused in Korean.
#include "phrases/phrases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/text.h"
#include "support/ChildRace.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

namespace {

constexpr int kListPhrases = 40;
constexpr int kRaceRounds = 300;

std::string PhraseText(int i, int version) { return "적요" + std::to_string(i) + "-" + std::to_string(version); }
std::string CodeText(int version) { return std::to_string(version % 1000); }

class PhraseListLock : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // Without the program's write-through commit: the race writes thousands of records.
    OpenTableInFolder(dir.path(), table, false, kPhraseTableName);
    for (int i = 0; i < kListPhrases; ++i) {
      table.append();
      table.setString(list.field, PhraseText(i, 0));
      table.setString(list.second, CodeText(0));
      table.setString("GVM23", "other" + std::to_string(i));
      table.post();
    }
    table.commit();
  }
  void TearDown() override {
    table.close();
    DataFolderFixture::TearDown();
  }
  std::vector<std::string> column(const std::string& field) {
    table.refresh();
    std::vector<std::string> out;
    for (table.first(); !table.eof(); table.next()) out.push_back(TrimBlanks(table.getString(field)));
    return out;
  }
  const PhraseList list = PhraseListFor("QMB021");  // two columns: the phrase and its code move together
  xb::Table table;
};

TEST_F(PhraseListLock, AShiftAndAPhraseSaveOnTwoDesksLoseNothingAndShiftOnce) {
  const std::filesystem::path folder = dir.path();
  const std::filesystem::path report = folder / "saver.txt";
  table.close();
  const auto codes = raceChildren(2, 0, [&](int who, bool) {
    xb::Table t;
    OpenTableInFolder(folder, t, false, kPhraseTableName);
    if (who == 0) {
      // The shifter: a blank after a phrase, then that blank deleted, all over the list; every other round as
      // its editor does it, after the phrase it read there.
      for (int r = 1; r <= kRaceRounds; ++r) {
        const std::uint32_t after = std::uint32_t(1 + (r * 11) % kListPhrases);
        std::uint32_t blank = 0;
        if (r % 2 == 0) {
          blank = InsertBlankPhrase(t, list, after);
        } else {
          t.refresh();
          t.go(after);
          blank = InsertBlankPhrase(t, list, ReadPhraseAsRead(t, list));
        }
        if (blank != after + 1) return false;
        DeletePhrase(t, list, blank);
      }
      return true;
    }
    // The saver: each round one phrase found by its words, as its editor's screen reads the list, and changed.
    int questions = 0, refused = 0, unfound = 0;
    message_box::Handlers answering = message_box::install({});
    answering.askYesNo = [&](const std::string&) {
      ++questions;
      return true;
    };
    message_box::install(answering);
    std::vector<int> version(kListPhrases, 0);
    for (int r = 1; r <= kRaceRounds; ++r) {
      const int i = (r * 7) % kListPhrases;
      std::optional<PhraseAsRead> read;
      // A list read halfway through a shift may not show the phrase at that moment: it is read again.
      for (int tries = 0; tries < 200 && !read; ++tries) {
        t.refresh();
        for (t.first(); !t.eof(); t.next())
          if (TrimBlanks(t.getString(list.field)) == PhraseText(i, version[i])) {
            read = ReadPhraseAsRead(t, list);
            break;
          }
      }
      if (!read) {
        ++unfound;
        continue;
      }
      try {
        SavePhrase(t, list, *read, PhraseText(i, r), CodeText(r));
        version[i] = r;
      } catch (const RowGoneError&) {
        ++refused;
      }
    }
    std::ofstream out(report);
    out << questions << ' ' << refused << ' ' << unfound << '\n';
    for (int v : version) out << v << '\n';
    return true;
  });
  ASSERT_EQ(codes, raceFinished(2, 0));
  OpenTableInFolder(folder, table, false, kPhraseTableName);

  std::ifstream in(report);
  int questions = -1, refused = -1, unfound = -1;
  in >> questions >> refused >> unfound;
  std::vector<int> version(kListPhrases);
  for (int& v : version) in >> v;
  ASSERT_TRUE(in) << "the saver's report";
  EXPECT_EQ(questions, 0) << "a phrase only one desk changed was asked about";
  EXPECT_EQ(refused, 0) << "a phrase still in the list was refused as removed";
  EXPECT_EQ(unfound, 0) << "a phrase vanished from the list";

  // Every shift appended one record and blanked the last: the phrases in their places, each with the words and
  // code saved last, then one blank per round; the other list never moved.
  std::vector<std::string> phrases, codesWanted;
  for (int i = 0; i < kListPhrases; ++i) {
    phrases.push_back(PhraseText(i, version[i]));
    codesWanted.push_back(CodeText(version[i]));
  }
  phrases.resize(kListPhrases + kRaceRounds);
  codesWanted.resize(kListPhrases + kRaceRounds);
  const std::vector<std::string> stored = column(list.field), storedCodes = column(list.second);
  int wrong = 0;
  for (std::size_t k = 0; k < std::max(stored.size(), phrases.size()); ++k)
    wrong += k >= stored.size() || k >= phrases.size() || stored[k] != phrases[k] || storedCodes[k] != codesWanted[k];
  EXPECT_EQ(wrong, 0) << "records not as the saves and shifts imply, of " << phrases.size();
  EXPECT_EQ(stored, phrases);
  const std::vector<std::string> others = column("GVM23");
  for (int i = 0; i < kListPhrases; ++i) EXPECT_EQ(others[std::size_t(i)], "other" + std::to_string(i));
}

// Another desk holds the list's lock beyond this desk's wait: each kind of work is refused, saying another
// computer is changing the list, and writes nothing.
TEST_F(PhraseListLock, WorkOnTheListWhileAnotherDeskHoldsItIsRefused) {
  const std::vector<std::string> before = column(list.field);
  table.go(5);
  const PhraseAsRead read = ReadPhraseAsRead(table, list);
  struct Case {
    const char* what;
    std::function<void()> work;
  } cases[] = {
      {"insert by record", [&] { InsertBlankPhrase(table, list, 3); }},
      {"insert after the phrase read", [&] { InsertBlankPhrase(table, list, read); }},
      {"delete by record", [&] { DeletePhrase(table, list, 3); }},
      {"delete of the phrase read", [&] { DeletePhrase(table, list, read); }},
      {"save", [&] { SavePhrase(table, list, read, "바뀐적요", "9"); }},
      {"import", [&] { ImportPhrases(table, list, {{"가져온적요", "1"}}); }},
  };
  table.setLockWait(std::chrono::milliseconds(50));
  const numbering::NumberingLock otherDesk(table.path(), std::chrono::milliseconds(0), "held");
  for (const Case& c : cases) {
    std::string refusal;
    try {
      c.work();
    } catch (const numbering::NumberingLockError& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, kPhraseListBusy) << c.what;
    EXPECT_EQ(column(list.field), before) << c.what;
  }
}

}  // namespace
