// The backup dialog; see uQMBackDisk.h.
#include "maintenance/ui/uQMBackDisk.h"

#include "base/MessageBox.h"
#include "maintenance/backup.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/ui/DialogControls.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Section under which the two switches are stored, and the key given to the form layout; with
// another value the stored switches would no longer be found.
constexpr const char* kKey = "uBackDiskette";

// Splits the suggested path so that only its folder passes through DialogStartFolder; the file
// name is put back unchanged behind whatever folder that returns.
QString defaultSaveDialog(QWidget* parent, const QString& suggested) {
  const QFileInfo info(suggested);
  const QString start = QDir(DialogStartFolder(info.path())).filePath(info.fileName());
  return ChooseSaveFileIn(parent, QStringLiteral("백업화일"), start, QStringLiteral("백업화일(*.zip)"));
}

// "%.0f%% Ready" as Qt's bar shows it.
QString qtFormat(const std::string& format) {
  QString f = QString::fromStdString(format);
  // Qt's bar has its own placeholder, %p, for the percentage: "%.0f%% Ready" becomes "%p% Ready",
  // which at value 42 of the 0 to 100 range reads "42% Ready".
  f.replace(QStringLiteral("%.0f%%"), QStringLiteral("%p%"));
  return f;
}

}  // namespace

TFormQMBackDisk::TFormQMBackDisk(QWidget* parent) : QDialog(parent), choosePath_(defaultSaveDialog) {
  setObjectName(QStringLiteral("FormQMBackDisk"));
  setWindowTitle(QStringLiteral(" 자료보관(백업)"));
  layout_ = FormLayout::install(this, kKey, 200, 200);

  message_ = new QLabel(QStringLiteral("자료를 ZIP 파일로 압축하여 보관합니다. 작업진행을 누르세요."));
  message_->setObjectName(QStringLiteral("LabelMessage"));
  message_->setWordWrap(true);
  auto* hint = new QLabel(QStringLiteral("수시로 자료를 안전하게 보관하세요."));
  lastLocation_ = new QCheckBox(QStringLiteral("마지막 저장위치에 백업을 합니다"));
  lastLocation_->setObjectName(QStringLiteral("CheckBoxSkip"));
  web_ = new QCheckBox(QStringLiteral("웹서버에 백업을 합니다"));
  web_->setObjectName(QStringLiteral("CheckBoxWeb"));
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, 100);
  bar_->hide();

  buttonRun_ = NoFocusButton("ButtonRun", "작업진행[F12]");
  buttonClose_ = NoFocusButton("ButtonClose", "작업완료[Esc]");
  connect(buttonRun_, &QPushButton::clicked, this, &TFormQMBackDisk::RunBackup);
  connect(buttonClose_, &QPushButton::clicked, this, [this] {
    // During the work the button stops it; the dialog closes only afterwards.
    if (busy_)
      stopRequested_ = true;
    else
      reject();
  });

  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("DBGrid"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu"));
  popup_->addAction(QStringLiteral("&1. 자료삭제 - 현재위치의 자료를 삭제합니다"), this,
                    &TFormQMBackDisk::DeleteCurrentRow);
  popup_->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { ChooseGridFont(grid_); });
  popup_->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [this] { layout_->resetGrids(); });
  // A scroll area reports this position in viewport coordinates, so it is mapped through the
  // viewport; mapping through the grid itself would shift the menu by the height of the header.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bar_, 1);
  buttons->addStretch();
  buttons->addWidget(buttonRun_);
  buttons->addWidget(buttonClose_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(message_);
  main->addWidget(hint);
  main->addWidget(lastLocation_);
  main->addWidget(web_);
  main->addLayout(buttons);
  main->addWidget(grid_, 1);
  resize(700, 420);
  // Comes before addGrid so that the grid already has its six columns and their default widths
  // when the layout receives it.
  openLog();
  layout_->addGrid(grid_);
}

// The child widgets are deleted only by the base class, after the members are gone, so the grid
// must let go of the model here first.
TFormQMBackDisk::~TFormQMBackDisk() { closeLog(); }

// A log that fails to open is reported and the dialog is still built, with the model over a closed
// table; code that uses log_ later therefore checks isOpen() first.
void TFormQMBackDisk::openLog() {
  try {
    OpenBackupLogTable(GetDataPath(), log_, IsAutoSave());
    log_.setIndexOrder("QMBACK01");
    log_.first();
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  // The fixed English locale groups thousands the same on every system: 1234567 shows as
  // "1,234,567".
  auto countText = [](const xb::Table& t, int field) {
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(t.getInt(field))).toStdString();
  };
  model_ = std::make_unique<TableModel>(
      log_, std::vector<TableModel::Column>{{"QMBACK01", QStringLiteral("보관일자")},
                                            {"QMBACK02", QStringLiteral("시간")},
                                            {"QMBACK03", QStringLiteral("컴퓨터이름")},
                                            {"QMBACK04", QStringLiteral("저장위치")},
                                            {"QMBACK05", QStringLiteral("용량(MB)")},
                                            {"QMBACK11", QStringLiteral(" 고객자료"), countText}});
  grid_->setModel(model_.get());
  // Columns count from 0, so 4 and 5 are QMBACK05 and QMBACK11, the two numeric ones.
  SetColumnAlignment(grid_, 4, Qt::AlignRight | Qt::AlignVCenter);
  SetColumnAlignment(grid_, 5, Qt::AlignRight | Qt::AlignVCenter);
  const int widths[] = {80, 50, 100, 230, 64, 80};
  for (int c = 0; c < 6; ++c) grid_->setColumnWidth(c, widths[c]);
}

