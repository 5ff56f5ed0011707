// The memo pad offscreen: loading with the caret at the top or the end, saving with F12 byte for byte in
// CP949, Esc, the unwrapped layout remembered in QMMemo.INI, text that cannot be saved, and saves racing
// another desk's on one file.
#include "codec/codec.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/uQMMemo.h"
#include "support/DataFolderFixture.h"
#include "support/MemoRace.h"
#include "base/rowsave.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class QMMemoTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    file = dir.path() / "MEMO" / "QMC-123.TXT";
  }
  void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  std::string read() {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the pad modally; `act` runs once it is shown.
  int run(TFormQMMemo& pad, const std::function<void()>& act) {
    QTimer::singleShot(0, [&] {
      act();
      if (pad.isVisible()) pad.reject();
    });
    return pad.exec();
  }
  fs::path file;
};

}  // namespace

TEST_F(QMMemoTest, CaretGoesToANewLastLineOrANewFirstLine) {
  write(codec::toCp949("첫째 줄\r\n둘째 줄\r\n"));
  struct Case {
    bool atTop;
    QString text;
    int caretBlock;
  } cases[] = {{false, QStringLiteral("첫째 줄\n둘째 줄\n"), 2}, {true, QStringLiteral("\n첫째 줄\n둘째 줄"), 0}};
  for (const Case& c : cases) {
    TFormQMMemo pad;
    pad.MemoFileName = file;
    pad.CaretAtTop = c.atTop;
    run(pad, [&] {
      EXPECT_EQ(pad.memo()->toPlainText(), c.text);
      EXPECT_EQ(pad.memo()->textCursor().blockNumber(), c.caretBlock);
      EXPECT_EQ(pad.memo()->textCursor().positionInBlock(), 0);
    });
  }
}

TEST_F(QMMemoTest, F12SavesKoreanTextInCp949AndClosesWithOk) {
  const std::string bytes = codec::toCp949("배차 문의\r\n서울 → 부산\r\n\r\n");
  write(bytes);
  TFormQMMemo pad;
  pad.MemoFileName = file;
  const int result = run(pad, [&] { QTest::keyClick(pad.memo(), Qt::Key_F12); });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(read(), bytes);
}

