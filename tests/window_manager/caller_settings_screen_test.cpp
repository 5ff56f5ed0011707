// Pellinor's caller-ID settings on a real screen: page " 3.단말기 모델 " with its five device kinds shown.
// With ORV_SHOTS naming a folder, the picture is left there for a person to look at.
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdlib>

#include "callerid/ui/uQMCallerSet.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace wm = window_manager;

TEST(CallerSettingsScreen, TheDeviceKindPageShowsItsFiveChoices) {
  REQUIRE_WINDOW_MANAGER();
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  TFormQMCallerSet form;
  form.show();
  ASSERT_TRUE(wm::frame(&form));
  form.pages()->setCurrentIndex(2);
  EXPECT_EQ(form.pages()->tabText(2), QStringLiteral(" 3.단말기 모델 "));
  const auto kinds = form.pages()->currentWidget()->findChildren<QRadioButton*>();
  ASSERT_EQ(kinds.size(), 5);
  for (const QRadioButton* r : kinds) EXPECT_TRUE(r->isVisible()) << r->objectName().toStdString();
  const QImage shot = form.grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 500) << "the page looks empty";
  if (const char* folder = std::getenv("ORV_SHOTS")) shot.save(QString::fromLocal8Bit(folder) + "/caller_settings.png");
  form.reject();
}
