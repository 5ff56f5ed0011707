// The main window on a fresh program folder: caption from the start-up settings, the menus exactly as the
// operators know them, and the rights that guard the supervisor and money entries.
#include "uMainHB.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <fstream>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/sms.h"
#include "support/TempDir.h"

namespace {

// Drives the main window over a temporary program folder and checks what an operator meets:
// caption, menus, tool bar, colours, refusals and started programs. Each test begins with no
// settings files, a clock fixed at 2024-05-01 09:30 and message handlers that collect the
// informing texts in shown and answer false to the other kind. A test writes its INI values first,
// then builds the window and, where settings matter, shows it or calls applyStartupSettings. Clock
// and handlers are shared by the whole process, so TearDown puts both back.
struct MainWindowTest : ::testing::Test {
  TempDir dir;
  std::vector<std::string> shown;
  message_box::Handlers previous;

  void SetUp() override {
    // Has to happen before a window is built: the INI files that the tests write under LOG and the
    // window's own lookups must start from the same folder.
    paths::setProgramDir(dir.path());
    // The fixed day is a Wednesday, which is why the captions below can expect the literal text
    // 2024.05.01/수.
    clock_::setFixed(clock_::fromCivil(2024, 5, 1, 9, 30));
    // install returns the handlers it replaces, and they are kept for TearDown. The recording
    // handler captures this fixture, so it must not stay installed once the fixture is gone.
    previous = message_box::install({[this](const std::string& t) { shown.push_back(t); },
                                     [](const std::string&) { return false; }});
  }
  void TearDown() override {
    message_box::install(previous);
    // An empty optional ends the fixed time, so tests that run later in the same process read the
    // real clock.
    clock_::setFixed(std::nullopt);
  }
};

// Calls applyStartupSettings without showing the window, so the caption must come from that method
// alone. With no INI file to read, the user parts fall back to _ and 사용자.
TEST_F(MainWindowTest, CaptionFromStartupSettingsWithoutSettingsFiles) {
  TFormMainHB w;
  w.applyStartupSettings();
  EXPECT_EQ(w.windowTitle().toStdString(), "【 2024.05.01/수 】 누리반   사용자명: _ / 사용자");
}

// Takes the other way in: show and one round of events must lead to the same caption as a direct
// call of applyStartupSettings. No DispFullMode is stored here, so this also pins maximised as the
// default.
TEST_F(MainWindowTest, FirstShowAppliesTheSettingsAndMaximises) {
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.windowTitle().toStdString(), "【 2024.05.01/수 】 누리반   사용자명: _ / 사용자");
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, WindowStateFollowsTheSettingEveryTimeItIsRead) {
  const auto userIni = dir.path() / "LOG" / "QMUSER.INI";
  // Stored before the window exists, so that the first show already finds 0 and gives the strip
  // instead of the maximised default.
  ini::writeString(userIni, "SERVER", "DispFullMode", "0");
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  // Not maximised, the window is the strip, which cannot be dragged to another size.
  auto isStrip = [&w] { return w.minimumSize() == w.maximumSize() && w.maximumSize().width() == 1014; };
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(isStrip());
  ini::writeString(userIni, "SERVER", "DispFullMode", "1");  // as the settings dialog saves it
  // The same living window goes through 0, 1 and 0 again. A value remembered from the first
  // reading would fail here, and so would a return to full size that left the strip's equal
  // minimum and maximum size in place.
  w.applyStartupSettings();
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(isStrip());
  ini::writeString(userIni, "SERVER", "DispFullMode", "0");
  w.applyStartupSettings();
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(isStrip());
}