TEST_F(QMMemoTest, EscLeavesTheFileAsItWas) {
  write("old\r\n");
  TFormQMMemo pad;
  pad.MemoFileName = file;
  const int result = run(pad, [&] {
    pad.memo()->setPlainText(QStringLiteral("새 내용"));
    QTest::keyClick(pad.memo(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(read(), "old\r\n");
}

TEST_F(QMMemoTest, SavingAnEmptyPadWritesNothing) {
  fs::remove_all(dir.path() / "MEMO");
  TFormQMMemo pad;
  pad.MemoFileName = file;
  EXPECT_EQ(run(pad, [&] { pad.buttonSave()->click(); }), QDialog::Accepted);
  EXPECT_FALSE(fs::exists(file));
  // A memo typed into a missing folder creates it.
  TFormQMMemo again;
  again.MemoFileName = file;
  run(again, [&] {
    again.memo()->setPlainText(QStringLiteral("메모"));
    again.buttonSave()->click();
  });
  EXPECT_EQ(read(), codec::toCp949("메모") + "\r\n");
}

TEST_F(QMMemoTest, AMemoEmptiedInThePadStaysEmpty) {
  write(codec::toCp949("지난 메모\r\n"));
  TFormQMMemo pad;
  pad.MemoFileName = file;
  EXPECT_EQ(run(pad, [&] {
              pad.memo()->setPlainText(QString());
              QTest::keyClick(pad.memo(), Qt::Key_F12);
            }),
            QDialog::Accepted);
  EXPECT_FALSE(fs::exists(file));
  TFormQMMemo again;
  again.MemoFileName = file;
  run(again, [&] { EXPECT_EQ(again.memo()->toPlainText(), QString()); });
}

TEST_F(QMMemoTest, APadThatNeverReadTheFileWritesNothing) {
  write("old\r\n");
  TFormQMMemo pad;
  pad.MemoFileName = file;
  pad.saveAndClose();
  EXPECT_EQ(read(), "old\r\n");
}

TEST_F(QMMemoTest, TextWithoutACp949FormKeepsThePadOpen) {
  write("old\r\n");
  TFormQMMemo pad;
  pad.MemoFileName = file;
  run(pad, [&] {
    pad.memo()->setPlainText(QStringLiteral("이모지 😀"));
    pad.buttonSave()->click();
    EXPECT_TRUE(pad.isVisible());
  });
  EXPECT_EQ(read(), "old\r\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("저장할 수 없는 문자"), std::string::npos);
}

TEST_F(QMMemoTest, TheUnwrappedLayoutIsRememberedForTheNextOpening) {
  const fs::path settings = paths::logFile("QMMemo.INI");
  {
    TFormQMMemo pad;
    pad.MemoFileName = file;
    pad.MemoWidth = 400;
    pad.MemoFontSize = 14;
    run(pad, [&] {
      EXPECT_TRUE(pad.checkSync()->isChecked()) << "ticked by default";
      EXPECT_EQ(pad.memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
      EXPECT_EQ(pad.width(), 723);
      pad.checkSync()->click();
      EXPECT_EQ(pad.memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      EXPECT_EQ(pad.width(), 425);
      EXPECT_EQ(pad.memo()->font().pixelSize(), 14);  // the unit the cards hand over
    });
  }
  EXPECT_EQ(ini::readString(settings, "SET", "SYNC", ""), "N");
  TFormQMMemo pad;
  pad.MemoFileName = file;
  run(pad, [&] { EXPECT_FALSE(pad.checkSync()->isChecked()); });
}

TEST_F(QMMemoTest, AMemoThatCannotBeReadIsNotOverwritten) {
  fs::create_directories(file);  // a folder in the memo file's place cannot be read as a file
  TFormQMMemo pad;
  pad.MemoFileName = file;
  run(pad, [&] {
    pad.memo()->setPlainText(QStringLiteral("새 내용"));
    QTest::keyClick(pad.memo(), Qt::Key_F12);
    EXPECT_TRUE(pad.isVisible());
  });
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(messages.size(), 1u);
}

// The pad saving a customer's memo while a customer card in another process saves it too, each round from the
// memo as read: every save that landed is in the count the file ends with, so none replaced another unseen,
// and a change the pad did not see is asked about, naming the customer.
TEST_F(QMMemoTest, BesideAnotherDeskThePadReplacesNoMemoUnseen) {
  file = dir.path() / "MEMO" / "HBM-77.TXT";
  const fs::path stop = dir.path() / "stop";
  const fs::path memo = file;
  const pid_t card = SpawnMemoDesk(
      "카드", file, 1000000,
      [memo](const std::vector<std::string>& lines, const std::vector<std::string>& read) {
        return SaveMemoOverStored(lines, read, memo, "고객", "77");
      },
      dir.path() / "card.count", stop, std::chrono::milliseconds(2));
  constexpr int kPadRounds = 500;
  int padLanded = 0;
  TFormQMMemo pad;
  pad.MemoFileName = file;
  for (int round = 0; round < kPadRounds; ++round) {
    pad.show();
    std::vector<std::string> shown;
    for (const QString& line : pad.memo()->toPlainText().split(QLatin1Char('\n'))) shown.push_back(line.toStdString());
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    const int n = CountOf(shown);
    ASSERT_GE(n, 0) << pad.memo()->toPlainText().toStdString();
    const std::vector<std::string> mine = CountMemo(n + 1, "메모장");
    pad.memo()->setPlainText(QString::fromStdString(mine[0] + "\n" + mine[1]));
    const std::size_t asked = messages.size();
    QTest::keyClick(pad.memo(), Qt::Key_F12);
    ASSERT_FALSE(pad.isVisible()) << "the pad closes after a save, whatever the answer";
    if (messages.size() == asked) ++padLanded;
  }
  std::ofstream(stop) << "stop";
  ASSERT_EQ(exitCode(card), 0);
  const MemoDeskCount other = ReadMemoDeskReport(dir.path() / "card.count");
  ASSERT_TRUE(other.ok);
  const int stored = CountOf(LoadMemoFromFile(file));
  EXPECT_EQ(padLanded + other.landed - stored, 0)
      << "replaced unseen, of " << padLanded + other.landed << " saves (" << messages.size() + other.asked << " asked)";
  EXPECT_GT(padLanded, 0);
  EXPECT_GT(other.landed, 0);
  for (const std::string& m : messages) EXPECT_NE(m.find("고객(77)의 메모를 먼저 고쳐"), std::string::npos) << m;
}
