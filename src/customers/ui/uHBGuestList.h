// The customer registration list " 보고서-고객등록현황": the customers in number order, restricted to a
// registration day, month or period, printed as a list or grouped by region; a customer is opened in the
// register or in its run history from here.
#pragma once

#include <QWidget>
#include <QLabel>
#include <string>

#include "customers/GuestLedger.h"
#include "xbase/Table.h"

class FormLayout;
class FunctionKeys;
class QLabel;
class RegisterGrid;

class TFormHBGuestList : public QWidget {
public:
  explicit TFormHBGuestList(QWidget* parent = nullptr);

  static constexpr const char* kLayoutKey = "HBGuestList2";
  static constexpr const char* kPrompt = "[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다.";

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QLabel* title() const { return title_; }
  xb::Table& customers() { return customers_; }
  int rangeCount() const { return rangeCount_; }
  const std::string& rangeFilter() const { return rangeFilter_; }

  // The actions behind the keys.
  void setRange(const customers::DatePeriod& period);
  void wholeRange();
  void printList();
  void printByRegion();
  void openInRegister();
  void openRunHistory();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void refresh();
  // Position in the order and row count without a range, the range's count with one.
  void showStatus();
  std::string printTitle(const char* head) const;

  xb::Table customers_, postCodes_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  QLabel* title_ = nullptr;
  FormLayout* layout_ = nullptr;
  int rangeCount_ = 0;
  std::string rangeFilter_;
};
