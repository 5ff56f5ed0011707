// File dialogs that start in DOC and remember the last folder: see FileDialogs.h.
#include "base/ui/FileDialogs.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/kernelfolders.h"
#include "base/startup.h"

#include "base/MessageBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

fs::path settingsFile() { return paths::logFile("QMUSER.INI"); }

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// The folder of a chosen file or folder is kept; a failed write only loses the convenience, never the choice.
void rememberChoice(const QString& chosen, bool isFolder) {
  if (chosen.isEmpty()) return;
  const QString folder = isFolder ? chosen : QFileInfo(chosen).absolutePath();
  try {
    RememberFileDialogFolder(fs::path(folder.toStdString()));
  } catch (const std::exception&) {
  }
}

// What stands at `path`, or the nearest folder above it that exists, for the refusal.
bool special(const QString& path) {
  return !path.trimmed().isEmpty() && IsSpecialFileFolder(fs::path(path.toStdString()));
}

QString run(ProgramFileDialog& dialog, bool isFolder) {
  dialog.setObjectName(QStringLiteral("FileDialog"));
  if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return {};
  const QString chosen = dialog.chosen().first();
  rememberChoice(chosen, isFolder);
  return chosen;
}

}  // namespace

// Icons and type names by a file's kind and name: the default ones look into a file's content, which for a
// kernel file can block the dialog for ever.
namespace {

struct NameOnlyIcons : QFileIconProvider {
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("폴더");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("파일") : suffix.toUpper() + QStringLiteral(" 파일");
  }
};

// One for every dialog, for the program's whole run: a dialog's folder model and the thread that reads folders
// for it may still ask it while the dialog goes.
QAbstractFileIconProvider* nameOnlyIcons() {
  static auto* icons = new NameOnlyIcons;
  return icons;
}

}  // namespace

ProgramFileDialog::ProgramFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter)
    : QFileDialog(parent, title, QString(), filter) {
  setOption(QFileDialog::DontUseNativeDialog);
  setIconProvider(nameOnlyIcons());
  const QString start = DialogStartFolder(folder);
  const QFileInfo info(start);
  if (info.isDir() || start.isEmpty()) {
    setDirectory(start);
  } else {
    setDirectory(info.absolutePath());
    selectFile(info.fileName());
  }
  lastOrdinary_ = directory().absolutePath();
  connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) {
    if (refuseSpecial(entered)) return;
    lastOrdinary_ = entered;
  });
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    connect(edit, &QLineEdit::textEdited, this, [this] { refused_.clear(); });
}

// Back to the folder it came from, with the reason; true when `path` was such a folder.
bool ProgramFileDialog::refuseSpecial(const QString& path) {
  if (!special(path)) return false;
  setDirectory(lastOrdinary_);
  // Nothing typed or picked on the way there is taken by the next Enter.
  clearChoice();
  if (path != refused_) ShowMessageBox("장치나 시스템 정보가 들어 있는 폴더라서 열 수 없습니다.\r" + path.toStdString());
  refused_ = path;
  clearChoice();  // the folder's names the list took while the message stood are not a choice either
  return true;
}

void ProgramFileDialog::clearChoice() {
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->clear();
  for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) view->clearSelection();
}

