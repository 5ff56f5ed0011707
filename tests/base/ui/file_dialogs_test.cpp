// The shared file dialogs: the first one starts in the data folder's DOC (made when missing), a save
// dialog proposes its name there, and the folder of every choice is where the next dialog starts on this
// workstation, until that folder is gone.
#include "base/ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "base/ini.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"

namespace fs = std::filesystem;

namespace {

class FileDialogsTest : public DataFolderFixture {
protected:
  // Runs `open` while `answer` acts on the file dialog it shows; what the dialog showed on arrival.
  struct Seen {
    QString folder;
    QStringList selected;
  };
  Seen whileShown(const std::function<void()>& open, const std::function<void(QFileDialog&)>& answer) {
    Seen seen;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen.folder = dialog->directory().absolutePath();
      seen.selected = dialog->selectedFiles();
      answer(*dialog);
    });
    open();
    return seen;
  }
  static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
};

TEST_F(FileDialogsTest, StartsInTheDataFoldersDocAndRemembersTheFolderChosen) {
  TempDir data;
  ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "ServerName", data.path().string());
  ASSERT_FALSE(fs::exists(data / "DOC"));

  QString chosen;
  Seen seen = whileShown([&] { chosen = ChooseSaveFile(nullptr, {}, QStringLiteral("/x/VELDOR-KWN.xlsx"), {}); },
                         [](QFileDialog& d) { d.reject(); });
  EXPECT_EQ(seen.folder, q(data / "DOC"));
  ASSERT_EQ(seen.selected.size(), 1);
  EXPECT_EQ(seen.selected[0], q(data / "DOC" / "VELDOR-KWN.xlsx")) << "the proposed name, in the start folder";
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_TRUE(fs::is_directory(data / "DOC"));
  EXPECT_EQ(ini::readString(paths::logFile("QMUSER.INI"), kFileDialogSection, kFileDialogFolderKey, ""), "")
      << "a cancelled dialog keeps nothing";

  const fs::path elsewhere = dir / "exports";
  fs::create_directories(elsewhere);
  whileShown([&] { chosen = ChooseSaveFile(nullptr, {}, QStringLiteral("a.xlsx"), {}); },
             [&](QFileDialog& d) {
               d.selectFile(q(elsewhere / "a.xlsx"));
               static_cast<QDialog&>(d).accept();
             });
  EXPECT_EQ(chosen, q(elsewhere / "a.xlsx"));

  for (const auto& open : std::vector<std::function<void()>>{
           [] { ChooseOpenFile(nullptr, {}, {}); }, [] { ChooseFolder(nullptr, {}); },
           [] { ChooseSaveFile(nullptr, {}, QStringLiteral("b.pdf"), {}); }})
    EXPECT_EQ(whileShown(open, [](QFileDialog& d) { d.reject(); }).folder, q(elsewhere));

  fs::remove_all(elsewhere);
  EXPECT_EQ(whileShown([] { ChooseOpenFile(nullptr, {}, {}); }, [](QFileDialog& d) { d.reject(); }).folder,
            q(data / "DOC"))
      << "a remembered folder that is gone gives way to DOC";
}

TEST_F(FileDialogsTest, AChosenFolderIsRememberedItself) {
  const fs::path picked = dir / "address";
  fs::create_directories(picked);
  QString chosen;
  whileShown([&] { chosen = ChooseFolder(nullptr, {}); },
             [&](QFileDialog& d) {
               d.selectFile(q(picked));
               static_cast<QDialog&>(d).accept();
             });
  EXPECT_EQ(chosen, q(picked));
  EXPECT_EQ(FileDialogStartFolder(), picked);
}

}  // namespace

// Reading a folder of special files can block a dialog for ever: neither a remembered one nor one a window
// asks for is where a dialog starts.
TEST_F(FileDialogsTest, AFolderOfSpecialFilesIsNeverWhereADialogStarts) {
  const QString doc = q(DocFolder());
  for (const char* special : {"/proc", "/proc/", "/proc/self/fd", "/sys/kernel", "/dev", "/dev/shm/../"}) {
    SCOPED_TRACE(special);
    RememberFileDialogFolder(special);
    EXPECT_EQ(q(FileDialogStartFolder()), doc);
    EXPECT_EQ(DialogStartFolder(QString::fromUtf8(special)), doc);
  }
  const fs::path ordinary = dir / "exports";
  fs::create_directories(ordinary);
  RememberFileDialogFolder(ordinary);
  EXPECT_EQ(q(FileDialogStartFolder()), q(ordinary));
  EXPECT_EQ(DialogStartFolder(q(ordinary)), q(ordinary));
  // A folder not made yet on an ordinary disk is left to the dialog.
  EXPECT_EQ(DialogStartFolder(q(ordinary / "new")), q(ordinary / "new"));
}
