// Pellinor's caller pop-up on a real 1280-pixel screen: a window stored 2,000 pixels wide opens as wide as
// the screen at its left edge, with the clock and the caller's picture shown. With ORV_SHOTS naming a
// folder, the picture is left there for a person to look at.
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTextEdit>
#include <cstdlib>

#include "base/RecordPicture.h"
#include "base/ini.h"
#include "base/ui/TFormQMImage.h"
#include "callerid/ui/uQMCallerBig.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace wm = window_manager;

TEST(CallerPopupScreen, StoredTooWideOpensScreenWideWithClockAndPicture) {
  REQUIRE_WINDOW_MANAGER();
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  const FixedClock clock(clock_::fromCivil(2024, 5, 15, 9, 41, 7));
  const auto settings = dir.path() / "LOG" / "QMCALLER.INI";
  for (auto [key, value] : {std::pair{"FormWidth", "2000"}, {"FormLeft", "200"}, {"FormHeight", "640"},
                            {"TIM", "Y"}, {"PIC", "Y"}, {"ADR", "Y"}, {"INF", "Y"}})
    ini::writeString(settings, "BIG", key, value);
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  record_picture::save(record_picture::pictureFile(dir.path(), "7"), png.toStdString());

  TFormQMCallerBig popup(dir.path());
  callerid::CallerPopupCall call;
  call.recordNo = "         7";
  call.kind = "P";
  call.address = "서울 강남구 역삼동 7";
  popup.Present(call, QStringLiteral("010-1111-2222"),
                QStringLiteral(" 고객번호 : 7\r\n 고객성명 : 김철수\r\n 고객정보 : 단골손님"));
  const auto frame = wm::frame(&popup);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->left(), 0);
  EXPECT_EQ(popup.width(), 1280);
  EXPECT_TRUE(popup.panelTime()->isVisible());
  EXPECT_EQ(popup.panelTime()->text(), QStringLiteral("2024.05.15   09:41:07"));
  EXPECT_TRUE(popup.pictureView()->isVisible());
  EXPECT_EQ(popup.memoCID()->toPlainText(), QStringLiteral("010-1111-2222\n김철수\n단골손님\n서울 강남구 역삼동 7"));
  // The clock stands above the caller text once the layout has settled.
  EXPECT_TRUE(wm::waitUntil([&] {
    return popup.panelTime()->height() == TFormQMCallerBig::kClockHeight &&
           popup.memoCID()->y() >= popup.panelTime()->geometry().bottom();
  }));
  const QImage shot = popup.grab().toImage();
  const QPoint inPicture = popup.pictureView()->mapTo(&popup, popup.pictureView()->rect().center());
  EXPECT_EQ(shot.pixelColor(inPicture), QColor(40, 120, 200));
  if (const char* folder = std::getenv("ORV_SHOTS")) shot.save(QString::fromLocal8Bit(folder) + "/caller_popup.png");
  popup.close();
}
