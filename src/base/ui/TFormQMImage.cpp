// The picture window: see TFormQMImage.h. The files and the display mode are kept by base/RecordPicture.
#include "base/ui/TFormQMImage.h"

#include "base/MessageBox.h"
#include "base/RecordPicture.h"
#include "base/layout.h"
#include "base/ui/DesktopFiles.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/FormLayout.h"
#include "base/ui/WindowsColor.h"

#include <QBuffer>
#include <QCheckBox>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Displays, edits, prints and stores the picture of one record. showEvent restores the display
// mode and calls LoadRecordPicture, which keeps the file's bytes beside the decoded image. edit
// replaces the image and sets changed_, and save passes bytes and flag to StorePicture, which
// either writes the old bytes back or encodes a PNG. OpenPictureInEditor and StorePicture depend
// on no window, only on their arguments and the shared image editor.
constexpr std::string_view kPositionKey = "QMImage";

bool openInDesktopEditor(const QString& file) { return DesktopTakes(file.toStdString()); }

// The picture written where the operator chooses, the start of an edit without the editor.
void offerPictureFile(const QString& file, const QString& baseName) {
  if (!AskYesNo(kNoPictureEditor)) return;
  const QString chosen = ChooseSaveFile(QApplication::activeWindow(), QStringLiteral("그림을 파일로 저장"),
                                        baseName + QStringLiteral(".png"), QStringLiteral("PNG 그림 (*.png)"),
                                        QStringLiteral("png"));
  if (chosen.isEmpty()) return;
  // QFile::copy refuses to overwrite, so an existing file of the chosen name has to go first.
  QFile::remove(chosen);
  if (!QFile::copy(file, chosen)) {
    ShowMessageBox("그림을 파일로 저장할 수 없습니다.\r\r" + chosen.toStdString());
    return;
  }
  ShowMessageBox("그림을 파일로 저장하였습니다.\r\r" + chosen.toStdString());
}

TFormQMImage::ImageEditor& imageEditor() {
  // One editor function for the whole program, created on first use. setImageEditor replaces it
  // through the returned reference.
  static TFormQMImage::ImageEditor editor = openInDesktopEditor;
  return editor;
}

std::string toPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PictureView"));
  setMinimumSize(200, 150);
  SetBorder(this, Border::Sizeable);
}

// Image and notice exclude each other: each setter clears the other's value. A null image set here
// leaves an empty white area.
void PictureView::setImage(const QImage& image) {
  image_ = image;
  notice_.clear();
  update();
}

void PictureView::setNotice(const QString& text) {
  image_ = QImage();
  notice_ = text;
  update();
}

// Checks in order for a reported problem, no bytes, bytes that do not decode, and a usable
// picture. Only the last returns the bytes, so the caller never holds bytes for a picture that is
// not on display.
std::string PictureView::showLoaded(record_picture::Loaded loaded) {
  if (!loaded.problem.empty()) {
    QString text = QString::fromStdString(loaded.problem);
    // The message texts separate lines with \r, while the painter breaks them at \n.
    setNotice(text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return {};
  }
  if (loaded.image.empty()) {
    setImage(QImage());
    return {};
  }
  const QImage image = QImage::fromData(QByteArray::fromStdString(loaded.image));
  if (image.isNull()) {
    setNotice(QStringLiteral("그림 파일이 손상되어 표시할 수 없습니다."));
    return {};
  }
  setImage(image);
  // A member of a parameter is not moved implicitly on return; without the move the whole picture
  // would be copied.
  return std::move(loaded.image);
}

void PictureView::setStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!image_.isNull()) {
    if (stretch_)
      painter.drawImage(rect(), image_);
    else
      painter.drawImage(QPoint(0, 0), image_);
  } else if (!notice_.isEmpty()) {
    painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, notice_);
  }
}

