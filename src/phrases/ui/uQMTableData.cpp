// The phrase list editor: see uQMTableData.h.
#include "base/ui/DialogControls.h"
#include "base/handover.h"
#include "phrases/ui/uQMTableData.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/numberinglock.h"
#include "base/text.h"
#include "sheets/sheetentry.h"
#include "base/ui/FormLayout.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "phrases/ui/uQMTableImport.h"
#include "base/ui/TxEdit.h"
#include "xbase/Table.h"

// Builds the phrase grid that the picker and the editor share, and runs the editor that adds,
// changes, deletes, exports and imports phrases. The editor moves between browsing and entry
// through setMode, which decides what is enabled. loadEdits fills the boxes from the current row
// and keeps the phrase as read in asRead_; insert, save and delete hand that copy on to find their
// phrase, so it must match what the boxes were filled from. After a change the model is read again
// first, then the cursor is placed by record number, and then the boxes are filled.
QTableView* PhraseGrid(TableModel* model, FormLayout* layout, const std::string& gridKey) {
  auto* grid = new QTableView;
  grid->setObjectName(QStringLiteral("DBGrid1"));
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  // The number column is the last: index 1 for a one-column list, 2 for a two-column one. The
  // model has to be set on the grid before widths are given to its columns.
  const int number = model->columnCount() - 1;
  // The phrase takes the room the other columns leave.
  grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid->setColumnWidth(number, 48);
  SetColumnAlignment(grid, number, Qt::AlignRight | Qt::AlignVCenter);
  // The user's column order and widths come back at the next opening of the same list: each list keeps its
  // own, as its columns are not another list's.
  layout->addGrid(grid, gridKey);
  return grid;
}

// The order matters to PhraseGrid, which stretches column 0 and treats the last column as the
// number.
std::vector<TableModel::Column> PhraseGridColumns(const PhraseList& list) {
  // What the operator picks comes first, each column titled with what it holds; the phrase's place in
  // the list (what "/" and a number jumps to) follows.
  std::vector<TableModel::Column> columns;
  // simplified() turns tabs, line breaks and runs of blanks into single spaces, and remove() then
  // drops those, so "A  B" becomes "AB".
  columns.emplace_back(list.field, QString::fromStdString(list.caption).simplified().remove(u' '));
  if (list.twoColumns()) columns.emplace_back(list.second, QStringLiteral("계정코드"));
  columns.emplace_back(list.field, QStringLiteral("순번"),
                       [](const xb::Table& t, int) {
                         const std::string n = std::to_string(t.recNo());
                         // Pads to four places: record 7 gives three blanks and "7", while 12345
                         // stays as it is. The size test comes first because 4 - n.size() is
                         // unsigned and would wrap to a huge count for longer numbers.
                         return std::string(n.size() < 4 ? 4 - n.size() : 0, ' ') + n;
                       },
                       QColor(Qt::yellow));
  return columns;
}

// The window's key keeps the picker's layout of a list apart from the editor's layout of the same
// list.
std::string PhraseGridKey(const char* windowKey, const PhraseList& list) { return windowKey + list.field; }

TFormQMTableData::TFormQMTableData(xb::Table& table, PhraseList list, QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMTableData",
                          .caption = QStringLiteral(" 테이블 등록"),
                          .key = "TableData",
                          .top = 100,
                          .left = 100}),
      table_(table),
      list_(std::move(list)) {
  FormLayout* layout = formLayout();

  model_ = new TableModel(table_, PhraseGridColumns(list_), this);
  grid_ = PhraseGrid(model_, layout, PhraseGridKey("TableData", list_));
  // PhraseGrid has already set the model, so this is the selection model in use. The mode test
  // keeps a move of the cursor during an entry from overwriting what is typed and from changing
  // asRead_.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (mode_ == Mode::Browse) loadEdits();
  });

  group_ = new QGroupBox;
  group_->setObjectName(QStringLiteral("GroupBox1"));
  editData_ = new TxEdit;
  editData_->setObjectName(QStringLiteral("EditData"));
  editData_->setMaxLength(table_.field(list_.field).width);
  editCode_ = new TxEdit;
  editCode_->setObjectName(QStringLiteral("EditCode"));
  // The code box exists for a one-column list too, merely hidden, so setMode and loadEdits can
  // handle both boxes without a null test.
  editCode_->setVisible(list_.twoColumns());
  if (list_.twoColumns()) editCode_->setMaxLength(table_.field(list_.second).width);
  for (TxEdit* e : {editData_, editCode_}) e->installEventFilter(this);
  auto* edits = new QHBoxLayout(group_);
  edits->addWidget(editData_, 3);
  edits->addWidget(editCode_, 1);

  buttonNew_ = NoFocusButton("ButtonNew", "빈칸추가[F2]");
  buttonChange_ = NoFocusButton("ButtonChange", "내용변경[F3]");
  buttonDelete_ = NoFocusButton("ButtonDelete", "자료삭제[F4]");
  buttonSave_ = NoFocusButton("ButtonSave", "자료저장[F12]");
  buttonCancel_ = NoFocusButton("ButtonCancel", "저장취소[Esc]");
  buttonExport_ = NoFocusButton("ButtonExcelSave", "엑셀저장하기");
  buttonImport_ = NoFocusButton("ButtonExcelLoad", "엑셀붙여넣기");
  buttonDone_ = NoFocusButton("ButtonClose", "작업완료[Esc]");
  connect(buttonExport_, &QPushButton::clicked, this, &TFormQMTableData::exportList);
  connect(buttonImport_, &QPushButton::clicked, this, [this] {
    const QString file = ChooseSheetFile(this);
    if (!file.isEmpty()) importList(file);
  });
  connect(buttonNew_, &QPushButton::clicked, this, &TFormQMTableData::insertBlank);
  connect(buttonChange_, &QPushButton::clicked, this, &TFormQMTableData::change);
  connect(buttonDelete_, &QPushButton::clicked, this, &TFormQMTableData::removeCurrent);
  connect(buttonSave_, &QPushButton::clicked, this, &TFormQMTableData::saveEntry);
  connect(buttonCancel_, &QPushButton::clicked, this, &TFormQMTableData::cancelEntry);
  connect(buttonDone_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {buttonNew_, buttonChange_, buttonDelete_, buttonSave_, buttonCancel_, buttonExport_,
                         buttonImport_})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(buttonDone_);
  auto* left = new QVBoxLayout;
  left->addWidget(grid_, 1);
  left->addWidget(group_);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 1);
  main->addLayout(buttons);
  resize(460, 520);
  setMode(Mode::Browse);
}

