// The phrase-list import window: see uQMTableImport.h. The writing is base/phrases' ImportPhrases.
#include "phrases/ui/uQMTableImport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/numberinglock.h"
#include "sheets/sheetimport.h"
#include "base/ui/DialogControls.h"
#include "sheets/ui/SheetRowsModel.h"
#include "sheets/ui/TFormExcel2DBF.h"
#include "base/ui/FormLayout.h"

namespace {
// Reads a sheet file into a grid and writes its rows into a phrase list. The file named at
// construction is loaded when the window is first shown, and the open button can replace its rows
// with another file's. saveRows passes the rows held by the model to ImportPhrases and closes the
// window on success, while a busy numbering lock leaves it open with the rows in place. loaded_
// keeps a later show from loading the first file over what the grid holds.
constexpr const char* kCannotRead = "엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다.";
}

TFormQMTableImport::TFormQMTableImport(const QString& file, xb::Table& table, PhraseList list, QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMTableImport",
                          .caption = QStringLiteral(" 엑셀(EXCEL)에서 불러오기"),
                          .key = "TableImport",
                          .top = 100,
                          .left = 100}),
      table_(table),
      list_(std::move(list)),
      file_(file) {

  rows_ = new SheetRowsModel(this);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  grid_->setModel(rows_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->horizontalHeader()->setStretchLastSection(true);
  bar_ = new QProgressBar;
  bar_->hide();
  buttonOpen_ = NoFocusButton("ButtonOpen", "엑셀열기[F2]");
  buttonSave_ = NoFocusButton("ButtonSave", "자료저장[F12]");
  buttonClose_ = NoFocusButton("ButtonClose", "닫기[Esc]");
  connect(buttonOpen_, &QPushButton::clicked, this, [this] {
    const QString other = ChooseSheetFile(this);
    if (!other.isEmpty()) loadFile(other);
  });
  connect(buttonSave_, &QPushButton::clicked, this, [this] { saveRows(); });
  connect(buttonClose_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonOpen_);
  buttons->addStretch();
  buttons->addWidget(buttonSave_);
  buttons->addWidget(buttonClose_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(grid_, 1);
  main->addWidget(bar_);
  main->addLayout(buttons);
  resize(480, 520);
}

void TFormQMTableImport::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs once: loaded_ is also set by loadFile, so a file loaded before the window is shown is not
  // replaced by file_.
  if (!loaded_ && !file_.isEmpty()) {
    loaded_ = true;
    loadFile(file_);
  }
}

bool TFormQMTableImport::loadFile(const QString& file) {
  loaded_ = true;
  std::vector<sheet::Row> rows;
  try {
    rows = sheet::readSheet(file.toStdString());
  } catch (const std::exception&) {
    ShowMessageBox(kCannotRead);
    // Closed once the show that loaded it is over, so that the caller's exec() returns.
    QTimer::singleShot(0, this, &QDialog::reject);
    return false;
  }
  // The grid shows the two columns a list takes.
  for (auto& r : rows) r.resize(2);
  rows_->setRows(std::move(rows));
  grid_->resizeColumnToContents(0);
  return true;
}

std::size_t TFormQMTableImport::saveRows() {
  const auto& rows = rows_->rows();
  // The bar's end is the smaller of the row count and the import limit, so it does not wait for
  // rows beyond that limit.
  bar_->setRange(0, static_cast<int>(std::min(rows.size(), kMaxPhraseImportRows)));
  bar_->show();
  std::size_t written = 0;
  try {
    written = ImportPhrases(table_, list_, rows, [this](std::size_t row) {
      bar_->setValue(static_cast<int>(row));
      // Events are handled at rows 0, 64, 128 and so on, enough to repaint the bar without slowing
      // the import. User input is held back meanwhile, so a key or click cannot start a second
      // save or close the window while the rows are being written.
      if (row % 64 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (const numbering::NumberingLockError& busy) {
    bar_->hide();
    ShowMessageBox(busy.what());  // nothing written: the rows stay to be saved again
    return 0;
  }
  bar_->hide();
  accept();
  return written;
}

void TFormQMTableImport::keyPressEvent(QKeyEvent* e) {
  if (IsPlainKey(e)) {
    QPushButton* target = e->key() == Qt::Key_F2       ? buttonOpen_
                          : e->key() == Qt::Key_F12    ? buttonSave_
                          : e->key() == Qt::Key_Escape ? buttonClose_
                                                       : nullptr;
    // The keys go through the buttons' click(), so a key and its button share one path.
    if (target) {
      target->click();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}
