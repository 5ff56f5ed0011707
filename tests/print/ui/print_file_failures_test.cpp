// A report saved to a PDF or a text file through the set-up dialog ("인쇄시작" on "PDF 파일로 저장", and
// "문서파일") is reported saved only when the file is whole: a target that takes no bytes (/dev/full), a
// read-only file and a full disk each give a message naming the file and the cause, and leave no cut file.
#include "print/TxDBReport.h"
#include "print/ui/PrintWindows.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "support/SkipReason.h"
#include "support/SmallDisk.h"
#include "xbase/Table.h"

#include <QtTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Kind { Pdf, Text };
const char* nameOf(Kind k) { return k == Kind::Pdf ? "PDF" : "text"; }

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintFiles : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    printers::installPdfPrinter({}, {});
    // The PDF target whether or not this machine has printers.
    ini::writeInt(paths::logFile("QMPRINT.INI"), "FILETEST", "PRINTERINDEX", printers::kPdfIndex);
    const std::string path = (dir / "T.DBF").string();
    xb::Table::create(path, schema::parseFields("NAME C60"));
    table.open(path);
    for (int i = 1; i <= 3000; ++i) {
      table.append();
      table.setString("NAME", "화물 " + std::to_string(i) + " 서울 강남구 역삼동 - 부산 해운대구 우동 120,000");
      table.post();
    }
  }
  void TearDown() override { SetPrintSetupDialog({}); }

  // Prints the list to the file through the set-up dialog's own keys; the messages shown.
  std::vector<std::string> printTo(Kind kind, const fs::path& file) {
    messages.clear();
    int asked = 0;
    SetPrintSetupDialog([&](TxPrtOn& p, const std::string& key) {
      if (asked++) {
        p.Target = "EXIT";
        return;
      }
      TFormPrtPageSetUp d(key, p);
      d.choosePdfFile = [&](QWidget*) { return QString::fromStdString(file.string()); };
      d.chooseTextFile = [&](QWidget*) { return QString::fromStdString(file.string()); };
      d.show();
      QTest::keyClick(&d, kind == Kind::Pdf ? Qt::Key_F5 : Qt::Key_F7);
      TakePrintSetup(d, p);
      p.LoopMenu = "N";
    });
    TxDBReport r;
    r.Title = "화물목록";
    r.ReportKey = "FILETEST";
    r.Table = &table;
    r.OnDetail = [&] { r.Printer->PrintText(r.Printer->GetLine() + 1, 1, table.getString("NAME")); };
    r.Run();
    return messages;
  }
  static std::string doneMessage(Kind kind, const fs::path& file) {
    return kind == Kind::Pdf ? PdfFileDoneMessage(file.string()) : TextFileDoneMessage(file.string());
  }
  // One message, naming the file and the cause, and not the success.
  static void expectRefused(const std::vector<std::string>& shown, const fs::path& file, const std::string& cause) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(file.string()), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(cause), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("저장되었습니다"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("생성되었습니다"), std::string::npos) << shown[0];
  }
  static std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  xb::Table table;
};

}  // namespace

// Saved whole to an ordinary folder, each file is reported with its name and holds its whole content; a
// device that takes no byte is no saved file, and "프린터" is not what the message blames.
TEST_F(PrintFiles, AFileIsReportedSavedOnlyWhenItIsWhole) {
  TempDir out;
  for (const Kind kind : {Kind::Pdf, Kind::Text}) {
    SCOPED_TRACE(nameOf(kind));
    const fs::path file = out / (kind == Kind::Pdf ? "목록.pdf" : "목록.txt");
    EXPECT_EQ(printTo(kind, file), std::vector<std::string>{doneMessage(kind, file)});
    const std::string bytes = bytesOf(file);
    if (kind == Kind::Pdf) {
      EXPECT_TRUE(bytes.starts_with("%PDF"));
      EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
    } else {
      EXPECT_NE(bytes.find("3000"), std::string::npos);
    }
    const auto shown = printTo(kind, "/dev/full");
    expectRefused(shown, "/dev/full", "디스크에 남은 공간이 없습니다");
    if (!shown.empty()) {
      EXPECT_EQ(shown[0].find("프린터"), std::string::npos);
    }
  }
  EXPECT_EQ(filesIn(out.path()), (std::vector<std::string>{"목록.pdf", "목록.txt"}));
}

// A read-only file is left as it was (root writes over a file's mode, so it runs on a read-only disk then).
TEST_F(PrintFiles, AReadOnlyTargetIsLeftAsItWasAndNamed) {
  std::unique_ptr<SmallDisk> disk;
  TempDir plain;
  fs::path folder = plain.path();
  if (::geteuid() == 0) {
    disk = std::make_unique<SmallDisk>(4 << 20);
    if (!disk->mounted()) SKIP_FOR_ENVIRONMENT(disk->why());
    folder = disk->path();
  }
  for (const Kind kind : {Kind::Pdf, Kind::Text}) {
    std::ofstream(folder / (kind == Kind::Pdf ? "old.pdf" : "old.txt")) << "OLD";
  }
  if (disk) {
    if (!disk->makeReadOnly()) SKIP_FOR_ENVIRONMENT("the tmpfs cannot be mounted again read-only");
  } else {
    for (const char* name : {"old.pdf", "old.txt"}) ::chmod((folder / name).c_str(), 0444);
  }
  for (const Kind kind : {Kind::Pdf, Kind::Text}) {
    SCOPED_TRACE(nameOf(kind));
    const fs::path file = folder / (kind == Kind::Pdf ? "old.pdf" : "old.txt");
    expectRefused(printTo(kind, file), file, disk ? "읽기 전용" : "쓰기 권한이 없습니다");
    EXPECT_EQ(bytesOf(file), "OLD");
  }
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"old.pdf", "old.txt"}));
}

