// The serial-number shipment register " 일련번호 출고현황 - name": one partner's shipped serial ranges
// with entry, sort, search, the all-partners list, the shipment report and the column-caption settings.
// Opened modally by the partner card; the rules live in partners/ShipmentRecord.
#pragma once

#include <QString>
#include <QGroupBox>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "xbase/Table.h"

class FunctionKeys;
class QAbstractButton;
class QGroupBox;
class QPushButton;
class RegisterGrid;
class ShownRow;
class TxEdit;

class TFormQMModelMain : public DialogFrame {
public:
  explicit TFormQMModelMain(QWidget* parent = nullptr);
  ~TFormQMModelMain() override;

  // Set before showing: the partner number and name as stored.
  std::string PartnerNo, PartnerName;

  void ShowShipment();
  void newRow();
  void changeRow();
  void deleteRow();
  void saveRow();
  void cancelOrClose();
  void search();
  void sort();
  void openAll();
  void report();
  void openSettings();
  void lookUpPartner();
  void applyColumnSettings();
  // Colours the columns: the current order's yellow, the fourth light blue.
  void colourColumns();

  QString mode() const;
  TxEdit* edit(const char* field) const;
  QAbstractButton* caption(const char* field) const;
  FunctionKeys* keys() const { return keys_; }
  RegisterGrid* grid() const { return grid_; }
  xb::Table& rows() { return rows_; }

  static constexpr const char* kPositionKey = "ModelMain";
  static constexpr const char* kGridKey = "QMModelMain";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void enter(CardState::State state);
  void applyPartnerFilter();
  void pickDate();
  void pickPhrase(const char* field, const char* code);

  std::filesystem::path folder_;
  xb::Table rows_;
  RegisterGrid* grid_ = nullptr;
  ShownRow* shown_ = nullptr;  // the panel follows the grid; a change of a row removed meanwhile is refused
  QGroupBox* entry_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  std::map<std::string, QAbstractButton*> captions_;
  QPushButton* lookup_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  std::uint32_t editing_ = 0;
  RowAsRead asRead_;  // the row as the boxes show it, for a change's save
};