TEST_F(MainWindowTest, PartnerWordingRenamesThePartnerEntries) {
  // CCorpMode set to Y turns the custom wording on, and FCorpMode supplies the word that stands in
  // for 업체.
  ini::writeString(dir.path() / "LOG" / "CORPMAIN.INI", "SET", "CCorpMode", "Y");
  ini::writeString(dir.path() / "LOG" / "CORPMAIN.INI", "SET", "FCorpMode", "거래처");
  TFormMainHB w;
  w.applyStartupSettings();
  auto* menu = w.menuBar()->findChild<QMenu*>("CorpMenu");
  ASSERT_TRUE(menu);
  // The title is not a plain exchange of one word: it ends in three blanks, while the ordinary
  // title in kMenus ends in two.
  EXPECT_EQ(menu->title(), QString("거래처관리(&W)   "));
  EXPECT_EQ(w.action("MenuCorpMain")->text(), QString("&1. 거래처자료  고 객 관 리"));
  EXPECT_EQ(w.action("MenuCorpRep")->text(),
            QString("&2. 거래처자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"));
  EXPECT_EQ(w.findChild<QToolButton*>("SpeedButtonCorp")->text(), QString("거래처자료"));
}

// Looks at the pixels really painted instead of asking for a palette or style, so a colour that is
// set but covered by something else fails too. With ColorMode 3 the colour is taken from
// ColorUser.
TEST_F(MainWindowTest, ScreenColourPaintsMenuBarAndToolBar) {
  ini::writeString(dir.path() / "LOG" / "QMCOLOR.INI", "COLOR", "ColorMode", "3");
  ini::writeString(dir.path() / "LOG" / "QMCOLOR.INI", "COLOR", "ColorUser", "16773091");  // $FFEFE3
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  // The stored number keeps blue in the high byte and red in the low one: 16773091 is FF EF E3 in
  // hexadecimal, hence red E3, green EF, blue FF. Reading it the other way round would exchange
  // red and blue.
  const QColor expected(0xE3, 0xEF, 0xFF);
  // Right of the last button both strips show nothing but their background, top to bottom.
  for (QWidget* strip : {static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(w.findChild<QToolBar*>("ToolBarMain"))}) {
    const QImage image = strip->grab().toImage();
    // Samples every fourth row of one column near the right edge, so a strip coloured only in part
    // fails and names the row.
    for (int y = 0; y < image.height(); y += 4)
      EXPECT_EQ(image.pixelColor(image.width() - 3, y), expected) << strip->objectName().toStdString() << " y " << y;
  }
}

// Every menu with its entries in order ("-" a separator), as the operators know them.
const std::vector<std::pair<QString, QStringList>> kMenus = {
    {"자료관리(&T)    ",
     {"&1. 운행일보관리 / 오더접수", "&2. 고객자료관리 / 고객정보", "-", "&3. 기 사 님(Driver)  자료관리",
      "&4. 구 간 요 금  테 이 블 관 리"}},
    {"고객관리(&U)   ",
     {"&1. 고객 관리대장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", "&2. 고객 등록현황(기간별,지역별)", "-",
      "&3. 우  수  고  객  명  단", "&4. 휴  면  고  객  명  단", "-", "&5. 전자세금계산서 회원가입 및 이용안내",
      "&6. 새로운 세금계산서/거래명세서 (전자세금계산서 지원)"}},
    {"보 고 서(&V)  ",
     {"&1. 기간별  운행현황 (출발일자기준 전체운행내역)", "&2. 기간별  고객등록현황 (신규가입 고객등)",
      "&3. 고객별  접수현황 (특정고객의 기간별 접수현황)", "-", "&4. 기간별  접수현황 (특정기간의 세부접수내역)",
      "&5. 요일별  접수현황 (일자별내역 && 요일별 집계)", "&6. 요일별  접수통계 (일자별소계 && 요일별 집계)", "-",
      "&7. 기사님별  운행현황 (기사별 운행내역&&금액 소계)", "&8. 기사님별  운행통계 (기사별 운행횟수&&금액 집계)",
      "-", "&a. 출발지별  운행통계 (출발지별 횟수&&운임총액 소계)",
      "&b. 도착지별  운행통계 (도착지별 횟수&&운임총액 소계)",
      "&c. 운행지별  운행통계 (출발지→도착지 횟수&&운임소계)"}},
    {"업체관리(&W)  ",
     {"&1. 업체자료  고 객 관 리", "&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"}},
    {"일정/금전관리(&X)     ",
     {"&1. 일정계획관리 (Schedule)", "&2. 연중행사 (국경일,기념일)", "-", "&3. 금 전 관 리(Coin)",
      "&4. 예 금 관 리(Bank)", "&4. 대 출 관 리(Lent)", "&5. 카 드 관 리(Card)"}},
    {"부가서비스(&Y)   ",
     {"&1. 전국우편번호관리(PostCode)", "&2. 전국도로명주소관리 (ZipCode)", "-", "&3. 발신자정보표시 (Caller ID)", "-",
      "&4. 휴대폰 문자메세지(SMS) 발송", "&5. 문자메시지 회원가입 및 이용안내", "-",
      "&6. 전자세금계산서 회원가입 및 이용안내", "-", "&7. 원격접속 상담 A/S 요청", "-", "&8. 이메일(e-Mail) 보내기",
      "-", "&9. 상담관리 (Sales Information)"}},
    {"환경정보(&Z)",
     {"제작자 정보 (&About)", "달력보기 (&Calendar)", "사용자 등록 (ID/&Password)", "서버지정 (&Server)",
      "시스템점검/모든자료삭제 (Sys&Tem)", "-", "자료를 외부로 압축보관(백업)하기", "압축보관자료를 가져와서 복구하기",
      "-", "작 업 종 료     (E&xit)"}},
};