TFormQMImage::TFormQMImage(std::filesystem::path dataFolder) : QWidget(nullptr), dataFolder_(std::move(dataFolder)) {
  setObjectName(QStringLiteral("FormQMImage"));
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral(" 그림참조"));

  labelName_ = new QLabel(this);
  labelName_->setObjectName(QStringLiteral("LabelName"));
  labelName_->setTextFormat(Qt::PlainText);
  labelInfo_ = new QLabel(this);
  labelInfo_->setObjectName(QStringLiteral("LabelInfo"));
  labelInfo_->setTextFormat(Qt::PlainText);
  view_ = new PictureView(this);

  buttonSave_ = new QPushButton(QStringLiteral("저장[F12]"), this);
  buttonSave_->setObjectName(QStringLiteral("ButtonSave"));
  buttonCancel_ = new QPushButton(QStringLiteral("취소[Esc]"), this);
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  buttonEdit_ = new QPushButton(QStringLiteral("편집[F8]"), this);
  buttonEdit_->setObjectName(QStringLiteral("ButtonEdit"));
  buttonEdit_->setToolTip(QStringLiteral("그림판으로 편집합니다."));
  buttonPrint_ = new QPushButton(QStringLiteral("출력[F9]"), this);
  buttonPrint_->setObjectName(QStringLiteral("ButtonPrint"));
  checkStretch_ = new QCheckBox(QStringLiteral("화면크기에 맞춤"), this);
  checkStretch_->setObjectName(QStringLiteral("CheckStretch"));

  connect(buttonSave_, &QPushButton::clicked, this, &TFormQMImage::save);
  connect(buttonCancel_, &QPushButton::clicked, this, &QWidget::close);
  connect(buttonEdit_, &QPushButton::clicked, this, &TFormQMImage::edit);
  connect(buttonPrint_, &QPushButton::clicked, this, &TFormQMImage::print);
  connect(checkStretch_, &QCheckBox::toggled, view_, &PictureView::setStretch);

  auto* top = new QVBoxLayout;
  top->addWidget(labelName_);
  top->addWidget(labelInfo_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(checkStretch_);
  bottom->addStretch(1);
  bottom->addWidget(buttonEdit_);
  bottom->addWidget(buttonPrint_);
  bottom->addWidget(buttonSave_);
  bottom->addWidget(buttonCancel_);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(view_, 1);
  main->addLayout(bottom);
  resize(520, 480);
}

