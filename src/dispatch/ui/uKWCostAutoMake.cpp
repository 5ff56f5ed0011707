// The route generation dialog: see uKWCostAutoMake.h.
#include "dispatch/ui/uKWCostAutoMake.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "base/MessageBox.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/DialogControls.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormProgressTerm.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RouteFareRecord.h"
#include "base/ui/qtext.h"

namespace {

// Collects the regions, the merge option and an origin, then generates route fares from the post
// code table into the fare table. The constructor builds the check boxes from the generation
// lists, opens both tables and restores the last origin. run() reads the boxes through choice(),
// has the choice checked, and passes the tables and a set of progress callbacks to the generator.
// The result stays readable after the dialog closes, while the tables are closed in done().
constexpr const char* kSection = "KWCostAutoMake";
constexpr const char* kOriginKey = "SELSTART";
constexpr const char* kDefaultOrigin = "사무실";

using qtext::qs;

// A column of check boxes under its heading, `perColumn` boxes to a column, filled down each column so
// that Tab walks them in the order of the list.
QGroupBox* boxColumn(QWidget* parent, const char* heading, const std::vector<std::string>& captions,
                     const char* namePrefix, int perColumn, std::vector<QCheckBox*>& boxes) {
  auto* group = new QGroupBox(QString::fromUtf8(heading), parent);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* box = new QCheckBox(qs(captions[i]), group);
    // Object names are numbered from 1 with two digits, so the first province box is CheckSido01
    // and the tenth city box CheckCity10.
    box->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(namePrefix)).arg(i + 1, 2, 10, QLatin1Char('0')));
    // The remainder gives the row and the quotient the column: with 8 to a column, the box at
    // index 9 lands in row 1, column 1, the second place of the second column.
    grid->addWidget(box, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
    boxes.push_back(box);
  }
  return group;
}

// The two progress windows of a run, one per step, each with its own stop key. Modal, so that they take
// the keyboard above this modal dialog.
dispatch::GenerationProgress progressWindows(std::unique_ptr<TFormProgressTerm>& window) {
  // The callbacks hold a reference to the caller's window pointer, so that pointer must outlive
  // the returned object. move and cancelled dereference it and are valid only between begin and
  // end.
  dispatch::GenerationProgress p;
  p.begin = [&window](const std::string& title, int maximum) {
    window = std::make_unique<TFormProgressTerm>();
    window->setWindowModality(Qt::ApplicationModal);
    window->SetTitle(qs(title));
    window->SetMax(maximum);
    window->show();
    window->activateWindow();  // its stop key F12 goes to the window that has the keyboard
    window->SetPosition(0);
  };
  p.move = [&window](int at) { window->SetPosition(at); };
  p.cancelled = [&window] { return window->cancelled(); };
  p.end = [&window] { window.reset(); };
  return p;
}

}  // namespace

