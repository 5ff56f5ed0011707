// The road-name address register: see uZipMain.h.
#include "address/ui/uZipMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "address/addressregisters.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormProgressTerm.h"
#include "address/ui/uZipSort.h"
#include "address/zipimport.h"

namespace fs = std::filesystem;

namespace {

// Runs the road-name address window on top of AddressRegister, which takes title, columns, edits
// and keys as one design value and leaves opening the table, filling the card and saving it to the
// overrides below. These methods share the base's table, grid and folder. An import asks for
// confirmation, then for a folder, then runs under a progress window whose callback also carries
// the stop request. The postal import closes the shared table first and opens it again on success
// and on failure.
AddressRegister::Design zipDesign() {
  AddressRegister::Design d;
  d.objectName = "FormZipMain";
  d.title = QStringLiteral(" 전국도로명주소");
  d.layoutKey = "zipmain3";
  d.defaultTop = 120;
  d.defaultLeft = 12;
  d.roadName = true;
  d.columns = {{"ZIPCODE", QStringLiteral("우편번호")}, {"ETC", QStringLiteral("도로명주소")},
               {"SIDO", QStringLiteral("시도")},        {"GUGUN", QStringLiteral("구군")},
               {"DONG", QStringLiteral("읍면")},        {"DCODE", QStringLiteral("도로명코드")},
               {"DNAME", QStringLiteral("도로명")},     {"DR", QStringLiteral("대량배달처명")},
               {"BNAME", QStringLiteral("법정동명")},   {"DDD", QStringLiteral("DDD")}};
  // The code edit takes the five-digit codes as well as "999-999", so it has no mask.
  d.fields = {{"ZIPCODE", "우편번호", 7}, {"SIDO", "시도", 14},        {"GUGUN", "구군", 18},
              {"DONG", "읍면", 8},        {"DCODE", "도로명코드", 12}, {"DNAME", "도로명", 22},
              {"DR", "대량배달처명", 0},  {"BNAME", "법정동명", 12},   {"DDD", "DDD", 3}};
  d.keys = {{Qt::Key_F6, "정렬[F6]", "ButtonSort", FunctionKey::When::Browse}};
  return d;
}

const char* const kPostalQuestion =
    "우정사업본부에서 제공하는 텍스트파일을 읽어들여 데이타베이스로 전환합니다\r"
    "이 작업을 하시면 기존 자료가 모두 삭제되고 새로 생성됩니다\r\r확실히 이 작업을 하시겠습니까 ?";
const char* const kMatchingQuestion =
    "도로명주소에서 제공하는 텍스트파일을 읽어들여 데이타베이스로 전환합니다\r확실히 이 작업을 하시겠습니까 ?";

// Runs an import under the progress window with its stop key; the line counter and the file line are
// repainted only every few hundred lines.
zipcode::ImportResult runImport(QLabel* fileLine,
                                const std::function<zipcode::ImportResult(const zipcode::ImportProgress&)>& import) {
  TFormProgressTerm progress;
  progress.SetTitle(QStringLiteral("주소자료 불러오기"));
  // The callback reports a running line number but no total of lines, so there is no maximum to
  // give.
  progress.SetMax(0);
  progress.show();
  // Starts at 0 so that the first callback for file 1 already writes the file line; after that the
  // label changes only with the file number.
  int shownFile = 0;
  const auto result = import([&](int file, int total, const std::string& name, std::int64_t line) {
    if (file != shownFile) {
      shownFile = file;
      fileLine->setText(QStringLiteral("%1/ %2 ").arg(file).arg(total) + QString::fromStdString(name));
    }
    if (line % 500 == 0) progress.SetCount(static_cast<int>(line));
    // The stop key is asked on each callback, not just on the 500th line; false tells the import
    // to stop.
    return !progress.cancelled();
  });
  // An exception from the import skips this line; the local window is then destroyed as the stack
  // unwinds.
  progress.close();
  return result;
}

}  // namespace

TFormZipMain::TFormZipMain(QWidget* parent) : AddressRegister(zipDesign(), parent) {
  // An empty path means no folder was chosen, and both imports then return before touching a
  // table. Being a public member, it can be replaced without opening a dialog.
  chooseSource = [this] {
    return fs::path(ChooseFolder(this, QStringLiteral("주소자료 폴더 선택")).toStdString());
  };
  auto* root = new QVBoxLayout(this);
  root->addWidget(grid_->view(), 1);
  root->addWidget(card_);
  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(grid_->navigator());
  counterRow->addWidget(grid_->counter());
  // openTable() and runImport() write through this pointer, which has no value before this line.
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("LabelProgress"));
  counterRow->addWidget(progress_, 1);
  root->addLayout(counterRow);
  finish(root);
  // The name must equal the one given to the F6 key in zipDesign(), or the key has no action.
  keys_->setAction("ButtonSort", [this] { sortOrder(); });
}

