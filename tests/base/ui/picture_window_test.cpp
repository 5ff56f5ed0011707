// The record picture window: labels and loading per record, the display mode kept per record, saving,
// editing through the (replaced) desktop editor, legacy pictures that cannot be shown, and printing.
#include "base/RecordPicture.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/TFormQMImage.h"

#include "support/ProcessState.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace rp = record_picture;

namespace {

// Drives a TFormQMImage over a temporary data folder and compares what it shows with what
// record_picture keeps there. A test typically stores PNG bytes with writePicture, opens the
// record with showRecord, acts by key or button, and reads the file back. The pictures made here
// are one solid colour, so the pixel at (0, 0) is enough to tell which one is present. The image
// editor is a static hook on the window class that some tests replace.
QByteArray pngOf(QColor color, QSize size = {8, 6}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A picture window over a fresh data folder, showing the given record.
class PictureWindow : public ::testing::Test {
protected:
  // LoadRecordPicture() takes no arguments, so the fields must be set before it runs. Showing a
  // window already loads its record, as the reopening test relies on; the explicit call is what
  // changes the record in a window that is already visible.
  void showRecord(const QString& number, const QString& name = QStringLiteral("홍길동")) {
    window.RecordNo = number;
    window.RecordName = name;
    // The blanks at the ends matter: the label must show one blank between the two lines and none
    // around them.
    window.InfoLine1 = QStringLiteral(" 서울시 중구 ");
    window.InfoLine2 = QStringLiteral("을지로 1  ");
    if (!window.isVisible()) window.show();
    window.LoadRecordPicture();
  }
  void writePicture(const std::string& number, const QByteArray& bytes) {
    rp::save(rp::pictureFile(data.path(), number), bytes.toStdString());
  }
  QImage storedImage(const std::string& number) {
    return QImage::fromData(QByteArray::fromStdString(rp::load(rp::pictureFile(data.path(), number)).image));
  }
  // The hook is shared by all windows, and one test installs a lambda that refers to its own local
  // variable; clearing it here keeps that lambda from outliving the test.
  void TearDown() override { TFormQMImage::setImageEditor(nullptr); }

  // The order of these members is needed: programFolder takes program's path and window takes
  // data's path. Destruction runs in reverse, so the window is gone before the folders.
  TempDir program;
  ProgramFolder programFolder{program.path()};
  TempDir data;
  TFormQMImage window{data.path()};
};

}  // namespace

TEST_F(PictureWindow, RecordWithoutPictureShowsLabelsAndCreatesNoFile) {
  // The number arrives padded to ten characters, and the label must show it trimmed.
  showRecord(QStringLiteral("        12"));
  EXPECT_EQ(window.labelName()->text(), QStringLiteral("홍길동 ( 12 )"));
  EXPECT_EQ(window.labelInfo()->text(), QStringLiteral("서울시 중구 을지로 1"));
  EXPECT_TRUE(window.view()->image().isNull());
  EXPECT_TRUE(window.checkStretch()->isChecked());
  // Loading creates the folder even for a record without a picture, but no file for that record.
  EXPECT_TRUE(std::filesystem::is_directory(data / "IMAGE"));
  EXPECT_FALSE(std::filesystem::exists(rp::pictureFile(data.path(), "12")));

  QTest::keyClick(&window, Qt::Key_F12);  // nothing to store but the display mode
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(std::filesystem::exists(rp::pictureFile(data.path(), "12")));
  // "none" is the fallback for a missing key, so any other answer shows that closing wrote the
  // window position into the program folder.
  EXPECT_NE(ini::readString(program / "LOG/QMPOSITION.INI", "QMImage", "TOP", "none"), "none");
}

TEST_F(PictureWindow, NextRecordWithoutPictureDoesNotInheritThePreviousOne) {
  writePicture("1", pngOf(Qt::red));
  showRecord(QStringLiteral("1"));
  ASSERT_FALSE(window.view()->image().isNull());
  // The window is already visible, so only the load can clear record 1's red picture. If it
  // stayed, the save below would store it under record 2.
  showRecord(QStringLiteral("2"), QStringLiteral("김철수"));
  EXPECT_TRUE(window.view()->image().isNull());
  window.buttonSave()->click();
  EXPECT_FALSE(std::filesystem::exists(rp::pictureFile(data.path(), "2")));
}

TEST_F(PictureWindow, ClippedModeIsSavedAndUsedAtTheNextOpening) {
  const QByteArray png = pngOf(Qt::blue);
  writePicture("5", png);
  showRecord(QStringLiteral("5"));
  EXPECT_TRUE(window.view()->stretch());
  window.checkStretch()->setChecked(false);
  EXPECT_FALSE(window.view()->stretch());  // switches at once
  window.buttonSave()->click();
  EXPECT_FALSE(rp::readStretch(data.path(), "5"));
  // The unchanged picture is written back byte for byte.
  EXPECT_EQ(QByteArray::fromStdString(rp::load(rp::pictureFile(data.path(), "5")).image), png);

  // A second window over the same folder, opened by show() alone, has only the stored files to
  // take the picture and the display mode from.
  TFormQMImage again(data.path());
  again.RecordNo = QStringLiteral("5");
  again.show();
  EXPECT_FALSE(again.checkStretch()->isChecked());
  EXPECT_FALSE(again.view()->stretch());
  EXPECT_EQ(again.view()->image().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(PictureWindow, EditedPictureComesBackWhenConfirmedAndIsSavedAsPng) {
  showRecord(QStringLiteral("7"));
  QString editedFile;
  // The editor receives a file path, changes that file in place and returns whether it succeeded.
  // Even a record without a picture gets a readable image file, which is why the lambda can load
  // it before filling it.
  TFormQMImage::setImageEditor([&editedFile](const QString& file) {
    editedFile = file;
    QImage image(file);
    EXPECT_FALSE(image.isNull());  // a blank page to draw on
    image.fill(Qt::green);
    return image.save(file);
  });
  // Queued before F8, because the key opens a modal question and keyClick() does not return until
  // that is answered. The timer fires inside the question's own event loop.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Y); });
  QTest::keyClick(&window, Qt::Key_F8);
  EXPECT_FALSE(editedFile.isEmpty());
  EXPECT_EQ(window.view()->image().pixelColor(0, 0), QColor(Qt::green));
  QTest::keyClick(&window, Qt::Key_F12);
  EXPECT_EQ(rp::detectFormat(rp::load(rp::pictureFile(data.path(), "7")).image), rp::Format::Png);
  EXPECT_EQ(storedImage("7").pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(PictureWindow, EditNotConfirmedKeepsThePicture) {
  writePicture("8", pngOf(Qt::red));
  showRecord(QStringLiteral("8"));
  // The file is green by the time the question appears, so the answer N alone decides that the
  // view stays red.
  TFormQMImage::setImageEditor([](const QString& file) {
    QImage image(file);
    image.fill(Qt::green);
    return image.save(file);
  });
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_N); });
  window.buttonEdit()->click();
  EXPECT_EQ(window.view()->image().pixelColor(0, 0), QColor(Qt::red));
}

// F8 on a desk without a picture editor: the question names what is missing and offers the picture as a
// file; yes saves it where the file dialog says (proposed after the record), and says where.
TEST_F(PictureWindow, WithoutAnEditorThePictureIsOfferedAsAFile) {
  writePicture("9", pngOf(Qt::blue));
  showRecord(QStringLiteral("9"));
  TFormQMImage::setImageEditor([](const QString&) { return false; });
  QStringList shown;
  QString proposed;
  const QString target = QString::fromStdString((data.path() / "그림9.png").string());
  // One F8 leads through a question, a file dialog and a closing message before keyClick()
  // returns. A repeating timer can answer them in turn, and a tick that finds no modal widget
  // simply waits for the next.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      // Read before selectFile() puts in the test's own target, and only once, since later ticks
      // would find that target instead of the proposal.
      if (proposed.isEmpty()) proposed = files->selectedFiles().value(0).section('/', -1);
      files->selectFile(target);
      // A dialog still reading its folder may put its own choice back: accepted only once it holds ours.
      if (QFileInfo(files->selectedFiles().value(0)) != QFileInfo(target)) return;
      // accept() is protected in QFileDialog but public in QDialog; being virtual, the call still
      // runs the file dialog's own version.
      static_cast<QDialog*>(files)->accept();
      return;
    }
    QString text;
    // A message box can hold more than one label, so their texts are joined before looking for the
    // wording.
    for (QLabel* l : modal->findChildren<QLabel*>()) text += l->text();
    shown << text;
    QTest::keyClick(modal, text.contains(QStringLiteral("저장하겠습니까")) || text.contains(QStringLiteral("편집하겠습니까"))
                               ? Qt::Key_Y
                               : Qt::Key_Return);
  });
  answer.start(20);
  QTest::keyClick(&window, Qt::Key_F8);
  answer.stop();
  // Counts the question and the closing message; the file dialog returns from the timer handler
  // before anything is added to the list.
  ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown[0].contains(QStringLiteral("PNG 그림을 편집할 프로그램"))) << shown[0].toStdString();
  EXPECT_EQ(proposed, QStringLiteral("M9.png"));
  EXPECT_TRUE(shown[1].contains(QStringLiteral("저장하였습니다"))) << shown[1].toStdString();
  EXPECT_EQ(QImage(target).pixelColor(0, 0), QColor(Qt::blue)) << shown[1].toStdString();
  EXPECT_EQ(window.view()->image().pixelColor(0, 0), QColor(Qt::blue));  // the window's picture stays
}

TEST_F(PictureWindow, LegacyPictureThatCannotBeShownIsSaidSoAndKept) {
  const std::string legacy = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0');
  std::filesystem::create_directories(data / "IMAGE");
  // Written directly instead of through rp::save, in binary mode, so the file begins as exactly
  // these 608 bytes, 8 plus 600 zeros.
  std::ofstream(rp::pictureFile(data.path(), "3"), std::ios::binary) << legacy;
  showRecord(QStringLiteral("3"));
  EXPECT_TRUE(window.view()->image().isNull());
  EXPECT_FALSE(window.view()->notice().isEmpty());
  // The view holds no image at this point, so saving must leave the file alone rather than replace
  // it with nothing.
  window.buttonSave()->click();
  std::ifstream in(rp::pictureFile(data.path(), "3"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), legacy);
}

TEST_F(PictureWindow, PrintsTheWindowAsShown) {
  writePicture("4", pngOf(Qt::red, {200, 100}));
  showRecord(QStringLiteral("4"));
  // Output goes to a PDF file, so the test can run without a printer. The size check is only a
  // loose lower bound that tells a page with content from an empty file.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::filesystem::path pdf = data / "print.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  window.printTo(printer);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}