TFormKWCostAutoMake::TFormKWCostAutoMake(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKWCostAutoMake"));
  setWindowTitle(QStringLiteral(" 구간자료(자동생성)"));
  dispatch::registerTables();

  auto* regions = new QGroupBox(QStringLiteral(" 도착지선택 "), this);
  auto* regionLayout = new QGridLayout(regions);
  regionLayout->addWidget(
      new QLabel(QStringLiteral("자동생성을 원하는 지역만 선택하신후 [ 자동생성 ]버튼을 누르면 됩니다."), regions), 0, 0,
      1, 2);
  regionLayout->addWidget(boxColumn(regions, "시도", dispatch::GenerationProvinces(), "CheckSido", 8, provinces_), 1,
                          0, Qt::AlignTop);
  std::vector<std::string> cityCaptions;
  for (const auto& c : dispatch::GyeonggiCities()) cityCaptions.push_back(c.caption);
  QGroupBox* gyeonggi = boxColumn(regions, "경기도", cityCaptions, "CheckCity", 10, cities_);
  whole_ = new QPushButton(QStringLiteral("경기도 전체"), gyeonggi);
  whole_->setObjectName(QStringLiteral("ButtonGyeonggiAll"));
  whole_->setCheckable(true);
  whole_->setAutoDefault(false);
  // The cities fill rows 0 to 9, ten to a column, so row 10 is the first free one beneath them.
  // The cast relies on boxColumn() having given the group a grid layout.
  static_cast<QGridLayout*>(gyeonggi->layout())->addWidget(whole_, 10, 0, 1, 3);
  // Sets the city boxes one way: ticking or clearing a single city afterwards does not change this
  // button's state.
  connect(whole_, &QPushButton::toggled, this, [this](bool on) {
    for (QCheckBox* box : cities_) box->setChecked(on);
  });
  regionLayout->addWidget(gyeonggi, 1, 1);
  auto* options = new QGroupBox(QStringLiteral("선택사항"), regions);
  merge_ = new QCheckBox(
      QStringLiteral("1동,2동,1리,2리 등을 제외합니다. ( 예: 신당1동, 신당2동을 신당동으로 통합 )"), options);
  merge_->setObjectName(QStringLiteral("CheckBoxMerge"));
  merge_->setChecked(true);
  (new QVBoxLayout(options))->addWidget(merge_);
  regionLayout->addWidget(options, 2, 0, 1, 2);

  auto* start = new QGroupBox(QStringLiteral(" 출발지 선택 "), this);
  auto* startLayout = new QGridLayout(start);
  origin_ = new TxEdit(start);
  origin_->setObjectName(QStringLiteral("EditOrigin"));
  origin_->setMaxLength(32);
  startLayout->addWidget(origin_, 0, 0, 2, 1);
  startLayout->addWidget(new QLabel(QStringLiteral("출발지가 여러곳인 경우 이 작업을 반복하면 됩니다."), start), 0, 1);
  startLayout->addWidget(new QLabel(QStringLiteral("출발지는 반드시 입력하셔야만 합니다. "), start), 1, 1);
  startLayout->setColumnStretch(1, 1);

  QPushButton* make = NoFocusButton("ButtonOK", "자동생성[F12]");
  QPushButton* close = NoFocusButton("ButtonCancel", "작업완료[Esc]");
  connect(make, &QPushButton::clicked, this, [this] { run(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(make);
  buttons->addWidget(close);

  auto* root = new QVBoxLayout(this);
  root->addWidget(regions);
  root->addWidget(start);
  root->addLayout(buttons);
  FormLayout::install(this, kSection, 210, 280);

  folder_ = GetDataPath();
  OpenPostCodeTable(folder_, postcodes_, false);
  // Both tables stay open while the dialog is up, since run() hands them to the generator. The
  // fare table is put in origin order straight after opening.
  OpenJZRouteFareTable(folder_, fares_, false, false, "KWA.DBF");
  fares_.setIndexOrder(dispatch::RouteFareRecord::kOrigin);
  origin_->setText(qs(ReadStringIni(kSection, kOriginKey, kDefaultOrigin)));
  provinces_.front()->setFocus();
}

TFormKWCostAutoMake::~TFormKWCostAutoMake() {
  if (postcodes_.isOpen()) postcodes_.close();
  if (fares_.isOpen()) fares_.close();
}

// Boxes are matched to regions by index, which holds because the constructor made them from these
// same lists in the same order. The whole-province button adds its own entry beside the provinces,
// and the city boxes it ticked are still listed by prefix as well.
dispatch::GenerationChoice TFormKWCostAutoMake::choice() const {
  dispatch::GenerationChoice c;
  const auto& provinces = dispatch::GenerationProvinces();
  for (std::size_t i = 0; i < provinces_.size(); ++i)
    if (provinces_[i]->isChecked()) c.provinces.push_back(provinces[i]);
  if (whole_->isChecked()) c.provinces.push_back(dispatch::kGyeonggi);
  const auto& cities = dispatch::GyeonggiCities();
  for (std::size_t i = 0; i < cities_.size(); ++i)
    if (cities_[i]->isChecked()) c.cityPrefixes.push_back(cities[i].prefix);
  c.mergeNumbered = merge_->isChecked();
  c.origin = origin_->text().toStdString();
  return c;
}

void TFormKWCostAutoMake::run() {
  const dispatch::GenerationChoice c = choice();
  // The check returns a message when it refuses. A missing region sends the focus to the first
  // province box and other refusals to the origin; the dialog stays open and nothing is generated
  // or stored.
  if (const auto refused = dispatch::CheckGeneration(c)) {
    ShowMessageBox(*refused);
    if (*refused == dispatch::kRegionRequired && !provinces_.empty())
      provinces_.front()->setFocus();
    else
      origin_->setFocus();
    return;
  }
  // Declared here so that it lives through the whole generation: the progress callbacks refer to
  // it, and a window still open when run() returns is destroyed with it.
  std::unique_ptr<TFormProgressTerm> progress;
  result_ = dispatch::GenerateRoutes(postcodes_, fares_, folder_, c, progressWindows(progress));
  // The origin is stored after the generation, trimmed, and fills the box the next time the dialog
  // opens. A refused choice never gets this far.
  WriteStringIni(kSection, kOriginKey, TrimBlanks(c.origin));
  accept();
}

void TFormKWCostAutoMake::keyPressEvent(QKeyEvent* event) {
  // F12 starts the run from the keyboard, since the button takes no focus. Other keys go to
  // QDialog, which turns Esc into reject().
  if (event->key() == Qt::Key_F12 && IsPlainKey(event)) {
    run();
    return;
  }
  QDialog::keyPressEvent(event);
}

// OK, the close button and Esc all end here, so the tables are released as soon as the dialog
// closes, even if the object lives on to have its result read. The destructor repeats the isOpen()
// tests for a dialog destroyed without passing through here.
void TFormKWCostAutoMake::done(int code) {
  if (postcodes_.isOpen()) postcodes_.close();
  if (fares_.isOpen()) fares_.close();
  QDialog::done(code);
}
