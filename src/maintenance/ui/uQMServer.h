// The data-folder settings dialog " 서버지정": data folder, program title, start-up switches, screen
// colour and web backup switch of this workstation, and the table of the automatic screen colours.
#pragma once

#include <QColor>
#include <QFileDialog>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <optional>

#include "base/startup.h"
#include "base/ui/FormFrame.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class TFormQMServer : public DialogFrame {
public:
  explicit TFormQMServer(QWidget* parent = nullptr);

  // The folder and colour choosers; tests put their own answers in place of the dialogs. An empty text
  // or no colour means the user cancelled. The folder chooser shown by default is NewServerFileDialog.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;
  using ColorChooser = std::function<std::optional<QColor>(QWidget* parent, const QColor& current)>;
  void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
  void setColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }

  // The values as the controls hold them.
  ServerSettings values() const;

  // "저장[F12]": writes the settings and closes with OK; a text that cannot be stored is reported and
  // the dialog stays open.
  bool save();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void load();
  void setSwatch(ColorNumber color);
  void browseNetwork();
  void changeColor();

  QTabWidget* tabs_;
  QCheckBox* homePage_;
  QCheckBox* autoSave_;
  QCheckBox* fullScreen_;
  QCheckBox* appMode_;
  QLineEdit* appName_;
  QCheckBox* dateShow_;
  QLineEdit* serverName_;
  QRadioButton* colorRadio_[3];
  QFrame* swatch_;
  QCheckBox* autoBack_;
  ColorNumber swatchColor_ = kColorLightGrey;
  FolderChooser chooseFolder_;
  ColorChooser chooseColor_;
};

// The file-open dialog of "네트워크 검색": settings, table or any files, "SERVER.INI" proposed, opening
// in `startFolder`. The folder of the file the user picks becomes the data folder.
QFileDialog* NewServerFileDialog(QWidget* parent, const QString& startFolder);

// " 자동색상표 보기": the twelve colours of the automatic rotation with their hexadecimal numbers.
class TFormColorTable : public DialogFrame {
public:
  explicit TFormColorTable(QWidget* parent = nullptr);
};
