// The restore dialog; see uQMBackHard.h.
#include "maintenance/ui/uQMBackHard.h"

#include "base/MessageBox.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "maintenance/systemcheck.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/DialogControls.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/FormLayout.h"
#include "base/paths.h"
#include "xbase/Holders.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString defaultOpenDialog(QWidget* parent, const QString& folder) {
  // Either case of the extension: archives copied from other systems often end in ".ZIP".
  return ChooseOpenFileIn(parent, QStringLiteral("백업화일"), folder, QStringLiteral("백업화일 (*.zip *.ZIP *.Zip)"));
}

// Whether `w` is a window the dialog stands on (its parent's, their parent's ...): the main window holds no
// table, and the restore goes through with it open. (isAncestorOf stops at the dialog's own window.)
bool standsOn(const QWidget* dialog, const QWidget* w) {
  for (const QWidget* p = dialog->parentWidget(); p != nullptr; p = p->parentWidget())
    if (p == w) return true;
  return false;
}

// The captions of this program's open windows that hold a data set of `table`, but the restore dialog and the
// windows it stands on: the windows to close before the restore can replace it. A window that holds none
// neither blocks the restore nor is named.
std::vector<std::string> windowsHolding(const QWidget* dialog, const std::filesystem::path& table) {
  const std::vector<const void*> holders = xb::HoldersOf(table.string());
  std::vector<std::string> captions;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w == dialog || standsOn(dialog, w)) continue;
    if (std::find(holders.begin(), holders.end(), static_cast<const void*>(w)) == holders.end()) continue;
    const std::string caption = w->windowTitle().trimmed().toStdString();
    if (!caption.empty()) captions.push_back(caption);
  }
  // In the order of their captions, the same each time however the windows were opened.
  std::sort(captions.begin(), captions.end());
  return captions;
}

QFont fixedFont() {
  QFont f(QStringLiteral("굴림체"));
  f.setStyleHint(QFont::Monospace);
  return f;
}

}  // namespace

TFormQMBackHard::TFormQMBackHard(QWidget* parent) : QDialog(parent), chooseArchive_(defaultOpenDialog) {
  setObjectName(QStringLiteral("FormQMBackHard"));
  setWindowTitle(QStringLiteral(" 자료복구"));
  layout_ = FormLayout::install(this, "uBackHard", 200, 200);

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("StatusLine"));
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  // The heads line up with restore::EntryLine's columns, counted in the same widths.
  auto* heads = new QLabel(QString::fromStdString(PadRight("화일명", 18) + PadRight("작성일자", 12) + PadRight("시간", 5) +
                                                  PadLeft("화일크기", 11) + "  경로"));
  heads->setFont(fixedFont());
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("ListBox"));
  list_->setFont(fixedFont());
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, 100);
  bar_->setValue(0);

  auto* notes = new QGroupBox(QStringLiteral(" 주의사항 "));
  auto* notesLayout = new QVBoxLayout(notes);
  for (const char* line :
       {"1. 고객자료와 관련된 데이타베이스를 백업파일로부터 복구합니다.",
        "2. 손실된 자료만 복구되는것이 아니라 백업된 자료전체가 복구되므로", "    작업시 유의하셔야 합니다.",
        "3. 네트워크버전 사용자는 서버(Server)에서만 복구 작업이 가능합니다.",
        "4. 이 작업을 하려면 모든 창이 닫혀있어야만 하며 네트워크(LAN)상의 ", "    다른 사용자가 있어서는 안됩니다.",
        "5. 복구작업이  정상적으로 완료되면 시스템점검을 반드시 실행하십시요.",
        "6. 보관작업시 여러장의 플로피 디스켓을 사용한 경우 마지막 번호의 ", "    디스켓을 넣고 작업하셔야 합니다."})
    notesLayout->addWidget(new QLabel(QString::fromUtf8(line)));

  buttonOpen_ = NoFocusButton("ButtonOpen", "백업파일 열기[F5]");
  buttonRestore_ = NoFocusButton("ButtonRestore", "복구하기[F12]");
  buttonClose_ = NoFocusButton("ButtonClose", "작업완료[Esc]");
  buttonRestore_->setEnabled(false);
  connect(buttonOpen_, &QPushButton::clicked, this, &TFormQMBackHard::ChooseArchive);
  connect(buttonRestore_, &QPushButton::clicked, this, &TFormQMBackHard::RestoreArchive);
  connect(buttonClose_, &QPushButton::clicked, this, [this] {
    if (busy_)
      stopRequested_ = true;
    else
      reject();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bar_, 1);
  buttons->addWidget(buttonOpen_);
  buttons->addWidget(buttonRestore_);
  buttons->addWidget(buttonClose_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(status_);
  main->addWidget(heads);
  main->addWidget(list_, 1);
  main->addWidget(notes);
  main->addLayout(buttons);
  resize(640, 520);
}

void TFormQMBackHard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  list_->clear();
  buttonRestore_->setEnabled(!archive_.isEmpty() && IsSupervisor());
}