void TFormQMImage::keyPressEvent(QKeyEvent* event) {
  const std::pair<int, QPushButton*> keys[] = {
      {Qt::Key_F12, buttonSave_}, {Qt::Key_Escape, buttonCancel_}, {Qt::Key_F8, buttonEdit_}, {Qt::Key_F9, buttonPrint_}};
  for (const auto& [key, button] : keys) {
    // Only the bare key counts: Shift+F9 does not print but goes on to QWidget.
    if (event->key() == key && event->modifiers() == Qt::NoModifier) {
      button->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void TFormQMImage::setImageEditor(ImageEditor editor) {
  // Calling an empty std::function throws, so an empty editor is replaced by the default one.
  imageEditor() = editor ? std::move(editor) : ImageEditor(openInDesktopEditor);
}

void TFormQMImage::showEvent(QShowEvent* event) {
  setWindowBackground(this, GetScreenColor());
  const bool stretch = record_picture::readStretch(dataFolder_, RecordNo.toStdString());
  checkStretch_->setChecked(stretch);
  // toggled fires only when the box changes. The box starts unchecked and the view starts
  // stretched, so a stored false would send no signal and leave the first picture stretched.
  view_->setStretch(stretch);
  LoadRecordPicture();
  xReadPosition(this, kPositionKey, y(), x());
  QWidget::showEvent(event);
}

void TFormQMImage::LoadRecordPicture() {
  std::error_code ec;
  // With the error code overload, a folder that cannot be created raises no exception here, and
  // loading goes on.
  std::filesystem::create_directories(record_picture::imageFolder(dataFolder_), ec);
  labelName_->setText(RecordName.trimmed() + QStringLiteral(" ( ") + RecordNo.trimmed() + QStringLiteral(" )"));
  labelInfo_->setText(InfoLine1.trimmed() + QLatin1Char(' ') + InfoLine2.trimmed());

  // A record without a picture shows none: keeping the previous record's picture would let "저장" copy
  // it to this record.
  imageBytes_.clear();
  // The flag describes imageBytes_, so both start afresh with each record; an edit left unsaved on
  // the previous record must not count for this one.
  changed_ = false;
  imageBytes_ = view_->showLoaded(record_picture::load(record_picture::pictureFile(dataFolder_, RecordNo.toStdString())));
}

void TFormQMImage::save() {
  const std::string recordNo = RecordNo.toStdString();
  try {
    // With no picture on display, whether absent or unreadable, the record's file is left
    // untouched and only the display mode is stored.
    if (!view_->image().isNull())
      StorePicture(record_picture::pictureFile(dataFolder_, recordNo), view_->image(), imageBytes_, changed_);
    record_picture::writeStretch(dataFolder_, recordNo, checkStretch_->isChecked());
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    // The window stays open after a failure, so an edited picture is still there for another try.
    return;
  }
  // The position is remembered only on a successful save; closing with Esc leaves the stored one
  // as it was.
  xWritePosition(this, kPositionKey, y(), x());
  close();
}

QString OpenPictureInEditor(std::unique_ptr<QTemporaryDir>& folder, const QString& baseName, const QImage& picture,
                            QSize blankSize) {
  // Assigning the new folder deletes the previous one with its files. The caller owns it and must
  // keep it alive while the editor uses the file.
  folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) {
    ShowMessageBox("그림을 편집할 임시 폴더를 만들 수 없습니다.");
    return {};
  }
  const QString file = folder->filePath(baseName + QStringLiteral(".png"));
  QImage start = picture;
  if (start.isNull()) {
    start = QImage(blankSize, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the blank page has to be filled.
    start.fill(Qt::white);
  }
  if (!start.save(file, "PNG")) {
    ShowMessageBox("그림을 편집할 임시 파일을 만들 수 없습니다.");
    return {};
  }
  if (!imageEditor()(file)) {
    offerPictureFile(file, baseName);
    return {};
  }
  return file;
}

void StorePicture(const std::filesystem::path& file, const QImage& picture, const std::string& readBytes,
                  bool changed) {
  const record_picture::Format format = record_picture::detectFormat(readBytes);
  // An unchanged JPEG goes back byte for byte, which spares it a conversion. The same picture
  // after an edit, or an unchanged one in another format, is encoded as PNG.
  const bool keep = !changed && (format == record_picture::Format::Png || format == record_picture::Format::Jpeg);
  record_picture::save(file, keep ? readBytes : toPng(picture));
}

void TFormQMImage::edit() {
  // The record number names the file: "123 " gives M123.png.
  const QString file =
      OpenPictureInEditor(editFolder_, QStringLiteral("M%1").arg(RecordNo.trimmed()), view_->image(), view_->size());
  if (file.isEmpty()) return;
  // The editor function only told whether the file was opened, so this answer is the sign that the
  // user has saved it. Any refusal leaves the picture and changed_ as they were.
  if (!AskYesNo("그림 편집을 마치고 저장하셨으면 [예]를 누르십시오.\r편집한 그림을 가져옵니다.")) return;
  QImage edited(file);
  if (edited.isNull()) {
    ShowMessageBox("편집한 그림을 읽을 수 없습니다.");
    return;
  }
  view_->setImage(edited);
  // From here on imageBytes_ no longer matches the picture, and save must encode the image anew.
  changed_ = true;
}

void TFormQMImage::printTo(QPrinter& printer) {
  // The grab takes the whole window, labels and buttons included, so a picture clipped on screen
  // is clipped on paper too.
  QPixmap shot = grab();
  QPainter painter;
  if (!painter.begin(&printer)) {
    ShowMessageBox("출력을 시작할 수 없습니다.");
    return;
  }
  QRect page = painter.viewport();
  QSize size = shot.size().scaled(page.size(), Qt::KeepAspectRatio);
  // The viewport takes the scaled size on the page while the window keeps the shot's own pixels,
  // so drawing at (0, 0) fills it from the top left without distortion. A 520 x 480 shot on a 4800
  // x 6800 page is limited by the width and becomes 4800 x 4430.
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  painter.setWindow(shot.rect());
  painter.drawPixmap(0, 0, shot);
  painter.end();
}

void TFormQMImage::print() {
  // Printing goes straight to the default printer without a dialog, so having none must end it
  // here with a message.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    ShowMessageBox("출력할 프린터가 설정되어 있지 않습니다.");
    return;
  }
  QPrinter printer(QPrinterInfo::defaultPrinter());
  printTo(printer);
}
