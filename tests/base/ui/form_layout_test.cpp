// The shared window helper: colour, position and grid layouts restored on show and saved on close.
#include "base/ui/FormLayout.h"
#include "base/ui/WindowsColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <QTableWidgetItem>
#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"

namespace {

class FormLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "LOG");
    screen = QGuiApplication::primaryScreen()->size();
  }
  std::filesystem::path log(const std::string& name) const { return dir.path() / "LOG" / name; }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  QSize screen;
};

// A grid designed with three columns, each named by its field.
QTableWidget* makeGrid(QWidget* parent) {
  auto* grid = new QTableWidget(2, 3, parent);
  const char* fields[] = {"QMM05", "QMM01", "QMM02"};
  const char* titles[] = {"번호", "상호", "전화"};
  for (int i = 0; i < 3; ++i) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(titles[i]));
    item->setData(kFieldNameRole, QString::fromLatin1(fields[i]));
    grid->setHorizontalHeaderItem(i, item);
    grid->setColumnWidth(i, 50 + 10 * i);
  }
  return grid;
}

std::vector<std::string> visualFields(QTableView* grid) {
  std::vector<std::string> out;
  for (const GridColumn& c : CurrentGridLayout(grid).columns) out.push_back(c.field);
  return out;
}

TEST(WindowsColour, NumbersAreBlueGreenRed) {
  EXPECT_EQ(fromWindowsColor(0x00FFFF), QColor(Qt::yellow));
  EXPECT_EQ(fromWindowsColor(0xFF0000), QColor(Qt::blue));
  EXPECT_EQ(fromWindowsColor(15461355), QColor(0xEB, 0xEB, 0xEB));
  EXPECT_EQ(toWindowsColor(QColor(0x9E, 0xBE, 0xF5)), 16105118u);  // $F5BE9E
  for (ColorNumber n : kAutoColors) EXPECT_EQ(toWindowsColor(fromWindowsColor(n)), n);
}

TEST_F(FormLayoutTest, WindowLeftBelowTheScreenOpensAt100) {
  ini::writeInt(log("QMPOSITION.INI"), "uTest", "TOP", screen.height() + 132);
  ini::writeInt(log("QMPOSITION.INI"), "uTest", "LEFT", 20);
  QWidget window;
  FormLayout::install(&window, "uTest", 5, 5, Border::Sizeable);
  window.show();
  EXPECT_EQ(window.y(), 100);
  EXPECT_EQ(window.x(), 20);
  EXPECT_EQ(window.size(), QSize(1022, 640));  // a sizeable window takes the stored (here default) size
}

// A window opened the first time at a designed place too near the screen's edge comes whole onto the
// screen, frame and all, moved no further than that; once the user has left it somewhere, that place is
// kept as long as a corner of it shows.
TEST_F(FormLayoutTest, OnlyTheFirstPlaceIsMovedWholeOntoTheScreen) {
  struct Case {
    const char* key;
    bool stored;
    int overRight;   // how far the designed place runs past the right edge
    int overBottom;  // and past the bottom
  } cases[] = {
      {"uFirst", false, 22, 0},
      {"uFirstLow", false, 0, 15},
      {"uFirstBoth", false, 30, 30},
      {"uFirstFits", false, 0, 0},
      {"uStored", true, 22, 15},
  };
  const QRect whole(QPoint(0, 0), screen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QSize size(420, 300);
    const int left = c.overRight ? screen.width() - size.width() + c.overRight : 20;
    const int top = c.overBottom ? screen.height() - size.height() + c.overBottom : 60;
    if (c.stored) {
      ini::writeInt(log("QMPOSITION.INI"), c.key, "TOP", top);
      ini::writeInt(log("QMPOSITION.INI"), c.key, "LEFT", left);
    }
    QDialog dialog;
    dialog.setFixedSize(size);
    FormLayout::install(&dialog, c.key, top, left);
    dialog.show();
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(dialog.size(), size);
    if (c.stored) {
      EXPECT_EQ(dialog.pos(), QPoint(left, top));
    } else {
      EXPECT_TRUE(whole.contains(frame));
      EXPECT_EQ(frame.left(), c.overRight ? whole.right() - frame.width() + 1 : left);
      EXPECT_EQ(frame.top(), c.overBottom ? whole.bottom() - frame.height() + 1 : top);
    }
    dialog.reject();
  }
}

