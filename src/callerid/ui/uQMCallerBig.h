// Pellinor's large caller pop-up: the calling number and the caller's name in letters readable from across
// the room, with optional information and address lines, a clock, the caller's picture and memo. Created
// once and reused for every call; its look is kept in section BIG of the data folder's LOG/QMCALLER.INI.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <memory>
#include <string>

#include "base/ui/FormFrame.h"
#include "callerid/CallerPopup.h"

class PictureView;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;

class TFormQMCallerBig : public WindowFrame {
  Q_OBJECT
public:
  explicit TFormQMCallerBig(std::filesystem::path dataFolder, QWidget* parent = nullptr);
  ~TFormQMCallerBig() override;

  void setDataFolder(std::filesystem::path dataFolder) { dataFolder_ = std::move(dataFolder); }

  // The call's values and hand-offs; set before showing the window and calling ShowCaller.
  callerid::CallerPopupCall Call;

  // Shows a call in the shown window: the number text and the lookup's description.
  void ShowCaller(const QString& numberText, const QString& description);
  // What the call-log window does for a call: takes the values, shows the window and then the call.
  void Present(callerid::CallerPopupCall call, const QString& numberText, const QString& description);

  // The caller text in the large letters, and the memo loaded again.
  void ComposeCallerText();
  void fitNumberLine();
  // The right panel, the picture area and the caller's picture as the check boxes ask.
  void ShowCallerPicture();

  // The picture file that picture save writes; empty for a caller without a record number.
  const std::filesystem::path& pictureFile() const { return pictureFile_; }
  bool memoEditing() const { return memoEditing_; }

  QLabel* panelTime() const { return panelTime_; }
  QTextEdit* memoCID() const { return memoCID_; }
  QWidget* panelMemoImage() const { return panelMemoImage_; }
  QFrame* panelImage() const { return panelImage_; }
  PictureView* pictureView() const { return pictureView_; }
  QPlainTextEdit* memoCall() const { return memoCall_; }
  QCheckBox* checkMode() const { return checkMode_; }
  QCheckBox* checkInfo() const { return checkInf_; }
  QCheckBox* checkAddress() const { return checkAdr_; }
  QCheckBox* checkClock() const { return checkTim_; }
  QCheckBox* checkPicture() const { return checkPic_; }
  QCheckBox* checkHideRight() const { return checkRgh_; }
  QPushButton* buttonInfo() const { return buttonInf_; }
  QPushButton* buttonPicEdit() const { return buttonPicEdit_; }
  QPushButton* buttonPicSave() const { return buttonPicSave_; }
  QPushButton* buttonPicExit() const { return buttonPicExit_; }
  QPushButton* buttonMemoSave() const { return buttonMemoSave_; }
  QPushButton* buttonMemoExit() const { return buttonMemoExit_; }
  QPushButton* buttonPrint() const { return buttonPrint_; }
  QPushButton* buttonClose() const { return buttonClose_; }
  QTimer* clockTimer() const { return timer_; }

  static constexpr int kRightPanelWidth = 521;
  static constexpr int kPictureHeight = 465;
  static constexpr int kClockHeight = 76;

signals:
  // A memo saved here, for the call-log window's memo pad.
  void memoSaved(const QString& text);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void applyClock();
  void tickClock();
  void chooseFont(QWidget* target, const QString& sample);
  void setMemoIdle();
  void startMemoEdit(bool addLines);
  void loadMemo();

  void SpeedButtonInfClick();
  void BitBtnMemoSaveClick();
  void BitBtnMemoExitClick();
  void BitBtnPicEditClick();
  void BitBtnPicSaveClick();
  void BitBtnPicExitClick();
  void BitBtnPicPrtClick();
  void setPictureEditing(bool editing);

  std::filesystem::path dataFolder_;
  QColor windowColor_ = Qt::white;  // the colour given at show; the memo's when it is not being edited
  std::string topText_;
  std::string infoLine_;
  bool memoEditing_ = false;
  std::vector<std::string> memoAsRead_;  // the memo file as the pop-up loaded it, or as it last saved it

  std::filesystem::path pictureFile_;
  std::string pictureBytes_;  // the bytes the shown picture was read from
  bool pictureChanged_ = false;
  std::unique_ptr<QTemporaryDir> editFolder_;
  QString editFile_;

  QLabel* panelTime_;
  QTextEdit* memoCID_;
  QWidget* panelMemoImage_;
  QFrame* panelImage_;
  QLabel* labelNoPicture_;
  PictureView* pictureView_;
  QCheckBox* checkMode_;
  QPushButton* buttonPicEdit_;
  QPushButton* buttonPicSave_;
  QPushButton* buttonPicExit_;
  QPlainTextEdit* memoCall_;
  QPushButton* buttonMemoSave_;
  QPushButton* buttonMemoExit_;
  QPushButton* buttonInf_;
  QPushButton* buttonPrint_;
  QPushButton* buttonClose_;
  QCheckBox* checkInf_;
  QCheckBox* checkAdr_;
  QCheckBox* checkTim_;
  QCheckBox* checkPic_;
  QCheckBox* checkRgh_;
  QTimer* timer_;
};