// On a disk that fills while the file is written, no cut file is left and the message says the disk is full;
// a file of that name from before keeps its content.
TEST_F(PrintFiles, AFullDiskLeavesNoCutFile) {
  SmallDisk disk(4 << 20);
  if (!disk.mounted()) SKIP_FOR_ENVIRONMENT(disk.why());
  std::ofstream(disk / "before.txt") << "BEFORE";
  disk.leaveFree(8192);
  for (const Kind kind : {Kind::Pdf, Kind::Text}) {
    SCOPED_TRACE(nameOf(kind));
    const fs::path file = disk / (kind == Kind::Pdf ? "목록.pdf" : "before.txt");
    expectRefused(printTo(kind, file), file, "디스크에 남은 공간이 없습니다");
    EXPECT_EQ(filesIn(disk.path()), (std::vector<std::string>{"before.txt", "filler"}));
  }
  EXPECT_EQ(bytesOf(disk / "before.txt"), "BEFORE");
}

namespace {

// The temporary folder of this process for as long as it stands: the print's private PDF goes there.
class TemporaryFolder {
public:
  explicit TemporaryFolder(const fs::path& folder) : had_(qEnvironmentVariableIsSet("TMPDIR")), old_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
  }
  ~TemporaryFolder() {
    if (had_)
      qputenv("TMPDIR", old_);
    else
      qunsetenv("TMPDIR");
  }

private:
  bool had_;
  QByteArray old_;
};

}  // namespace

// A PDF save killed while its pages are drawn leaves its private PDF in the temporary folder and its
// temporary beside the target; the next save into that folder removes both, and the file it was saving
// keeps its old content.
TEST_F(PrintFiles, AKilledPdfSavesTemporariesGoAtTheNextSave) {
  TempDir out, temp;
  const TemporaryFolder inTemp(temp.path());
  const fs::path file = out / "목록.pdf";
  std::ofstream(file) << "OLD";
  const int code = killWhenReady([&](const std::function<void()>& ready) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QtPrintSurface surface(printer);
    surface.deliverTo(file.string());
    if (!surface.beginJob("목록")) throw std::runtime_error("the print did not start");
    for (int line = 0; line < 300; ++line) {
      if (line % 60 == 59) surface.newPage();
      surface.drawText(0, (line % 60) * 50, "화물 " + std::to_string(line) + " 서울 강남구 역삼동 - 부산 해운대구 우동");
    }
    ready();
    standStill();
  });
  ASSERT_EQ(code, 100 + SIGKILL);
  ASSERT_EQ(filesIn(temp.path()).size(), 1u) << "the killed save's private PDF";
  EXPECT_TRUE(filesIn(temp.path())[0].starts_with("orv-print.")) << filesIn(temp.path())[0];
  ASSERT_EQ(filesIn(out.path()).size(), 2u) << "the target and the killed save's temporary beside it";
  EXPECT_EQ(bytesOf(file), "OLD");

  const fs::path other = out / "다른목록.pdf";
  EXPECT_EQ(printTo(Kind::Pdf, other), std::vector<std::string>{doneMessage(Kind::Pdf, other)});
  EXPECT_EQ(filesIn(out.path()), (std::vector<std::string>{"다른목록.pdf", "목록.pdf"}));
  EXPECT_TRUE(filesIn(temp.path()).empty());
  EXPECT_EQ(bytesOf(file), "OLD");
  EXPECT_TRUE(bytesOf(other).starts_with("%PDF"));
}

// A name of as many bytes as the folder takes is saved, as a PDF and as a text file.
TEST_F(PrintFiles, ANameOfAsManyBytesAsTheFolderTakesIsSaved) {
  TempDir out;
  std::string name;
  for (int i = 0; i < 83; ++i) name += "목";
  for (const Kind kind : {Kind::Pdf, Kind::Text}) {
    SCOPED_TRACE(nameOf(kind));
    const fs::path file = out / (name + (kind == Kind::Pdf ? "ab.pdf" : "ab.txt"));
    ASSERT_EQ(file.filename().string().size(), 255u);
    EXPECT_EQ(printTo(kind, file), std::vector<std::string>{doneMessage(kind, file)});
    const std::string bytes = bytesOf(file);
    EXPECT_TRUE(kind == Kind::Pdf ? bytes.starts_with("%PDF") : bytes.find("3000") != std::string::npos);
  }
  EXPECT_EQ(filesIn(out.path()).size(), 2u);
}
