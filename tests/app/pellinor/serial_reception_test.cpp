// Serial reception end to end: a socat pseudo-terminal pair stands in for a caller-ID box on COM1, and the
// call-log window opens it, answers it and logs its calls; a missing device and a box that goes away.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/pellinor/uMainPellinor.h"
#include "base/ini.h"
#include "base/paths.h"
#include "callerid/ui/CallerIdPorts.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerMain.h"
#include "support/CallerRows.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/PtyPair.h"

namespace {

// Runs events until `done` holds or `limitMs` has passed; the limit only bounds a failing wait.
bool waitFor(const std::function<bool()>& done, int limitMs = 15000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QTest::qWait(10);
  }
  return true;
}

class SerialReceptionTest : public CallerRowsFixture {
protected:
  void SetUp() override {
    CallerRowsFixture::SetUp();
    ASSERT_TRUE(PtyPair::socatAvailable()) << "socat is not installed: the serial reception tests need its pseudo-terminals";
    pair = std::make_unique<PtyPair>(dir.path() / "com1", dir.path() / "box1");
    ASSERT_TRUE(pair->start());
    setOption("SET", "CIDIS", "7");
    setOption("SET", "CIDP1", "Y");  // the settings form would otherwise save the port as unused
    setOption("PORT", "COM1", pair->port().string());
    // The box opens the link at once, so that what the program writes before the first call is kept.
    pair->readAll();
  }
  void setOption(const char* section, const char* key, const std::string& value) {
    ini::writeString(paths::logFile("QMCALLER.INI"), section, key, value);
  }
  std::string received(const std::string& wanted) {
    std::string all;
    waitFor([&] {
      all += pair->readAll();
      return all.find(wanted) != std::string::npos;
    });
    return all;
  }
  static std::string memo(TFormQMCallerMain* log) { return log->memoLeft()->toPlainText().toStdString(); }

  std::unique_ptr<PtyPair> pair;
  FixedClock clock{clock_::fromCivil(2024, 5, 15, 10, 30)};
  const std::string liveFrame = "SI103151425" + std::string("0212345678     ") + "E";
};

TEST_F(SerialReceptionTest, ACallstarBoxIsGreetedAnsweredAndItsCallLogged) {
  setOption("SET", "CIDP2", "Y");
  setOption("PORT", "COM2", (dir.path() / "absent").string());
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  EXPECT_EQ(memo(log),
            "\n 통신포트 COM1\n 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.\n\n 통신포트 COM2\n"
            " 콜스타 버퍼기능 단말기가 초기화에 문제가 발생하였습니다.");
  EXPECT_TRUE(log->ports()->isOpen(1));
  EXPECT_FALSE(log->ports()->isOpen(2));
  EXPECT_EQ(received("SME"), "SME");

  ASSERT_TRUE(pair->write(liveFrame.substr(0, 9)));
  ASSERT_TRUE(pair->write(liveFrame.substr(9)));
  ASSERT_TRUE(waitFor([&] { return log->model()->rowCount() == 1; }));
  EXPECT_EQ(log->model()->text(0, 1), QStringLiteral("2024.03.15 14:25"));
  EXPECT_EQ(log->model()->text(0, 3), QStringLiteral("회선1x1"));
  EXPECT_EQ(log->model()->text(0, 8), QStringLiteral("0212345678"));
  EXPECT_EQ(received("SIE"), "SIE");
  w.service().callLog.first();
  EXPECT_EQ(w.service().callLog.getString("CIDLINE"), "회선1x1");
}

TEST_F(SerialReceptionTest, CheckAsksTheBoxAndSettingsRestartReceptionWithoutReloadingTheGrid) {
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  EXPECT_EQ(received("SME"), "SME");
  log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Chk"))->click();
  EXPECT_EQ(received("SME"), "SME");
  ASSERT_TRUE(pair->write("SBE"));
  ASSERT_TRUE(waitFor([&] { return memo(log).find("에서 정상적으로 동작하고 있습니다.") != std::string::npos; }));
  EXPECT_NE(memo(log).find(" 현재시간: 10:30:00\n 콜스타 CID 단말기가 시리얼포트 COM1\n"), std::string::npos);
  ASSERT_TRUE(pair->write(liveFrame));
  ASSERT_TRUE(waitFor([&] { return log->model()->rowCount() == 1; }));

  // OK on the settings closes the port and opens it again; the grid keeps its row.
  onNextModal([](QWidget* form) { QTest::keyClick(form, Qt::Key_F12); });
  log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Set"))->click();
  EXPECT_EQ(log->model()->rowCount(), 1);
  EXPECT_EQ(memo(log).rfind("\n 통신포트 COM1", 0), 0u);
  EXPECT_TRUE(log->ports()->isOpen(1));
  EXPECT_NE(received("SME").find("SME"), std::string::npos);

  // A workstation without a device kind is told so.
  setOption("SET", "CIDIS", "1");
  log->LoadCallerOptions();
  log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Chk"))->click();
  EXPECT_NE(memo(log).find(" 환경설정에서 단말기 종류를 설정하십시오\n 현재 지정된 단말기가 없습니다."), std::string::npos);
}

TEST_F(SerialReceptionTest, ABoxThatGoesAwayIsFoundAgain) {
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->ports()->setRetryInterval(200);
  ASSERT_TRUE(log->ports()->isOpen(1));
  pair->stop();
  ASSERT_TRUE(waitFor([&] { return memo(log).find("COM1 장치와의 연결이 끊어졌습니다") != std::string::npos; }));
  ASSERT_TRUE(pair->start());
  ASSERT_TRUE(waitFor([&] { return log->ports()->isOpen(1); }));
  EXPECT_NE(memo(log).rfind("준비되었습니다."), std::string::npos);
  ASSERT_TRUE(pair->write(liveFrame));
  ASSERT_TRUE(waitFor([&] { return log->model()->rowCount() == 1; }));
  EXPECT_EQ(log->model()->text(0, 3), QStringLiteral("회선1x1"));
}

}  // namespace
