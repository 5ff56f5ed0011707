// The information and yes/no windows: their sizes and button places, the keys that answer them, the
// entry points showing them modally, and exceptions from event handlers reaching the message box.
#include "base/MessageBox.h"
#include "base/ui/Application.h"
#include "base/ui/uQMMessage.h"
#include "base/ui/uQMMessageYN.h"
#include "support/Modal.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

// Sends a key press that carries its text, as a keyboard with the Korean layout would.
void pressKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}


}  // namespace

TEST(MessageWindow, SizesItselfToTheMessage) {
  TFormQMMessage box;
  box.setMessage("");
  EXPECT_EQ(box.size(), QSize(290, 132));
  box.setMessage("저장되었습니다");  // 14 bytes
  EXPECT_EQ(box.size(), QSize(14 * 5 + 290, 132));
  EXPECT_EQ(box.buttonOK()->geometry().left(), 35 + 90);
  box.setMessage("첫째 줄\r두 번째 줄이 더 깁니다\r");  // three lines, longest 22 bytes
  EXPECT_EQ(box.size(), QSize(22 * 5 + 290, 3 * 12 + 120));
  EXPECT_EQ(box.labelMessage()->text(), QStringLiteral("\n\n첫째 줄\n두 번째 줄이 더 깁니다\n"));
  EXPECT_EQ(box.windowTitle(), QStringLiteral(" 확인"));
  EXPECT_EQ(box.buttonOK()->size(), QSize(139, 24));
  EXPECT_EQ(box.buttonOK()->text(), QStringLiteral("     확인[Esc]"));
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Centred on the screen, for the size of the last message.
  const QRect area = box.screen()->availableGeometry();
  EXPECT_LE(std::abs(box.geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(box.geometry().center().y() - area.center().y()), 1);
}

// Hangul fills the font's whole cell: lines drawn at the font's own pitch touch. Drawn, each line stands
// apart from the next by blank rows, and a message too long for the computed height makes the box taller.
TEST(MessageWindow, LinesStandApartAndALongMessageGrowsTheBox) {
  TFormQMMessage box;
  box.setMessage("갈림길 확인\r등록된 화물");
  box.show();
  const QImage image = box.labelMessage()->grab().toImage();
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  std::vector<std::pair<int, int>> inked;  // first and last row of each run of rows with ink
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = image.pixel(x, y) != background;
    if (!ink) continue;
    if (!inked.empty() && inked.back().second == y - 1)
      inked.back().second = y;
    else
      inked.push_back({y, y});
  }
  ASSERT_EQ(inked.size(), 2u);
  EXPECT_GE(inked[1].first - inked[0].second, 3);

  std::string longText;
  for (int i = 1; i <= 24; ++i) longText += "화물 " + std::to_string(i) + "\r";
  box.setMessage(longText);
  EXPECT_GE(box.height(), box.labelMessage()->sizeHint().height() + 42);
  EXPECT_GT(box.height(), 25 * 12 + 120);
  box.close();
}

TEST(MessageWindow, YesNoSizesAndButtonPlaces) {
  TFormQMMessageYN box;
  EXPECT_EQ(box.size(), QSize(340, 132));
  EXPECT_EQ(box.windowTitle(), QStringLiteral(" 확인"));
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box.buttonYes()->text(), QStringLiteral("    예 ( &Y )"));
  EXPECT_EQ(box.buttonNo()->text(), QStringLiteral("   아니오( &N )"));
  box.setMessage("삭제하시겠습니까?");  // 17 bytes: 42.5 rounds to the even 42
  EXPECT_EQ(box.size(), QSize(17 * 5 + 340, 132));
  EXPECT_EQ(box.buttonYes()->geometry().left(), 42 + 32);
  EXPECT_EQ(box.buttonNo()->geometry().left(), 42 + 32 + 128);
  EXPECT_EQ(box.buttonYes()->size(), QSize(120, 27));
}

TEST(MessageWindow, EscClosesTheInformationBox) {
  TFormQMMessage box;
  box.setMessage("확인하세요");
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(box.exec(), QDialog::Accepted);
}

TEST(MessageWindow, KeysAndCloseBoxAnswerTheYesNoBox) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    int expected;
  };
  const Case cases[] = {
      {"Y", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Y); }, QDialog::Accepted},
      {"N", [](QWidget* w) { QTest::keyClick(w, Qt::Key_N); }, QDialog::Rejected},
      {"ㅛ (Y on the Korean layout)", [](QWidget* w) { pressKey(w, 0, QStringLiteral("ㅛ")); }, QDialog::Accepted},
      {"ㅜ (N on the Korean layout)", [](QWidget* w) { pressKey(w, 0, QStringLiteral("ㅜ")); }, QDialog::Rejected},
      {"close box", [](QWidget* w) { w->close(); }, QDialog::Rejected},
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormQMMessageYN box;
    box.setMessage("계속하시겠습니까 ?");
    onNextModal(c.act);
    EXPECT_EQ(box.exec(), c.expected);
  }
}

