// The shared file dialogs: the first one starts in the data folder's DOC (made when missing), a save
// dialog proposes its name there, and the folder of every choice is where the next dialog starts on this
// workstation, until that folder is gone.
#include "base/ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <fstream>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/ini.h"
#include "base/kernelfolders.h"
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

namespace {

// Fails the run, naming the step, when the main thread does not come back within a minute (a dialog reading
// a special file waits for ever).
class Watchdog {
public:
  explicit Watchdog(std::string step) : step_(std::move(step)), thread_([this] {
    std::unique_lock lock(mutex_);
    if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return finished_; })) {
      std::fprintf(stderr, "the file dialog hung: %s\n", step_.c_str());
      std::_Exit(3);
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

private:
  std::string step_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// Puts `text` into the dialog's name box, key by key or at once (pasted), and presses Enter, then lets the
// dialog work for a while. (Key by key, a folder dialog turns an absolute path into the names it selects on
// the way, so a folder dialog gets the path pasted.)
void typeAndEnter(QFileDialog& d, const QString& text, bool keyByKey) {
  auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->clear();
  if (keyByKey)
    QTest::keyClicks(edit, text);
  else
    edit->insert(text);
  QTest::qWait(300);
  // A completion offered for what was typed takes the first Enter, as it does for the operator.
  if (edit->completer() && edit->completer()->popup()->isVisible()) {
    QTest::keyClick(edit->completer()->popup(), Qt::Key_Return);
    QTest::qWait(100);
  }
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::qWait(700);
}

}  // namespace

// A special folder's path typed into any of the program's file dialogs: the dialog answers (it says why it
// does not go there and stays where it was), never reads a file there, and Esc still closes it.
TEST_F(FileDialogsTest, ASpecialFoldersPathTypedIntoADialogIsAnsweredAndNothingThereIsRead) {
  const fs::path start = dir / "exports";
  fs::create_directories(start);
  const fs::path linkToProc = start / "kernel";
  fs::create_directory_symlink("/proc", linkToProc);
  struct Dialog {
    const char* what;
    std::function<QString()> open;
    bool keyByKey;
  };
  const std::vector<Dialog> dialogs = {
      {"open", [] { return ChooseOpenFile(nullptr, {}, {}); }, true},
      {"open, pasted", [] { return ChooseOpenFile(nullptr, {}, {}); }, false},
      {"save", [] { return ChooseSaveFile(nullptr, {}, QStringLiteral("a.zip"), {}); }, true},
      {"save, pasted", [] { return ChooseSaveFile(nullptr, {}, QStringLiteral("a.zip"), {}); }, false},
      {"folder", [] { return ChooseFolder(nullptr, {}); }, false},
      {"open in a folder", [&] { return ChooseOpenFileIn(nullptr, {}, q(start), QStringLiteral("백업화일 (*.zip)")); }, true},
      {"save in a folder", [&] { return ChooseSaveFileIn(nullptr, {}, q(start / "b.zip"), QStringLiteral("백업화일(*.zip)")); }, true},
  };
  for (const Dialog& d : dialogs) {
    for (const QString& typed : {QStringLiteral("/proc"), QStringLiteral("/proc/x.zip"), QStringLiteral("/proc/kmsg"),
                                 q(linkToProc), q(linkToProc / "kmsg"), QStringLiteral("/sys/kernel")}) {
      SCOPED_TRACE(std::string(d.what) + ": " + typed.toStdString());
      RememberFileDialogFolder(start);
      messages.clear();
      QString chosen;
      QString after;
      bool closedByEsc = false;
      Watchdog watchdog(std::string(d.what) + ": " + typed.toStdString());
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        typeAndEnter(*dialog, typed, d.keyByKey);
        after = dialog->directory().absolutePath();
        QTest::keyClick(dialog, Qt::Key_Escape);
        closedByEsc = !dialog->isVisible();
        if (!closedByEsc) dialog->reject();
      });
      chosen = d.open();
      EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
      EXPECT_FALSE(IsSpecialFileFolder(fs::path(after.toStdString()))) << after.toStdString();
      EXPECT_TRUE(closedByEsc);
      ASSERT_FALSE(messages.empty());
      EXPECT_NE(messages[0].find("열 수 없습니다"), std::string::npos) << messages[0];
      // The list may still hold names of the refused folder when the next Enter comes (the folder's reading
      // goes on beside the dialog): that Enter is told they are not there, in Korean, and takes nothing.
      for (std::size_t i = 1; i < messages.size(); ++i)
        EXPECT_NE(messages[i].find("찾을 수 없습니다"), std::string::npos) << messages[i];
    }
  }
}