// Finds a button by its object name, not its caption; null when no child button has that name.
QPushButton* TFormQMTableData::button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

void TFormQMTableData::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The editor opens on the record the table stands on, or on the first row when that is 0. The
  // position is noted before the model is read again.
  const std::uint32_t at = table_.recNo();
  model_->reload();
  goToRecno(at != 0 ? at : model_->recnoAt(0));
  setMode(Mode::Browse);
}

std::uint32_t TFormQMTableData::currentRecno() const { return CurrentRecno(grid_, model_); }

void TFormQMTableData::goToRecno(std::uint32_t recno) { ShowRecno(grid_, model_, recno, 1); }

// Browsing and entry exclude each other: during an entry the grid, the list actions and the
// closing button are disabled, leaving save and cancel. Switching to Browse fills the boxes from
// the table again, which drops unsaved text, so a save has to come before it.
void TFormQMTableData::setMode(Mode mode) {
  mode_ = mode;
  const bool browse = mode == Mode::Browse;
  group_->setTitle(mode == Mode::Browse ? QStringLiteral("자료조회")
                   : mode == Mode::New  ? QStringLiteral("신규입력")
                                        : QStringLiteral("자료수정"));
  grid_->setEnabled(browse);
  for (QPushButton* b : {buttonNew_, buttonChange_, buttonDelete_, buttonImport_}) b->setEnabled(browse);
  // The export is there once the program has installed its window.
  buttonExport_->setEnabled(browse && handover::available<sheet::TableExporter>());
  buttonSave_->setEnabled(!browse);
  buttonCancel_->setEnabled(!browse);
  buttonDone_->setEnabled(browse);
  for (TxEdit* e : {editData_, editCode_}) {
    e->setReadOnly(browse);
    e->setStyleSheet(browse ? QStringLiteral("background: #e0e0e0;") : QStringLiteral("background: white;"));
  }
  if (browse) {
    loadEdits();
    grid_->setFocus();
  } else {
    editData_->setFocus();
    editData_->selectAll();
  }
}

// The boxes and asRead_ are set together from one record. With no current row the boxes are
// emptied and asRead_ is left empty, which insertBlank and saveEntry test for.
void TFormQMTableData::loadEdits() {
  const std::uint32_t recno = currentRecno();
  const bool there = recno != 0 && table_.go(recno);
  asRead_ = there ? ReadPhraseAsRead(table_, list_) : PhraseAsRead{};
  editData_->setText(there ? QString::fromStdString(TrimBlanksRight(table_.getString(list_.field))) : QString());
  editCode_->setText(there && list_.twoColumns()
                         ? QString::fromStdString(TrimBlanksRight(table_.getString(list_.second)))
                         : QString());
}

void TFormQMTableData::insertBlank() {
  // After the phrase the boxes show, wherever another workstation's insert or delete has moved it.
  std::uint32_t blank = 0;
  try {
    // With an empty asRead_ there is no phrase to look for, so the place is given by the grid's
    // current record number.
    blank = asRead_.empty() ? InsertBlankPhrase(table_, list_, currentRecno()) : InsertBlankPhrase(table_, list_, asRead_);
  } catch (const numbering::NumberingLockError& busy) {
    ShowMessageBox(busy.what());
    return;
  }
  model_->reload();
  goToRecno(blank);
  // Entering Mode::New does not fill the boxes, so it is done here. asRead_ then describes the
  // blank just inserted, and saveEntry writes into that blank.
  loadEdits();
  setMode(Mode::New);
}

