// The backup, restore, users and system-check windows offscreen: a backup from F12 that logs its row, a
// restore that lists an archive and reports what it put back (and refuses what it must), the users grid's
// cells and their lengths, and the approval code of delete-all.
#include "maintenance/backup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/startup.h"
#include "base/ui/TxEdit.h"
#include "maintenance/ui/uQMBackDisk.h"
#include "maintenance/ui/uQMBackHard.h"
#include "maintenance/ui/uQMPass21.h"
#include "maintenance/restore.h"
#include "maintenance/ui/uQMSystem.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "support/ProcessState.h"
#include "support/TableBytes.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <zip.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

class MaintenanceWindowTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // The tables every backup of this system holds.
    for (const std::string& table : restore::RequiredTables()) WriteTable(dir / table, table);
  }
};

// Every file of the data folder with its bytes, and how many of them are index files.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = readFile(e.path());
  return out;
}
int indexFiles(const fs::path& root) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) n += e.path().extension() == ".NSX";
  return n;
}

void writeZip(const fs::path& target, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  zip_t* za = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, content] : entries) {
    const zip_int64_t idx =
        zip_file_add(za, name.c_str(), zip_source_buffer(za, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8);
    ASSERT_GE(idx, 0);
    zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE, backup::kArchivePassword);
  }
  ASSERT_EQ(zip_close(za), 0);
}

void writeBigMemo(const fs::path& data) {
  // Data that do not compress, so that the compression takes its time and reports its way.
  std::string noise(3 << 20, '\0');
  unsigned state = 3;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  std::ofstream(data / "MEMO/big.TXT", std::ios::binary) << noise;
}

fs::path makeBackup(const fs::path& data) {
  backup::Request r;
  r.dataFolder = data;
  r.useLastLocation = true;
  return backup::RunBackup(r).archive;
}

}  // namespace

TEST_F(MaintenanceWindowTest, BackupFromF12WritesTheArchiveAndTheLogShowsIt) {
  {
    TFormQMBackDisk dialog;
    dialog.show();
    dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxSkip"))->setChecked(true);
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty());
  }
  EXPECT_TRUE(fs::exists(dir / "BackUp/veldor-2024-05-15-0941.zip"));
  TFormQMBackDisk again;
  again.show();
  EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("CheckBoxSkip"))->isChecked());
  auto* model = again.grid()->model();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral(" 고객자료"));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("2024.05.15"));
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("09:41"));
}

TEST_F(MaintenanceWindowTest, ACancelledSaveDialogLeavesTheBackupDialogOpen) {
  TFormQMBackDisk dialog;
  dialog.setPathChooser([](QWidget*, const QString&) { return QString(); });
  dialog.show();
  dialog.RunBackup();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.grid()->model()->rowCount(), 0);
}

TEST_F(MaintenanceWindowTest, RestoreListsTheArchiveAndReportsTheFilesPutBack) {
  const fs::path archive = makeBackup(dir.path());
  ASSERT_TRUE(fs::exists(archive));
  TFormQMBackHard dialog;
  dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
  dialog.show();
  EXPECT_FALSE(dialog.restoreButton()->isEnabled());
  QTest::keyClick(&dialog, Qt::Key_F5);
  EXPECT_GT(dialog.entryList()->count(), 0);
  EXPECT_TRUE(dialog.restoreButton()->isEnabled());
  const int files = dialog.entryList()->count();
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], archive.string() + "으로부터 \r" + std::to_string(files) + "개의 파일을 복구하였습니다.\r");
}