// Compares the texts as the constructor leaves them, with no settings applied. Trailing blanks and
// accelerator marks are part of the comparison, so even a change of spacing in a menu fails.
TEST_F(MainWindowTest, EveryMenuTextInOrder) {
  TFormMainHB w;
  const QList<QAction*> bar = w.menuBar()->actions();
  // Must stop the test when the counts differ, because the loop uses the same index for the bar
  // and for kMenus.
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(kMenus.size()));
  for (std::size_t m = 0; m < kMenus.size(); ++m) {
    EXPECT_EQ(bar[m]->text(), kMenus[m].first);
    ASSERT_TRUE(bar[m]->menu()) << kMenus[m].first.toStdString();
    QStringList entries;
    // A separator becomes a dash so that its place counts as well; a missing or moved one shifts
    // the list and fails.
    for (QAction* a : bar[m]->menu()->actions()) entries << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(entries, kMenus[m].second) << kMenus[m].first.toStdString();
  }
}

TEST_F(MainWindowTest, ToolBarButtonsInOrder) {
  TFormMainHB w;
  auto* bar = w.findChild<QToolBar*>("ToolBarMain");
  ASSERT_TRUE(bar);
  QStringList names, captions;
  for (QAction* a : bar->actions()) {
    // A separator or any other kind of widget on the bar gives a null pointer here, so the
    // following assertion also proves that the bar holds nothing but tool buttons.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_TRUE(button);
    names << button->objectName();
    captions << button->text();
  }
  EXPECT_EQ(names, (QStringList{"SpeedButtonDay", "SpeedButtonGuest", "SpeedButtonDriver", "SpeedButtonCorp",
                                "SpeedButtonFront", "SpeedButtonQMCaller", "SpeedButtonQMArreo", "SpeedButton2",
                                "SpeedButtonLogo", "SpeedButtonClose"}));
  EXPECT_EQ(captions, (QStringList{"운행일보", "고객정보", "기사님자료", "업체자료", "상담관리", "발신자표시",
                                   "문자메시지", "", "기술지원", "작업종료"}));
  // The spacer never works; a button works exactly when its menu entry does.
  EXPECT_FALSE(w.findChild<QToolButton*>("SpeedButton2")->isEnabled());
  EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonClose")->isEnabled());
  EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonQMCaller")->isEnabled());
  // Compared with the menu action and not with a fixed value, so the check still holds if the
  // entry becomes available; only a button and entry that disagree fail.
  EXPECT_EQ(w.findChild<QToolButton*>("SpeedButtonFront")->isEnabled(), w.action("MenuQMFront")->isEnabled());
}

