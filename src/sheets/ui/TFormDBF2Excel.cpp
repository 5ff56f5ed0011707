// The table-to-spreadsheet export window: see TFormDBF2Excel.h. What goes into the file is decided by
// base/sheetexport and base/sheettable; this window collects the choices and shows the progress.
#include "sheets/ui/TFormDBF2Excel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "base/ui/DesktopFiles.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "print/previewfile.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/DialogControls.h"
#include "base/ui/HelpPage.h"
#include "sheets/ui/SheetRowsModel.h"
#include "base/ui/TFormProgress.h"
#include "base/ui/TFormProgressTerm.h"
#include "xbase/Table.h"

namespace {

// The progress windows move their bar every so many rows: often enough to see it move and to let the
// cancel button through, seldom enough that a million rows do not wait on the screen.
constexpr std::size_t kProgressStep = 512;

// Trimmed as the spreadsheet cells are (blanks and control characters), not as Qt trims white space.
std::string trimmedCell(const QString& s) { return sheet::trimCell(s.toStdString()); }

// Which of the chosen columns hold a number field of the table (dBase type N): their cells go out as number
// cells. Text fields keep every character ("007", "15억"), and computed cells and names the table lacks stay text.
std::vector<bool> numberColumns(const xb::Table& table, const std::vector<sheet::TableColumn>& columns,
                                const std::vector<int>& chosen) {
  // Flags run parallel to `chosen`, not to `columns`: with chosen {4, 0}, out[0] speaks of column
  // 4. Whatever the loop skips stays text.
  std::vector<bool> out(chosen.size(), false);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const auto c = static_cast<std::size_t>(chosen[k]);
    if (c >= columns.size() || sheet::userCellNumber(columns[c].field) >= 0) continue;
    const int field = table.fieldIndex(columns[c].field);
    out[k] = field >= 0 && table.field(field).type == 'N';
  }
  return out;
}

}  // namespace

// Only builds the controls. The source fields are assigned by the caller after construction, so
// nothing about the source may be read here; loadSources() does that at the first showing or the
// first save().
TFormDBF2Excel::TFormDBF2Excel(QWidget* owner)
    : DialogFrame(owner, {.name = "FormDBF2Excel",
                          .caption = QStringLiteral(" 엑셀(Excel)로 저장하기"),
                          .key = "DBF2Excel",
                          .top = 60,
                          .left = 60,
                          .border = FrameBorder::Sizeable}) {
  openFile_ = [](const QString& file) { OpenWithDesktop(file.toStdString()); };

  auto* group = new QGroupBox(QStringLiteral(" 셀( Cell ) 선택작업 "));
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* cells = new QGridLayout(group);
  cells->setHorizontalSpacing(4);
  cells->setVerticalSpacing(2);
  constexpr int kPerLine = 10;
  for (int i = 0; i < sheet::kPickColumns; ++i) {
    auto* label = new QLabel(QString::fromStdString(sheet::columnName(i)));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QComboBox;
    // The number is padded to two places: i = 0 gives "ComboBox01".
    box->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    // A fixed minimum width keeps long captions from widening the boxes, ten of which stand on a
    // line.
    box->setMinimumContentsLength(6);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picks_.push_back(box);
    cells->addWidget(label, i / kPerLine, (i % kPerLine) * 2);
    cells->addWidget(box, i / kPerLine, (i % kPerLine) * 2 + 1);
  }

  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("LabelMessage"));
  preview_ = new SheetRowsModel(this);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  grid_->setModel(preview_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  auto* where = new QLabel(QStringLiteral("저장위치 :"));
  location_ = new QLabel;
  location_->setObjectName(QStringLiteral("LabelFile"));
  location_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  buttonHelp_ = NoFocusButton("ButtonHelp", "    도움말[F1]");
  buttonSave_ = NoFocusButton("ButtonSave", "   엑셀(XLS)로 저장하기[F6] ");
  buttonDone_ = NoFocusButton("ButtonClose", "   작업완료[Esc]");
  connect(buttonHelp_, &QPushButton::clicked, this, [] { OpenHelpPage("u_diz134", "u"); });
  connect(buttonSave_, &QPushButton::clicked, this, [this] { save(); });
  // accept() ends in done(), which stores the picks.
  connect(buttonDone_, &QPushButton::clicked, this, &QDialog::accept);

  auto* place = new QHBoxLayout;
  place->addWidget(where);
  place->addWidget(location_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonHelp_);
  buttons->addStretch();
  buttons->addWidget(buttonSave_);
  buttons->addWidget(buttonDone_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(group);
  main->addWidget(message_);
  main->addWidget(grid_, 1);
  main->addLayout(place);
  main->addLayout(buttons);
  resize(900, 600);
}

void TFormDBF2Excel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window can receive more than one show event; loading again would throw away the picks made
  // since.
  if (!loaded_) loadSources();
}