// A backup taken while another desk appended to the order board: its header counts a 15th row of which only
// half, or nothing, had reached the disk. The restore puts it back, the window says the row was left out, and
// the table opens with the 14 whole rows.
TEST_F(MaintenanceWindowTest, ABackupHoldingATornLastRowIsRestoredSayingSo) {
  const fs::path orders = dir / "KWD.DBF";
  fs::remove(orders);
  xb::Table::create(orders.string(), {{"TEXT", 'C', 40}});
  {
    xb::Table t;
    t.open(orders.string(), xb::OpenMode::Exclusive);
    for (int i = 1; i <= 15; ++i) {
      t.append();
      t.setString("TEXT", "오더 " + std::to_string(i));
      t.post();
    }
  }
  const std::string whole = readFile(orders);
  const std::size_t recordLength = 41;
  const struct {
    const char* what;
    std::size_t kept;  // bytes of the table the backup read
  } cases[] = {
      {"half of the 15th row", whole.size() - 1 - recordLength / 2},
      {"nothing of the 15th row", whole.size() - 1 - recordLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    std::ofstream(orders, std::ios::binary | std::ios::trunc) << whole.substr(0, c.kept);
    const fs::path archive = makeBackup(dir.path());
    ASSERT_TRUE(fs::exists(archive));
    fs::remove(orders);
    WriteTable(orders, "changed since");
    TFormQMBackHard dialog;
    dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    const int files = dialog.entryList()->count();
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], archive.string() + "으로부터 \r" + std::to_string(files) + "개의 파일을 복구하였습니다.\r\r" +
                               "백업파일의 KWD.DBF은(는) 마지막 레코드가 다 기록되기 전에 백업되어, 그 레코드를 뺀 14개의 "
                               "레코드를 복구하였습니다.");
    xb::Table t;
    t.open(orders.string());
    std::vector<std::string> rows;
    for (t.first(); !t.eof(); t.next()) rows.push_back(t.getString("TEXT"));
    ASSERT_EQ(rows.size(), 14u);
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i - 1)], "오더 " + std::to_string(i));
  }
}

// A data folder's disk without room for the archive's files: the window says the disk is full and how much
// the restore needs, stays open, and nothing is written; with room again F12 restores it.
TEST_F(MaintenanceWindowTest, ARestoreThatWouldFillTheDiskSaysSoWithWhatItNeeds) {
  writeBigMemo(dir.path());
  const fs::path archive = makeBackup(dir.path());
  ASSERT_TRUE(fs::exists(archive));
  fs::remove(dir / "MEMO/big.TXT");
  const auto before = snapshot(dir.path());
  struct Reset {
    ~Reset() { restore::SetFreeSpaceProbe({}); }
  } reset;
  restore::SetFreeSpaceProbe([](const fs::path&) -> std::uint64_t { return 512 << 10; });
  TFormQMBackHard dialog;
  dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_F5);
  QTest::keyClick(&dialog, Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("자료폴더의 디스크에 남은 공간이 모자라 복구하지 않습니다.\r\r복구에 필요한 공간: 3.", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find(" MB\r남은 공간: 0.5 MB\r\r디스크에서 "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(" 이상을 비운 후 다시 복구하십시오.\r" + dir.path().string()), std::string::npos);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(snapshot(dir.path()), before);
  restore::SetFreeSpaceProbe({});
  messages.clear();
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(fs::exists(dir / "MEMO/big.TXT"));
}

TEST_F(MaintenanceWindowTest, ARefusedRestoreNamesTheEntryAndDoesNotCloseWithOk) {
  const fs::path archive = dir / "../evil.zip";
  {
    // A backup of this system in all else.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& table : restore::RequiredTables()) entries.emplace_back(table, readFile(dir / table));
    entries.emplace_back("../x.txt", "x");
    writeZip(archive, entries);
  }
  TFormQMBackHard dialog;
  dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
  dialog.show();
  dialog.ChooseArchive();
  dialog.RestoreArchive();
  fs::remove(archive);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("../x.txt"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "../x.txt"));
}

// What is no backup of this system is refused naming the file (when it is chosen, or when F12 finds a table
// that is no table), the dialog does not close with OK (which would delete every index), and nothing in the
// data folder changes.
TEST_F(MaintenanceWindowTest, AnArchiveThatIsNoBackupIsRefusedAndTheDataFolderStaysAsItWas) {
  TempDir outside;
  const fs::path archive = outside / "bad.zip";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;  // empty: not a zip at all
    std::string said;
    bool refusedOnChoosing;
  };
  std::vector<std::pair<std::string, std::string>> textBoard;
  for (const std::string& table : restore::RequiredTables())
    textBoard.emplace_back(table, table == "KWD.DBF" ? std::string("not a table") : readFile(dir / table));
  const std::vector<Case> cases = {
      {"only a readme", {{"readme.txt", "hello"}}, "이 프로그램의 백업파일이 아니어서 복구하지 않습니다.\r" + archive.string(), true},
      {"only the board as text", {{"KWD.DBF", "not a table"}}, "이 프로그램의 백업파일이 아니어서", true},
      {"the board as text", textBoard, "백업파일의 KWD.DBF은(는) 읽을 수 있는 테이블이 아니어서 복구하지 않습니다.\r" + archive.string(), false},
      {"no zip at all", {}, "백업파일이 ZIP 파일이 아닙니다.\r" + archive.string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.entries.empty())
      std::ofstream(archive, std::ios::binary | std::ios::trunc) << "this is no zip";
    else
      writeZip(archive, c.entries);
    const auto before = snapshot(dir.path());
    const int indexes = indexFiles(dir.path());
    ASSERT_GT(indexes, 0);
    messages.clear();
    TFormQMBackHard dialog;
    dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(dialog.restoreButton()->isEnabled(), !c.refusedOnChoosing);
    QTest::keyClick(&dialog, Qt::Key_F12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.said), std::string::npos) << messages[0];
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(indexFiles(dir.path()), indexes);
  }
}