// MenuQMArreo belongs to the disabled entries only while no SMS sender is installed. A sender left
// behind by another test would make this one fail, which is why the next test restores the earlier
// one.
TEST_F(MainWindowTest, EntriesOfWindowsNotInTheProgramAreDisabled) {
  TFormMainHB w;
  // Entries of the partner, messaging, tax and bookkeeping windows, which the program does not hold yet,
  // are shown but cannot be chosen; what the main window does itself works.
  for (const char* name : {"MenuQMTaxMain", "MenuCorpMain", "MenuCorpRep", "MenuYearMain", "MenuYearData",
                           "MenuCoinMain", "MenuBankMain", "MenuLentMain", "MenuCardMain", "MenuQMArreo",
                           "MenuQMSureHelp", "MenuMailSend", "MenuQMFront"})
    EXPECT_FALSE(w.action(name)->isEnabled()) << name;
  for (const char* name : {"MenuServer", "MenuQMCaller", "MenuRemote", "MenuQMeTax", "MenuQMTax", "MenuExit"})
    EXPECT_TRUE(w.action(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, SmsEntryHandsAnEmptyRequestToTheInstalledGateway) {
  std::vector<TxSMS> sent;
  // The sender goes in before the window is built, since the entry is expected to be enabled
  // straight after construction. The lambda holds sent by reference and must therefore be taken
  // out before sent goes out of scope.
  const SmsSender previousSender = SetSmsSender([&](const TxSMS& r) {
    sent.push_back(r);
    return true;
  });
  {
    TFormMainHB w;
    EXPECT_TRUE(w.action("MenuQMArreo")->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonQMArreo")->isEnabled());
    w.runEntry("MenuQMArreo");
    // Exactly one request per choice of the entry; the assertion also guards the index used in the
    // next checks.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mode, "N");
    EXPECT_EQ(sent[0].recipient1, SmsRecipient{});
    EXPECT_TRUE(sent[0].recipients.empty());
  }
  // The first window is already destroyed at this point. Restoring the sender before the second
  // window is built lets that window show the state without a gateway.
  SetSmsSender(previousSender);
  TFormMainHB without;
  EXPECT_FALSE(without.action("MenuQMArreo")->isEnabled());
  EXPECT_FALSE(without.findChild<QToolButton*>("SpeedButtonQMArreo")->isEnabled());
}

TEST_F(MainWindowTest, WithheldRightsShowTheRefusals) {
  {
    // The inner block ends this window before the settings change, so the second window starts
    // from the new files alone.
    TFormMainHB granted;  // no settings: every right holds while sign-in is off
    granted.applyStartupSettings();
    // runEntry goes by name and returns true although the menu action is disabled in this program.
    // That is what lets the test reach the rights check of entries whose windows cannot be chosen
    // from the menu.
    EXPECT_TRUE(granted.runEntry("MenuCoinMain"));
    EXPECT_TRUE(shown.empty());
  }
  // Setting PassNoUse to N turns sign-in on, and only then do the two rights count: SUP at N
  // withholds the supervisor entries, COS at N the money entries.
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  ini::writeString(dir.path() / "LOG" / "QMSTRING.INI", "PASS", "SUP", "N");
  ini::writeString(dir.path() / "LOG" / "QMSTRING.INI", "PASS", "COS", "N");
  TFormMainHB w;
  w.applyStartupSettings();
  const char* admin = "관리자 권한이 없습니다.";
  const char* money = "금전관리 사용권한이 없습니다.";
  struct Case { const char* entry; const char* messageStart; } cases[] = {
      {"MenuPassWord", admin}, {"MenuServer", admin}, {"MenuSysTem", admin},
      {"MenuBackDiskette", admin}, {"MenuBackHard", admin},
      {"MenuCoinMain", money}, {"MenuBankMain", money}, {"MenuLentMain", money}, {"MenuCardMain", money},
  };
  for (const auto& c : cases) {
    // Emptied for each case so that the count of one proves a single refusal per entry, not a sum
    // over several.
    shown.clear();
    EXPECT_TRUE(w.runEntry(c.entry));
    ASSERT_EQ(shown.size(), 1u) << c.entry;
    // rfind from position 0 matches only at the start of the text, so whatever follows the first
    // sentence of the refusal is left open.
    EXPECT_EQ(shown[0].rfind(c.messageStart, 0), 0u) << shown[0];
  }
  shown.clear();
  EXPECT_TRUE(w.runEntry("MenuYearMain"));  // no right needed: nothing refused
  EXPECT_TRUE(w.runEntry("MenuQMeTax"));     // the two e-tax information entries do nothing
  EXPECT_TRUE(w.runEntry("MenuQMTax"));
  EXPECT_TRUE(shown.empty());
}

// The fresh program folder holds no companion program, so the entry must end in one message,
// compared in full with its line break.
TEST_F(MainWindowTest, MissingPellinorIsReported) {
  TFormMainHB w;
  w.runEntry("MenuQMCaller");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "발신자표시 프로그램 Pellinor.EXE\"를 별도로 설치하셔야 합니다\r고객지원실 문의 ☏ 02-000-0000");
}

// Checks three things at once: the companion is looked up in the program folder and not the
// current one, it gets the program folder as its working folder, and the call returns while it is
// still running.
TEST_F(MainWindowTest, PellinorIsStartedFromTheProgramFolderWithoutWaiting) {
  // A stand-in companion in the program folder that leaves a mark in its working folder; Orvanta is run
  // from elsewhere, as a desktop launcher would.
  const auto exe = dir.path() / "pellinor";
  {
    std::ofstream script(exe);
    // The script writes started.txt by relative name, so the file's place reveals the working
    // folder. The second of sleep leaves time to see that the mark is not there yet when runEntry
    // returns.
    script << "#!/bin/sh\nsleep 1\necho started > started.txt\n";
  }
  // A file written through a stream has no execute permission, and without it the script could not
  // be started.
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  TempDir elsewhere;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  TFormMainHB w;
  w.runEntry("MenuQMCaller");
  // The current folder belongs to the whole process, so it is put back before any check and the
  // process does not remain in a temporary folder.
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "started.txt"));  // the menu did not wait for it
  // Waits at most 100 times 50 ms, five seconds, and stops as soon as the mark appears; qWait
  // keeps events running meanwhile.
  for (int i = 0; i < 100 && !std::filesystem::exists(dir.path() / "started.txt"); ++i) QTest::qWait(50);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "started.txt"));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, RemoteSupportWithoutASupportSiteIsReported) {
  TFormMainHB w;
  w.runEntry("MenuRemote");
  // Only the number of messages is fixed; their wording is free to change.
  ASSERT_EQ(shown.size(), 1u);
}

}  // namespace

// The settings are applied again after the settings dialog; recolouring the bars leaves their letters as
// the window has them.
TEST_F(MainWindowTest, BarsKeepTheWindowFontWhenTheSettingsAreAppliedAgain) {
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  auto* bar = w.findChild<QToolBar*>(QStringLiteral("ToolBarMain"));
  ASSERT_TRUE(bar);
  // Three rounds, because a style that is added to instead of replaced can look right once and
  // drift on later calls.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    w.applyStartupSettings();
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("SpeedButtonDay"));
    ASSERT_TRUE(button);
    // The bar and a button on it are checked separately, since a style sheet set on a parent can
    // alter the font of its children.
    for (QWidget* part : {static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(bar), static_cast<QWidget*>(button)}) {
      EXPECT_EQ(part->font().family(), w.font().family());
      // pixelSize gives -1 for a font set in points, so 12 also proves that the size is still set
      // in pixels.
      EXPECT_EQ(part->font().pixelSize(), 12);
    }
  }
}
