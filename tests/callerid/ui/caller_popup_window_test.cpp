// The caller pop-up window: a call shown with its text, clock, picture and entries; its look read from and
// written to section BIG; the caller's picture never carried over to the next caller; the memo and its
// hand-over to the call log; and the landscape print of F7.
#include "callerid/ui/uQMCallerBig.h"

#include <QApplication>
#include <QBuffer>
#include <QRegularExpression>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QSpinBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/RecordPicture.h"
#include "base/ini.h"
#include "base/paths.h"
#include "print/ui/PrinterTarget.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormQMImage.h"
#include "callerid/CallerPopup.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/SkipReason.h"
#include "support/TypeText.h"

namespace fs = std::filesystem;

namespace {

// The description comes as one labelled line per field. The name is followed by blanks, which the
// window has to trim before showing it.
constexpr const char* kCustomer =
    " 고객번호 : 7\r\n 고객성명 : 김철수              \r\n 고객정보 : 단골손님\r\n 전화번호 : 02-555-1234";

// A file that cannot be opened gives an empty string, so comparing against a missing file fails
// the expectation instead of stopping the test.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Encodes a 40 by 30 picture in memory. That size differs from those the editors paint, so a saved
// edit can be told from the stored picture by its size as well as its colour.
std::string png(QColor color) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// An image editor that paints the whole picture in one colour at the given size and saves it.
TFormQMImage::ImageEditor painting(QColor color, QSize size) {
  return [color, size](const QString& file) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image.save(file, "PNG");
  };
}

// Holds one pop-up over a temporary data folder and stands in for the program around it: the
// callbacks in call() write down what the window asks for, and memoFile plays the memo store. A
// test writes section BIG and the pictures first, then calls present, because the window takes its
// look from the settings when a call is shown.
class CallerPopupWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // Starts each test without a PDF printer. The F7 test that needs one installs it itself, and
    // the one that expects the printer message relies on there being none.
    printers::installPdfPrinter({}, {});
    popup = std::make_unique<TFormQMCallerBig>(dir.path());
  }
  void TearDown() override {
    // The window goes first, while the fixture members its callbacks write to still exist. The
    // image editor and the printer are set for the whole process, so they are cleared or they
    // would carry over into the next test.
    popup.reset();
    TFormQMImage::setImageEditor({});
    printers::installPdfPrinter({}, {});
  }

  fs::path settings() const { return callerid::CallerPopupSettingsFile(dir.path()); }
  void big(const char* key, const char* value) const { ini::writeString(settings(), "BIG", key, value); }
  fs::path picture(const std::string& key) const { return record_picture::pictureFile(dir.path(), key); }
  // The key is the trimmed record number, with a letter in front for drivers and partners: "7",
  // "D7", "C12". The call itself carries the number padded to ten characters.
  void storePicture(const std::string& key, QColor color) const { record_picture::save(picture(key), png(color)); }

  // A call of a record (blank number: an unregistered caller) with every entry recorded.
  callerid::CallerPopupCall call(const std::string& recordNo, const std::string& kind = "P") {
    callerid::CallerPopupCall c;
    c.tele = "010-1111-2222";
    c.address = " 서울 강남구 역삼동 ";
    c.recordNo = recordNo;
    c.kind = kind;
    c.line = "1";
    // The clock's time is read out of this serial: 240515 and 094107 show as 2024.05.15 09:41:07.
    // No other field of the call holds a time.
    c.serial = "c240515-094107123-12345";
    c.openCallerRecord = [this](const std::string& date, const std::string& tele, const std::string& no,
                                const std::string& k, const std::string& line, const std::string& serial) {
      opened.push_back(date + "|" + tele + "|" + no + "|" + k + "|" + line + "|" + serial);
    };
    c.openNew = [this](const std::string& tele, const std::string& line, const std::string& serial) {
      opened.push_back("new|" + tele + "|" + line + "|" + serial);
    };
    // Load and save share memoFile, so a memo saved in a test is what the next load returns.
    c.loadMemo = [this](const std::string& no, const std::string& k) {
      loads.push_back(no + "|" + k);
      return memoFile;
    };
    c.saveMemo = [this](const std::vector<std::string>& lines, const std::vector<std::string>&, const std::string& no,
                        const std::string& k) {
      saves.push_back(no + "|" + k);
      memoFile = lines;
    };
    return c;
  }

  // Waits until the window is active, since key presses go to the widget with the focus. The
  // assertion ends just this helper: on failure the test goes on with the window inactive.
  void present(callerid::CallerPopupCall c, const char* description = kCustomer) {
    popup->Present(std::move(c), QStringLiteral("010-1111-2222"), QString::fromUtf8(description));
    popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup.get()));
  }

  // Sends the key to the focused widget, as a user's key press would go, and to the window itself
  // when nothing has the focus.
  void key(int k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : popup.get(), Qt::Key(k)); }

  std::unique_ptr<TFormQMCallerBig> popup;
  std::vector<std::string> opened, loads, saves;
  std::vector<std::string> memoFile{"첫 줄", "둘째 줄"};
};