namespace {

// A window of this program's kind as far as the restore sees it: it opens its table when it is shown, or when
// F2 is typed into it, as the registers and the board open theirs; one with no table opens none.
class TableWindow : public QWidget {
public:
  enum class Opens { OnShow, OnKey };
  TableWindow(const QString& caption, fs::path table = {}, Opens when = Opens::OnShow)
      : table_(std::move(table)), when_(when) {
    setWindowTitle(caption);
  }

protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (when_ == Opens::OnShow && !table_.empty()) data_.open(table_.string());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (when_ == Opens::OnKey && event->key() == Qt::Key_F2) {
      data_.open(table_.string());
      return;
    }
    QWidget::keyPressEvent(event);
  }

private:
  fs::path table_;
  Opens when_;
  xb::Table data_;
};

}  // namespace

// Windows of this program that hold a table of the archive are named in the refusal, each once, in Korean
// alone; the main window the dialog stands on and a window that holds none are not, and nothing is touched.
// Closed, the holders let the restore through with the other windows still open, and the table reads back as
// it was backed up.
TEST_F(MaintenanceWindowTest, TheRefusalNamesTheWindowsThatHoldTheTableAndNoOther) {
  const fs::path archive = makeBackup(dir.path());
  ASSERT_TRUE(fs::exists(archive));
  const std::string backedUp = readFile(dir / "KWM.DBF");
  {
    xb::Table customers;
    customers.open((dir / "KWM.DBF").string());
    customers.edit();
    customers.setString("TEXT", "after the backup");
    customers.post();
  }
  using Opens = TableWindow::Opens;
  const struct {
    const char* name;
    std::vector<Opens> holders;  // windows holding the customer table, " 고객관리 1", " 고객관리 2", ...
    const char* named;
  } cases[] = {
      {"opened as the window is shown", {Opens::OnShow}, "[고객관리 1]"},
      {"opened from a key typed into the window", {Opens::OnKey}, "[고객관리 1]"},
      {"two windows hold it", {Opens::OnShow, Opens::OnKey}, "[고객관리 1], [고객관리 2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TableWindow mainWindow(QStringLiteral("【 2024.05.15/수 】 누리반센터관리"));
    mainWindow.show();
    TableWindow calendar(QStringLiteral(" 달력"));  // holds no table
    calendar.show();
    std::vector<std::unique_ptr<TableWindow>> holders;
    for (Opens when : c.holders) {
      const QString caption = QStringLiteral(" 고객관리 %1").arg(holders.size() + 1);
      holders.push_back(std::make_unique<TableWindow>(caption, dir / "KWM.DBF", when));
      holders.back()->show();
      if (when == Opens::OnKey) QTest::keyClick(holders.back().get(), Qt::Key_F2);
    }
    const auto before = snapshot(dir.path());
    TFormQMBackHard dialog(&mainWindow);
    dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    QTest::keyClick(&dialog, Qt::Key_F12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "이 프로그램의 " + std::string(c.named) +
                               " 창에서 KWM.DBF 자료를 사용하고 있어 복구하지 않습니다.\r창을 닫은 후 다시 복구하십시오.");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(snapshot(dir.path()), before);
    holders.clear();
    messages.clear();
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(readFile(dir / "KWM.DBF"), backedUp);
    // The next case finds the table changed again.
    xb::Table customers;
    customers.open((dir / "KWM.DBF").string());
    customers.edit();
    customers.setString("TEXT", "after the backup");
    customers.post();
  }
}

// With only windows open that hold none of its tables, the restore goes through.
TEST_F(MaintenanceWindowTest, WindowsThatHoldNoTableOfTheArchiveDoNotStopTheRestore) {
  const fs::path archive = makeBackup(dir.path());
  ASSERT_TRUE(fs::exists(archive));
  const std::string backedUp = readFile(dir / "KWD.DBF");
  {
    xb::Table orders;
    orders.open((dir / "KWD.DBF").string());
    orders.edit();
    orders.setString("TEXT", "after the backup");
    orders.post();
  }
  TableWindow mainWindow(QStringLiteral("【 2024.05.15/수 】 누리반센터관리"));
  mainWindow.show();
  TableWindow calendar(QStringLiteral(" 달력"));
  calendar.show();
  WriteTable(dir / "OTHER.DBF", "not in the archive");
  TableWindow other(QStringLiteral(" 다른 자료"), dir / "OTHER.DBF");
  other.show();
  TFormQMBackHard dialog(&mainWindow);
  dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_F5);
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("개의 파일을 복구하였습니다."), std::string::npos) << messages[0];
  EXPECT_EQ(readFile(dir / "KWD.DBF"), backedUp);
}

