// The driver register on a real screen over the board: it comes where its defaults put it, above the
// board, active, and its grid is painted as the operator sees it (the sort column yellow, a driver on leave
// in red, the vehicle type light blue), with the browse caption and the counter.
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "base/ui/RegisterGrid.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDriver.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace wm = window_manager;

namespace {

// How many pixels of the image are close to the colour.
int pixelsOf(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40)
        ++n;
    }
  return n;
}

// Pixels of text drawn in red: anti-aliased onto white, they are red rather than exactly red.
int reddish(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > c.green() + 80 && c.red() > c.blue() + 80) ++n;
    }
  return n;
}

}  // namespace

TEST(DriverRegisterScreen, OverTheBoardWithItsGridPainted) {
  REQUIRE_WINDOW_MANAGER();
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  MessageBoxRecorder boxes;
  {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    const char* const rows[][3] = {{"1", "김철수", ""}, {"2", "이휴가", "휴가"}, {"3", "박민수", "대기"}};
    for (const auto& r : rows) {
      t.append();
      t.setString("KWN01", dispatch::RightAlignNumber(r[0]));
      t.setString("KWN03", r[1]);
      t.setString("KWN05", "카고");
      t.setString("KWN10", r[2]);
      t.post();
    }
    t.commit();
  }

  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWDay", "MenuKWDriver"}));
  auto* drivers = main.window<TFormHBDriver>(QStringLiteral("MenuKWDriver"));
  main.show();
  main.action(QStringLiteral("MenuKWDay"))->trigger();
  auto* board = main.window<TFormHBDay>(QStringLiteral("MenuKWDay"));
  ASSERT_TRUE(wm::frame(board));
  main.findChild<QToolButton*>(QStringLiteral("SpeedButtonDriver"))->click();
  const auto frame = wm::frame(drivers);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->topLeft(), QPoint(2, 100));
  const unsigned long id = static_cast<unsigned long>(drivers->winId());
  EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == id; })) << "the register is not active";
  const auto order = wm::stacking();
  const auto at = [&](unsigned long w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  EXPECT_GT(at(id), at(static_cast<unsigned long>(board->winId())));

  EXPECT_EQ(drivers->card()->title(), "자료조회");
  EXPECT_EQ(drivers->grid()->counter()->text(), "3 / 3");
  EXPECT_EQ(drivers->grid()->view()->model()->columnCount(), 17);
  // The current row is the last driver; the one on leave (row 2) is drawn in red on white.
  const QImage shot = drivers->grid()->view()->viewport()->grab().toImage();
  EXPECT_GT(reddish(shot), 20) << "no red text";
  EXPECT_GT(pixelsOf(shot, QColor(255, 255, 0)), 100) << "no yellow sort column";
  EXPECT_GT(pixelsOf(shot, QColor(0xDA, 0xEC, 0xFA)), 100) << "no light blue vehicle column";
  drivers->close();
  board->close();
}
