// Orvanta's main window: a thin strip at the top of the screen whose menus and tool bar only dispatch to
// the screens of every subsystem through the window directory. It applies the start-up configuration and
// owns the two routines that other screens are handed (closing a range of the order board, opening a
// record for a caller).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/orvanta/MainMenus.h"
#include "app/orvanta/WindowDirectory.h"
#include "base/handover.h"
#include "base/startup.h"

class QAction;
class QToolButton;

class TFormMainHB : public QMainWindow {
public:
  explicit TFormMainHB(QWidget* parent = nullptr);

  // Runs a menu entry by its object name, as its menu item or tool button does: the right first (the
  // refusal is shown and nothing else happens), then the entry's action. False when the entry is unknown.
  bool runEntry(const QString& name);

  // Walks the window directory's rows: enables each row's entry and its tool buttons and connects them to
  // the row's window; makes the windows that are needed from the start, in the rows' order. Entries
  // without a row stay disabled.
  void installWindows(const std::vector<orvanta::WindowRow>& rows);

  // The kept window of an entry's row, made now when it is not made yet; nullptr for an entry without one.
  QWidget* window(const QString& entry);
  template <class Window>
  Window* window(const QString& entry) {
    return dynamic_cast<Window*>(window(entry));
  }
  // The kept window of an entry's row when it has been made, else nullptr.
  QWidget* madeWindow(const QString& entry) const;

  QAction* action(const QString& name) const;

  // Reads the start-up configuration again and applies caption, title, colour, window mode and the
  // partner wording.
  void applyStartupSettings();
  const StartupSettings& startup() const { return startup_; }

  // Removes the departure-date range [from, to] from the board (dispatch::CloseBoardRange) under the
  // wait cursor.
  void CloseBoardRange(const std::string& mode, const std::string& fromDate, const std::string& toDate);

  // Opens the record a caller asks for: kind "C" a partner, "D" a driver, anything else an order form named
  // "Form" + the call serial without hyphens (an open one is brought forward). Always true.
  bool OpenRecordForCaller(QWidget* caller, const std::string& callingNumber, const std::string& recordNo,
                           const std::string& kind, const std::string& extra, const std::string& callSerial);

  // Packs the board table at exit when no other workstation has it open; otherwise leaves it for a later
  // exit. Any other failure is shown.
  void packBoard();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void buildMenus();
  void buildToolBar();
  // Installs the action of an entry and enables its menu item and tool buttons.
  void setHandler(const QString& name, std::function<void()> handler);
  void installOwnHandlers();
  void startPellinor();
  QSize stripSize() const;
  void setStripSize();
  std::filesystem::path dataFolder() const;

  std::map<QString, QAction*> actions_;
  std::map<QString, orvanta::Right> rights_;
  std::map<QString, std::function<void()>> handlers_;
  std::map<QString, QToolButton*> buttons_;
  // The windows of the directory's rows that are kept once made.
  struct KeptWindow {
    std::function<QWidget*(TFormMainHB&)> make;
    QPointer<QWidget> made;
  };
  std::map<QString, KeptWindow> windows_;
  StartupSettings startup_;
  bool firstShow_ = true;
  handover::Registration<handover::OrderForm> orderForm_;
};
