// The route-fare lookup window: see uKWCostScanAuto.h. The rules live in dispatch/RouteFares.
#include "dispatch/ui/uKWCostScanAuto.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/openers.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RouteFareRecord.h"
#include "dispatch/RouteFares.h"
#include "dispatch/ui/uKWDayAuto.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;

// Shows the distance, time and fare of a route and lets the operator overwrite the fare. Opening
// the window opens the fare table and resets the entries; closing it closes the table, and the
// look-up and write methods do nothing while it is closed. Control follows the focus: leaving the
// destination looks the route up, and leaving the new fare writes it when it differs from the fare
// shown. Enter in the origin or destination opens a pick list, whose choice goes back into the
// box.
TxEdit* box(QWidget* parent, const char* name, const char* format, int length, bool readOnly) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (*format) e->setTextFormat(QString::fromLatin1(format));
  if (length) e->setMaxLength(length);
  if (readOnly) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(Qt::lightGray));
    e->setPalette(p);
  }
  return e;
}

}  // namespace

TFormKWCostScanAuto::TFormKWCostScanAuto(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormKWCostScanAuto"));
  setWindowTitle(QStringLiteral(" 구간요금 테이블검색"));
  dispatch::registerTables();
  auto* group = new QGroupBox(QStringLiteral("구간입력"), this);
  auto* grid = new QGridLayout(group);
  result_ = new QLabel(QStringLiteral("구간을 입력하세요..."), group);
  result_->setObjectName(QStringLiteral("LabelResult"));
  grid->addWidget(result_, 0, 0, 1, 4);
  origin_ = box(group, "EditFrom", "", 32, false);
  destination_ = box(group, "EditTo", "", 32, false);
  distance_ = box(group, "EditKm", "999,999", 0, true);
  minutes_ = box(group, "EditMinutes", "999,999", 0, true);
  fare_ = box(group, "EditFare", "9,999,999", 0, true);
  // Fares run to 9,999,999 won everywhere else; a narrower box could not take a fare of a million or more.
  newFare_ = box(group, "EditNewFare", "9,999,999", 0, false);
  const std::pair<const char*, TxEdit*> rows[] = {{"*출발지이름", origin_}, {"*도착지이름", destination_},
                                                  {"거리(Km)", distance_},  {"소요(분)", minutes_},
                                                  {"요금(원)", fare_}};
  int r = 1;
  for (const auto& [caption, e] : rows) {
    QPushButton* label = CaptionButton(group, QString::fromUtf8(caption));
    // A plain copy for the lambda to capture: structured bindings such as e cannot be captured
    // before C++20.
    TxEdit* target = e;
    connect(label, &QPushButton::clicked, this, [this, target] {
      // The destination's caption opens the destination list; the other four captions open the
      // origin list. Both start without a search text.
      if (target == destination_)
        pickDestination({});
      else
        pickOrigin({});
    });
    grid->addWidget(label, r, 0);
    grid->addWidget(e, r, 1);
    ++r;
  }
  grid->addWidget(new QLabel(QStringLiteral("변 경 후"), group), r, 0);
  grid->addWidget(newFare_, r, 1);
  grid->addWidget(new QLabel(QStringLiteral("도착지를 선택하고 [Enter]를 치면 요금검색을 합니다."), group), r + 1, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("변경후 요금을 입력하면 자동으로 반영됩니다."), group), r + 2, 0, 1, 4);
  auto* close = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  close->setFocusPolicy(Qt::NoFocus);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* root = new QVBoxLayout(this);
  root->addWidget(group);
  root->addWidget(close, 0, Qt::AlignRight);
  // Esc and Enter are handled in eventFilter() for these three boxes, the ones that can take the
  // focus; the read-only boxes never receive keys.
  for (TxEdit* e : {origin_, destination_, newFare_}) e->installEventFilter(this);
  connect(destination_, &TxEdit::exited, this, [this] { lookUp(); });
  connect(newFare_, &TxEdit::exited, this, [this] { writeNewFare(); });
  FormLayout::install(this, "KWCostScanAuto", 280, 350);
}