TEST_F(CallerPopupWindow, CustomerCallWithClockPictureAndTheRecordEntry) {
  big("TIM", "Y");
  big("PIC", "Y");
  big("FSizeCenter", "40");
  storePicture("7", Qt::red);
  present(call("         7"));

  EXPECT_EQ(popup->windowTitle(), QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다"));
  EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
  // "고객주소" unticked: an empty line above the number and the name.
  EXPECT_EQ(popup->memoCID()->toPlainText(), QStringLiteral("\n010-1111-2222\n김철수"));
  EXPECT_EQ(popup->memoCID()->font().pointSize(), 40);
  EXPECT_EQ(popup->panelTime()->text(), QStringLiteral("2024.05.15   09:41:07"));
  EXPECT_EQ(popup->panelTime()->height(), TFormQMCallerBig::kClockHeight);
  EXPECT_TRUE(popup->clockTimer()->isActive());
  EXPECT_EQ(popup->clockTimer()->interval(), 1000);
  EXPECT_TRUE(popup->pictureView()->isVisible());
  EXPECT_EQ(popup->pictureView()->image().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(popup->memoCall()->toPlainText(), QStringLiteral("첫 줄\n둘째 줄"));
  // One load so far, with the number still padded and the kind beside it. It is checked before the
  // boxes are ticked, because ticking one reloads the memo.
  EXPECT_EQ(loads, std::vector<std::string>{"         7|P"});

  EXPECT_EQ(popup->buttonInfo()->text(), QStringLiteral("고객정보[F3]"));
  ASSERT_TRUE(popup->buttonInfo()->isEnabled());
  key(Qt::Key_F3);
  // For a registered caller the date and the telephone number are passed blank; the record number
  // and the kind identify the record.
  EXPECT_EQ(opened, std::vector<std::string>{"||         7|P|1|c240515-094107123-12345"});
  EXPECT_TRUE(popup->isVisible());  // the pop-up stays

  // Ticking the boxes adds the information and the address lines; unticking the clock hides it.
  popup->checkInfo()->click();
  popup->checkAddress()->click();
  // With the address ticked the empty top line is gone, and the address comes last, trimmed of its
  // outer blanks.
  EXPECT_EQ(popup->memoCID()->toPlainText(), QStringLiteral("010-1111-2222\n김철수\n단골손님\n서울 강남구 역삼동"));
  popup->checkClock()->click();
  EXPECT_FALSE(popup->clockTimer()->isActive());
  EXPECT_FALSE(popup->panelTime()->isVisible());
  popup->checkHideRight()->click();
  EXPECT_FALSE(popup->panelMemoImage()->isVisible());
}

// A Seoul number with the blanks of its layout, in a pane too narrow for it at the large size: it stays on
// one line, smaller, and never breaks at its blanks.
TEST_F(CallerPopupWindow, TheNumberAlwaysFitsItsLine) {
  struct Case {
    const char* name;
    int width;  // of the window
  } cases[] = {{"a wide window", 800}, {"a narrow window", 330}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    big("FormWidth", std::to_string(c.width).c_str());
    popup->Present(call(""), QStringLiteral("02  -555-0199"), QString());
    popup->resize(c.width, popup->height());
    // The resize has to reach the text area before the text is composed, because the letter size
    // is fitted to its width.
    QApplication::processEvents();
    popup->ComposeCallerText();
    QTextDocument* doc = popup->memoCID()->document();
    // Lays the document out at the visible width, so that lineCount tells whether the number
    // wrapped there.
    doc->setTextWidth(popup->memoCID()->viewport()->width());
    bool found = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      // The line is looked up by its digits and not by the whole number, so the match does not
      // depend on which kind of blank the window uses to keep the number together.
      if (b.text().trimmed().isEmpty() || !b.text().contains(QStringLiteral("555"))) continue;
      found = true;
      ASSERT_NE(b.layout(), nullptr);
      EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(popup->memoCID()->toPlainText().section(QLatin1Char('\n'), 1, 1), QStringLiteral("02  -555-0199"));
  }
}

TEST_F(CallerPopupWindow, LookIsKeptOnTheScreenAndWrittenAtClose) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // A width 720 beyond the screen is cut to the screen's width. That leaves no room for a left
  // edge of 300, which becomes 0, and the top of -40 is raised to 0. The height of 300 fits and is
  // kept.
  big("FormWidth", std::to_string(screen.width() + 720).c_str());
  big("FormLeft", "300");
  big("FormTop", "-40");
  big("FormHeight", "300");
  big("ADR", "Y");
  present(call("         7"));
  EXPECT_EQ(popup->width(), screen.width());
  EXPECT_EQ(popup->x(), 0);
  EXPECT_EQ(popup->y(), 0);
  EXPECT_EQ(popup->height(), 300);
  EXPECT_TRUE(popup->checkAddress()->isChecked());
  EXPECT_EQ(popup->memoCID()->toPlainText(), QStringLiteral("010-1111-2222\n김철수\n서울 강남구 역삼동"));

  popup->checkPicture()->click();
  popup->resize(640, 280);
  key(Qt::Key_Escape);
  ASSERT_FALSE(popup->isVisible());
  // PIC was not set and the click ticked it; ADR keeps its Y. TIM and the letter settings were not
  // set either, yet closing writes them with their defaults. The fallbacks given here differ from
  // the expected values, so each one must really be in the file.
  EXPECT_EQ(ini::readString(settings(), "BIG", "PIC", ""), "Y");
  EXPECT_EQ(ini::readString(settings(), "BIG", "ADR", ""), "Y");
  EXPECT_EQ(ini::readString(settings(), "BIG", "TIM", ""), "N");
  EXPECT_EQ(ini::readInt(settings(), "BIG", "FormWidth", 0), 640);
  EXPECT_EQ(ini::readInt(settings(), "BIG", "FormHeight", 0), 280);
  EXPECT_EQ(ini::readInt(settings(), "BIG", "FSizeCenter", 0), 36);
  EXPECT_EQ(ini::readString(settings(), "BIG", "FNameTop", ""), "굴림체");
}

TEST_F(CallerPopupWindow, RightClickChangesTheLetterSizeKeptAtClose) {
  present(call("         7"));
  QString title, startSize;
  // The handler has to be in place before the right click is sent, because the chooser is modal
  // and sendEvent does not return until it is closed. Title and size are copied out, to be checked
  // once the chooser is done.
  onNextModal([&](QWidget* w) {
    auto* chooser = qobject_cast<TFormFontChange*>(w);
    ASSERT_NE(chooser, nullptr);
    title = chooser->windowTitle();
    startSize = chooser->spinSize()->text();
    chooser->spinSize()->setValue(52);
    chooser->buttonOK()->click();
  });
  const QPoint at(10, 10);
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, popup->memoCID()->viewport()->mapToGlobal(at));
  // Mouse events of a text edit arrive at its viewport, so the event is sent there and not to the
  // edit itself.
  QApplication::sendEvent(popup->memoCID()->viewport(), &rightClick);
  EXPECT_TRUE(title.endsWith(QStringLiteral("홍길동"))) << title.toStdString();
  EXPECT_EQ(startSize, QStringLiteral("36"));
  EXPECT_EQ(popup->memoCID()->font().pointSize(), 52);
  popup->buttonClose()->click();
  EXPECT_EQ(ini::readInt(settings(), "BIG", "FSizeCenter", 0), 52);
  // Only the size of the centre text changed; the top text keeps its 28.
  EXPECT_EQ(ini::readInt(settings(), "BIG", "FSizeTop", 0), 28);
}

