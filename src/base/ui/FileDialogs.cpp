// File dialogs that start in DOC and remember the last folder: see FileDialogs.h.
#include "base/ui/FileDialogs.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/kernelfolders.h"
#include "base/startup.h"

#include <QFileInfo>
#include <system_error>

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

QString run(QFileDialog& dialog, bool isFolder) {
  dialog.setObjectName(QStringLiteral("FileDialog"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().first();
  rememberChoice(chosen, isFolder);
  return chosen;
}

}  // namespace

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
  QFileDialog dialog(parent, title, qpath(FileDialogStartFolder()), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return run(dialog, false);
}

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                       const QString& defaultSuffix, QFileDialog::Options options) {
  QFileDialog dialog(parent, title, qpath(FileDialogStartFolder()), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOptions(dialog.options() | options);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  const QString name = QFileInfo(proposedName).fileName();
  if (!name.isEmpty()) dialog.selectFile(name);
  return run(dialog, false);
}

QString ChooseFolder(QWidget* parent, const QString& title) {
  QFileDialog dialog(parent, title, qpath(FileDialogStartFolder()));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return run(dialog, true);
}
