// The mailing-label window " D.M'출력": the layout and its margins, honorifics, options and line fonts,
// the three runs to the printer of the label set-up, and the hand-over that lets registers open it.
#pragma once

#include "base/sms.h"
#include "base/ui/FormFrame.h"
#include "messaging/MailLabels.h"

#include <QString>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class TxEdit;
class TFormPrtStat;

// Draws the pages of a label run on a printer, with the status window's page count and cancel.
class PrinterLabelOutput : public messaging::LabelOutput {
public:
  // Begins the document "DM"; false when the printer cannot start one.
  PrinterLabelOutput(QPrinter& printer, TFormPrtStat* status);
  ~PrinterLabelOutput() override;
  bool started() const { return started_; }
  void printPage(int page, const std::vector<messaging::DrawItem>& items, bool newPageAfter) override;
  bool cancelled() const override;

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  bool started_ = false;
};

class TFormQMDM : public DialogFrame {
  Q_OBJECT
public:
  explicit TFormQMDM(const MailLabelRequest& request, QWidget* owner = nullptr);
  ~TFormQMDM() override;

  // The label set-up before each run: true on OK, with the printer and its page. Tests replace it.
  std::function<bool(const QString& caption, std::shared_ptr<QPrinter>& printer, messaging::LabelPage& page)>
      pageSetUp;

  int layoutNumber() const { return number_; }
  const messaging::LabelLayouts& layouts() const { return layouts_; }
  QComboBox* comboPaper() const { return combo_; }
  TxEdit* margin(int i) const { return margins_[static_cast<std::size_t>(i)]; }  // the keys' order
  TxEdit* editToIs() const { return toIs_; }
  TxEdit* editFromIs() const { return fromIs_; }
  QCheckBox* option(int i) const { return options_[static_cast<std::size_t>(i - 1)]; }  // 1 to 8
  QLabel* previewLine(const char* name) const;  // "T1".."T4", "F1".."F4"
  QPushButton* button(int i) const { return buttons_[static_cast<std::size_t>(i)]; }  // F7, F8, F9, F10, Esc

  // The font dialog of a preview line; tests replace it. True on OK with the chosen name and size.
  std::function<bool(const QString& sample, QString& name, QString& size)> chooseFont;

  void done(int r) override;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void layoutToForm(int number);
  void formToLayout(int number);
  void changeLine(const QString& line);
  void showPreview();
  void runCurrent();
  void runToEnd();
  void runSelected();
  void senderSettings();
  // The set-up, then, when `ready` agrees, the job around `body`; the form ends afterwards.
  void run(const std::function<bool()>& ready, const std::function<void(messaging::LabelRun& run)>& body);

  MailLabelRequest request_;
  QString pdfFile_;  // the file the last set-up chose for the "PDF 파일로 저장" target, else empty
  messaging::LabelLayouts layouts_;
  messaging::TDMInformation sender_;
  int number_ = 1;
  std::string clampedMessage_;  // said once, when the form is first shown
  QComboBox* combo_;
  std::array<TxEdit*, 8> margins_{};
  TxEdit* toIs_;
  TxEdit* fromIs_;
  std::array<QCheckBox*, 8> options_{};
  QWidget* preview_;
  std::array<QLabel*, 8> lines_{};
  std::array<QPushButton*, 5> buttons_{};
};

// Registers the label window as the hand-over of registers' label buttons.
void InstallMailLabels();