TEST_F(CallerPopupWindow, NextCallerWithoutPictureGetsNoneAndBlankNumbersGetNothing) {
  big("PIC", "Y");
  storePicture("7", Qt::red);
  present(call("         7"));
  ASSERT_FALSE(popup->pictureView()->image().isNull());

  // Replaces the call in the open window, as when a second call comes in, so whatever was left of
  // caller 7 would still be there to show.
  popup->Call = call("         8");
  popup->ShowCaller(QStringLiteral("010-2222-3333"), QString::fromUtf8(kCustomer));
  EXPECT_TRUE(popup->pictureView()->isHidden());
  EXPECT_TRUE(popup->pictureView()->image().isNull());
  key(Qt::Key_F10);
  // Saving for caller 8 must not write a file: one appearing here would be caller 7's picture
  // under the wrong number.
  EXPECT_FALSE(fs::exists(picture("8")));

  // An unregistered caller: no picture file at all, whatever the keys.
  TFormQMImage::setImageEditor(painting(Qt::blue, QSize(20, 20)));
  popup->Call = call("");
  popup->ShowCaller(QStringLiteral("010-2222-3333"), QString());
  EXPECT_EQ(popup->buttonInfo()->text(), QStringLiteral("신규고객[F3]"));
  key(Qt::Key_F9);
  key(Qt::Key_F10);
  // The single file is customer 7's. Counting the folder also catches a file saved under a blank
  // or otherwise unexpected key.
  EXPECT_EQ(std::distance(fs::directory_iterator(record_picture::imageFolder(dir.path())), fs::directory_iterator{}),
            1);
  key(Qt::Key_F3);
  // An unregistered caller goes to the new-record entry, with the number from the call's tele
  // field and not the one passed to ShowCaller.
  EXPECT_EQ(opened, std::vector<std::string>{"new|010-1111-2222|1|c240515-094107123-12345"});
}

