// The bulk e-mail form " 이메일 보내기": a list of recipients (from the caller's data set, one partner, typed
// or read from a spreadsheet), a subject and an HTML body sent one message a recipient over the account's
// SMTP, or handed to the mail program as one mailto link. Created at program start, stays on top, hidden
// when closed.
#pragma once

#include <QString>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <functional>
#include <memory>

#include "base/handover.h"
#include "base/ui/FormFrame.h"
#include "messaging/Mail.h"

class QCheckBox;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class TxEdit;
namespace xb {
class Table;
}
namespace platform {
class InputMethod;
}

class TFormQMMailSend : public WindowFrame {
  Q_OBJECT
public:
  // The form is the program's e-mail hand-over (handover::MailForm) while it lives.
  explicit TFormQMMailSend(QWidget* owner = nullptr);
  ~TFormQMMailSend() override;

  // Takes the request's inputs and shows the form with their list.
  void Show(const handover::MailRequest& request);

  // Set by the caller before showing: "A" all rows of MailDataSet, "P" one recipient (the fields then hold
  // the name and the address themselves), anything else an empty list.
  xb::Table* MailDataSet = nullptr;
  QString MailMode = QStringLiteral("N");
  QString MailNameField, MailAddressField;

  static constexpr int kNumberedRows = 998;

  QTableView* grid() const { return MyGrid_; }
  QStandardItemModel* model() const { return model_; }
  TxEdit* editTitle() const { return xEditTitle_; }
  QPlainTextEdit* memoMail() const { return MemoMail_; }
  QCheckBox* checkSave() const { return CheckBoxSave_; }
  QCheckBox* checkDown() const { return CheckBoxDown_; }

  // The grid's rows 1 to the last, as the run reads them.
  std::vector<messaging::MailRow> rows() const;
  // SpeedButtonSend: the send run. Tests shorten the time limits.
  void SendRun();
  long connectTimeoutMs = 10000, messageTimeoutMs = 60000;
  // Opens the failure log in the user's viewer (tests record it instead).
  std::function<void(const QString& file)> openFile;
  // SpeedButtonLook: the mailto link.
  QString MailtoLink() const;
  // SpeedButtonImport and SpeedButtonExport ask for a file (tests answer in their place), then read the
  // sheet into the grid or write the grid to it; false once the failure was shown.
  std::function<QString()> chooseImportFile;
  std::function<QString(const QString& proposed)> chooseExportFile;
  bool ImportFile(const QString& file);
  bool ExportFile(const QString& file);

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void fillList();
  void showRows(const std::vector<messaging::MailRow>& filled);
  void importSheet();
  void exportSheet();
  void restoreKept();
  void storeKept();
  void saveTemplate();

  messaging::MailAccount account_;
  // Names are typed in Hangul, addresses in Latin letters.
  std::unique_ptr<platform::InputMethod> inputMethod_;
  QTableView* MyGrid_;
  QStandardItemModel* model_;
  TxEdit* xEditTitle_;
  QPlainTextEdit* MemoMail_;
  QCheckBox* CheckBoxSave_;
  QCheckBox* CheckBoxDown_;
};
