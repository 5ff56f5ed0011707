// Two processes, as two workstations, each with a window's view of many owners that had no business
// registration, document or equipment row when both looked, then saving them all at once: every owner ends with exactly
// one row, holding what each process typed (no twin, no blanked box, no dropped attachment).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "base/openers.h"
#include "base/textwidth.h"
#include "partners/BusinessRegistration.h"
#include "partners/DocumentFiles.h"
#include "partners/EquipmentRecord.h"
#include "partners/PartnerSideTables.h"
#include "support/ChildRace.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

namespace {

// Many owners give the two processes many chances to save the same owner at the same moment; a
// single one could easily pass by luck.
constexpr int kOwners = 400;

// Owner 0 becomes 1000, right-aligned to ten characters like a stored number.
std::string ownerNumber(int i) { return PadLeft(std::to_string(1000 + i), 10); }

// Each process's boxes: process 0 fills one, process 1 another.
struct FirstRowKind {
  // The first three letters also name the ready files, so they must differ between the kinds.
  const char* what;
  // Looks at every owner (all absent), waits for the other process to have looked too, then saves them all.
  std::function<void(const std::filesystem::path& folder, int who, const std::function<void()>& bothLooked)> race;
  // The owner's live rows, and whether the one row holds both processes' boxes.
  std::function<std::pair<int, bool>(xb::Table& rows, int owner)> check;
  // Opens the table for the parent's check, once both processes have ended.
  std::function<void(const std::filesystem::path&, xb::Table&)> open;
};

std::vector<FirstRowKind> firstRowKinds() {
  using partners::BusinessRegistration;
  return {
      {"business registration",
       [](const std::filesystem::path& folder, int who, const std::function<void()>& bothLooked) {
         xb::Table rows;
         OpenCompanyRegTable(folder, rows, true);
         // One snapshot per owner, taken before any save. Handed to the save later, it says that
         // the owner had no row when this process looked.
         std::vector<RowAsRead> read(kOwners);
         // A row found here means the start was not empty. The abort ends the child, so the
         // parent's check of the exit codes fails.
         for (int i = 0; i < kOwners; ++i)
           if (partners::FindBusinessRegistration(rows, ownerNumber(i), "C", &read[i])) std::abort();
         // Without this wait one process could finish saving before the other looks, and the
         // second would then simply see existing rows.
         bothLooked();
         for (int i = 0; i < kOwners; ++i) {
           const BusinessRegistration proposed =
               partners::ProposedRegistration(ownerNumber(i), "C", {"가나상사", "홍길동", "", "", "", "", ""});
           // Both processes propose the same trade and representative and differ in one typed box.
           // The proposal goes to the save along with the typed record, so the two can be told
           // apart.
           BusinessRegistration mine = proposed;
           (who == 0 ? mine.businessType : mine.businessItem) = who == 0 ? "도소매" : "잡화";
           partners::SaveBusinessRegistration(rows, mine, &read[i], &proposed);
         }
       },
       [](xb::Table& rows, int owner) {
         int live = 0;
         bool both = false;
         // Order 0 walks the records themselves rather than an index, so a twin row is met as
         // well.
         rows.setIndexOrder(0);
         for (rows.first(); !rows.eof(); rows.next()) {
           // Blanks are trimmed on both sides, so padding in the stored field does not hide a
           // match.
           if (TrimBlanks(rows.getString(BusinessRegistration::kOwner)) != TrimBlanks(ownerNumber(owner))) continue;
           ++live;
           const BusinessRegistration r = BusinessRegistration::read(rows);
           // With twins this keeps the verdict on the last row met, which does no harm because
           // twins are counted through live.
           both = r.businessType == "도소매" && r.businessItem == "잡화" && r.trade == "가나상사";
         }
         return std::pair{live, both};
       },
       [](const std::filesystem::path& folder, xb::Table& t) { OpenCompanyRegTable(folder, t, false); }},
      {"document list",
       [](const std::filesystem::path& folder, int who, const std::function<void()>& bothLooked) {
         xb::Table rows;
         OpenDocumentTable(folder, rows, true);
         std::vector<RowAsRead> read(kOwners);
         for (int i = 0; i < kOwners; ++i) partners::LoadDocumentSlots(rows, "C" + ownerNumber(i), &read[i]);
         bothLooked();
         for (int i = 0; i < kOwners; ++i) {
           partners::DocumentSlots mine;
           // Both processes fill slot 0 with different files. Neither may overwrite the other, so
           // the second save has to place its file in another slot.
           mine[0] = who == 0 ? partners::DocumentSlot{"견적", "가나_견적.xls"} : partners::DocumentSlot{"도면", "가나_도면.dwg"};
           partners::SaveDocumentSlots(rows, "C" + ownerNumber(i), mine, &read[i], "가나");
         }
       },
       [](xb::Table& rows, int owner) {
         int live = 0;
         bool both = false;
         rows.setIndexOrder(0);
         for (rows.first(); !rows.eof(); rows.next()) {
           if (TrimBlanks(rows.getString(partners::kDocumentOwner)) != "C" + ownerNumber(owner)) continue;
           ++live;
           // A count of 2 can come only from both files being kept, as each process adds one.
           both = rows.getInt(partners::kDocumentCount) == 2;
         }
         return std::pair{live, both};
       },
       [](const std::filesystem::path& folder, xb::Table& t) { OpenDocumentTable(folder, t, false); }},
      {"equipment",
       [](const std::filesystem::path& folder, int who, const std::function<void()>& bothLooked) {
         xb::Table rows;
         OpenEquipmentTable(folder, rows, false);
         std::vector<RowAsRead> read(kOwners);
         for (int i = 0; i < kOwners; ++i) partners::LoadEquipment(rows, partners::EquipmentOwnerKey(ownerNumber(i)), &read[i]);
         bothLooked();
         for (int i = 0; i < kOwners; ++i) {
           partners::EquipmentValues mine;
           // The process number serves as the array index: process 0 fills the first category and
           // process 1 the second.
           mine[who] = who == 0 ? "데스크톱" : "ASUS";
           partners::SaveEquipment(rows, partners::EquipmentOwnerKey(ownerNumber(i)), mine, &read[i], "가나상사");
         }
       },
       [](xb::Table& rows, int owner) {
         int live = 0;
         bool both = false;
         rows.setIndexOrder(0);
         for (rows.first(); !rows.eof(); rows.next()) {
           if (TrimBlanks(rows.getString("QMCOM01")) != TrimBlanks(partners::EquipmentOwnerKey(ownerNumber(owner))))
             continue;
           ++live;
           // EquipmentField counts from 1 while the values array counts from 0, so fields 1 and 2
           // are the boxes mine[0] and mine[1].
           both = TrimBlanks(rows.getString(partners::EquipmentField(1))) == "데스크톱" &&
                  TrimBlanks(rows.getString(partners::EquipmentField(2))) == "ASUS";
         }
         return std::pair{live, both};
       },
       [](const std::filesystem::path& folder, xb::Table& t) { OpenEquipmentTable(folder, t, false); }},
  };
}

class FirstRowsRace : public DataFolderFixture {
protected:
  void SetUp() override {
    partners::registerTables();
    DataFolderFixture::SetUp();
  }
};

TEST_F(FirstRowsRace, TwoProcessesLeaveOneRowPerOwnerWithBothBoxes) {
  for (const FirstRowKind& kind : firstRowKinds()) {
    SCOPED_TRACE(kind.what);
    const std::filesystem::path folder = dir.path();
    // The tables are opened inside race, so each child has its own handles, as a separate
    // workstation would.
    const auto codes = raceChildren(2, 0, [&](int who, bool) {
      // For the first kind the names are bus0.ready and bus1.ready. If the kinds shared names,
      // files left by an earlier kind would open the barrier at once.
      const auto ready = [&](int w) { return folder / (std::string(kind.what).substr(0, 3) + std::to_string(w) + ".ready"); };
      kind.race(folder, who, [&] {
        // The temporary stream closes at the end of the statement, so the file exists before this
        // process starts waiting for the one of the other, 1 - who.
        std::ofstream(ready(who)) << "x";
        while (!std::filesystem::exists(ready(1 - who))) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      });
      return true;
    });
    // Counting rows means nothing if a child failed, so the test stops here.
    ASSERT_EQ(codes, raceFinished(2, 0));
    xb::Table rows;
    kind.open(folder, rows);
    int twins = 0, lost = 0;
    for (int i = 0; i < kOwners; ++i) {
      const auto [live, both] = kind.check(rows, i);
      // Zero rows count as well as two or more: a lost row is as wrong as a twin.
      twins += live != 1;
      lost += !both;
    }
    EXPECT_EQ(twins, 0) << "owners without exactly one row, of " << kOwners;
    EXPECT_EQ(lost, 0) << "owners missing one process's boxes, of " << kOwners;
  }
}

}  // namespace