// The caller-ID program of this workstation holds the customers, the drivers and the partners; the board was
// opened here and closed again. The refusal names the caller-ID program and says to close it, not a window of
// this program, and nothing is touched; once it has ended, F12 restores.
TEST_F(MaintenanceWindowTest, ATableTheCallerIdProgramHoldsIsRefusedNamingItAndNoWindow) {
  const fs::path archive = makeBackup(dir.path());
  ASSERT_TRUE(fs::exists(archive));
  TableWindow mainWindow(QStringLiteral("【 2024.05.15/수 】 누리반센터관리"));
  mainWindow.show();
  {
    TableWindow board(QStringLiteral(" 운행일보"), dir / "KWM.DBF");
    board.show();
    board.close();
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t callerId = fork();
  if (callerId == 0) {
    prctl(PR_SET_NAME, "pellinor");
    std::vector<std::unique_ptr<xb::Table>> held;
    for (const char* table : {"KWM.DBF", "KWN.DBF", "QMC.DBF"}) {
      held.push_back(std::make_unique<xb::Table>());
      held.back()->open((dir / table).string());
    }
    (void)!write(ready[1], "r", 1);
    standStill();
  }
  char got;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  const auto before = snapshot(dir.path());
  TFormQMBackHard dialog(&mainWindow);
  dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_F5);
  QTest::keyClick(&dialog, Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("이 컴퓨터의 발신자표시 프로그램(Pellinor)에서 ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find(".DBF 자료를 사용하고 있어 복구하지 않습니다.\r발신자표시 프로그램을 종료한 후 다시 복구하십시오."),
            std::string::npos)
      << messages[0];
  EXPECT_EQ(messages[0].find("창에서"), std::string::npos) << messages[0];
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(snapshot(dir.path()), before);
  kill(callerId, SIGKILL);
  exitCode(callerId);
  close(ready[0]);
  close(ready[1]);
  messages.clear();
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << (messages.empty() ? "" : messages[0]);
}

// A backup whose settings name a data folder this computer does not have (blank here, or not set at all): the
// restore puts the files back, keeps the workstation on its folder (the setting as it was, the other restored
// settings as the backup has them) and says why; the board finds its tables where they were.
TEST_F(MaintenanceWindowTest, ARestoredSettingNamingAMissingFolderIsNotFollowedAndSaidWhy) {
  const fs::path settings = paths::logFile("QMUSER.INI");
  const std::string missing = (dir.path().parent_path() / "no-such-data-folder").string();
  ASSERT_FALSE(fs::exists(missing));
  const struct {
    const char* what;
    bool present;  // ServerName written (blank) before the restore
  } cases[] = {{"blank", true}, {"not set", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    ini::writeString(settings, "SERVER", "ServerName", missing);
    ini::writeString(settings, "SERVER", "AppName", "백업한 제목");
    const fs::path archive = makeBackup(dir.path());
    ASSERT_TRUE(fs::exists(archive));
    if (c.present)
      ini::writeString(settings, "SERVER", "ServerName", "");
    else
      ini::eraseKey(settings, "SERVER", "ServerName");
    ini::writeString(settings, "SERVER", "AppName", "지금 제목");
    ASSERT_EQ(GetDataPath(), dir.path());
    TFormQMBackHard dialog;
    dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("개의 파일을 복구하였습니다."), std::string::npos);
    EXPECT_EQ(messages[1], "복구한 설정 파일(LOG/QMUSER.INI)이 가리키는 자료폴더가 이 컴퓨터에 없어 그 설정은 따르지 "
                           "않았습니다.\r\r없는 폴더: " + missing + "\r\r지금까지와 같이 다음 폴더의 자료로 작업합니다.\r" +
                               dir.path().string() +
                               "\r\r다른 폴더의 자료로 작업하려면 그 폴더를 만들거나 연결한 후 [서버지정]에서 지정하십시오.");
    EXPECT_EQ(GetDataPath(), dir.path());
    const auto keys = ini::readKeys(settings, "SERVER");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ServerName"), c.present ? 1 : 0);
    EXPECT_EQ(ini::readString(settings, "SERVER", "ServerName", "none"), c.present ? "" : "none");
    EXPECT_EQ(ini::readString(settings, "SERVER", "AppName", ""), "백업한 제목");
    EXPECT_FALSE(fs::exists(missing));
    xb::Table customers;
    EXPECT_NO_THROW(customers.open((GetDataPath() / "KWM.DBF").string()));
  }
}

// A backup whose settings name another data folder: the indexes deleted after the restore are those of the
// folder it wrote into, the other folder keeps every byte, and the move is said to the supervisor.
TEST_F(MaintenanceWindowTest, ARestoredSettingThatMovesTheDataFolderIsSaidAndTheOtherFolderIsLeftAlone) {
  TempDir other;
  MakeDataFolder(other.path());
  const auto otherBefore = snapshot(other.path());
  ASSERT_GT(indexFiles(other.path()), 0);
  ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "ServerName", other.path().string());
  const fs::path archive = makeBackup(dir.path());
  ASSERT_TRUE(fs::exists(archive));
  ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "ServerName", "");
  ASSERT_EQ(GetDataPath(), dir.path());
  TFormQMBackHard dialog;
  dialog.setArchiveChooser([&](QWidget*, const QString&) { return QString::fromStdString(archive.string()); });
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_F5);
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("개의 파일을 복구하였습니다."), std::string::npos);
  EXPECT_NE(messages[1].find("복구한 설정 파일(LOG/QMUSER.INI)이 다른 자료폴더를 가리킵니다."), std::string::npos) << messages[1];
  EXPECT_NE(messages[1].find(other.path().string()), std::string::npos) << messages[1];
  EXPECT_EQ(snapshot(other.path()), otherBefore);
  EXPECT_EQ(indexFiles(dir.path()), 0) << "the restored folder's indexes are rebuilt at their next open";
}

