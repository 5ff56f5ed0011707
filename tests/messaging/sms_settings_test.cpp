// The [SMS] section as the accounts form reads and stores it.
#include "messaging/SmsSettings.h"

#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"

using namespace messaging;

namespace {

class SmsSettingsTest : public DataFolderFixture {
protected:
  std::string value(const char* key) { return ini::readString(paths::logFile("QMUSER.INI"), "SMS", key, "<none>"); }
};

TEST_F(SmsSettingsTest, AFreshWorkstationStoresTheDefaultsWithTheWorkingGatewayChosen) {
  const SmsSettings s = ReadSmsSettings();
  EXPECT_EQ(s.gateway, "5");
  EXPECT_EQ(s.host5, "");
  // Nobody's account: the reader's "_" for a key never written is no text of the boxes filled from it.
  for (const auto& a : s.accounts) EXPECT_EQ(a, "");
  EXPECT_EQ(s.userTele, "0");
  EXPECT_FALSE(s.okTele);
  EXPECT_FALSE(s.answ);
  EXPECT_TRUE(s.dupe);
  StoreSmsSettings(s);
  EXPECT_EQ(value("SMS"), "5");
  EXPECT_EQ(value("User5PASS"), "");
  EXPECT_EQ(value("UserTele"), "0");
  EXPECT_EQ(value("OKTele"), "N");
  EXPECT_EQ(value("Answ"), "N");
  EXPECT_EQ(value("Dupe"), "Y");
  EXPECT_EQ(value("UserCash"), "N");
}

TEST_F(SmsSettingsTest, AnUnknownGatewayReadsAsTheDefaultAndUserCashYesSurvives) {
  ini::writeString(paths::logFile("QMUSER.INI"), "SMS", "SMS", "7");
  ini::writeString(paths::logFile("QMUSER.INI"), "SMS", "UserCash", "Y");
  SmsSettings s = ReadSmsSettings();
  // The settings form falls back to "5" for a stored "7", whereas GetGatewayNo hands the "7" on as
  // it is.
  EXPECT_EQ(s.gateway, "5");
  s.accounts[0] = "me";
  StoreSmsSettings(s);
  EXPECT_EQ(value("UserCash"), "Y");
  // The first entry of accounts is stored under User5ID.
  EXPECT_EQ(value("User5ID"), "me");
  ini::writeString(paths::logFile("QMUSER.INI"), "SMS", "UserCash", "y");
  // The same s is stored again and only the file has changed, so UserCash is taken from the file
  // at the time of storing, not from s. Only a capital "Y" survives; "y" is written back as "N".
  StoreSmsSettings(s);
  EXPECT_EQ(value("UserCash"), "N");
}

}  // namespace