TEST(MessageWindow, OtherKeysDoNotAnswer) {
  TFormQMMessageYN box;
  box.setMessage("계속하시겠습니까 ?");
  onNextModal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_A);
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w, Qt::Key_N);
  });
  EXPECT_EQ(box.exec(), QDialog::Rejected);
}

TEST(MessageWindow, EntryPointsShowTheProgramsBoxes) {
  QString shown;
  onNextModal([&shown](QWidget* w) {
    EXPECT_NE(qobject_cast<TFormQMMessage*>(w), nullptr);
    shown = w->findChild<QLabel*>(QStringLiteral("LabelMessage"))->text();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(ShowMessageBox("C:\\DATA\\QMGUEST.DBF"), 1);
  EXPECT_EQ(shown, QStringLiteral("\n\nC:/DATA/QMGUEST.DBF"));

  onNextModal([](QWidget* w) {
    EXPECT_NE(qobject_cast<TFormQMMessageYN*>(w), nullptr);
    QTest::keyClick(w, Qt::Key_Y);
  });
  EXPECT_TRUE(AskYesNo("지우시겠습니까 ?"));

  onNextModal([](QWidget* w) { w->close(); });
  EXPECT_TRUE(ShowDatabaseError(true));  // closed: abandon the work
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Y); });
  EXPECT_FALSE(ShowDatabaseError(true));  // yes: go on
}

namespace {

class ThrowingObject : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("처리 중 오류");
    return QObject::event(e);
  }
};

}  // namespace

TEST(ApplicationErrors, ExceptionFromAnEventHandlerIsReportedAndTheLoopGoesOn) {
  QStringList reported;
  Application::setErrorReporter([&reported](const QString& text) { reported << text; });
  ThrowingObject target;
  QEventLoop loop;
  bool after = false;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QTimer::singleShot(0, &loop, [&] {
    after = true;
    loop.quit();
  });
  loop.exec();
  Application::setErrorReporter(nullptr);
  EXPECT_TRUE(after);
  EXPECT_EQ(reported, QStringList{QStringLiteral("처리 중 오류")});
}

TEST(ApplicationErrors, WithoutReporterTheErrorAppearsInTheMessageBox) {
  QString shown;
  onNextModal([&shown](QWidget* w) {
    shown = w->findChild<QLabel*>(QStringLiteral("LabelMessage"))->text();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  Application::reportError(QStringLiteral("파일을 열 수 없습니다"));
  EXPECT_EQ(shown, QStringLiteral("\n\n파일을 열 수 없습니다"));
}

TEST(ApplicationFonts, TheFormsFixedPitchKoreanFaceIsNanumGothicCoding) {
  EXPECT_EQ(QFont::substitute(QStringLiteral("굴림체")).toLower().toStdString(), "nanumgothiccoding");
  // The face really drawn: fixed-width print lines and grids line up only when a syllable is exactly two
  // ASCII characters wide.
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  EXPECT_EQ(QFontInfo(font).family().toStdString(), "NanumGothicCoding");
  QFontMetrics metrics(font);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("가")), 2 * metrics.horizontalAdvance(QLatin1Char('a')));
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
}

TEST(ApplicationFonts, TheDrawnFormsNarrowFaceIsInstalledAndNarrow) {
  QFont narrow(QStringLiteral("Arial Narrow"));
  narrow.setPixelSize(15);
  const QString family = QFontInfo(narrow).family();  // fontconfig may add the foundry: "… [urw]"
  EXPECT_TRUE(family.startsWith(QStringLiteral("Nimbus Sans Narrow"))) << family.toStdString();
  QFont sans(QStringLiteral("Nimbus Sans"));
  sans.setPixelSize(15);
  const QString amount = QStringLiteral("1,234,567,890");
  EXPECT_LT(QFontMetrics(narrow).horizontalAdvance(amount), QFontMetrics(sans).horizontalAdvance(amount) * 0.9);
}

// Qt's own dialogs, such as the file chooser of the text-file print, speak Korean as well.
TEST(QtDialogsLanguage, QtsOwnDialogTextsAreKorean) {
  ASSERT_TRUE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm")))
      << "Qt's Korean translation (qt6-translations-l10n) is not installed";
  const QString saveAs = QCoreApplication::translate("QFileDialog", "Save As");
  EXPECT_NE(saveAs, QStringLiteral("Save As"));
  EXPECT_TRUE(saveAs.contains(QRegularExpression(QStringLiteral("[가-힣]")))) << saveAs.toStdString();
}
