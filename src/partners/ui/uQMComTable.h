// The value lists of the equipment categories: the pick list " 테이블선택" that hands one value of a
// QMCOMT.DBF column back, and the maintenance window " 테이블관리" that adds, changes, removes and
// inserts the column's values. The column rules live in partners/EquipmentRecord.
#pragma once

#include <QString>
#include <QGroupBox>
#include <QLabel>
#include <filesystem>
#include <memory>
#include <string>

#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "xbase/Table.h"

class FunctionKeys;
class QGroupBox;
class QLabel;
class RegisterGrid;
class TxEdit;

class TFormQMComMenu : public DialogFrame {
public:
  // The column field ("QMCOMT02" ...) and its title.
  TFormQMComMenu(const std::string& field, const QString& title, QWidget* parent = nullptr);
  ~TFormQMComMenu() override;

  std::string chosen() const { return chosen_; }
  void choose();
  void openTable();
  RegisterGrid* grid() const { return grid_; }

  static constexpr const char* kPositionKey = "QMComMenu";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  std::string field_;
  QString title_;
  std::string chosen_;
  xb::Table lists_;
  RegisterGrid* grid_ = nullptr;
};

class TFormQMComTable : public DialogFrame {
public:
  TFormQMComTable(const std::string& field, const QString& title, QWidget* parent = nullptr);
  ~TFormQMComTable() override;

  void newRow();
  void changeRow();
  void removeValue();
  void insertBlank();
  void saveRow();
  void cancelRow();
  void ShowValue();

  QString mode() const;
  TxEdit* entry() const { return edit_; }
  QLabel* counter() const { return counter_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& lists() { return lists_; }

  static constexpr const char* kPositionKey = "QMComTable";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void enter(CardState::State state);

  std::filesystem::path folder_;
  std::string field_;
  QString title_;
  xb::Table lists_;
  RegisterGrid* grid_ = nullptr;
  QGroupBox* group_ = nullptr;
  TxEdit* edit_ = nullptr;
  QLabel* counter_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  // The value as the box shows it, for a change's save.
  std::uint32_t shownRecno_ = 0;
  std::string shownValue_;
};
