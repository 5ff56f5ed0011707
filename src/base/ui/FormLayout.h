// Every window's remembered look: background colour, position and size, and grid column layouts,
// restored when the window is shown and saved when it closes. A window installs one FormLayout in its
// constructor; the routines below are also callable on their own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTableView>
#include <string>
#include <string_view>
#include <vector>

#include "base/layout.h"

class QCoreApplication;

// A window's border as designed: only a sizeable one takes a stored size; a fixed one keeps the size of
// its design whatever QMPOSITION.INI holds. Windows are fixed unless they say otherwise.
enum class Border { Fixed, Sizeable };
void SetBorder(QWidget* window, Border border);
bool HasSizeableBorder(const QWidget* window);

// Places `form` with its outer frame at the stored position (QMPOSITION.INI [key]), kept on the primary
// screen; a form with a sizeable border also takes the stored size. TOP and LEFT are the frame's corner,
// the same point `xWritePosition` is given, so a window opened again comes back where it was. A form with
// no stored place opens at its designed default, moved left and up until the whole frame is on the screen.
bool xReadPosition(QWidget* form, std::string_view key, int defaultTop, int defaultLeft);
// Puts the outer frame's top-left corner at `topLeft`, also before the window manager has framed the window.
void PlaceWindowFrame(QWidget* form, QPoint topLeft);
// Stores top and left as given (the frame's corner: `form->y()`, `form->x()`) with the form's current size.
bool xWritePosition(QWidget* form, std::string_view key, int top, int left);

// Shows a long-lived window and brings it forward: out of minimised, raised and active.
void ShowForward(QWidget* window);
// Brings a window forward that comes up on its own, not at the operator's asking (the call log and the
// caller pop-up when the telephone rings): out of minimised, shown and raised above the other windows, but
// never activated. The operator may be typing in another window at that moment; the keys go on there.
void ShowForwardKeepingKeys(QWidget* window);

// While a stay-on-top window is up (the order board, the caller-ID windows), every other window or dialog
// shown is owned by it, so that it comes above it instead of opening hidden behind it. A modal window of no
// owner (a message, a question) is owned by the active window, which gets the keys back when it closes.
// Installed once on the application; the application frame does it.
void InstallStayOnTopOwnership(QCoreApplication* app);
// Keeps `window` out of the above: a program's main window, the background the operator's windows open on,
// stays a plain window, never owned by a stay-on-top one nor lifted above another program's window (Pellinor's
// call log), or it would cover that window whole whenever it is activated.
void KeepInNormalLayer(QWidget* window);

// Header data under this role names the field a grid column shows (the layout file stores it); a column
// without it is known by its header text.
inline constexpr int kFieldNameRole = Qt::UserRole;

// A grid column's alignment as the layout file knows it. Grids set it here rather than per cell so that
// the saved layout can change it.
void SetColumnAlignment(QTableView* grid, int logicalColumn, Qt::Alignment alignment);
Qt::Alignment ColumnAlignment(const QTableView* grid, int logicalColumn);

// The grid's columns (in display order), widths, alignments and font, and applying such a layout back:
// each column goes to the display position of its field; a field the grid no longer has is passed over.
GridLayout CurrentGridLayout(const QTableView* grid);
void ApplyGridLayout(QTableView* grid, const GridLayout& layout);

bool ReadGridLayout(std::string_view key, QTableView* grid);
bool WriteGridLayout(std::string_view key, const QTableView* grid);

class FormLayout : public QObject {
public:
  // Installs the layout on `window` (which owns it). `key` names its section and grid files.
  static FormLayout* install(QWidget* window, std::string key, int defaultTop, int defaultLeft,
                             Border border = Border::Fixed);

  // Adds a grid whose layout is restored and saved with the window; its file is <gridKey>.INI, the
  // window's key when none is given. Its model and columns should be in place before the window is shown.
  void addGrid(QTableView* grid, std::string gridKey = {});

  // The pop-up entry "셀순서 초기화": the designed columns come back at the next show.
  void resetGrids();

  // The background colour given at the last show.
  ColorNumber color() const { return color_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  FormLayout(QWidget* window, std::string key, int defaultTop, int defaultLeft);
  void restore();
  void save();

  struct Grid {
    QPointer<QTableView> view;
    std::string key;
  };
  QWidget* window_;
  std::string key_;
  int defaultTop_;
  int defaultLeft_;
  std::vector<Grid> grids_;
  ColorNumber color_ = kColorWhite;
  bool shown_ = false;
};
