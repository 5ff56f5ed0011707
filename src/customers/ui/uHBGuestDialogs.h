// The small dialogs around the customer register: the sort order " 정렬순서", the register's settings
// " 환경설정", all customers in a grid " 전체자료보기" and the possible duplicates of a new customer
// " 자료중복확인". Each is a configuration of the registers' shared dialogs and grid.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <cstdint>
#include <string>

#include "base/ui/SortOrderDialog.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class RegisterGrid;

class TFormHBGuestSort : public SortOrderDialog {
public:
  explicit TFormHBGuestSort(xb::Table& customers, QWidget* parent = nullptr);
  // "1" to "9" and "A" choose positions 1 to 10 and close.
  static KeyAnswer keyRule(QChar typed);
};

class TFormHBGuestSet : public QDialog {
public:
  explicit TFormHBGuestSet(QWidget* parent = nullptr);
  QCheckBox* goMemo() const { return goMemo_; }
  QCheckBox* addPic() const { return addPic_; }
  // F12: writes both options and closes with OK.
  void save();

private:
  QCheckBox* goMemo_;
  QCheckBox* addPic_;
  FunctionKeys* keys_;
};

// All customers over the register's own data sets (position and order are shared with it).
class TFormHBGuestAll : public QDialog {
public:
  TFormHBGuestAll(xb::Table& customers, xb::Table& runs, xb::Table& events, QWidget* parent = nullptr);
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  void deleteCustomer();
  void searchCustomer();
  void sortOrder();

private:
  xb::Table& customers_;
  xb::Table& runs_;
  xb::Table& events_;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
};

struct DuplicateListTable {
  xb::Table customers;
};

// The customers whose search key holds the text; OK when the user chose "해당 고객정보로 이동 [F12]".
class TFormHBGuestDupe : private DuplicateListTable, public QDialog {
public:
  explicit TFormHBGuestDupe(const std::string& text, QWidget* parent = nullptr);
  ~TFormHBGuestDupe() override;
  // The row the grid was on (kept when the window closes), and its stored customer number.
  std::uint32_t chosenRecno() const { return chosen_; }
  const std::string& chosenNumber() const { return chosenNumber_; }
  RegisterGrid* grid() const { return grid_; }

protected:
  void done(int result) override;

private:
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  std::uint32_t chosen_ = 0;
  std::string chosenNumber_;
};
