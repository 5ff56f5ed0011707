// The anniversary list " 기념일현황/양력일기준": the annual events linked to customers with this year's
// solar and lunar dates, age and mailing data, narrowed by date range, content and class; rows are marked
// for SMS, labels and the list report, and the birthday run recomputes the dates and copies the customers'
// data. It lives as long as the program; the host hands it the customer table through its hooks.
#pragma once

#include <QDialog>
#include <QLabel>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/ui/FormFrame.h"
#include "callerid/AnniversaryList.h"
#include "xbase/Table.h"

class FunctionKeys;
class QLabel;
class RegisterGrid;

// What the host provides: opening its customer (master) table and its order, reading one customer's
// mailing data, and showing a customer (optional).
struct DMMakeHooks {
  std::function<void(const std::filesystem::path& folder, xb::Table& master)> OpenMaster;
  std::string MasterOrder;
  std::function<std::optional<callerid::DMRecord>(xb::Table& master, const std::string& number)> GetMasterRecord;
  std::function<void(QWidget* from, const std::string& number, const std::string& kind)> OnCustomerInfo;
};

class TFormDMMake : public WindowFrame {
public:
  explicit TFormDMMake(QWidget* parent = nullptr);

  void setHooks(DMMakeHooks hooks) { hooks_ = std::move(hooks); }

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QLabel* LabelTitle() const { return title_; }
  xb::Table& events() { return events_; }
  const std::string& MarkCode() const { return markCode_; }
  int MarkCount() const { return markCount_; }
  int ListCount() const { return listCount_; }
  const std::string& Condition() const { return condition_; }
  const callerid::AnniversaryRange& Range() const { return range_; }

  void ShowBaseList();
  void ColourSortColumn();
  void ReadRangeSettings();
  void WriteRangeSettings();
  void ApplyPrintRights();
  // The actions behind the keys and the pop-up menu.
  void toggleMark();
  void applyRange(const callerid::AnniversaryRange& range);
  void showAll();
  void seek();
  void sort();
  void customerInfo();
  void report();
  void smsOne();
  void smsAll();
  void labels();
  void PopUpAge();
  void exportSheet();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showCount();
  void closeTables();

  DMMakeHooks hooks_;
  xb::Table events_, master_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  QLabel* title_ = nullptr;
  std::string condition_;
  int listCount_ = 0;
  std::string markCode_ = "0000";
  int markCount_ = 0;
  callerid::AnniversaryRange range_;
};
