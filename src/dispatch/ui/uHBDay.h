// The live order board " 운행일보(Daily)": every open order in a grid, the current order's customer and
// driver above it, and one key or button for each step of an order's life. Created once at program start,
// it stays on top, sees every key before its controls, and in network mode re-reads its rows every five
// seconds when another workstation changed them.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dispatch/BoardLogic.h"
#include "dispatch/BoardSettings.h"
#include "xbase/Table.h"

class BoardModel;
class FormLayout;
class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class TFormKWCostScanAuto;

class TFormHBDay : public QWidget {
public:
  explicit TFormHBDay(QWidget* parent = nullptr);
  ~TFormHBDay() override;

  // The main window's range removal (mode, first and last departure date), handed to the closing dialog.
  using CloseBoardRangeFn = std::function<void(const std::string&, const std::string&, const std::string&)>;
  void setCloseBoardRange(CloseBoardRangeFn fn) { closeBoardRange_ = std::move(fn); }

  // The steps of the board, as their keys and buttons run them (each checks its own gate first).
  void newOrder();
  void changeOrder();
  void searchOrder();
  void cancelOrder();
  void customerInfo();
  void customerSms();
  void showPicture();
  void driverHistory();
  void allRuns();
  void routeFareLookup();
  void editSettings();
  void toggleClock();
  // An order's road after it is taken (uHBDaySteps.cpp): driver assignment with its SMS, arrival, driver
  // messages and taking orders off the board.
  void assignDriver();
  void recordArrival();
  void driverSms();
  void takeOffBoard();

  // An order form saved an order: the rows are read again (moving to the last row for a new order) and
  // their count is remembered, so the refresh does not take this workstation's order for another's.
  void showSavedOrder(const QString& orderNo, bool newOrder);

  // One tick of the live refresh (the timer runs it every 5 seconds).
  void liveTick();
  // Reads the rows afresh; with `goLast` the last row (the latest departure) becomes current.
  void reRead(bool goLast);

  // What the board offers its dialogs: the data sets, the current row, the panel and the two SMS texts.
  xb::Table& board() { return board_; }
  xb::Table& customers() { return customers_; }
  xb::Table& history() { return history_; }
  xb::Table& drivers() { return drivers_; }
  // Puts the board data set on the grid's current row; false when the board is empty.
  bool syncCurrentRow();
  const dispatch::BoardDetail& detail() const { return detail_; }
  std::string driverSmsText();
  std::string customerSmsText();
  const TKWSet& settings() const { return settings_; }

  QTimer* liveTimer() const { return timer_; }
  bool clockRunning() const { return clockRunning_; }
  int rowCount() const;
  int currentRow() const;
  QTableView* grid() const { return grid_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Action;
  // Stops the live refresh while a dialog of the board is open, and starts it again afterwards.
  class TimerPause {
  public:
    explicit TimerPause(TFormHBDay* form);
    ~TimerPause();
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

  private:
    TFormHBDay* form_;
  };
  static const std::vector<Action>& actions();
  void buildButtons(QWidget* strip);
  bool runKey(int key, QObject* from);
  void enableButtons();
  void openTables();
  void closeTables();
  void currentRowChanged();
  void fillPanel();
  void updateClock();
  void paintClock(const QColor& color);
  void goToRow(int row);
  void chooseGridFont();
  void reReadAt(std::uint32_t recno);
  void takeCurrentOffBoard();

  std::filesystem::path folder_;
  xb::Table board_, customers_, history_, drivers_;
  TKWSet settings_;
  QPointer<TFormKWCostScanAuto> routeFareLookup_;  // made on first use, kept while the board lives
  dispatch::BoardDetail detail_;
  dispatch::BoardWatch watch_;
  int rememberedCount_ = 0;
  std::string dateText_;
  bool clockRunning_ = true;
  int pauses_ = 0;
  CloseBoardRangeFn closeBoardRange_;

  FormLayout* layout_ = nullptr;
  BoardModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QTimer* timer_ = nullptr;
  QPushButton* clock_ = nullptr;
  QLabel* position_ = nullptr;
  std::map<std::string, QLineEdit*> panel_;
  std::map<std::string, QPushButton*> buttons_;
};
