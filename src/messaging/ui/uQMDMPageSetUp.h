// The label print set-up: printer and orientation of the label runs (QMDM.INI [DMPRINT]) and the printable
// page they measure, and the sender settings of the envelope, band and postcard layouts ([DMINFO]). Beside
// the installed printers it offers "PDF 파일로 저장", the whole label sheet (A4) as a PDF file, so a desk
// without a printer prints its labels too.
#pragma once

#include "base/ui/FormFrame.h"
#include "messaging/MailLabels.h"

#include <QString>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class TxEdit;

class TFormQMDMPageSetUp : public DialogFrame {
  Q_OBJECT
public:
  // `caption`: the label form's caption with the layout key, " 인쇄작업 ( L25 )".
  explicit TFormQMDMPageSetUp(const QString& caption, QWidget* owner = nullptr);

  // After OK: the printer chosen (for the PDF file, with the file to write), in its orientation, and its
  // printable page.
  std::shared_ptr<QPrinter> printer() const { return printer_; }
  const messaging::LabelPage& page() const { return page_; }
  const messaging::DMPrintSettings& settings() const { return s_; }

  // The system's printer set-up; true on OK. Tests replace it.
  std::function<bool(QPrinter& printer, QWidget* parent)> printerDialog;
  // The file the PDF target writes, asked at "인쇄시작[F5]"; empty when cancelled. Tests replace it.
  std::function<QString(QWidget* parent)> choosePdfFile;

  QCheckBox* checkLandscape() const { return checkLandscape_; }
  QComboBox* comboPrinter() const { return comboPrinter_; }
  QLineEdit* edit(const char* name) const;
  QPushButton* buttonPrint() const { return buttonPrint_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

  void done(int r) override;

private:
  void apply();
  void printerSetup();
  void start();
  bool pdfTarget() const;

  messaging::DMPrintSettings s_;
  std::shared_ptr<QPrinter> printer_;
  messaging::LabelPage page_;
  QCheckBox* checkLandscape_;
  QComboBox* comboPrinter_;
  std::array<QLineEdit*, 6> sizes_{};  // pixels, inches, millimetres: height then width
  QPushButton* buttonPrint_;
  QPushButton* buttonCancel_;
};

class TFormQMDMSet : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMDMSet(QWidget* owner = nullptr);

  TxEdit* edit(int i) const { return edits_[static_cast<std::size_t>(i)]; }  // UserAddr1..3, UserCall, UserTele
  QPushButton* buttonOk() const { return buttonOk_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

private:
  void store();
  std::array<TxEdit*, 5> edits_{};
  QPushButton* buttonOk_;
  QPushButton* buttonCancel_;
};