// A name typed that is not there is answered in the program's words, the dialog staying open for another.
TEST_F(FileDialogsTest, ANameThatIsNotThereIsAnsweredInKoreanAndTheDialogStays) {
  const fs::path start = dir / "exports";
  fs::create_directories(start);
  struct Dialog {
    const char* what;
    std::function<QString()> open;
    QString typed;
  };
  const std::vector<Dialog> dialogs = {
      {"open", [] { return ChooseOpenFile(nullptr, {}, {}); }, QStringLiteral("missing.zip")},
      {"folder", [] { return ChooseFolder(nullptr, {}); }, q(start / "nofolder")},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.what);
    RememberFileDialogFolder(start);
    messages.clear();
    bool stayed = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      typeAndEnter(*dialog, d.typed, false);
      stayed = dialog->isVisible();
      dialog->reject();
    });
    EXPECT_TRUE(d.open().isEmpty());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("찾을 수 없습니다"), std::string::npos) << messages[0];
  }
}

// A pipe, a socket or a link to one, chosen in an open dialog, is refused there in Korean and the dialog stays:
// the window that asked would freeze in its open. A plain file beside them is taken, typed and Enter or
// typed and the open button clicked.
TEST_F(FileDialogsTest, AChoiceThatIsNoPlainFileIsRefusedInTheDialog) {
  const fs::path start = dir / "imports";
  fs::create_directories(start);
  ASSERT_EQ(::mkfifo((start / "pipe.xlsx").c_str(), 0600), 0);
  fs::create_symlink(start / "pipe.xlsx", start / "link.xlsx");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (start / "sock.xlsx").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  { std::ofstream(start / "book.xlsx") << "a sheet"; }
  struct Dialog {
    const char* what;
    std::function<QString()> open;
  };
  const std::vector<Dialog> dialogs = {
      {"open", [] { return ChooseOpenFile(nullptr, {}, QStringLiteral("엑셀파일 (*.xls *.xlsx)")); }},
      {"open in a folder", [&] { return ChooseOpenFileIn(nullptr, {}, q(start), QStringLiteral("엑셀파일 (*.xlsx)")); }},
  };
  for (const Dialog& d : dialogs) {
    for (const bool byClick : {false, true}) {
      for (const char* name : {"pipe.xlsx", "link.xlsx", "sock.xlsx", "book.xlsx"}) {
        SCOPED_TRACE(std::string(d.what) + (byClick ? ", clicked: " : ", Enter: ") + name);
        RememberFileDialogFolder(start);
        messages.clear();
        bool stayed = false;
        Watchdog watchdog(std::string(d.what) + ": " + name);
        QTimer::singleShot(0, [&] {
          auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(dialog, nullptr);
          if (byClick) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromUtf8(name));
            QTest::qWait(300);
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QPushButton* openButton = buttons->button(QDialogButtonBox::Open);
            ASSERT_NE(openButton, nullptr);
            QTest::mouseClick(openButton, Qt::LeftButton);
            QTest::qWait(300);
          } else {
            typeAndEnter(*dialog, QString::fromUtf8(name), true);
          }
          stayed = dialog->isVisible();
          if (stayed) dialog->reject();
        });
        const QString chosen = d.open();
        if (std::string_view(name) == "book.xlsx") {
          EXPECT_EQ(chosen, q(start / "book.xlsx"));
          EXPECT_TRUE(messages.empty());
          continue;
        }
        EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
        EXPECT_TRUE(stayed);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "'" + std::string(name) +
                                   "'은(는) 파이프나 장치 같은 특수 파일이라서 열 수 없습니다.\r보통 파일을 고르십시오.");
      }
    }
  }
  ::close(sock);
}

// A path typed through a chain of links longer than the system follows is answered naming what was typed.
TEST_F(FileDialogsTest, APathThroughTooManyLinksIsAnsweredNamingWhatWasTyped) {
  const fs::path start = dir / "imports";
  fs::create_directories(start);
  { std::ofstream(start / "book.xlsx") << "a sheet"; }
  fs::create_directory_symlink(".", start / "l");
  QString typed;
  for (int i = 0; i < 300; ++i) typed += QStringLiteral("l/");
  typed += QStringLiteral("book.xlsx");
  RememberFileDialogFolder(start);
  messages.clear();
  bool stayed = false;
  Watchdog watchdog("300 links");
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    typeAndEnter(*dialog, typed, false);
    stayed = dialog->isVisible();
    if (stayed) dialog->reject();
  });
  EXPECT_TRUE(ChooseOpenFile(nullptr, {}, {}).isEmpty());
  EXPECT_TRUE(stayed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "'" + typed.toStdString() + "'을(를) 찾을 수 없습니다.\r이름을 확인하십시오.");
}
