// The postal-code register: see uPostMain.h.
#include "address/ui/uPostMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "address/addressregisters.h"
#include "base/handover.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/rights.h"
#include "sheets/sheetentry.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormProgress.h"
#include "base/ui/TxEdit.h"

namespace {

// Fills the shared address register with what is particular to postal codes: its columns and card
// fields, two check boxes, a sort choice, a rebuild and a spreadsheet export. The base class
// drives it through the virtual methods: it opens the table on show, asks for the card to be
// displayed, prefilled or written, and offers the next row after a change. Edits and table rows
// meet in PostCodeCard, which the functions of the zipcode namespace read and save. The two check
// boxes steer prefilling and moving on, and their settings are loaded when the table opens and
// stored before it closes.
AddressRegister::Design postDesign() {
  using W = FunctionKey::When;
  AddressRegister::Design d;
  d.objectName = "FormPostMain";
  d.title = QStringLiteral(" 전국우편번호");
  d.layoutKey = "PostMain";
  d.defaultTop = 120;
  d.defaultLeft = 12;
  d.roadName = false;
  d.columns = {{"ZIPCODE", QStringLiteral("우편번호")},
               {"ETC", QStringLiteral("주소")},
               {"DDD", QStringLiteral("DDD"), {}, QColor(0xDA, 0xEB, 0xFA)}};  // colour 16444890
  d.fields = {{"ZIPCODE", "우편번호", 7},       {"SIDO", "시도", 4},           {"GUGUN", "시,군,구명", 17},
              {"DONG", "읍,면,동,리,건물명", 43}, {"BUNJI", "번지,호수", 17},   {"DDD", "DDD", 4}};
  d.keys = {{Qt::Key_F7, "자료구성[F7]", "ButtonRebuild", W::Browse, FunctionKey::Need::Nothing, true}};
  return d;
}

}  // namespace

