// The route-fare table " 구간요금 테이블관리": the editable grid of every route, deleting one route, all
// generated routes or everything, the fare ledger through its origin range " 범위설정(자동)", and the way
// to the fare lookup. The rules live in dispatch/RouteFares.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <filesystem>
#include <string>

#include "dispatch/RouteFares.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QRadioButton;
class RegisterGrid;
class TFormKWCostScanAuto;
class TxEdit;

class TFormHBCostAuto : public QWidget {
public:
  explicit TFormHBCostAuto(QWidget* parent = nullptr);
  ~TFormHBCostAuto() override;

  void deleteRoute();      // F4
  void generateRoutes();   // F5: the route generation; the grid is read again when it ran
  void deleteGenerated();  // F6
  void deleteAll();        // F7
  void printLedger();      // F7 without the right to delete everything
  void showLookup();       // F9
  void exportFares();      // F8: the table through the spreadsheet export
  void importFares();      // "엑셀을 붙여넣기"
  void applySort();

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QCheckBox* sortBox() const { return sort_; }
  QRadioButton* enterDown() const { return enterDown_; }
  xb::Table& fares() { return fares_; }
  TFormKWCostScanAuto* lookup() const;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void open();
  void showCounter();
  bool cellBeingTyped() const;
  void moveAfterEnter();
  void afterExclusive(bool done, const std::string& stopped);
  std::filesystem::path folder_;
  xb::Table fares_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  QCheckBox* sort_ = nullptr;
  QRadioButton* enterDown_ = nullptr;
  QRadioButton* enterRight_ = nullptr;
  QPointer<TFormKWCostScanAuto> lookup_;
};

// The ledger's origin range: "전체범위" takes the smallest and greatest origin; OK settles the range.
class TFormKWScope03 : public QDialog {
public:
  TFormKWScope03(xb::Table& fares, QWidget* parent = nullptr);
  TxEdit* from() const { return from_; }
  TxEdit* to() const { return to_; }
  void wholeRange();
  void confirm();
  const dispatch::OriginRange& range() const { return range_; }

private:
  xb::Table& fares_;
  TxEdit *from_, *to_;
  dispatch::OriginRange range_;
};