// Esc while the archive is written stops it and says so; a folder that cannot hold the archive is named with
// the reason; neither is remembered, so the restore's file dialog starts in the BackUp folder again.
TEST_F(MaintenanceWindowTest, AStoppedOrFailedBackupSaysWhyAndTheRestoreDialogStartsInBackUp) {
  writeBigMemo(dir.path());
  {
    TFormQMBackDisk dialog;
    dialog.setPathChooser([&](QWidget*, const QString&) { return QString::fromStdString((dir / "elsewhere/b.zip").string()); });
    dialog.show();
    // Esc as soon as the work lets the window take keys.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.messageLine()->text(), QStringLiteral("작업이 취소되었습니다."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(fs::exists(dir / "elsewhere/b.zip"));

    dialog.setPathChooser([](QWidget*, const QString&) { return QStringLiteral("/proc/x.zip"); });
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.messageLine()->text(),
              QStringLiteral("파일압축에 실패하였습니다.\n이 폴더에는 백업파일을 만들 수 없습니다.\n/proc/x.zip"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.grid()->model()->rowCount(), 0);
  }
  // An earlier version kept the folder of special files: it is not offered either.
  for (const bool keptByEarlierVersion : {false, true}) {
    SCOPED_TRACE(keptByEarlierVersion);
    if (keptByEarlierVersion) ini::writeString(paths::logFile("QMBACK.INI"), "BACKUP", "DIRECTORY", "/proc/");
    QString startedIn;
    TFormQMBackHard restoreDialog;
    restoreDialog.setArchiveChooser([&](QWidget*, const QString& folder) {
      startedIn = folder;
      return QString();
    });
    restoreDialog.show();
    QTest::keyClick(&restoreDialog, Qt::Key_F5);
    EXPECT_EQ(startedIn.toStdString(), (dir / "BackUp").string());
  }
}