TFormKWCostScanAuto::~TFormKWCostScanAuto() {
  if (fares_.isOpen()) fares_.close();
}

// Only remembers the values. They reach the origin box the next time showEvent() opens the table,
// so this has to be called before the window is shown.
void TFormKWCostScanAuto::presetOrigin(bool use, const std::string& origin) {
  useOrigin_ = use;
  presetOrigin_ = origin;
}

void TFormKWCostScanAuto::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimised window.
  // Neither that nor a show with the table already open may wipe what the operator has typed.
  if (event->spontaneous() || fares_.isOpen()) return;
  OpenJZRouteFareTable(GetDataPath(), fares_, false, false, "KWA.DBF");
  fares_.setIndexOrder(dispatch::RouteFareRecord::kOrigin);
  destination_->clear();
  newFare_->setText(QStringLiteral("0"));
  // With a preset origin the focus goes straight to the destination, otherwise to the origin,
  // which starts empty.
  origin_->setText(useOrigin_ ? qs(TrimBlanks(presetOrigin_)) : QString());
  (useOrigin_ ? destination_ : origin_)->setFocus();
}

void TFormKWCostScanAuto::closeEvent(QCloseEvent* event) {
  // Closing the table also marks the window as reset: the next show finds it closed, opens it
  // again and clears the entries. A box losing the focus after this point finds no open table and
  // does nothing.
  if (fares_.isOpen()) fares_.close();
  event->accept();
}

void TFormKWCostScanAuto::lookUp() {
  if (!fares_.isOpen()) return;
  const std::string from = str(origin_->text()), to = str(destination_->text());
  const dispatch::RouteFareLookup found = dispatch::LookUpRouteFare(fares_, from, to);
  result_->setText(qs(dispatch::ScanResultLine(found, from, to)));
  distance_->setText(QString::number(found.distance));
  minutes_->setText(QString::number(found.minutes));
  fare_->setText(QString::number(found.fare));
  // The new fare starts equal to the fare found, so passing through the box without typing writes
  // nothing.
  newFare_->setText(QString::number(found.fare));
  QApplication::beep();
}

void TFormKWCostScanAuto::writeNewFare() {
  if (!fares_.isOpen()) return;
  const std::int64_t typed = StrToIntSafe(str(newFare_->text()));
  // Compares numbers rather than texts. With 50000 in both boxes nothing is written; with 60000
  // typed over 50000 the route is written.
  if (typed == StrToIntSafe(str(fare_->text()))) return;
  dispatch::WriteRouteFare(fares_, str(origin_->text()), str(destination_->text()), typed);
  // Showing the written fare makes both boxes equal again, so leaving the new fare a second time
  // does not write it twice. The focus then returns to the origin with its text selected, ready
  // for the next route.
  fare_->setText(QString::number(typed));
  origin_->setFocus();
  origin_->selectAll();
}

void TFormKWCostScanAuto::pickOrigin(const std::string& startText) {
  TFormKWDayAutoFrom list(startText, this);
  // A cancelled list leaves the typed origin as it was; the focus returns to the box either way.
  if (list.exec() == QDialog::Accepted) origin_->setText(qs(list.origin()));
  origin_->setFocus();
}

void TFormKWCostScanAuto::pickDestination(const std::string& startText) {
  // The destination list is given the origin now in its box, so the origin should be settled
  // first.
  TFormKWDayAutoTo list(str(origin_->text()), startText, this);
  if (list.exec() == QDialog::Accepted) destination_->setText(qs(list.destination()));
  destination_->setFocus();
}

bool TFormKWCostScanAuto::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true here and below ends the handling of the key, so the edit box does not act on
    // it as well.
    if (key == Qt::Key_Escape) {
      close();
      return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == origin_) {
      pickOrigin(str(origin_->text()));
      return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == destination_) {
      // pickDestination() puts the focus back on the destination even after a cancel. Moving it on
      // to the new fare is therefore what sets off lookUp(), with the picked or the typed text.
      pickDestination(str(destination_->text()));
      newFare_->setFocus();  // leaving the destination looks the route up
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