// The source's captions into the drop-downs, the stored choices selected, and the message line.
void TFormDBF2Excel::loadSources() {
  // Everything a former load left is reset first, including a save button that an empty buffer had
  // disabled.
  loaded_ = true;
  captions_.clear();
  columns_.clear();
  buffer_.clear();
  message_->clear();
  buttonSave_->setEnabled(true);
  if (SourceMode == "DBF") {
    columns_ = sheet::offeredColumns(ColumnList);
    for (const auto& c : columns_) captions_.push_back(sheet::trimCell(c.caption));
    if (SourceTable) message_->setText(QString::fromStdString(sheet::countMessage(SourceTable->count())));
  } else if (SourceMode == "ADV") {
    if (SourceGrid) {
      // Captions are capped here, and buildPreview() sizes its source rows by captions_, so grid
      // columns beyond the cap are never read.
      const int n = std::min(SourceGrid->columnCount(), sheet::kMaxSourceColumns);
      for (int c = 0; c < n; ++c)
        captions_.push_back(trimmedCell(SourceGrid->headerData(c, Qt::Horizontal).toString()));
      message_->setText(QString::fromStdString(sheet::countMessage(static_cast<std::size_t>(SourceGrid->rowCount()))));
    }
  } else if (SourceMode == "SDF") {
    preview::Reader reader;
    // A buffer file that cannot be opened leaves buffer_ empty and is reported just like an empty
    // one.
    if (reader.open(BufferFileName)) buffer_ = sheet::bufferRows(reader.rows());
    if (buffer_.empty()) {
      message_->setText(QString::fromUtf8(sheet::kEmptyBuffer.data(), static_cast<int>(sheet::kEmptyBuffer.size())));
      buttonSave_->setEnabled(false);
    } else {
      // The buffer's first row holds the captions; data starts at row 1.
      for (const auto& c : buffer_.front()) captions_.push_back(sheet::trimCell(c));
      if (captions_.empty()) {
        message_->setText(QString::fromUtf8(sheet::kNoCells.data(), static_cast<int>(sheet::kNoCells.size())));
        buttonSave_->setEnabled(false);
      }
    }
  }

  // Without a settings key nothing is looked up: each pick is the placeholder "_", which selects
  // the blank entry unless a caption reads the same.
  const std::vector<std::string> stored =
      SettingsKey.empty() ? std::vector<std::string>(sheet::kPickColumns, "_") : sheet::loadPicks(SettingsKey);
  for (std::size_t i = 0; i < picks_.size(); ++i) {
    QComboBox* box = picks_[i];
    box->clear();
    // Entry 0 is blank and means no column, so caption k stands at entry k + 1.
    box->addItem(QString());
    for (const auto& c : captions_) box->addItem(QString::fromStdString(c));
    const std::string want = i < stored.size() ? sheet::trimCell(stored[i]) : std::string();
    int at = 0;
    // Stored picks are matched by caption text, so they survive a reordering of the columns. With
    // captions "A", "B" and a stored "B", k is 1 and entry 2 is selected. A caption that is gone
    // falls back to the blank entry, and of two equal captions the first wins.
    for (std::size_t k = 0; k < captions_.size() && !want.empty(); ++k)
      if (captions_[k] == want) {
        at = static_cast<int>(k) + 1;
        break;
      }
    box->setCurrentIndex(at);
  }
}

// Runs the export in order: picks to column numbers, rows into the preview, file name, file. Each
// step that answers false or an empty name ends it, and the preview filled so far stays on screen.
// It may be called without the window having been shown, hence the load at the start.
bool TFormDBF2Excel::save() {
  if (!loaded_) loadSources();
  if (!buttonSave_->isEnabled()) return false;
  std::vector<std::string> picks;
  for (QComboBox* box : picks_) picks.push_back(box->currentText().toStdString());
  if (!buildPreview(sheet::chosenColumns(picks, captions_))) return false;
  const QString file = chooseFile();
  if (file.isEmpty()) return false;
  return writeFile(file);
}

