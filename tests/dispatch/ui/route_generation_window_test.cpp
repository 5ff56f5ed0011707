// The route generation dialog as the operator meets it: every region box shown, "경기도 전체" ticking the
// cities, the origin remembered, a blank origin refused with the focus on it, and F5 of the route-fare table
// running a generation that the table's grid shows afterwards.
#include "dispatch/ui/uKWCostAutoMake.h"
#include "dispatch/ui/uHBCostAuto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "base/layout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormProgressTerm.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RouteGeneration.h"
#include "support/AddressRows.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"

namespace {

class RouteGenerationWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
};

QStringList captions(const std::vector<QCheckBox*>& boxes) {
  QStringList out;
  for (QCheckBox* b : boxes) out << b->text();
  return out;
}

TEST_F(RouteGenerationWindow, ShowsEveryRegionBoxAndTheOriginItKept) {
  TFormKWCostAutoMake w;
  w.show();
  EXPECT_EQ(w.windowTitle(), " 구간자료(자동생성)");
  EXPECT_EQ(captions(w.provinceBoxes()), QStringList({"서울", "강원", "충남", "충북", "전남", "전북", "경남", "경북",
                                                      "대전", "인천", "광주", "부산", "울산", "대구", "제주", "세종"}));
  ASSERT_EQ(w.cityBoxes().size(), 30u);
  EXPECT_EQ(w.cityBoxes().front()->text(), "고양시");
  EXPECT_TRUE(captions(w.cityBoxes()).contains("여주시"));
  EXPECT_EQ(w.cityBoxes().back()->text(), "하남시");
  for (const auto* boxes : {&w.provinceBoxes(), &w.cityBoxes()})
    for (QCheckBox* b : *boxes) {
      EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
      EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
    }
  EXPECT_TRUE(w.wholeGyeonggi()->isVisible());
  EXPECT_EQ(w.wholeGyeonggi()->text(), "경기도 전체");
  EXPECT_TRUE(w.mergeBox()->isChecked());
  EXPECT_EQ(w.origin()->text(), "사무실");

  // The whole province ticks every city box and stands in the province list while it is on.
  w.wholeGyeonggi()->click();
  for (QCheckBox* b : w.cityBoxes()) EXPECT_TRUE(b->isChecked());
  w.cityBoxes()[3]->setChecked(false);
  EXPECT_EQ(w.choice().provinces, (std::vector<std::string>{"경기"}));
  EXPECT_EQ(w.choice().cityPrefixes.size(), 29u);
  w.wholeGyeonggi()->click();
  for (QCheckBox* b : w.cityBoxes()) EXPECT_FALSE(b->isChecked());
  EXPECT_TRUE(w.choice().provinces.empty());

  WriteStringIni("KWCostAutoMake", "SELSTART", "창고");
  TFormKWCostAutoMake again;
  EXPECT_EQ(again.origin()->text(), "창고");
}

// F12 without an origin or without a region: the message says which, the dialog stays open with the focus
// where the choice is missing, and nothing is generated or kept.
TEST_F(RouteGenerationWindow, ABlankOriginOrNoRegionIsRefusedAndTheDialogWaits) {
  AddPostCodeRow(dir.path(), "100-391", "서울", "중구", "신당1동");
  struct Case {
    const char* name;
    bool region;
    bool origin;
    const char* message;
  } cases[] = {
      {"no origin", true, false, "출발지는 반드시 입력하셔야만 합니다."},
      {"no region", false, true, dispatch::kRegionRequired},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TFormKWCostAutoMake w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.provinceBoxes().front()->setChecked(c.region);
    if (!c.origin) w.origin()->clear();
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.focusWidget(), c.origin ? static_cast<QWidget*>(w.provinceBoxes().front()) : w.origin());
    EXPECT_EQ(ReadStringIni("KWCostAutoMake", "SELSTART", "사무실"), "사무실");
    w.reject();
  }
}

TEST_F(RouteGenerationWindow, F12InTheProgressWindowStopsTheRunAndTheDialogStillEndsWithOk) {
  AddPostCodeRow(dir.path(), "100-391", "서울", "중구", "신당1동");
  TFormKWCostAutoMake w;
  w.show();
  w.provinceBoxes().front()->setChecked(true);
  QString title;
  // Runs at the first moment the run lets events through: the first progress window is up then.
  QTimer::singleShot(0, [&title] {
    auto* progress = dynamic_cast<TFormProgressTerm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(progress);
    title = progress->groupBox()->title();
    QTest::keyClick(progress, Qt::Key_F12);
  });
  w.run();
  EXPECT_EQ(title, " 기초자료 생성중입니다. ");
  EXPECT_TRUE(w.outcome().cancelled);
  EXPECT_EQ(w.outcome().added, 0);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(ReadStringIni("KWCostAutoMake", "SELSTART", ""), "사무실");
}

TEST_F(RouteGenerationWindow, F5OfTheTableRunsAGenerationThatTheGridShows) {
  AddPostCodeRow(dir.path(), "100-391", "서울", "중구", "신당1동");
  AddPostCodeRow(dir.path(), "100-392", "서울", "중구", "신당2동");
  AddPostCodeRow(dir.path(), "600-010", "부산", "중구", "중앙동1가");
  TFormHBCostAuto table;
  table.show();
  ASSERT_TRUE(table.keys()->button("ButtonGenerate")->isEnabled());
  ASSERT_EQ(table.grid()->model()->rowCount(), 0);
  bool ran = false;
  onNextModal([&](QWidget* window) {
    auto* dialog = dynamic_cast<TFormKWCostAutoMake*>(window);
    ASSERT_TRUE(dialog);
    dialog->provinceBoxes().front()->setChecked(true);  // 서울
    dialog->origin()->setText("물류센터");
    QTest::keyClick(dialog, Qt::Key_F12);
    ran = dialog->outcome().added == 1;
  });
  QTest::keyClick(table.grid()->view(), Qt::Key_F5);
  EXPECT_TRUE(ran);
  ASSERT_EQ(table.grid()->model()->rowCount(), 1);
  EXPECT_EQ(table.grid()->model()->index(0, 0).data().toString(), "물류센터");
  EXPECT_EQ(table.grid()->model()->index(0, 1).data().toString(), "중구 신당동");
  EXPECT_EQ(table.grid()->model()->index(0, 5).data().toString(), "자동");
  EXPECT_EQ(ReadStringIni("KWCostAutoMake", "SELSTART", "사무실"), "물류센터");
}

}  // namespace
