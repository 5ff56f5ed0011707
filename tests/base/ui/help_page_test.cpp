// F1 and the help buttons: with no support site set the operator is told that no help is installed, and
// no browser is started; with one set, its page is handed to the desktop.
#include "base/helppage.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/HelpPage.h"
#include "support/DataFolderFixture.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace {

class UrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

class HelpPageWindowTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &catcher, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    DataFolderFixture::TearDown();
  }
  UrlCatcher catcher;
};

TEST_F(HelpPageWindowTest, WithoutASupportSiteNoHelpIsInstalled) {
  for (const char* kind : {"h", "u"}) {
    messages.clear();
    EXPECT_TRUE(OpenHelpPage("/board.htm", kind));
    EXPECT_EQ(messages, std::vector<std::string>{kNoHelpInstalled}) << kind;
  }
  EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(HelpPageWindowTest, WithASupportSiteItsPageIsOpened) {
  ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "SupportSite", "https://help.example/");
  EXPECT_TRUE(OpenHelpPage("u_diz132", "u"));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0].toString(), QStringLiteral("https://help.example/vuvuDuda/upgrade/co/u_diz132.htm"));
}

}  // namespace

#include "help_page_test.moc"
