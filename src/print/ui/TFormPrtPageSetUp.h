// The print set-up dialog: where and how a text report goes (printer, preview, text file, spreadsheet),
// the range, copies, margins, pitch, font and orientation, kept per report layout in QMPRINT.INI.
#pragma once

#include "print/printsetup.h"
#include "base/ui/FormFrame.h"

#include <QString>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

class TFormPrtPageSetUp : public DialogFrame {
  Q_OBJECT
public:
  // `presets`: the running report's line printer (its presets win over the stored settings).
  // `parent`: the window that asked for the print; the dialog stands above it.
  TFormPrtPageSetUp(const std::string& reportKey, const TxPrtOn& presets, QWidget* parent = nullptr);
  ~TFormPrtPageSetUp() override;

  // The outcome, read after the dialog has closed.
  const std::string& resultText() const { return result_; }
  const PrintSetupSettings& settings() const { return s_; }
  const PageGeometry& geometry() const { return geometry_; }
  const std::string& textFileName() const { return textFileName_; }
  std::string printerName() const;
  std::shared_ptr<QPrinter> printer() const { return printer_; }
  // The PDF file "인쇄시작[F5]" writes when the target is "PDF 파일로 저장"; empty otherwise.
  const std::string& pdfFileName() const { return pdfFileName_; }

  // The file dialog of "문서파일[F7]": the chosen file, empty when cancelled. Tests replace it.
  std::function<QString(QWidget* parent)> chooseTextFile;
  // The file dialog of the PDF target: the chosen file, empty when cancelled. Tests replace it.
  std::function<QString(QWidget* parent)> choosePdfFile;

  QPushButton* buttonPrint() const { return buttons_[0]; }
  QPushButton* buttonPreview() const { return buttons_[1]; }
  QPushButton* buttonFile() const { return buttons_[2]; }
  QPushButton* buttonForm() const { return buttons_[3]; }
  QPushButton* buttonExcel() const { return buttons_[4]; }
  QPushButton* buttonCancel() const { return buttons_[5]; }
  QComboBox* comboLPI() const { return comboLPI_; }
  QComboBox* comboCPI() const { return comboCPI_; }
  QComboBox* comboFont() const { return comboFont_; }
  QComboBox* comboRange() const { return comboRange_; }
  QLineEdit* editSize() const { return editSize_; }
  QSpinBox* spinLeft() const { return spinLeft_; }
  QSpinBox* spinTop() const { return spinTop_; }
  QSpinBox* spinBottom() const { return spinBottom_; }
  QSpinBox* spinCopies() const { return spinCopies_; }
  QCheckBox* checkLandscape() const { return checkLandscape_; }
  QLineEdit* editMaxLine() const { return editMaxLine_; }
  QLineEdit* editMaxChar() const { return editMaxChar_; }
  // The installed printers and, last, "PDF 파일로 저장".
  QComboBox* comboPrinter() const { return comboPrinter_; }
  // Says so when the report's layout is wider than the page; hidden when it fits.
  QLabel* labelTooWide() const { return labelTooWide_; }

  void done(int r) override;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void finish(const std::string& result);
  void readControls();
  void writeControls();
  void computeGeometry();
  void printerSetup();
  bool pdfTarget() const;
  void showPrinterChoice();

  std::string key_;
  const TxPrtOn& presets_;
  PrintSetupSettings s_;
  PrintSetupLocks locks_;
  PageGeometry geometry_;
  std::shared_ptr<QPrinter> printer_;
  std::string result_;
  std::string textFileName_;
  std::string pdfFileName_;
  int layoutWidth_ = 0;
  bool shown_ = false;
  QTimer timer_;

  QPushButton* buttons_[6] = {};
  QComboBox* comboLPI_;
  QComboBox* comboCPI_;
  QComboBox* comboFont_;
  QComboBox* comboRange_;
  QLineEdit* editSize_;
  QSpinBox* spinLeft_;
  QSpinBox* spinTop_;
  QSpinBox* spinBottom_;
  QSpinBox* spinCopies_;
  QSpinBox* spinTopFine_;
  QSpinBox* spinLeftFine_;
  QCheckBox* checkLoop_;
  QCheckBox* checkLandscape_;
  QCheckBox* checkBold_;
  QComboBox* comboPrinter_;
  QLabel* labelTooWide_;
  QLabel* labelSample_;
  QLabel* labelDpi_;
  QLineEdit* editMaxLine_;
  QLineEdit* editMaxChar_;
};