TEST_F(CallerPopupWindow, F10SavesTheShownPictureWithoutAnEditAndAnEditedOneAsPng) {
  big("PIC", "Y");
  storePicture("7", Qt::red);
  const std::string original = bytesOf(picture("7"));
  present(call("         7"));
  ASSERT_FALSE(popup->buttonPicSave()->isEnabled());
  // With the file gone, F10 can restore it only from what the window holds. The key works although
  // the save button is disabled, and the bytes come back unchanged.
  fs::remove(picture("7"));
  key(Qt::Key_F10);
  EXPECT_EQ(bytesOf(picture("7")), original);

  TFormQMImage::setImageEditor(painting(Qt::green, QSize(30, 20)));
  key(Qt::Key_F9);
  EXPECT_TRUE(popup->buttonPicSave()->isEnabled());
  EXPECT_TRUE(popup->buttonPicExit()->isEnabled());
  key(Qt::Key_F10);
  EXPECT_FALSE(popup->buttonPicSave()->isEnabled());
  const QImage saved = QImage::fromData(QByteArray::fromStdString(bytesOf(picture("7"))));
  // The edited picture is stored at the editor's 30 by 20, not brought back to the 40 by 30 of the
  // picture it replaces.
  EXPECT_EQ(saved.size(), QSize(30, 20));
  EXPECT_EQ(saved.pixelColor(3, 3), QColor(Qt::green));
}

