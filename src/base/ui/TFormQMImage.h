// The picture window of customer and partner records: shows the record's picture stretched or at natural
// size, edits it in the desktop's image editor, prints it, and saves it with the display mode. Created
// once and reused: the caller sets the record fields, shows it and calls LoadRecordPicture.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/RecordPicture.h"

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;

// The picture area: the image stretched over the whole area or drawn at its natural size from the
// top-left corner (clipped), or a short text where there is no picture to show.
class PictureView : public QWidget {
  Q_OBJECT
public:
  explicit PictureView(QWidget* parent = nullptr);
  void setImage(const QImage& image);
  void setNotice(const QString& text);
  // Shows a picture as read from its file, or why it cannot be shown; returns the bytes of the picture
  // shown (empty when none is).
  std::string showLoaded(record_picture::Loaded loaded);
  void setStretch(bool stretch);
  const QImage& image() const { return image_; }
  const QString& notice() const { return notice_; }
  bool stretch() const { return stretch_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage image_;
  QString notice_;
  bool stretch_ = true;
};

// What the picture windows share: a picture handed to the image editor as a PNG file in a fresh temporary
// folder (a white page of `blankSize` when there is none), and a picture stored in a record's file. The
// editor's file name comes back, or empty after the user was told why not. Without an editor the operator
// is told that no program edits PNG pictures here and may save the picture as a file (kNoPictureEditor),
// to edit it elsewhere.
inline constexpr const char* kNoPictureEditor =
    "PNG 그림을 편집할 프로그램(그림 편집기)이 이 컴퓨터에 없습니다.\r\r"
    "그림을 파일로 저장하여 다른 프로그램이나 다른 컴퓨터에서 편집하겠습니까 ?";
QString OpenPictureInEditor(std::unique_ptr<QTemporaryDir>& folder, const QString& baseName, const QImage& picture,
                            QSize blankSize);
// Unchanged PNG and JPEG pictures are written back as the bytes they were read from; anything else as PNG.
// Throws std::runtime_error with a Korean message when the file cannot be written.
void StorePicture(const std::filesystem::path& file, const QImage& picture, const std::string& readBytes,
                  bool changed);

class TFormQMImage : public QWidget {
  Q_OBJECT
public:
  explicit TFormQMImage(std::filesystem::path dataFolder);

  // Set by the caller before showing the window and calling LoadRecordPicture.
  QString RecordNo;
  QString RecordName;
  QString InfoLine1;
  QString InfoLine2;

  void setDataFolder(std::filesystem::path dataFolder) { dataFolder_ = std::move(dataFolder); }

  // Shows the record's labels and its picture (none when it has no picture file).
  void LoadRecordPicture();

  // Opens a file in an image editor and tells whether that worked. The desktop's editor by default (and
  // again after setting an empty one); tests replace it.
  using ImageEditor = std::function<bool(const QString& file)>;
  static void setImageEditor(ImageEditor editor);

  // Prints the window as it is shown.
  void printTo(QPrinter& printer);

  QLabel* labelName() const { return labelName_; }
  QLabel* labelInfo() const { return labelInfo_; }
  PictureView* view() const { return view_; }
  QCheckBox* checkStretch() const { return checkStretch_; }
  QPushButton* buttonSave() const { return buttonSave_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }
  QPushButton* buttonEdit() const { return buttonEdit_; }
  QPushButton* buttonPrint() const { return buttonPrint_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void save();
  void edit();
  void print();

  std::filesystem::path dataFolder_;
  std::string imageBytes_;  // the bytes the picture was read from, kept when it is saved unchanged
  bool changed_ = false;
  std::unique_ptr<QTemporaryDir> editFolder_;
  QLabel* labelName_;
  QLabel* labelInfo_;
  PictureView* view_;
  QCheckBox* checkStretch_;
  QPushButton* buttonSave_;
  QPushButton* buttonCancel_;
  QPushButton* buttonEdit_;
  QPushButton* buttonPrint_;
};