// A typed path is looked at before the dialog goes there or takes it: a folder of special files (or a file
// in one) is refused.
void ProgramFileDialog::accept() {
  QString typed;
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed = edit->text().trimmed();
  const QString asTyped = typed;
  if (!typed.isEmpty() && QDir::isRelativePath(typed)) typed = directory().absoluteFilePath(typed);
  if (refuseSpecial(typed)) return;
  const QStringList files = selectedFiles();
  for (const QString& file : files)
    if (refuseSpecial(file)) return;
  // What the operator typed names the file best: the dialog's own reading of it may have lost its name (a
  // path that no longer resolves).
  const auto named = [&](const QString& file) {
    const QString name = QFileInfo(file).fileName();
    return (files.size() == 1 && !asTyped.isEmpty() ? asTyped : name.isEmpty() ? file : name).toStdString();
  };
  // A name that is not there (one the list still held from a folder left meanwhile, or a typing slip) is
  // answered here, in the program's words, where the dialog's own answer is a box of its own language.
  if (fileMode() == QFileDialog::Directory || fileMode() == QFileDialog::ExistingFile ||
      fileMode() == QFileDialog::ExistingFiles) {
    for (const QString& file : files) {
      if (QFileInfo::exists(file)) continue;
      clearChoice();
      ShowMessageBox("'" + named(file) + "'을(를) 찾을 수 없습니다.\r이름을 확인하십시오.");
      return;
    }
  }
  // A file to open must be a plain one: the open of a pipe waits for a writer and the read of a device for
  // its next bytes, for ever, and the window that asked would freeze.
  if (fileMode() == QFileDialog::ExistingFile || fileMode() == QFileDialog::ExistingFiles) {
    for (const QString& file : files) {
      struct stat st {};
      // A folder is gone into by the dialog itself.
      if (::stat(QFile::encodeName(file).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) continue;
      clearChoice();
      // Said once for what was typed: a completion taken by the same Enter brings the name back.
      if (file != refused_)
        ShowMessageBox("'" + named(file) + "'은(는) 파이프나 장치 같은 특수 파일이라서 열 수 없습니다.\r" +
                       "보통 파일을 고르십시오.");
      refused_ = file;
      clearChoice();
      return;
    }
  }
  QFileDialog::accept();
}

void ProgramFileDialog::done(int result) {
  chosen_ = result == QDialog::Accepted ? selectedFiles() : QStringList();
  QFileDialog::done(result);
}

fs::path DocFolder() {
  const fs::path doc = paths::join(GetDataPath(), "DOC");
  std::error_code ec;
  fs::create_directories(doc, ec);
  return doc;
}

fs::path FileDialogStartFolder() {
  const std::string last = ini::readString(settingsFile(), kFileDialogSection, kFileDialogFolderKey, "");
  std::error_code ec;
  if (!last.empty() && fs::is_directory(fs::path(last), ec) && !IsSpecialFileFolder(fs::path(last)))
    return fs::path(last);
  return DocFolder();
}

QString DialogStartFolder(const QString& wanted) {
  const fs::path folder(wanted.toStdString());
  return !wanted.trimmed().isEmpty() && IsSpecialFileFolder(folder) ? qpath(DocFolder()) : wanted;
}

void RememberFileDialogFolder(const fs::path& folder) {
  ini::writeString(settingsFile(), kFileDialogSection, kFileDialogFolderKey, folder.string());
}

QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter) {
  ProgramFileDialog dialog(parent, title, qpath(FileDialogStartFolder()), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return run(dialog, false);
}

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                       const QString& defaultSuffix, QFileDialog::Options options) {
  ProgramFileDialog dialog(parent, title, qpath(FileDialogStartFolder()), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(dialog.options() | options);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  const QString name = QFileInfo(proposedName).fileName();
  if (!name.isEmpty()) dialog.selectFile(name);
  return run(dialog, false);
}

QString ChooseFolder(QWidget* parent, const QString& title) {
  ProgramFileDialog dialog(parent, title, qpath(FileDialogStartFolder()));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return run(dialog, true);
}

QString ChooseOpenFileIn(QWidget* parent, const QString& title, const QString& start, const QString& filter) {
  ProgramFileDialog dialog(parent, title, start, filter);
  dialog.setObjectName(QStringLiteral("FileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty() ? dialog.chosen().first()
                                                                                : QString();
}

QString ChooseSaveFileIn(QWidget* parent, const QString& title, const QString& start, const QString& filter) {
  ProgramFileDialog dialog(parent, title, start, filter);
  dialog.setObjectName(QStringLiteral("FileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return dialog.exec() == QDialog::Accepted && !dialog.chosen().isEmpty() ? dialog.chosen().first()
                                                                                : QString();
}
