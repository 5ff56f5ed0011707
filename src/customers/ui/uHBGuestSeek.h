// The quick customer search " 빠른검색" and ShowCustomerSearch, through which the register, the all-customers
// grid, the ledger and later callers use it: the search-and-pick dialog with five search modes, the
// continuous option and the caller's filter kept around every query.
#pragma once

#include <QString>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <cstdint>
#include <string>

#include "base/ui/SearchPickDialog.h"
#include "xbase/Table.h"

class QCheckBox;
class QLabel;
class QRadioButton;

struct QuickSearchTable {
  xb::Table customers;
};

class TFormHBGuestSeek : private QuickSearchTable, public SearchPickDialog {
public:
  // `callerFilter` (with `filterCount` > 0) keeps every search inside the caller's rows.
  TFormHBGuestSeek(int filterCount, const std::string& callerFilter, QWidget* parent = nullptr);
  ~TFormHBGuestSeek() override;

  void search(const QString& typed) override;
  void selectMode(int mode);  // 1..5
  int mode() const;

  QCheckBox* continuousBox() const { return continuous_; }
  QLabel* message() const { return message_; }
  xb::Table& table() { return customers; }

  static constexpr const char* kLayoutKey = "HBGuestSeek";

protected:
  void done(int result) override;

private:
  std::string callerFilter_;
  QRadioButton* modes_[5] = {};
  QCheckBox* continuous_ = nullptr;
  QLabel* message_ = nullptr;
};

// The chosen customer: its record number and the fields the callers take.
struct CustomerSearchChoice {
  std::uint32_t recno = 0;
  std::string customerNo, name, info, phone, otherPhone3, mobile, zipCode, address, detail;
};

// Shows the quick search modally; true with the chosen customer, false (record 0) when cancelled.
bool ShowCustomerSearch(int filterCount, const std::string& filter, CustomerSearchChoice& choice,
                        QWidget* parent = nullptr);
