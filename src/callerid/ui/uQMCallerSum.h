// The yearly call totals " 통화량 집계": calls per day and month of one year from both call-log tables
// (a number calling again right after itself counted once), with the year buttons and the printed report.
#pragma once

#include <filesystem>

#include "base/ui/FormFrame.h"
#include "callerid/CallHistory.h"
#include <QPushButton>
#include <QTableWidget>

class QPushButton;
class QTableWidget;

class TFormQMCallerSum : public DialogFrame {
public:
  TFormQMCallerSum(QWidget* owner, std::filesystem::path dataFolder);

  void CountYearCalls();
  void ShowYearCalls();
  void SpeedButtonPriorMonthClick();
  void SpeedButtonNextMonthClick();
  void SpeedButtonMonthClick();
  void BitBtnPrintClick();

  int year() const { return year_; }
  const callerid::YearCounts& counts() const { return counts_; }
  QTableWidget* grid() const { return grid_; }
  QPushButton* printButton() const { return print_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::filesystem::path folder_;
  int year_;
  callerid::YearCounts counts_{};
  QTableWidget* grid_;
  QPushButton* print_;
};
