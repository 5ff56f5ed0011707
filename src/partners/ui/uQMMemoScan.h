// The memo search (" 메모장 검색", stays on top, lives as long as the program): the memo files of one record
// kind searched for words that must all appear, the matching records listed with their memo text and the
// words in red; a record opened from its row; the list exported to a spreadsheet.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/ui/FormFrame.h"
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>

namespace xb {
class Table;
}
class QLabel;
class QProgressBar;
class QTableWidget;
class TxEdit;

class TFormQMMemoScan : public WindowFrame {
public:
  explicit TFormQMMemoScan(QWidget* parent = nullptr);

  // Set by the opener before it shows the window.
  std::function<void(const std::filesystem::path&, xb::Table&)> TableOpener;
  std::string TableCode, KeyField, NameField1, NameField2, PhoneField1, PhoneField2, AddressField1, AddressField2;
  // The record number right-aligned in 10; none: opening a record does nothing.
  std::function<void(QWidget* caller, const std::string& recordNo)> OpenRecord;
  int LastRow = 0;
  bool Searching = false;
  bool CancelRequested = false;

  void RunMemoSearch();
  void openCurrent();
  void exportSheet();
  // Esc: stops a running search, else closes.
  void escape();

  TxEdit* searchText() const { return search_; }
  QTableWidget* grid() const { return grid_; }
  QLabel* note() const { return note_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::filesystem::path folder_;
  TxEdit* search_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* note_ = nullptr;
  QWidget* exportButton_ = nullptr;
};