TEST_F(CallerPopupWindow, AnEditWithThePictureAreaHiddenStartsFromTheCallersPicture) {
  storePicture("7", Qt::red);
  QColor handedOver;
  // This editor reads the file it is given and reports success without changing it, so the test
  // sees what the window handed over. F10 must then store the same red picture.
  TFormQMImage::setImageEditor([&handedOver](const QString& file) {
    handedOver = QImage(file).pixelColor(1, 1);
    return true;
  });
  present(call("         7"));
  ASSERT_FALSE(popup->checkPicture()->isChecked());
  EXPECT_FALSE(popup->panelImage()->isVisible());
  key(Qt::Key_F9);
  EXPECT_EQ(handedOver, QColor(Qt::red));
  key(Qt::Key_F10);
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(bytesOf(picture("7")))).pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(CallerPopupWindow, DriversAndPartnersHaveTheirOwnPictures) {
  big("PIC", "Y");
  storePicture("7", Qt::red);  // customer 7's
  TFormQMImage::setImageEditor(painting(Qt::yellow, QSize(10, 10)));
  present(call("         7", "D"));
  // Driver 7 and customer 7 share a number, so showing the red picture here would mean the kind
  // had been ignored.
  EXPECT_TRUE(popup->pictureView()->image().isNull());
  EXPECT_EQ(popup->pictureFile(), picture("D7"));
  key(Qt::Key_F9);
  key(Qt::Key_F10);
  EXPECT_TRUE(fs::exists(picture("D7")));
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(bytesOf(picture("7")))).pixelColor(1, 1), QColor(Qt::red));

  storePicture("C12", Qt::blue);
  // The stretch setting is kept per picture key. It is written before the call is shown, and both
  // the box and the view must follow it.
  record_picture::writeStretch(dir.path(), "C12", false);
  popup->Call = call("        12", "C");
  popup->ShowCaller(QStringLiteral("031-777-8888"), QStringLiteral(" 관리번호 : 12\r\n 업 체 명 : 한빛상사"));
  // A partner's description labels the name differently from a customer's, and the name is still
  // found.
  EXPECT_EQ(popup->memoCID()->toPlainText(), QStringLiteral("\n031-777-8888\n한빛상사"));
  EXPECT_EQ(popup->pictureView()->image().pixelColor(1, 1), QColor(Qt::blue));
  EXPECT_FALSE(popup->checkMode()->isChecked());
  EXPECT_FALSE(popup->pictureView()->stretch());
}

TEST_F(CallerPopupWindow, MemoSaveGoesToTheFileAndTheCallLogPad) {
  present(call("         7"));
  QSignalSpy pad(popup.get(), &TFormQMCallerBig::memoSaved);
  EXPECT_FALSE(popup->buttonMemoSave()->isEnabled());
  // Giving the memo the focus is what starts editing. It also adds the empty line at the end that
  // the new note is typed into.
  popup->memoCall()->setFocus();
  ASSERT_TRUE(popup->memoEditing());
  EXPECT_EQ(popup->memoCall()->toPlainText(), QStringLiteral("첫 줄\n둘째 줄\n"));  // a line for the new note
  type(popup->memoCall(), QStringLiteral("배차완료"));
  key(Qt::Key_F11);
  EXPECT_FALSE(popup->memoEditing());
  EXPECT_EQ(saves, std::vector<std::string>{"         7|P"});
  EXPECT_EQ(memoFile, (std::vector<std::string>{"첫 줄", "둘째 줄", "배차완료"}));
  ASSERT_EQ(pad.count(), 1);
  EXPECT_EQ(pad.at(0).at(0).toString(), QStringLiteral("첫 줄\n둘째 줄\n배차완료"));

  // Ticking a box while editing reloads the memo: the unsaved text goes.
  popup->buttonClose()->setFocus();
  popup->memoCall()->setFocus();
  type(popup->memoCall(), QStringLiteral("버릴 글"));
  popup->checkInfo()->click();
  EXPECT_FALSE(popup->memoEditing());
  // The text comes back from memoFile, which holds the note saved with F11 but not the one just
  // typed.
  EXPECT_EQ(popup->memoCall()->toPlainText(), QStringLiteral("첫 줄\n둘째 줄\n배차완료"));

  // With MEMGO the new line comes first.
  auto c = call("         7");
  c.memoCaretFirst = true;
  popup->Call = c;
  popup->ShowCaller(QStringLiteral("010-1111-2222"), QString::fromUtf8(kCustomer));
  popup->buttonClose()->setFocus();
  popup->memoCall()->setFocus();
  EXPECT_EQ(popup->memoCall()->toPlainText(), QStringLiteral("\n첫 줄\n둘째 줄\n배차완료"));
  EXPECT_EQ(popup->memoCall()->textCursor().position(), 0);

  // An unregistered caller's memo is never written anywhere.
  popup->Call = call("");
  popup->ShowCaller(QStringLiteral("010-2222-3333"), QString());
  popup->buttonClose()->setFocus();
  popup->memoCall()->setFocus();
  type(popup->memoCall(), QStringLiteral("모르는 번호"));
  key(Qt::Key_F11);
  // Both counts still stand at the one earlier save, so F11 neither called saveMemo nor sent the
  // text to the call log.
  EXPECT_EQ(saves.size(), 1u);
  EXPECT_EQ(pad.count(), 1);
}

