// The driver picker: see uHBDriverTable.h. The filters are dispatch::DriverPickerFilter.
#include "dispatch/ui/uHBDriverTable.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/textwidth.h"
#include "base/ui/WindowHandovers.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/DriverRules.h"
#include "dispatch/ui/DriverColumns.h"
#include "dispatch/ui/uHBDayBDData.h"

namespace {

// Lets the operator find one driver and hands back name, mobile and record number. The
// configuration gives the shared search dialog its columns, search text, filter and keys, and the
// constructor binds those keys to methods that work on the driver table's current record. A choice
// comes either from the current row at OK or from the add dialog, and both pass through done(),
// which also stores the sort setting. The installer at the end wraps the whole dialog as a
// function that other windows can call.
SearchPickDialog::Config pickerConfig() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 기사님 선택");
  c.layoutKey = TFormHBDriverTable::kLayoutKey;
  c.defaultTop = 100;
  c.defaultLeft = 200;
  c.hints = {QStringLiteral("관리번호나 기사성명,차량번호중 한가지로 검색할 수 있습니다"),
             QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색합니다")};
  c.columns = driver_columns::pickerColumns();
  c.searchText = &dispatch::DriverSearchText;
  c.filter = &dispatch::DriverPickerFilter;
  c.orderCaption = QStringLiteral("기사명순으로 정렬");
  // The order box switches between two index orders: ticked sorts by name, unticked by number. Its
  // state is kept under NAMESORT.
  c.tagTicked = dispatch::DriverRecord::kName;
  c.tagUnticked = dispatch::DriverRecord::kNumber;
  c.keys = {
      {Qt::Key_F12, "자료선택[F12]", "ButtonSelect"},
      {Qt::Key_F5, "신규등록하고 선택[F5]", "ButtonAddSelect"},
      {Qt::Key_F2, "", "ButtonAdd", W::Always, N::Add, true},
      {Qt::Key_F3, "", "ButtonChange", W::Always, N::Change, true},
      {Qt::Key_F4, "", "ButtonDelete", W::Always, N::Delete, true},
      {Qt::Key_Escape, "선택취소[Esc]", "ButtonCancel"},
  };
  return c;
}

}  // namespace

// The base dialog takes a reference to drivers. That member sits in DriverPickerTable, which is
// listed as the first base class, so it is already constructed here; swapping the two bases would
// pass on a table that does not exist yet.
TFormHBDriverTable::TFormHBDriverTable(const QString& startText, QWidget* parent)
    : SearchPickDialog(drivers, pickerConfig(), parent) {
  setObjectName(QStringLiteral("FormHBDriverTable"));
  // The pop-up entries have their keys but no buttons of their own.
  for (const char* hidden : {"ButtonAdd", "ButtonChange", "ButtonDelete"}) keys()->button(hidden)->hide();
  keys()->setAction("ButtonSelect", [this] { choose(); });
  keys()->setAction("ButtonAddSelect", [this] { addAndSelect(); });
  keys()->setAction("ButtonAdd", [this] { addDriver(); });
  keys()->setAction("ButtonChange", [this] { changeDriver(); });
  keys()->setAction("ButtonDelete", [this] { deleteDriver(); });
  keys()->setAction("ButtonCancel", [this] { reject(); });
  grid()->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid()->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });

  const auto folder = GetDataPath();
  // The tables are registered before the driver table is opened, and start() comes last because it
  // begins the search with the start text on an open table. Without a stored NAMESORT the order is
  // by name.
  dispatch::registerTables();
  OpenHBDriverTable(folder, drivers, false);
  keys()->update(true, folder);
  start(startText, ReadStringIni(kLayoutKey, "NAMESORT", "Y") == "Y");
}

TFormHBDriverTable::~TFormHBDriverTable() {
  if (drivers.isOpen()) drivers.close();
}