// The base constructor has already made the grid and the card, so they are just placed here.
// finish comes last because it adds the button rows below them.
TFormPostMain::TFormPostMain(QWidget* parent) : AddressRegister(postDesign(), parent) {
  auto* root = new QVBoxLayout(this);
  root->addWidget(grid_->view(), 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(card_, 1);
  auto* side = new QVBoxLayout;
  autoFill_ = new QCheckBox(QStringLiteral("자동입력기능"), this);
  autoFill_->setObjectName(QStringLiteral("CheckBoxAuto"));
  autoNext_ = new QCheckBox(QStringLiteral("자동수정기능"), this);
  autoNext_->setObjectName(QStringLiteral("CheckBoxModi"));
  auto* sort = new QGroupBox(QStringLiteral("정렬순서"), this);
  sort->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* sortRow = new QVBoxLayout(sort);
  sortCode_ = new QRadioButton(QStringLiteral("우편번호순"), sort);
  sortAddress_ = new QRadioButton(QStringLiteral("주소순"), sort);
  sortCode_->setChecked(true);
  sortRow->addWidget(sortCode_);
  sortRow->addWidget(sortAddress_);
  // clicked fires on a user's click and not on setChecked, so selecting a default in code does not
  // sort the table.
  connect(sortCode_, &QRadioButton::clicked, this, [this] { sortBy(false); });
  connect(sortAddress_, &QRadioButton::clicked, this, [this] { sortBy(true); });
  side->addWidget(autoFill_);
  side->addWidget(autoNext_);
  side->addWidget(sort);
  side->addStretch();
  middle->addLayout(side);
  root->addLayout(middle);
  root->addLayout(grid_->counterRow());
  finish(root);
}

void TFormPostMain::openTable() {
  // An option is switched on by a stored 1; any other value leaves the box unchecked.
  autoFill_->setChecked(ReadFoundIni("POSTAUTO") == 1);
  autoNext_->setChecked(ReadFoundIni("POSTMODI") == 1);
  OpenPostCodeTable(folder_, table_, true);
  // Bound here rather than in the constructor, because the check needs folder_, which is set just
  // before openTable runs. For other users this code gives the button no action.
  if (IsSupervisor(folder_)) keys_->setAction("ButtonRebuild", [this] { rebuild(); });
  // The order is chosen before first(), so that the register starts on the first row of that order
  // and not on the first record.
  sortBy(sortAddress_->isChecked());
  table_.first();
  grid_->reload();
}

void TFormPostMain::tableClosing() {
  // Written as the 1 or 0 that openTable compares against.
  WriteFoundIni("POSTAUTO", autoFill_->isChecked() ? 1 : 0);
  WriteFoundIni("POSTMODI", autoNext_->isChecked() ? 1 : 0);
}

void TFormPostMain::sortBy(bool address) {
  // The radio buttons can be clicked while no table is open; the choice is then applied by
  // openTable, which reads the button.
  if (!table_.isOpen()) return;
  table_.setIndexOrder(address ? "ETC" : "ZIPCODE");
  grid_->reload();
}

void TFormPostMain::showCard(const zipcode::PostCodeCard& c) {
  // Pointers to the card's strings, so that the list does not copy them. The names must be among
  // the design's fields, because setText looks them up with at(), which throws on an unknown one.
  const std::pair<const char*, const std::string*> values[] = {{"ZIPCODE", &c.zipCode}, {"SIDO", &c.sido},
                                                                {"GUGUN", &c.gugun},     {"DONG", &c.dong},
                                                                {"BUNJI", &c.bunji},     {"DDD", &c.ddd}};
  for (const auto& [field, value] : values) setText(field, *value);
}

void TFormPostMain::displayCard() {
  // A closed table gives an empty card, which clears the edits.
  showCard(table_.isOpen() ? zipcode::ReadPostCodeCard(table_) : zipcode::PostCodeCard{});
}

void TFormPostMain::prefillNew() {
  // The new card starts from the current row in the table, not from the edits. On an empty table
  // that row reads as an empty card.
  showCard(zipcode::NewPostCodeCard(zipcode::ReadPostCodeCard(table_), autoFill_->isChecked()));
  // The caret after the hyphen, over the three blanks the new code's last digits go into.
  if (autoFill_->isChecked()) edit("ZIPCODE")->setSelection(4, 3);
}

std::uint32_t TFormPostMain::writeCard(bool append) {
  // The values are matched to PostCodeCard's members by position, so their order must follow the
  // struct's declaration.
  zipcode::PostCodeCard c{text("ZIPCODE"), text("SIDO"), text("GUGUN"), text("DONG"), text("BUNJI"), text("DDD")};
  return zipcode::SavePostCodeCard(table_, c, append);
}

// With the box checked, saving a change moves on to the row that followed, which lets a list be
// corrected row by row. After the last row, next is the record just saved, so the register stays
// there.
std::uint32_t TFormPostMain::afterChange(std::uint32_t next) { return autoNext_->isChecked() ? next : 0; }

void TFormPostMain::rebuild() {
  if (!table_.isOpen()) return;
  if (!AskYesNo("이 작업은 지역번호(DDD)와 행정단위주소를 재구성합니다.\r평상시는 이 작업을 하실 필요가 없습니다\r\r"
                "확실히 실행하겠습니까?"))
    return;
  const QString before = modeCaption("자료정리");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TFormProgress progress;
  progress.SetTitle(QStringLiteral("우편번호 지역번호 재구성작업"));
  // The bar runs over record numbers, as the callback reports the record reached and not a count
  // of rows done.
  progress.SetMax(static_cast<int>(table_.count()));
  progress.show();
  // The callback answers true throughout, so the rebuild runs to the end once it is confirmed.
  zipcode::RebuildPostCodes(table_, [&](std::uint32_t recno, std::uint32_t) {
    progress.SetPosition(static_cast<int>(recno));
    return true;
  });
  progress.close();
  // Override cursors stack in Qt, so this must pair with the one set above or the wait cursor
  // would stay.
  QApplication::restoreOverrideCursor();
  card_->setTitle(before);
  // The rebuild has rewritten ETC and DDD, both of them grid columns, so the rows are loaded again
  // before the card is shown.
  grid_->reload();
  enter(CardState::State::Browse);
}

void TFormPostMain::exportCodes() {
  if (!table_.isOpen()) return;
  sheet::TableExport request;
  // The request borrows the register's open table rather than a copy, which is why a closed table
  // is refused above and the grid is reloaded afterwards.
  request.table = &table_;
  request.columns = {{"ZIPCODE", "우편번호"}, {"SIDO", "시도"}, {"GUGUN", "구군"}, {"DONG", "동"},
                     {"BUNJI", "번지"},     {"DDD", "지역번호"}, {"ETC", "주소"}};
  request.settingsKey = "postcode";
  sheet::ExportTable(request);
  grid_->reload();
}

void TFormPostMain::fillMenu(QMenu& menu) {
  QAction* exportAll = menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  QAction* font = menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  // The entry is greyed out when no spreadsheet exporter is available to take the request.
  exportAll->setEnabled(handover::available<sheet::TableExporter>());
  connect(exportAll, &QAction::triggered, this, [this] { exportCodes(); });
  connect(font, &QAction::triggered, this, [this] { ChooseGridFont(grid_->view()); });
}