// Fills the preview grid: the title row, then the source's rows under the progress window, which can stop
// the filling (what is filled is written).
bool TFormDBF2Excel::buildPreview(const std::vector<int>& chosen) {
  std::vector<sheet::Row> rows;
  numeric_.clear();
  TFormProgressTerm progress;
  progress.SetTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
  // The sink for every source. The row is kept before the cancel flag is looked at, so the row at
  // which the user stops is still part of the result. The title row counts toward the progress
  // step as well.
  const auto add = [&](const sheet::Row& row) {
    rows.push_back(row);
    if (rows.size() % kProgressStep == 0) progress.SetPosition(static_cast<int>(rows.size()));
    return !progress.cancelled();
  };

  if (SourceMode == "DBF") {
    if (!SourceTable) return false;
    const std::size_t available = SourceTable->count();
    // The cap is applied before the progress maximum is set, so the bar runs to the number of rows
    // really taken; the user is told when rows are left out.
    const std::size_t taken = sheet::cappedRows(available, rowCap_);
    if (taken < available) ShowMessageBox(sheet::capWarning(rowCap_));
    progress.SetMax(static_cast<int>(taken));
    progress.show();
    sheet::tableRows(*SourceTable, columns_, chosen, OnUserCell, taken, add);
    // Worked out from the table's field types, in the order of the chosen columns, as the rows
    // themselves are laid out.
    numeric_ = numberColumns(*SourceTable, columns_, chosen);
  } else if (SourceMode == "ADV") {
    if (!SourceGrid) return false;
    const auto available = static_cast<std::size_t>(SourceGrid->rowCount());
    const int n = static_cast<int>(sheet::cappedRows(available, rowCap_));
    if (static_cast<std::size_t>(n) < available) ShowMessageBox(sheet::capWarning(rowCap_));
    progress.SetMax(n);
    progress.show();
    // captions_ serves as the title's source row, so the chosen numbers pick from it exactly as
    // they do from the data rows. A cancel already at the title skips the data loop.
    bool going = add(sheet::pickCells(captions_, chosen));
    // A grid stands its numbers right-aligned: those columns go out as number cells.
    for (int c : chosen)
      numeric_.push_back((SourceGrid->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0);
    // One buffer for all rows; each pass overwrites every cell, so nothing carries over from the
    // row before.
    sheet::Row source(captions_.size());
    for (int r = 0; r < n && going; ++r) {
      for (std::size_t c = 0; c < source.size(); ++c)
        source[c] = SourceGrid->index(r, static_cast<int>(c)).data().toString().toStdString();
      going = add(sheet::pickCells(source, chosen));
    }
  } else {
    // The title row is not data and does not count against the cap. For "SDF" an empty buffer has
    // disabled the save button, so save() never gets here without a title row. numeric_ stays
    // empty in this branch.
    const std::size_t n = sheet::cappedRows(buffer_.size() - 1, rowCap_);
    if (n < buffer_.size() - 1) ShowMessageBox(sheet::capWarning(rowCap_));
    message_->setText(QString::fromStdString(sheet::countMessage(buffer_.size() - 1)));
    progress.SetMax(static_cast<int>(n));
    progress.show();
    bool going = add(sheet::pickCells(buffer_.front(), chosen));
    // r starts behind the title and includes n: a buffer of 11 rows under a larger cap gives n =
    // 10 and takes rows 1 to 10.
    for (std::size_t r = 1; r <= n && going; ++r) going = add(sheet::pickCells(buffer_[r], chosen));
  }
  progress.hide();
  // The model takes the rows over in one reset, after the filling has ended. writeFile() reads
  // them back from the model, so the file holds what the grid shows.
  preview_->setRows(std::move(rows));
  grid_->resizeColumnsToContents();
  return true;
}

QString TFormDBF2Excel::chooseFile() {
  // A preset output name skips the dialog altogether.
  if (!OutputFileName.empty()) {
    std::error_code ec;
    // The error code form does not throw; a folder that could not be made shows up later, when the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(OutputFileName).parent_path(), ec);
    return QString::fromStdString(OutputFileName);
  }
  const clock_::Civil today = clock_::toCivil(clock_::now());
  // Only a table source has a file name to build the proposal from; the other modes pass an empty
  // one.
  const std::string tableFile =
      SourceMode == "DBF" && SourceTable ? std::filesystem::path(SourceTable->path()).filename().string() : "";
  const std::filesystem::path proposed = sheet::proposedPath(SourceMode, tableFile, today.year, today.month, today.day);
  std::error_code ec;
  std::filesystem::create_directories(proposed.parent_path(), ec);
  // Our own question, with the message the users know, asks before an existing file is replaced.
  return ChooseSaveFile(this, windowTitle().trimmed(), QString::fromStdString(proposed.filename().string()),
                        QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("xlsx"),
                        QFileDialog::DontConfirmOverwrite);
}

// Writes the preview rows to the file. It relies on buildPreview() having filled both the model
// and numeric_ for the same choice of columns, because the flags are matched to cells by position.
bool TFormDBF2Excel::writeFile(const QString& file) {
  const std::filesystem::path path(file.toStdString());
  if (std::filesystem::exists(path)) {
    std::string question(sheet::kOverwriteQuestion);
    // The question text has to contain "%s": without it find() gives npos and replace() throws
    // std::out_of_range.
    question.replace(question.find("%s"), 2, file.toStdString());
    // A "no" ends here, before the location label or the existing file is touched.
    if (!AskYesNo(question)) return false;
  }
  location_->setText(file);
  const auto& rows = preview_->rows();
  TFormProgress progress;
  progress.SetTitle(QStringLiteral("엑셀파일로 저장중입니다."));
  progress.SetMax(static_cast<int>(rows.size()));
  progress.show();
  try {
    // The title row as text, then each row with its number columns as numbers, which a spreadsheet totals.
    sheet::XlsxWriter writer(path);
    for (const sheet::Row& row : rows) {
      // The writer's own row count tells the title apart: it is 0 only before the first row is
      // added. A caption over a number column must stay text.
      if (writer.rows() == 0)
        writer.addRow(row);
      else
        writer.addRow(row, numeric_);
      if (writer.rows() % kProgressStep == 0) progress.SetPosition(static_cast<int>(writer.rows()));
    }
    // Closed inside the try block, so that an error while finishing the file is reported like one
    // while writing rows.
    writer.close();
  } catch (const std::exception& e) {
    // The progress window goes away first, so that it does not stand over the message.
    progress.hide();
    QApplication::beep();
    ShowMessageBox(sheet::saveFailedMessage(e));
    return false;
  }
  progress.hide();
  QApplication::beep();
  // The answer only decides about opening the file; the save counts as done either way.
  if (AskYesNo("작업을 정상적으로 완료하였습니다.\r\r" + file.toStdString() + " 엑셀파일을 지금 열어보겠습니끼 ?"))
    openFile_(file);
  return true;
}

// Both accepting and rejecting the dialog pass through here, so the picks are kept however the
// window is closed, saved file or not.
void TFormDBF2Excel::done(int result) {
  // Before loading, the boxes are still empty, and storing them would wipe the choices kept under
  // the key.
  if (loaded_ && !SettingsKey.empty()) {
    std::vector<std::string> picks;
    for (QComboBox* box : picks_) picks.push_back(box->currentText().toStdString());
    sheet::savePicks(SettingsKey, picks);
  }
  QDialog::done(result);
}

void TFormDBF2Excel::keyPressEvent(QKeyEvent* e) {
  if (IsPlainKey(e)) {
    // The keys press the buttons instead of calling the actions, so a key and its button cannot
    // drift apart.
    QPushButton* target = e->key() == Qt::Key_F1   ? buttonHelp_
                          : e->key() == Qt::Key_F6 ? buttonSave_
                          : e->key() == Qt::Key_Escape ? buttonDone_
                                                       : nullptr;
    if (target) {
      // F6 while saving is disabled does nothing, yet the key is still consumed.
      if (target->isEnabled()) target->click();
      return;
    }
  }
  // Reached by the remaining keys only. Escape is handled above, since QDialog would take it as a
  // rejection instead of the done button's accept.
  QDialog::keyPressEvent(e);
}
