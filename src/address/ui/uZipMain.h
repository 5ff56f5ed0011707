// The road-name address register " 전국도로명주소" over <program folder>/ZIPCODE/ZIPCODE.DBF: browse and edit
// rows, sort, and the two imports (ZIPCODE.DBF from the postal service's files, the province matching
// tables from the road-name address service's files) from a source folder the user chooses.
#pragma once

#include <filesystem>
#include <functional>

#include "address/ui/AddressRegister.h"
#include <QLabel>

class QLabel;

class TFormZipMain : public AddressRegister {
public:
  explicit TFormZipMain(QWidget* parent = nullptr);

  void sortOrder();
  void importPostal();
  void importMatching();

  // Asks for the folder holding 우편번호 and 매칭자료; empty when cancelled. Tests put their own here.
  std::function<std::filesystem::path()> chooseSource;
  QLabel* progressLine() const { return progress_; }

protected:
  void openTable() override;
  void displayCard() override;
  void prefillNew() override;
  std::uint32_t writeCard(bool append) override;
  void fillMenu(QMenu& menu) override;

private:
  QLabel* progress_;
};
