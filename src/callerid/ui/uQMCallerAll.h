// The full call history " CID 수신내역": the newest calls of the older-call table and the recent-call
// table in one grid, with the caller's record, deletion of a call or of a period of older calls, the
// re-check of unregistered callers and the export to a spreadsheet file.
#pragma once

#include <QAbstractTableModel>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ui/FormFrame.h"
#include "callerid/CallHistory.h"

class QPushButton;
class QTableView;

// The history grid's rows in their 14 columns with the yellow, banded and red number and telephone cells.
class CallHistoryModel : public QAbstractTableModel {
public:
  static constexpr int kColumns = 14;
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  void setRows(std::vector<callerid::HistoryCall> rows);
  const callerid::HistoryCall& call(int row) const { return rows_[static_cast<std::size_t>(row)].call; }
  callerid::HistoryCall& call(int row) { return rows_[static_cast<std::size_t>(row)].call; }
  void refreshRow(int row);
  void markDeleted(int row);
  bool deleted(int row) const { return rows_[static_cast<std::size_t>(row)].deleted; }
  std::string text(int row, int column) const;

private:
  struct Row {
    callerid::HistoryCall call;
    bool deleted = false;
  };
  std::vector<Row> rows_;
};

class TFormQMCallerAll : public DialogFrame {
public:
  using OpenCallerRecord =
      std::function<void(const std::string& date, const std::string& tele, const std::string& recordNo,
                         const std::string& kind, const std::string& line, const std::string& serial)>;
  // Runs a walk over the tables while calls arriving meanwhile wait for it.
  using HeldWalk = std::function<void(const std::function<void()>& walk)>;

  TFormQMCallerAll(QWidget* owner, std::filesystem::path dataFolder, OpenCallerRecord openCallerRecord,
                   callerid::CallerFinder lookup, HeldWalk held = {});

  void LoadHistoryGrid();
  void SpeedButtonInfClick();
  void SpeedButtonDelClick();
  void SpeedButtonClsClick();
  void SpeedButtonScaClick();
  // Writes the grid to `file`; false, after saying why, when it could not.
  bool ExportHistory(const std::filesystem::path& file);
  void SpeedButtonExcClick();

  CallHistoryModel* model() const { return model_; }
  QTableView* grid() const { return grid_; }
  int currentRow() const;
  QPushButton* button(const char* name) const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ApplyHistoryRights();
  // Opens the row's table and checks the row still is that call; false (after the message and a reload)
  // when it is not.
  bool openChecked(int row, xb::Table& table);

  std::filesystem::path folder_;
  OpenCallerRecord openCallerRecord_;
  callerid::CallerFinder lookup_;
  HeldWalk held_;
  int remembered_ = -1;
  CallHistoryModel* model_;
  QTableView* grid_;
  std::vector<QPushButton*> buttons_;
};