void TFormQMBackHard::done(int result) {
  if (busy_) return;
  QDialog::done(result);
}

void TFormQMBackHard::keyPressEvent(QKeyEvent* event) {
  if (IsPlainKey(event)) {
    switch (event->key()) {
    case Qt::Key_F5:
      if (buttonOpen_->isEnabled()) buttonOpen_->click();
      return;
    case Qt::Key_F12:
      if (buttonRestore_->isEnabled()) buttonRestore_->click();
      return;
    case Qt::Key_Escape:
      buttonClose_->click();
      return;
    default:
      break;
    }
  }
  QDialog::keyPressEvent(event);
}

void TFormQMBackHard::ChooseArchive() {
  const QString folder = QString::fromStdString(backup::ArchiveFolder(GetDataPath()).string());
  const QString chosen = chooseArchive_(this, folder);
  if (chosen.isEmpty()) return;
  archive_ = chosen;
  status_->setText(chosen);
  buttonRestore_->setEnabled(IsSupervisor());
  list_->clear();
  const auto listing = restore::ReadArchive(chosen.toStdString());
  if (!listing.ok) {
    buttonRestore_->setEnabled(false);
    ShowMessageBox(listing.error);
    return;
  }
  std::vector<std::string> stored;
  for (const auto& entry : listing.entries) {
    if (entry.directory) continue;
    list_->addItem(QString::fromStdString(restore::EntryLine(entry)));
    stored.push_back(entry.path);
  }
  // An archive that is not a backup of this system is shown for what it holds, and cannot be restored.
  const std::string notABackup = restore::NotABackupReason(stored, chosen.toStdString());
  if (!notABackup.empty()) {
    buttonRestore_->setEnabled(false);
    ShowMessageBox(notABackup);
  }
}

void TFormQMBackHard::RestoreArchive() {
  if (archive_.isEmpty() || busy_) return;
  const std::filesystem::path dataFolder = GetDataPath();
  if (restore::IsNetworkPathForm(dataFolder.string()) || NetworkFolderProbe().isNetworkFolder(dataFolder)) {
    ShowMessageBox(restore::ServerOnlyMessage(dataFolder.string()));
    return;
  }
  busy_ = true;
  stopRequested_ = false;
  buttonOpen_->setEnabled(false);
  buttonRestore_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto result = restore::RestoreArchive(archive_.toStdString(), dataFolder, [this](double f) {
    bar_->setValue(static_cast<int>(f * 100));
    QCoreApplication::processEvents();
    return !stopRequested_;
  });
  QApplication::restoreOverrideCursor();
  busy_ = false;
  buttonOpen_->setEnabled(true);
  const std::string name = archive_.toStdString();
  if (!result.restored) {
    bar_->setValue(0);
    buttonRestore_->setEnabled(IsSupervisor());
    ShowMessageBox(result.inUseHere ? restore::InUseHereMessage(result.tableInUse,
                                                                windowsHolding(this, paths::join(dataFolder,
                                                                                                 result.tableInUse)))
                                    : result.error);
    return;
  }
  status_->setText(QString::fromStdString(name + "  파일복구 갯수:  " + std::to_string(result.files) + "개"));
  std::string said = name + "으로부터 \r" + std::to_string(result.files) + "개의 파일을 복구하였습니다.\r";
  for (const std::string& note : result.notes) said += "\r" + note;
  ShowMessageBox(said);
  // The indexes of the folder just written, whatever folder its restored settings name now, are deleted so
  // that each table rebuilds its own at its next open.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto kept = systemcheck::DeleteIndexFiles(dataFolder);
  QApplication::restoreOverrideCursor();
  if (!kept.empty()) {
    std::string names;
    for (const auto& table : kept) names += "\r" + table;
    ShowMessageBox("사용중인 자료가 있어 다음 인덱스는 지우지 않았습니다. 시스템점검을 실행하십시요." + names);
  }
  if (!result.dataFolderMoved.empty()) ShowMessageBox(result.dataFolderMoved);
  if (!result.dataFolderKept.empty()) ShowMessageBox(result.dataFolderKept);
  list_->setFocus();
  accept();
}