void TFormQMBackDisk::closeLog() {
  // Taken down in reverse order of use: the view leaves the model, the model goes, and only then
  // is the table under it closed.
  grid_->setModel(nullptr);
  model_.reset();
  if (log_.isOpen()) log_.close();
}

void TFormQMBackDisk::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  lastLocation_->setChecked(ReadStringIni(kKey, "SKIP", "N") == "Y");
  web_->setChecked(ReadStringIni(kKey, "WEB", "N") == "Y");
}

// Both accept() and reject() end here, as does the window's close button, so the switches are
// saved however the dialog closes. While a backup runs the call is ignored, because its callbacks
// still use these widgets.
void TFormQMBackDisk::done(int result) {
  if (busy_) return;
  WriteStringIni(kKey, "SKIP", lastLocation_->isChecked() ? "Y" : "N");
  WriteStringIni(kKey, "WEB", web_->isChecked() ? "Y" : "N");
  QDialog::done(result);
}

void TFormQMBackDisk::keyPressEvent(QKeyEvent* event) {
  if (IsPlainKey(event) && event->key() == Qt::Key_F12) {
    if (buttonRun_->isEnabled()) buttonRun_->click();
    return;
  }
  // Handled before QDialog sees it, and through the button, so that during a backup Esc asks for a
  // stop as a click does.
  if (IsPlainKey(event) && event->key() == Qt::Key_Escape) {
    buttonClose_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Takes a fraction from 0 to 1 and drops the rest: 0.425 sets the bar to 42. Events are processed
// before the flag is read, so a stop pressed meanwhile counts in this very answer.
bool TFormQMBackDisk::progress(double fraction) {
  bar_->setValue(static_cast<int>(fraction * 100));
  QCoreApplication::processEvents();
  return !stopRequested_;
}

void TFormQMBackDisk::RunBackup() {
  // The callbacks below process events, so a second call can arrive while the first is still
  // running.
  if (busy_) return;
  busy_ = true;
  stopRequested_ = false;
  buttonRun_->setEnabled(false);
  backup::Request r;
  r.dataFolder = GetDataPath();
  r.useLastLocation = lastLocation_->isChecked();
  r.web = web_->isChecked();
  r.askPath = [this](const std::filesystem::path& folder, const std::string& name) {
    const QString chosen = choosePath_(this, QString::fromStdString((folder / name).string()));
    // An empty choice becomes an empty optional, which keeps a cancelled dialog apart from a path.
    return chosen.isEmpty() ? std::optional<std::filesystem::path>()
                            : std::optional<std::filesystem::path>(chosen.toStdString());
  };
  // The bar and the message line take turns: this callback shows the bar from 0, messageLine
  // brings the text back.
  r.barFormat = [this](const std::string& format) {
    message_->hide();
    bar_->setFormat(qtFormat(format));
    bar_->setValue(0);
    bar_->show();
    QCoreApplication::processEvents();
  };
  r.messageLine = [this](const std::string& text) {
    bar_->hide();
    message_->setText(QString::fromStdString(text));
    message_->show();
    QCoreApplication::processEvents();
  };
  r.progress = [this](double f) { return progress(f); };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  backup::Outcome outcome;
  try {
    outcome = backup::RunBackup(r);
  } catch (const std::exception& e) {
    outcome = {backup::Outcome::Failed, e.what(), {}};
  }
  QApplication::restoreOverrideCursor();
  bar_->hide();
  message_->show();
  // Must be cleared before accept() below, since done() returns at once while it is set.
  busy_ = false;
  buttonRun_->setEnabled(true);
  if (outcome.kind == backup::Outcome::Cancelled) return;
  QString text = QString::fromStdString(outcome.message);
  // Messages break their lines with a carriage return; the label gets line feeds instead.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  message_->setText(text.trimmed());
  model_->reload();
  if (outcome.kind == backup::Outcome::Done) accept();
}

void TFormQMBackDisk::DeleteCurrentRow() {
  // With no current cell the first row shown is taken. The row is fixed before the question is
  // asked.
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  if (!log_.isOpen() || model_->rowCount() == 0) {
    ShowMessageBox("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return;
  }
  if (!AskYesNo("확실히 삭제하겠습니까 ?")) return;
  try {
    // remove() works on the table's current record, so the table is first moved to the chosen row.
    // Only the log record is deleted here, not the archive it names.
    model_->goToRow(row);
    log_.remove();
    log_.commit();
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  model_->reload();
}
