// The electronic-issue window against the fake service: the queue of the planned and changed documents, F5
// sending them with the result in the title, closing with and without membership, tab 3's balance, the page
// buttons handing the address to the opener, and the register's "전자세금계산서" showing the window.
#include "tax/ui/uQMTaxBaro.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "base/ini.h"
#include "base/openers.h"
#include "base/ui/FunctionKeys.h"
#include "support/DataFolderFixture.h"
#include "tax/FakeETaxService.h"
#include "tax/TaxTables.h"
#include "tax/ui/uQMTaxMain.h"

using namespace tax;

namespace {

class ETaxWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    ASSERT_FALSE(fake.url().empty());
    const auto f = ETaxSettingsFile(dir.path());
    ini::writeString(f, kETaxSection, "URL", fake.url());
    ini::writeString(f, kETaxSection, "NS", "http://ws.test/");
    ini::writeString(f, kETaxSection, "NO", "123-45-67890");
    xb::Table headers;
    OpenTaxInvoiceTable(dir.path(), headers, true);
    const std::pair<const char*, const char*> rows[] = {
        {"1000-00001", kStatePlanned}, {"1000-00002", kStateLinked}, {"1000-00003", kStatePlanned}};
    for (const auto& [number, state] : rows) {
      TaxRecord h;
      h.number = number;
      h.issueDate = "2024.05.15";
      h.firm = "한빛상사";
      h.issueKind = kIssueClaim;
      h.state = state;
      headers.append();
      h.write(headers);
      headers.post();
    }
    headers.commit();
  }
  std::vector<std::string> states() {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(qmtax::state));
    return out;
  }
  FakeETaxService fake{dir.path() / "fake"};
};

TEST_F(ETaxWindow, TheQueueListsPlannedDocumentsAndF5SendsThem) {
  fake.script({{"CheckMgtNumIsExists", "OK", "2"}, {"RegistTaxInvoice", "OK", "0"}});
  TFormQMTaxBaro window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" 전자세금계산서"));
  EXPECT_EQ(window.tabs()->count(), 6);
  EXPECT_EQ(window.countLabel()->text(), QStringLiteral("2"));
  EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("전송대상은 다음과 같습니다"));
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("전송결과: 완료(2), 실패(0)"));
  EXPECT_EQ(states(), (std::vector<std::string>{kStateLinked, kStateLinked, kStateLinked}));
  fake.forget();
  window.close();
  EXPECT_TRUE(fake.requests().empty()) << "closing without membership contacts the service";
}

TEST_F(ETaxWindow, ClosingAsAMemberChecksStatesAndKeepsTheOptions) {
  ini::writeString(ETaxSettingsFile(dir.path()), kETaxSection, "MODE", "OK");
  fake.script({{"GetTaxInvoiceState", "OK", "3011"}});
  TFormQMTaxBaro window;
  window.show();
  window.option(1)->setChecked(true);
  window.close();
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
  EXPECT_EQ(fake.requests("GetTaxInvoiceState").size(), 1u);
  EXPECT_EQ(states()[1], kStateIssued);
  EXPECT_EQ(ReadETaxSettings(dir.path()).ETC2, "Y");
  EXPECT_EQ(ReadETaxSettings(dir.path()).FILE, "N");
}

TEST_F(ETaxWindow, TheBalanceTabShowsTheFiguresAndPagesGoToTheOpener) {
  fake.script({{"GetBalanceCostAmount", "OK", "50000"},
               {"GetChargeUnitCost", "OK", "100"},
               {"GetChargeUnitCost", "OK", "20"},
               {"GetCashChargeURL", "OK", "https://charge.test/page"}});
  std::vector<QString> opened;
  const auto old = TFormQMTaxBaro::SetPageOpener([&](const QString& url) { opened.push_back(url); });
  TFormQMTaxBaro window;
  window.show();
  window.tabs()->setCurrentIndex(2);
  window.findChild<QPushButton*>("ButtonBalance")->click();
  EXPECT_EQ(window.balanceLabel(0)->text(), QStringLiteral("   50,000 ( 원 )"));
  EXPECT_EQ(window.balanceLabel(3)->text().trimmed(), QStringLiteral("500 ( 세금계산서만 전송시 )"));
  EXPECT_EQ(window.balanceLabel(5)->text().trimmed(), QStringLiteral("416 ( 세금계산서+문자메시지 동시전송시 )"));
  window.findChild<QPushButton*>("ButtonCharge")->click();
  EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://charge.test/page")});
  TFormQMTaxBaro::SetPageOpener(old);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ETaxWindow, TheRegisterShowsTheWindowWithItsMarks) {
  TFormQMTaxMain main;
  main.show();
  ASSERT_TRUE(main.keys()->button("ButtonElectronic")->isEnabled());
  main.keys()->button("ButtonElectronic")->click();
  ASSERT_NE(main.baro(), nullptr);
  EXPECT_TRUE(main.baro()->isVisible());
  EXPECT_EQ(main.baro()->countLabel()->text(), QStringLiteral("2"));
  main.baro()->close();
}

}  // namespace