void TFormHBDriverTable::done(int result) {
  // Takes the current row at OK unless addAndSelect() has already filled the choice; without the
  // recno test the new driver would be overwritten by whichever row is current. On an empty list
  // recNo() is 0 and the choice stays at 0.
  if (result == QDialog::Accepted && choice_.recno == 0 && drivers.recNo() != 0) {
    const dispatch::DriverRecord driver = dispatch::DriverRecord::read(drivers, dispatch::DriverRecord::Memo::Skip);
    choice_.name = driver.name;
    choice_.mobile = driver.mobile;
    choice_.recno = drivers.recNo();
  }
  // done() may run more than once for one dialog; the flag lets the sort setting be written the
  // first time.
  if (!closed_) {
    closed_ = true;
    WriteStringIni(kLayoutKey, "NAMESORT", orderBox()->isChecked() ? "Y" : "N");
  }
  SearchPickDialog::done(result);
}

void TFormHBDriverTable::addAndSelect() {
  // Drops the typed search by going back to the filter for an empty text, so the add dialog starts
  // from the unsearched list at its first row.
  drivers.setFilter(dispatch::DriverPickerFilter(""));
  drivers.first();
  grid()->reload();
  TFormHBDayBDData dialog(drivers, "SEL", this);
  if (dialog.exec() != QDialog::Accepted) {
    // Nothing was added: the picker stays open for another choice.
    grid()->reload();
    return;
  }
  // The choice must be set before accept(), because accept() runs done(), which falls back to the
  // current row while recno is still 0.
  choice_.name = dialog.name();
  choice_.mobile = dialog.mobile();
  choice_.recno = dialog.recno();
  accept();
}

void TFormHBDriverTable::addDriver() {
  TFormHBDayBDData dialog(drivers, "ADD", this);
  // Moves to the new record so that the reloaded grid stands on it; after a cancel the position is
  // not moved here.
  if (dialog.exec() == QDialog::Accepted) drivers.go(dialog.recno());
  grid()->reload();
}

void TFormHBDriverTable::changeDriver() {
  if (drivers.recNo() == 0) return;
  TFormHBDayBDData dialog(drivers, "REP", this);
  dialog.exec();
  grid()->reload();
}

void TFormHBDriverTable::deleteDriver() {
  if (drivers.recNo() == 0) return;
  if (!AskYesNo(dispatch::DeleteDriverQuestion(drivers, "기사성명: "))) return;
  dispatch::DeleteCurrentDriver(drivers);
  grid()->reload();
}

void TFormHBDriverTable::showMenu(const QPoint& at) {
  QMenu menu(this);
  const auto folder = GetDataPath();
  QAction* add = menu.addAction(QStringLiteral("&1. 기사님 자료등록 - 새로운 기사님 정보를 등록합니다"));
  QAction* change = menu.addAction(QStringLiteral("&2. 기사님 자료변경 - 현재위치의 기사에 대한 정보를 변경합니다"));
  QAction* remove = menu.addAction(QStringLiteral("&3. 기사님 자료삭제 - 현재위치의 기사에 대한 정보를 삭제합니다"));
  menu.addSeparator();
  QAction* reset = menu.addAction(QStringLiteral("9. 이 버튼을 누르고 다시 실행하면 초기 설정값으로 되돌아갑니다."));
  add->setEnabled(CanAdd(folder));
  change->setEnabled(CanEdit(folder));
  remove->setEnabled(CanDelete(folder));
  // exec() returns null when the menu is dismissed. That matches none of the four entries, so
  // nothing happens.
  QAction* chosen = menu.exec(grid()->view()->viewport()->mapToGlobal(at));
  if (chosen == add) addDriver();
  if (chosen == change) changeDriver();
  if (chosen == remove) deleteDriver();
  if (chosen == reset) {
    if (auto* layout = findChild<FormLayout*>()) layout->resetGrids();
  }
}

void InstallDriverPicker() {
  handover::install<handover::DriverPicker>(
      [](QWidget* parent, const QString& startText, QString& name, QString& mobile) {
        TFormHBDriverTable picker(startText, parent);
        // OK on an empty list still leaves recno 0. It counts as no choice, and the caller's name
        // and mobile stay untouched.
        if (picker.exec() != QDialog::Accepted || picker.choice().recno == 0) return false;
        name = QString::fromStdString(TrimBlanks(picker.choice().name));
        mobile = QString::fromStdString(TrimBlanks(picker.choice().mobile));
        return true;
      });
}
