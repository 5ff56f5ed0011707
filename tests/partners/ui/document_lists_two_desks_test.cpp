// The document window and the business-registration window of one partner on two workstations: each window
// with its own data set on one data folder, both open, desk B saving first, then desk A. Every file either
// desk attached is in the stored list and in the document folder (none left there with nothing pointing at
// it), and a registration's boxes each desk changed are all kept, whichever desk added the row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/TxEdit.h"
#include "partners/BusinessRegistration.h"
#include "partners/DocumentFiles.h"
#include "partners/ui/uQMDoc.h"
#include "partners/ui/uQMSaup.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kDocOwner = "C         7";

class DocumentListsTwoDesks : public DataFolderFixture {
protected:
  std::unique_ptr<TFormQMDoc> openDocuments() {
    auto w = std::make_unique<TFormQMDoc>();
    w->OwnerKey = kDocOwner;
    w->OwnerName = "가나";
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }
  // Attaches a file of that name, made outside the document folder, into the window's slot.
  void attach(TFormQMDoc& w, int slot, const std::string& name) {
    const fs::path chosen = dir.path() / "outside" / fs::path(std::u8string(name.begin(), name.end()));
    fs::create_directories(chosen.parent_path());
    std::ofstream(chosen) << name;
    w.chooseFile = [chosen](QWidget*, const QString&) { return chosen; };
    w.attach(slot);
  }
  partners::DocumentSlots storedSlots(std::size_t& rows) {
    xb::Table t;
    OpenDocumentTable(dir.path(), t, false);
    rows = 0;
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next())
      if (TrimBlanks(t.getString(partners::kDocumentOwner)) == kDocOwner) ++rows;
    return partners::LoadDocumentSlots(t, kDocOwner);
  }
  std::set<std::string> folderFiles() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / "DOCRUN")) {
      const std::u8string n = e.path().filename().u8string();
      names.emplace(n.begin(), n.end());
    }
    return names;
  }
};

// The files of a list, in slot order.
std::vector<std::string> filesOf(const partners::DocumentSlots& held) {
  std::vector<std::string> files;
  for (const auto& s : held)
    if (!s.file.empty()) files.push_back(s.file);
  return files;
}

TEST_F(DocumentListsTwoDesks, BothDesksAttachmentsAreListedWhoeverAddedTheRow) {
  const struct {
    const char* what;
    bool rowBefore;  // the owner had a row ("가나_계약서.hwp") when both windows opened
  } cases[] = {{"no row when both opened", false}, {"a row when both opened", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    {
      xb::Table t;
      OpenDocumentTable(dir.path(), t, false);
      for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.remove();
        t.commit();
      }
      if (c.rowBefore) {
        partners::DocumentSlots held;
        held[0] = {"계약서", "가나_계약서.hwp"};
        partners::SaveDocumentSlots(t, kDocOwner, held);
      }
    }
    fs::remove_all(dir.path() / "DOCRUN");
    if (c.rowBefore) {
      fs::create_directories(dir.path() / "DOCRUN");
      std::ofstream(dir.path() / "DOCRUN" / "가나_계약서.hwp") << "x";
    }
    auto a = openDocuments(), b = openDocuments();
    const int free = c.rowBefore ? 1 : 0;
    attach(*b, free, "견적.xls");
    attach(*a, free, "사진.png");
    if (c.rowBefore) a->description(0)->setText(QStringLiteral("계약서 원본"));
    b->save();
    a->save();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(a->isVisible());

    std::size_t rows = 0;
    const partners::DocumentSlots stored = storedSlots(rows);
    EXPECT_EQ(rows, 1u) << "no twin row";
    std::vector<std::string> expected = {"가나_견적.xls", "가나_사진.png"};
    if (c.rowBefore) expected.insert(expected.begin(), "가나_계약서.hwp");
    EXPECT_EQ(filesOf(stored), expected);
    if (c.rowBefore) {
      EXPECT_EQ(stored[0].description, "계약서 원본");
    }
    EXPECT_EQ(stored[expected.size() - 1].description, "사진");
    const std::set<std::string> folder = folderFiles();
    EXPECT_EQ(folder, std::set<std::string>(expected.begin(), expected.end()))
        << "every file in the folder is listed, and every listed file is there";
  }
}

// A removes a file B described meanwhile, and attaches one: the removal and the attachment both hold, B's
// attachment stays, and the count is the list's length.
TEST_F(DocumentListsTwoDesks, ARemovalHereAndAnAttachmentThereBothHold) {
  {
    xb::Table t;
    OpenDocumentTable(dir.path(), t, false);
    partners::DocumentSlots held;
    held[0] = {"계약서", "가나_계약서.hwp"};
    held[1] = {"견적서", "가나_견적서.xls"};
    partners::SaveDocumentSlots(t, kDocOwner, held);
  }
  auto a = openDocuments(), b = openDocuments();
  attach(*b, 2, "도면.dwg");
  a->clearSlot(0);
  attach(*a, 2, "메모.txt");
  b->save();
  a->save();
  EXPECT_TRUE(messages.empty()) << messages.front();
  std::size_t rows = 0;
  const partners::DocumentSlots stored = storedSlots(rows);
  EXPECT_EQ(filesOf(stored), (std::vector<std::string>{"가나_견적서.xls", "가나_도면.dwg", "가나_메모.txt"}));
  xb::Table t;
  OpenDocumentTable(dir.path(), t, false);
  partners::LoadDocumentSlots(t, kDocOwner);
  EXPECT_EQ(t.getInt(partners::kDocumentCount), 3);
}

// The registration window on two desks, both opened on a partner without a row: B saves 업태, then A saves
// the same window's 담당자명 and 종목; one row holds all three, and B's 업태 is not blanked.
TEST_F(DocumentListsTwoDesks, TwoRegistrationWindowsThatFoundNoRowKeepBothDesksBoxes) {
  using R = partners::BusinessRegistration;
  auto open = [] {
    auto w = std::make_unique<TFormQMSaup>();
    w->OwnerNo = "         7";
    w->Proposal = {"가나상사", "홍길동", "서울 중구", "1-2", "김담당", "", ""};
    w->show();
    return w;
  };
  auto a = open(), b = open();
  EXPECT_EQ(a->group()->title(), QStringLiteral(" 사업자정보 ( 신규 ) "));
  b->box(R::kBusinessType)->setText(QStringLiteral("도소매"));
  a->box(R::kContact)->setText(QStringLiteral("이담당"));
  a->box(R::kBusinessItem)->setText(QStringLiteral("잡화"));
  b->save();
  a->save();
  EXPECT_TRUE(messages.empty()) << messages.front();
  xb::Table t;
  OpenCompanyRegTable(dir.path(), t, false);
  EXPECT_EQ(t.count(), 1u);
  const auto r = partners::FindBusinessRegistration(t, "         7", "C");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->businessType, "도소매");
  EXPECT_EQ(r->businessItem, "잡화");
  EXPECT_EQ(r->contact, "이담당");
  EXPECT_EQ(r->representative, "홍길동");
}

}  // namespace