// A web backup without a server says where one is set, and writes no archive.
TEST_F(MaintenanceWindowTest, AWebBackupWithoutAServerSaysWhereItIsSet) {
  TFormQMBackDisk dialog;
  dialog.show();
  dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxWeb"))->setChecked(true);
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.messageLine()->text().toStdString(), [] {
    std::string text = backup::NoWebServerMessage();
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
  }());
  EXPECT_TRUE(fs::is_empty(dir / "BackUp"));
}

// An ID or password typed with a Hangul syllable or a symbol is refused on F12: the message names the user and
// the cell is current again; nothing is written until it is mended.
TEST_F(MaintenanceWindowTest, UsersGridRefusesAnIdOrPasswordThatIsNotLettersAndDigits) {
  struct Case {
    const char* name;
    int column;
    const char* typed;
    const char* refusal;  // nullptr: saved
  } cases[] = {
      {"a Hangul ID", 1, "김철수", "아이디는 알파벳과 숫자만 가능합니다 ( 5번째 사용자: 김철수 )."},
      {"a Hangul password", 2, "비밀1", "패스워드는 알파벳과 숫자만 가능합니다 ( 5번째 사용자: 비밀1 )."},
      {"a symbol in an ID", 1, "kim!", "아이디는 알파벳과 숫자만 가능합니다 ( 5번째 사용자: kim! )."},
      {"letters and digits", 1, "kim01", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TFormQMPass21 form;
    form.show();
    QApplication::setActiveWindow(&form);
    QTableWidget* grid = form.grid();
    grid->item(4, 1)->setText(QStringLiteral("kim"));
    grid->item(4, 2)->setText(QStringLiteral("pw01"));
    grid->item(4, c.column)->setText(QString::fromUtf8(c.typed));
    grid->setCurrentCell(0, 0);
    QTest::keyClick(&form, Qt::Key_F12);
    if (c.refusal) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].substr(0, std::string(c.refusal).size()), c.refusal);
      EXPECT_NE(form.result(), QDialog::Accepted);
      EXPECT_EQ(grid->currentRow(), 4);
      EXPECT_EQ(grid->currentColumn(), c.column);
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(form.result(), QDialog::Accepted);
    }
  }
}

// A cell takes no more than its field holds, counted in the table's bytes: a Hangul name of six syllables
// would not fit the ten bytes of the user's name.
TEST_F(MaintenanceWindowTest, UsersGridCellsTakeNoMoreThanTheirFieldsHold) {
  TFormQMPass21 form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTableWidget* grid = form.grid();
  const struct {
    int column;
    const char* typed;
    const char* kept;
  } cases[] = {{0, "가나다라마바", "가나다라마"}, {1, "abcdefghijklmnop", "abcdefghijklmn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    grid->setCurrentCell(4, c.column);
    grid->edit(grid->model()->index(4, c.column));
    auto* editor = grid->viewport()->findChild<TxEdit*>();
    ASSERT_NE(editor, nullptr);
    type(editor, QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid->item(4, c.column)->text(), QString::fromUtf8(c.kept));
  }
}

TEST_F(MaintenanceWindowTest, UsersGridShowsDefaultsTogglesCellsAndSavesThirtyRows) {
  {
    xb::Table t;
    OpenUserTableIn(dir.path(), t, schema::kUsersTablePassword);
    for (const char* id : {"admin", "kim", "lee"}) {
      t.append();
      t.setString("UserID", id);
      t.setString("UserPass", std::string(id) + "77");
      t.setString("UserEna", "사용");
      t.post();
    }
    t.commit();
  }
  TFormQMPass21 form;
  form.show();
  QTableWidget* grid = form.grid();
  EXPECT_EQ(grid->item(3, 3)->text(), QStringLiteral("불가"));
  EXPECT_EQ(grid->item(3, 10)->text(), QStringLiteral("중지"));
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("전산관리자"));
  EXPECT_EQ(grid->item(1, 3)->foreground().color(), QColor(Qt::blue));
  EXPECT_EQ(grid->item(3, 3)->foreground().color(), QColor(Qt::red));
  form.ClickCell(0, 3);
  EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("가능"));
  form.ClickCell(1, 3);
  EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("불가"));
  EXPECT_EQ(grid->item(1, 3)->foreground().color(), QColor(Qt::red));
  grid->setCurrentCell(2, 4);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_EQ(grid->item(2, 4)->text(), QStringLiteral("불가"));
  grid->item(4, 0)->setText(QStringLiteral("이름만"));
  form.ClickCell(4, 10);
  ASSERT_TRUE(form.saveButton()->isEnabled());
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_EQ(form.result(), QDialog::Accepted);

  xb::Table t;
  OpenUserTableIn(dir.path(), t, schema::kUsersTablePassword);
  EXPECT_EQ(t.recordCount(), 30u);
  t.go(5);
  EXPECT_EQ(t.getString("UserEna"), "중지");
  t.go(2);
  EXPECT_EQ(t.getString("UserAdd"), "불가");
}