TEST_F(FormLayoutTest, PositionAndColourAreRestoredOnShowAndSavedOnClose) {
  ini::writeString(log("QMCOLOR.INI"), "COLOR", "ColorMode", "1");
  // A size that fits the test's screen at the designed place, which is then taken as it is.
  ini::writeInt(log("QMPOSITION.INI"), "uTest", "HEIGHT", 250);
  ini::writeInt(log("QMPOSITION.INI"), "uTest", "WIDTH", 350);
  QWidget window;
  auto* layout = FormLayout::install(&window, "uTest", 30, 40, Border::Sizeable);
  window.show();
  EXPECT_EQ(window.pos(), QPoint(40, 30));
  EXPECT_EQ(layout->color(), kColorLightGrey);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xEB, 0xEB, 0xEB));

  window.move(60, 70);
  window.resize(300, 200);
  window.close();
  const auto file = log("QMPOSITION.INI");
  EXPECT_EQ(ini::readInt(file, "uTest", "TOP", -1), 70);
  EXPECT_EQ(ini::readInt(file, "uTest", "LEFT", -1), 60);
  EXPECT_EQ(ini::readInt(file, "uTest", "HEIGHT", -1), 200);
  EXPECT_EQ(ini::readInt(file, "uTest", "WIDTH", -1), 300);

  window.show();  // a long-lived window shown again takes its place again
  EXPECT_EQ(window.pos(), QPoint(60, 70));
  EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST_F(FormLayoutTest, FixedSizeDialogKeepsItsDesignedSizeAndAcceptSaves) {
  ini::writeInt(log("QMPOSITION.INI"), "uFixed", "HEIGHT", 500);
  ini::writeInt(log("QMPOSITION.INI"), "uFixed", "WIDTH", 700);
  QDialog dialog;
  dialog.setFixedSize(210, 110);
  FormLayout::install(&dialog, "uFixed", 10, 10);
  dialog.show();
  EXPECT_EQ(dialog.size(), QSize(210, 110));
  dialog.move(33, 44);
  dialog.accept();
  EXPECT_EQ(ini::readInt(log("QMPOSITION.INI"), "uFixed", "TOP", -1), 44);
  EXPECT_EQ(ini::readInt(log("QMPOSITION.INI"), "uFixed", "WIDTH", -1), 210);
}

// A dialog laid out by its contents can be dragged larger, but its border is fixed unless it says
// otherwise: neither a stored size nor the missing-size default of 1022 x 640 reaches it.
TEST_F(FormLayoutTest, OnlyASizeableBorderTakesTheStoredSize) {
  struct Case {
    const char* key;
    bool storedSize;
    Border border;
    bool takesStored;
  } cases[] = {
      {"uNoSize", false, Border::Fixed, false},
      {"uStored", true, Border::Fixed, false},
      {"uSizeable", true, Border::Sizeable, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.storedSize) {
      ini::writeInt(log("QMPOSITION.INI"), c.key, "HEIGHT", 500);
      ini::writeInt(log("QMPOSITION.INI"), c.key, "WIDTH", 700);
    }
    QDialog dialog;
    auto* box = new QVBoxLayout(&dialog);
    box->addWidget(new QTableWidget(2, 2));
    dialog.resize(320, 240);
    FormLayout::install(&dialog, c.key, 10, 10, c.border);
    dialog.show();
    EXPECT_EQ(dialog.size(), c.takesStored ? QSize(700, 500) : QSize(320, 240));
    dialog.reject();
  }
}

TEST_F(FormLayoutTest, GridLayoutFollowsTheUserFromTheSecondShow) {
  const auto file = log("uGrid.INI");
  {  // the layout the user left last time, in a file not yet armed
    ini::writeString(file, "FLD", "0", "QMM02");
    ini::writeString(file, "FLD", "1", "QMM05");
    ini::writeString(file, "FLD", "2", "QMM01");
    ini::writeInt(file, "LEN", "0", 140);
    ini::writeString(file, "ALI", "0", "R");
    ini::writeString(file, "VAR", "FSIZE", "30");
  }
  QWidget window;
  window.setLayout(new QVBoxLayout);
  QTableWidget* grid = makeGrid(&window);
  window.layout()->addWidget(grid);
  auto* layout = FormLayout::install(&window, "uGrid", 0, 0);
  layout->addGrid(grid);

  window.show();
  EXPECT_EQ(visualFields(grid), (std::vector<std::string>{"QMM05", "QMM01", "QMM02"}));
  EXPECT_EQ(grid->font().pointSize(), 9);
  EXPECT_EQ(grid->horizontalHeader()->font().pointSize(), 9);
  window.close();
  EXPECT_EQ(ini::readString(file, "FLD", "0", ""), "QMM05");  // the close saved what was shown

  ini::writeString(file, "FLD", "0", "QMM02");
  ini::writeString(file, "FLD", "1", "QMM05");
  ini::writeString(file, "FLD", "2", "QMM01");
  ini::writeInt(file, "LEN", "0", 140);
  ini::writeString(file, "ALI", "0", "R");
  window.show();
  EXPECT_EQ(visualFields(grid), (std::vector<std::string>{"QMM02", "QMM05", "QMM01"}));
  EXPECT_EQ(grid->columnWidth(2), 140);
  EXPECT_EQ(ColumnAlignment(grid, 2), Qt::AlignRight);
  EXPECT_EQ(ColumnAlignment(grid, 0), Qt::AlignLeft);

  // The user drags a column and narrows another; the close stores it.
  grid->horizontalHeader()->moveSection(2, 0);
  grid->setColumnWidth(1, 77);
  window.close();
  EXPECT_EQ(ini::readString(file, "FLD", "0", ""), "QMM01");
  EXPECT_EQ(ini::readString(file, "FLD", "1", ""), "QMM02");
  EXPECT_EQ(ini::readInt(file, "LEN", "0", -1), 77);
  EXPECT_EQ(ini::readString(file, "ALI", "1", ""), "R");

  layout->resetGrids();
  QWidget again;
  again.setLayout(new QVBoxLayout);
  QTableWidget* fresh = makeGrid(&again);
  again.layout()->addWidget(fresh);
  FormLayout::install(&again, "uGrid", 0, 0)->addGrid(fresh);
  again.show();
  EXPECT_EQ(visualFields(fresh), (std::vector<std::string>{"QMM05", "QMM01", "QMM02"}));
}