TEST_F(CallerPopupWindow, F7PrintsOneLandscapeA4PageAndLeavesTheShotOnTheClipboard) {
  ASSERT_FALSE(QStandardPaths::findExecutable("pdfinfo").isEmpty()) << "pdfinfo (poppler-utils) is not installed";
  const QString pdf = QString::fromStdString((dir.path() / "popup.pdf").string());
  printers::installPdfPrinter("PDF", pdf);
  // Gives the memo a colour other than white before the window reads it. Without that, the white
  // memo in the shot would prove nothing, which the assertion below guards.
  ini::writeString(paths::logFile("QMCOLOR.INI"), "COLOR", "ColorUser", "15461355");
  present(call("         7"));
  const QColor memoColour = popup->memoCall()->palette().color(QPalette::Base);
  ASSERT_NE(memoColour, QColor(Qt::white));
  // Emptied so that a picture left from before cannot pass for the shot.
  QApplication::clipboard()->clear();
  key(Qt::Key_F7);
  const QImage shot = QApplication::clipboard()->image();
  EXPECT_EQ(shot.size(), popup->size());
  // The memo was white in the shot and has its colour back.
  const QPoint memo = popup->memoCall()->viewport()->mapTo(popup.get(), QPoint(5, 5));
  EXPECT_EQ(shot.pixelColor(memo), QColor(Qt::white));
  EXPECT_EQ(popup->memoCall()->palette().color(QPalette::Base), memoColour);

  // With this variable set, the PDF is copied to the path it names, to be looked at after the
  // test. QFile::copy does not overwrite, so a file already there stays as it is.
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF"));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(-1));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
  // A4 turned on its side: 842 points wide, 595 high.
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595")))) << out.toStdString();

  ASSERT_FALSE(QStandardPaths::findExecutable("pdftoppm").isEmpty()) << "pdftoppm (poppler-utils) is not installed";
  QProcess render;
  // At 24 dots per inch the 842 points become about 281 pixels, which is enough to tell ink from
  // paper. With -singlefile the output name gets no page number, only ".png" after the given root.
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("24"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral(".page")});
  ASSERT_TRUE(render.waitForFinished(-1));
  const QImage page(pdf + QStringLiteral(".page.png"));
  ASSERT_FALSE(page.isNull());
  // The shot fills its designed place (949 by 677 at 72, 92 of a 1123 by 794 sheet); the corner stays white.
  const double scale = page.width() / 1123.0;
  EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white));
  int ink = 0;
  for (int y = int(92 * scale); y < int((92 + 677) * scale); ++y)
    for (int x = int(72 * scale); x < int((72 + 949) * scale); ++x) ink += page.pixelColor(x, y) != QColor(Qt::white);
  // The area has about 40,000 pixels, so 100 is a low bar: it shows that something was printed
  // there without depending on fonts or colours.
  EXPECT_GT(ink, 100);
  // A point 20 units right of the place, halfway down the sheet, must be white, so the shot does
  // not spill over its right edge.
  EXPECT_EQ(page.pixelColor(int((72 + 949 + 20) * scale), int(400 * scale)), QColor(Qt::white));
}

TEST_F(CallerPopupWindow, F7WithoutAPrinterSaysTheReportNeedsOne) {
  // With a real printer set up, F7 would have somewhere to print and the message would not come.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) SKIP_FOR_ENVIRONMENT("this machine has printers set up");
  present(call("         7"));
  QString said;
  // If no message box appears, the text stays empty and the comparison below fails.
  onNextModal([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) said = box->text();
  });
  key(Qt::Key_F7);
  EXPECT_EQ(said, QStringLiteral("Quick Report에서 프린터를 필요로 합니다"));
  EXPECT_TRUE(messages.empty());  // not the program's own message box
  EXPECT_TRUE(popup->isVisible());
}

}  // namespace