TEST_F(MaintenanceWindowTest, OnlyTheApprovalCodeEnablesDeleteAll) {
  TFormQMSystem form;
  form.show();
  EXPECT_FALSE(form.clearAllButton()->isEnabled());
  form.codeField()->setText(QStringLiteral("9081506"));
  EXPECT_FALSE(form.clearAllButton()->isEnabled());
  form.codeField()->setText(QStringLiteral("90815063"));
  EXPECT_TRUE(form.clearAllButton()->isEnabled());
  EXPECT_EQ(form.entries().size(), 43u);
}

TEST_F(MaintenanceWindowTest, GeneralCheckReportsAndShowsTheElapsedTime) {
  // The clock stands still, so the elapsed time is exact however slow the machine.
  const FixedClock clock(clock_::fromCivil(2026, 3, 4, 9, 0, 0));
  TFormQMSystem form;
  form.setDataFolder(dir.path());
  form.show();
  form.RunNormalCheck();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("시스템점검을 완료하였습니다.", 0), 0u) << messages[0];
  EXPECT_EQ(form.timeLabel()->text(), QStringLiteral("00:00"));
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(MaintenanceWindowTest, SpaceOnTheOpenedWindowRunsTheGeneralCheck) {
  TFormQMSystem form;
  form.setDataFolder(dir.path());
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("시스템점검을 완료하였습니다.", 0), 0u) << messages[0];
}

TEST_F(MaintenanceWindowTest, TheLogRowIsDeletedOnlyAfterTheQuestion) {
  TFormQMBackDisk empty;
  empty.show();
  empty.DeleteCurrentRow();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
  empty.close();

  backup::AppendLogRow(dir.path(), {"2024.05.15", "09:41", "pc", "/x.zip", "1.5", 3});
  TFormQMBackDisk dialog;
  dialog.show();
  ASSERT_EQ(dialog.grid()->model()->rowCount(), 1);
  answerYes = false;
  dialog.DeleteCurrentRow();
  EXPECT_EQ(dialog.grid()->model()->rowCount(), 1);
  answerYes = true;
  dialog.DeleteCurrentRow();
  EXPECT_EQ(dialog.grid()->model()->rowCount(), 0);
}

TEST_F(MaintenanceWindowTest, AboutBoxShowsItsTextsAndPaintsTheLinkOnHover) {
  TFormLogoVer about;
  about.setTexts(QStringLiteral("설명"), QStringLiteral("프로그램"), QStringLiteral("Version 1"));
  about.show();
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LabelProg"))->text(), QStringLiteral("프로그램"));
  // The offscreen platform moves no real pointer: the window system's enter events are sent as it would.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(about.link(), &enter);
  EXPECT_EQ(about.link()->palette().color(QPalette::WindowText), QColor(Qt::red));
  QCoreApplication::sendEvent(&about, &enter);
  EXPECT_EQ(about.link()->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_EQ(about.result(), QDialog::Accepted);
}