void TFormZipMain::openTable() {
  progress_->clear();
  OpenZipCodeTable(folder_, table_, true);
  table_.first();
}

// A closed table gives a default card, so the edits are overwritten instead of keeping the last
// row's text.
void TFormZipMain::displayCard() {
  zipcode::ZipCodeCard c = table_.isOpen() ? zipcode::ReadZipCodeCard(table_) : zipcode::ZipCodeCard{};
  for (const auto& [field, value] : zipcode::ZipCodeCardFields(c)) setText(field, *value);
}

void TFormZipMain::prefillNew() {}  // the edits keep the current row for the new one

std::uint32_t TFormZipMain::writeCard(bool append) {
  zipcode::ZipCodeCard c;
  // The field list pairs each edit's name with a pointer into the card, so this loop fills c
  // itself. displayCard() walks the same list, which keeps loading and saving in step.
  for (const auto& [field, value] : zipcode::ZipCodeCardFields(c)) *value = text(field);
  return zipcode::SaveZipCodeCard(table_, c, append);
}

void TFormZipMain::sortOrder() {
  if (!table_.isOpen()) return;
  TFormZipSort dialog(table_, this);
  dialog.exec();
  // The dialog works on the register's own table, so the grid is read again however the dialog was
  // closed.
  grid_->reload();
  // The card is refilled only while browsing; otherwise text being typed would be replaced by the
  // stored row.
  if (state_->browsing()) displayCard();
}

void TFormZipMain::importPostal() {
  if (!AskYesNo(kPostalQuestion)) return;
  const fs::path source = chooseSource();
  if (source.empty()) return;
  // Taken before the table is closed, while it still stands for the open file.
  const fs::path path = table_.path();
  // The import needs the table for itself; ours is opened again afterwards whatever happened.
  table_.close();
  // Lets the grid see the closed table before the import starts, so it does not go on showing rows
  // it can no longer read.
  grid_->model()->reload();
  zipcode::ImportResult r;
  try {
    r = runImport(progress_, [&](const zipcode::ImportProgress& p) { return zipcode::ImportPostalFiles(source, path, p); });
  } catch (...) {
    // The register needs an open table even after a failed import; the exception is then passed on
    // unchanged.
    OpenZipCodeTable(folder_, table_, true);
    grid_->reload();
    throw;
  }
  OpenZipCodeTable(folder_, table_, true);
  table_.setIndexOrder("ZIPCODE");
  table_.last();
  grid_->reload();
  enter(CardState::State::Browse);
  // Shown last, when table, grid and card state are already usable again.
  if (r.outcome != zipcode::ImportResult::Outcome::Done) ShowMessageBox(r.message);
}

void TFormZipMain::importMatching() {
  if (!AskYesNo(kMatchingQuestion)) return;
  const fs::path source = chooseSource();
  if (source.empty()) return;
  // Unlike the postal import, this one is given a folder and leaves the register's table open.
  const fs::path target = paths::join(folder_, "zipcode");
  const auto r = runImport(progress_, [&](const zipcode::ImportProgress& p) {
    return zipcode::ImportMatchingFiles(source, target, p);
  });
  if (r.outcome != zipcode::ImportResult::Outcome::Done) ShowMessageBox(r.message);
}

void TFormZipMain::fillMenu(QMenu& menu) {
  QAction* postal = menu.addAction(QStringLiteral("&1. 우정사업본부 TXT파일불러오기 - 각 항목은 |로 구분되어있음"));
  QAction* matching = menu.addAction(QStringLiteral("&2. 주소매칭자료 TXT파일불러오기 - 16개 시도별로 자료생성함"));
  QAction* font = menu.addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  QAction* reset = menu.addAction(
      QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  // With the form as context object, each connection ends when the form is destroyed, so no lambda
  // runs on a dead form.
  connect(postal, &QAction::triggered, this, [this] { importPostal(); });
  connect(matching, &QAction::triggered, this, [this] { importMatching(); });
  connect(font, &QAction::triggered, this, [this] { ChooseGridFont(grid_->view()); });
  connect(reset, &QAction::triggered, this, [this] { layout_->resetGrids(); });
}
