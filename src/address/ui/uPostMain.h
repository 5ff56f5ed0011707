// The postal-code register " 전국우편번호" over POSTCODE.DBF: browse, add, change, delete and find rows,
// sort by code or address, and rebuild every row's area code and address text.
#pragma once

#include "address/addressregisters.h"
#include "address/ui/AddressRegister.h"
#include <QCheckBox>
#include <QRadioButton>

class QCheckBox;
class QRadioButton;

class TFormPostMain : public AddressRegister {
public:
  explicit TFormPostMain(QWidget* parent = nullptr);

  void rebuild();
  // The codes as the grid shows them, through the spreadsheet export.
  void exportCodes();
  void sortBy(bool address);

  QCheckBox* autoFill() const { return autoFill_; }
  QCheckBox* autoNext() const { return autoNext_; }
  QRadioButton* sortCode() const { return sortCode_; }
  QRadioButton* sortAddress() const { return sortAddress_; }

protected:
  void openTable() override;
  void displayCard() override;
  void prefillNew() override;
  std::uint32_t writeCard(bool append) override;
  std::uint32_t afterChange(std::uint32_t next) override;
  void tableClosing() override;
  void fillMenu(QMenu& menu) override;

private:
  void showCard(const zipcode::PostCodeCard& card);

  QCheckBox* autoFill_;
  QCheckBox* autoNext_;
  QRadioButton* sortCode_;
  QRadioButton* sortAddress_;
};
