// The file dialogs of every window (exports, imports, text files, PDF prints, folders): they start in the
// folder the operator last chose on this workstation, or in the data folder's DOC the first time, and
// remember the folder of each choice in the workstation's LOG\QMUSER.INI.
#pragma once

#include <QFileDialog>
#include <QString>
#include <filesystem>

// The file dialog every window opens: it never goes into a folder of special files (/proc, /sys, /dev and
// links to them), whether clicked, typed or chosen as a file's folder, but says so and stays where it was; and
// it tells files apart by their names alone, so that it never opens a file while it lists a folder (a read
// of a kernel file can wait for ever).
class ProgramFileDialog : public QFileDialog {
public:
  ProgramFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter = {});

  // What the dialog was accepted with. The dialog's own selection may change after it closes (its folder's
  // reading, still under way, puts its first name back), so the choice is taken as it stood when accepted.
  QStringList chosen() const { return chosen_; }

protected:
  void accept() override;
  void done(int result) override;

private:
  bool refuseSpecial(const QString& path);
  void clearChoice();
  QString lastOrdinary_;
  QString refused_;  // said once for what the operator typed or picked, not again for each Enter after it
  QStringList chosen_;
};

// Where the workstation keeps the last folder chosen in a file dialog.
inline constexpr const char* kFileDialogSection = "FILEDIALOG";
inline constexpr const char* kFileDialogFolderKey = "LastFolder";

// <data folder>\DOC, made when missing.
std::filesystem::path DocFolder();
// The folder a file dialog starts in: the last one chosen on this workstation while it still exists and
// is no folder of special files, else DocFolder().
std::filesystem::path FileDialogStartFolder();
// The folder a file dialog is to start in for `wanted`: `wanted` itself, or DocFolder() when it is a folder
// of special files (whose reading would block the dialog for ever).
QString DialogStartFolder(const QString& wanted);
// Keeps `folder` as the start of the next file dialog (a choice the operator made).
void RememberFileDialogFolder(const std::filesystem::path& folder);

// An existing file to open; empty when cancelled. `filter` as QFileDialog takes it ("엑셀파일 (*.xls *.xlsx)").
QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter);
// A file to write, proposing `proposedName` (only its file name counts) in the start folder; empty when
// cancelled. `defaultSuffix` is added to a typed name without one. Callers that ask their own overwrite
// question pass QFileDialog::DontConfirmOverwrite.
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                       const QString& defaultSuffix = {}, QFileDialog::Options options = {});
// A folder; empty when cancelled.
QString ChooseFolder(QWidget* parent, const QString& title);
// The same dialogs for windows that choose their own start (`start`: a folder, or a file whose folder it is
// and whose name is proposed); the choice is not remembered.
QString ChooseOpenFileIn(QWidget* parent, const QString& title, const QString& start, const QString& filter = {});
QString ChooseSaveFileIn(QWidget* parent, const QString& title, const QString& start, const QString& filter = {});