TEST_F(FormLayoutTest, GridLayoutPassesOverFieldsTheGridNoLongerHas) {
  const auto file = log("uOld.INI");
  ini::writeString(file, "VAR", "STA", "GO");
  ini::writeString(file, "FLD", "0", "GONE");
  ini::writeString(file, "FLD", "1", "QMM02");
  ini::writeInt(file, "LEN", "1", 99);
  QWidget window;
  QTableWidget* grid = makeGrid(&window);
  ASSERT_TRUE(ReadGridLayout("uOld", grid));
  // The one column the layout names keeps its place among the columns the layout does not name.
  EXPECT_EQ(visualFields(grid), (std::vector<std::string>{"QMM05", "QMM01", "QMM02"}));
  EXPECT_EQ(grid->columnWidth(2), 99);
  // Two named columns swap within the places they hold; the unnamed one between them stays.
  const auto other = log("uOther.INI");
  ini::writeString(other, "VAR", "STA", "GO");
  ini::writeString(other, "FLD", "0", "QMM02");
  ini::writeString(other, "FLD", "1", "GONE");
  ini::writeString(other, "FLD", "2", "QMM05");
  QTableWidget* second = makeGrid(&window);
  ASSERT_TRUE(ReadGridLayout("uOther", second));
  EXPECT_EQ(visualFields(second), (std::vector<std::string>{"QMM02", "QMM01", "QMM05"}));
}

}  // namespace

// A window shown while the stay-on-top board is up goes above the board; a plain window, which X11 keeps
// above no owner, stays on top itself for the while, and is given back when shown with no board up.
TEST(StayOnTopOwnership, WindowsShownOverTheBoardGoAboveIt) {
  InstallStayOnTopOwnership(QCoreApplication::instance());
  QWidget main;
  main.show();
  QWidget board(&main, Qt::Window | Qt::WindowStaysOnTopHint);
  board.show();
  QWidget fare(&main, Qt::Window);
  fare.show();
  QDialog dialog(&main);
  dialog.show();
  EXPECT_EQ(fare.windowHandle()->transientParent(), board.windowHandle());
  EXPECT_TRUE(fare.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(dialog.windowHandle()->transientParent(), board.windowHandle());
  EXPECT_FALSE(dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  fare.hide();
  board.hide();
  fare.show();
  EXPECT_EQ(fare.windowHandle()->transientParent(), main.windowHandle());
  EXPECT_FALSE(fare.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// A send form already open when a stay-on-top card came up (the consultation card's 개별문자) is brought
// forward above the card, not raised behind it.
TEST(StayOnTopOwnership, AWindowAlreadyUpIsBroughtForwardAboveTheCard) {
  InstallStayOnTopOwnership(QCoreApplication::instance());
  QWidget main;
  main.show();
  QWidget sms(&main, Qt::Window);
  sms.show();
  QWidget card(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  card.show();
  QApplication::setActiveWindow(&card);
  ShowForward(&sms);
  EXPECT_EQ(sms.windowHandle()->transientParent(), card.windowHandle());
  EXPECT_TRUE(sms.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// A dialog opened from a list that is itself kept above a stay-on-top window (the issued-document list over
// the company register) belongs to that list. Owned by another stay-on-top window that happens to be up (a
// ledger), it would pull that window over the list while it is shown.
TEST(StayOnTopOwnership, ADialogFromAWindowKeptAboveTheBoardBelongsToThatWindow) {
  InstallStayOnTopOwnership(QCoreApplication::instance());
  QWidget ledger(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  ledger.show();
  QWidget registerWindow(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  registerWindow.show();
  QDialog list(&registerWindow);
  list.show();
  QApplication::setActiveWindow(&list);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  QDialog range;
  range.show();
  EXPECT_EQ(range.windowHandle()->transientParent(), list.windowHandle());
}
