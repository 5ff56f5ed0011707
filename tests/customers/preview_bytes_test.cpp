// The report output files byte for byte: KWPRT#31 and KWPRT#37 printed to the preview and to a text file must
// match the files kept in tests/fixtures/print/bytes, which the preview window and the export read back.
// ORV_WRITE_PREVIEW_FIXTURES=1 writes the fixtures from the current code instead of comparing.
#include "ReportFixture.h"

#include "base/clock.h"
#include "customers/uHBPrt31.h"
#include "customers/uKWPrt37.h"

#include "support/KeptBytes.h"

namespace fs = std::filesystem;

namespace {

class PreviewBytes : public CustomerReportFixture {
protected:
  void SetUp() override {
    CustomerReportFixture::SetUp();
    clock_::setFixed(clock_::fromCivil(2024, 5, 6, 9, 30));
    // Short pages, so that a few runs cross several page breaks.
    SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = target;
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 3, 12));
    });
    installTemplate("KWPRT#31.TXT");
    installTemplate("KWPRT#37.TXT");
    static const char* const names[] = {"한빛상사", "Kim & Co", "", "아주아주긴이름의고객상사주식회사본점영업부"};
    for (int i = 1; i <= 6; ++i) addCustomer(std::to_string(i), names[i % 4]);
    static const char* const drivers[] = {"김철수", "김철수", "이영희", "Park", "Park", "Park", "최지훈"};
    for (int i = 0; i < 25; ++i) {
      runs.append();
      runs.setString("KWH01", dispatch::RightAlignNumber(std::to_string(1 + i % 8)));  // 7 and 8 are unknown
      runs.setString("KWH02", i % 5 == 0 ? "고객" + std::to_string(i) : "guest" + std::to_string(i));
      runs.setString("KWH04", "2024.05." + std::string(i < 9 ? "0" : "") + std::to_string(1 + i));
      runs.setString("KWH05", "0" + std::to_string(i % 10) + ":15");
      runs.setString("KWH06", i % 3 ? "서울 강남구" : "#B12굵게#L 인천");
      runs.setString("KWH08", "부산 해운대구");
      runs.setString("KWH10", drivers[i * 7 / 25]);
      runs.setInt("KWH11", i == 4 ? -125'000 : 50'000 + i * 12'345);
      runs.setString("KWH19", i % 6 == 5 ? "" : "완료");
      runs.post();
    }
    runs.commit();
    runs.setIndexOrder("KWH04");
  }
  void TearDown() override {
    clock_::setFixed(std::nullopt);
    CustomerReportFixture::TearDown();
  }

  void expectBytes(const fs::path& file, const std::string& name) { ExpectKeptBytes(file, name); }

  void run31(const std::string& title) {
    runs.first();
    THBPrt31 report;
    report.Customers = &customers;
    report.Runs = &runs;
    report.DataFolder = dir.path();
    report.Run(title);
  }
  void run37() {
    runs.setIndexOrder("KWH10");
    runs.first();
    TKWPrt37 report;
    report.Runs = &runs;
    report.DataFolder = dir.path();
    report.Run("운행자별 운행현황");
  }
};

TEST_F(PreviewBytes, RunListToThePreviewAndTheTextFile) {
  // A marked-up title and one far wider than a preview string.
  run31("#B14기간별#L 운행현황");
  expectBytes(preview::OutputFilePath(), "prt31.preview");
  expectBytes(preview::PageIndexPath(preview::OutputFilePath()), "prt31.pgx");
  run31(std::string(300, '=') + "긴 제목");
  expectBytes(preview::OutputFilePath(), "prt31_wide.preview");
  target = "TXT";
  run31("기간별 운행현황");
  expectBytes(dir / "out.txt", "prt31.txt");
}

TEST_F(PreviewBytes, RunsByDriverToThePreviewAndTheTextFile) {
  run37();
  expectBytes(preview::OutputFilePath(), "prt37.preview");
  expectBytes(preview::PageIndexPath(preview::OutputFilePath()), "prt37.pgx");
  target = "TXT";
  run37();
  expectBytes(dir / "out.txt", "prt37.txt");
}

}  // namespace
