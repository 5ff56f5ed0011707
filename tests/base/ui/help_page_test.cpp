// Opening a support page with no support site set: the user is told, and no browser is started.
#include "base/helppage.h"
#include "base/ui/HelpPage.h"
#include "support/DataFolderFixture.h"

class HelpPageWindowTest : public DataFolderFixture {};

TEST_F(HelpPageWindowTest, WithoutASupportSiteTheFailureIsShown) {
  for (const char* kind : {"h", "u"}) {
    messages.clear();
    EXPECT_TRUE(OpenHelpPage("/board.htm", kind));
    EXPECT_EQ(messages, std::vector<std::string>{kNoHelpInstalled}) << kind;
  }
}
