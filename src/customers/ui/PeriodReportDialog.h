// The one dialog frame of the eleven period reports of the report menu: a row of customers::kPeriodReports
// gives its caption, position, tables, period controls and title; a row of PeriodReportRows() gives the print
// it starts. Shown modally by the main window's report entries.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "customers/PeriodReports.h"
#include "xbase/Table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TxEdit;

// What a report's print gets: the dialog's tables with the selection set, the title and the choices.
struct PeriodPrintJob {
  xb::Table* runs = nullptr;       // KWH, filtered or ranged by the dialog; null for report 32
  xb::Table* customers = nullptr;  // KWM (reports 31 to 34), order tag QMM05
  std::string title;
  std::filesystem::path dataFolder;
  customers::PeriodReportInput input;
  int order = 1;  // reports 40 to 42: 0 지명 가나다순, 1 운행횟수순, 2 운임총액순
};
using PeriodPrint = std::function<void(PeriodPrintJob&)>;

struct PeriodReportRow {
  int number;
  PeriodPrint print;  // empty: the print is not available yet
};
// One row per report, in menu order.
const std::vector<PeriodReportRow>& PeriodReportRows();

// The message F12 shows for a report whose print is not available yet.
extern const char* const kPeriodPrintMissing;

class PeriodReportDialog : public QDialog {
public:
  PeriodReportDialog(const customers::PeriodReportKind& kind, PeriodPrint print, QWidget* owner = nullptr);
  ~PeriodReportDialog() override;

  // "보고서 인쇄[F12]": sets the selection and runs the print.
  void print();
  // The choices as the controls hold them.
  customers::PeriodReportInput input() const;
  int order() const;

  xb::Table& runs() { return runs_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* closeButton() const { return close_; }
  // Null for a report whose dialog has no such kind.
  QRadioButton* modeButton(customers::PeriodMode mode) const;
  TxEdit* dayEdit() const { return day_; }
  TxEdit* monthEdit() const { return month_; }
  TxEdit* fromEdit() const { return from_; }
  TxEdit* toEdit() const { return to_; }
  TxEdit* fromTimeEdit() const { return fromTime_; }
  TxEdit* toTimeEdit() const { return toTime_; }
  QLineEdit* customerNoEdit() const { return customerNo_; }
  QLineEdit* customerNameEdit() const { return customerName_; }
  TxEdit* driverEdit() const { return driver_; }
  QRadioButton* orderButton(int order) const { return orders_[order]; }

  // "?" of report 33: the quick search; the chosen customer's number and name fill the two boxes.
  void chooseCustomer();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  QWidget* periodGroup();
  QWidget* customerGroup();
  QWidget* driverGroup();
  QWidget* orderGroup();
  void closeTables();
  // The shown period boxes checked as leaving them checks them, and a period that ends before it starts
  // refused; false (with the message shown and the box focused) when the print may not run.
  bool confirmPeriod();

  const customers::PeriodReportKind& kind_;
  PeriodPrint print_fn_;
  std::filesystem::path folder_;
  xb::Table runs_, customers_;
  class PeriodChoiceBox* choice_ = nullptr;
  QRadioButton* orders_[3] = {};
  TxEdit *day_ = nullptr, *month_ = nullptr, *from_ = nullptr, *to_ = nullptr;
  TxEdit *fromTime_ = nullptr, *toTime_ = nullptr;
  QLineEdit *customerNo_ = nullptr, *customerName_ = nullptr;
  TxEdit* driver_ = nullptr;
  QPushButton *print_ = nullptr, *close_ = nullptr;
};

// Creates the report's dialog owned by `owner`, shows it modally and frees it.
void ShowPeriodReport(int number, QWidget* owner);