void TFormQMTableData::change() {
  if (currentRecno() == 0) return;
  // Read again just before editing, so that asRead_ holds the phrase as it is now, not as it was
  // when the row was first shown.
  loadEdits();
  setMode(Mode::Change);
}

void TFormQMTableData::removeCurrent() {
  if (currentRecno() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  if (!AskYesNo("확실히 삭제하겠습니까 ?")) return;
  // The phrase the boxes show, found where it stands now.
  std::uint32_t recno = 0;
  try {
    // The record returned is where the cursor goes. After either failure the current record is
    // used instead, and the grid is still read again below.
    recno = DeletePhrase(table_, list_, asRead_);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    recno = currentRecno();
  } catch (const numbering::NumberingLockError& busy) {
    ShowMessageBox(busy.what());
    recno = currentRecno();
  }
  model_->reload();
  goToRecno(recno);
  // Called outright, because the same row number may stay current with another phrase in it, and
  // then currentRowChanged does not fire.
  loadEdits();
}

// Both failures return before the switch to Browse, so the window stays in entry mode with the
// typed text. With an empty asRead_ there is nothing to write, and the window just goes back to
// browsing.
void TFormQMTableData::saveEntry() {
  // The phrase the boxes were filled from, wherever another workstation's insert or delete has moved it.
  if (!asRead_.empty()) {
    std::uint32_t recno = 0;
    try {
      recno = SavePhrase(table_, list_, asRead_, editData_->text().toStdString(), editCode_->text().toStdString());
    } catch (const RowGoneError& gone) {
      ShowMessageBox(gone.what());
      return;
    } catch (const numbering::NumberingLockError& busy) {
      ShowMessageBox(busy.what());  // the boxes stay as typed, to be saved again
      return;
    }
    // The list may have moved meanwhile: the grid is read again.
    model_->refresh();
    const int row = model_->rowOf(recno);
    // Moves on to the phrase after the saved one, so a list can be worked through in order: in 10
    // rows, saving row 3 leads to row 4, and saving row 9 stays on 9. The boxes follow when
    // setMode returns to Browse.
    goToRecno(model_->recnoAt(std::min(row + 1, model_->rowCount() - 1)));
  }
  setMode(Mode::Browse);
}

// Drops the typed text by loading the boxes again. A blank put in by insertBlank is already in the
// table and stays there.
void TFormQMTableData::cancelEntry() { setMode(Mode::Browse); }

void TFormQMTableData::exportList() {
  sheet::TableExport request;
  request.table = &table_;
  for (const auto& [field, caption] : PhraseExportColumns(list_)) request.columns.push_back({field, caption});
  request.settingsKey = "TableData";
  // The export works on this same table object, so the grid's record is noted first and restored
  // after the reload.
  const std::uint32_t at = currentRecno();
  sheet::ExportTable(request);
  model_->reload();
  goToRecno(at);
}

void TFormQMTableData::importList(const QString& file) {
  const std::uint32_t at = currentRecno();
  {
    TFormQMTableImport import(file, table_, list_, this);
    import.exec();
  }
  model_->reload();
  goToRecno(at != 0 ? at : model_->recnoAt(0));
  setMode(Mode::Browse);
}

bool TFormQMTableData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && mode_ != Mode::Browse) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter saves the entry rather than walking to the next box.
    if (IsPlainKey(key) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // In a two-column list, Enter in the phrase box is left to the box, and Enter in the code
      // box saves. In a one-column list the phrase box saves at once.
      if (watched == editData_ && list_.twoColumns()) return QDialog::eventFilter(watched, event);
      buttonSave_->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormQMTableData::keyPressEvent(QKeyEvent* e) {
  if (IsPlainKey(e)) {
    QPushButton* target = nullptr;
    switch (e->key()) {
      case Qt::Key_F2: target = buttonNew_; break;
      case Qt::Key_F3: target = buttonChange_; break;
      case Qt::Key_F4: target = buttonDelete_; break;
      case Qt::Key_F12:
      case Qt::Key_Return:
      case Qt::Key_Enter: target = mode_ == Mode::Browse ? nullptr : buttonSave_; break;
      // Escape first leaves an entry; a second Escape, now in Browse, closes the window.
      case Qt::Key_Escape: target = mode_ == Mode::Browse ? buttonDone_ : buttonCancel_; break;
      default: break;
    }
    if (target) {
      if (target->isEnabled()) target->click();
      return;
    }
    // Enter while browsing has no target and ends here, since QDialog would otherwise press a
    // default button if there is one.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  }
  QDialog::keyPressEvent(e);
}
