// The dormant-customer list and its range dialog (see uHBHuman.h).
#include "customers/ui/uHBHuman.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/dates.h"
#include "base/ui/FormLayout.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "customers/uHBPrt53.h"
#include "customers/ui/uHBGuestRep.h"
#include "dispatch/CustomerRecord.h"

// ---- the range dialog ------------------------------------------------------------------------------------

TFormKWScope36::TFormKWScope36(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormKWScope36"));
  setWindowTitle(QStringLiteral(" 범위설정"));
  const std::string today = DateToText(clock_::now());
  auto* group = new QGroupBox(QStringLiteral("거래일자 범위지정"), this);
  auto date = [group](const char* name, const std::string& value) {
    auto* e = new TxEdit(group);
    e->setObjectName(QString::fromLatin1(name));
    e->setTextFormat(QStringLiteral("9999.99.99"));
    e->setText(QString::fromStdString(value));
    return e;
  };
  // The period starts as the current month up to today: the first eight characters of 2024.05.17
  // are "2024.05.", and "01" makes it 2024.05.01.
  from_ = date("EditFrom", today.substr(0, 8) + "01");
  to_ = date("EditTo", today);
  auto* dates = new QGridLayout(group);
  dates->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
  dates->addWidget(from_, 0, 1);
  dates->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
  dates->addWidget(to_, 1, 1);
  ok_ = new QPushButton(QStringLiteral("설정[F12]"), this);
  ok_->setObjectName(QStringLiteral("ButtonOK"));
  ok_->setAutoDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* root = new QVBoxLayout(this);
  root->addWidget(group);
  root->addLayout(buttons);
  // The operator cannot resize the window; it keeps the size its contents ask for.
  root->setSizeConstraint(QLayout::SetFixedSize);
  // Enter in the start date goes to the end date, and from there to OK.
  setTabOrder(from_, to_);
  setTabOrder(to_, ok_);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormLayout::install(this, "KWScope36", 330, 360);
}

// Both dates go out as the edits hold them, in the 9999.99.99 form, and computeRange takes them as
// text.
std::string TFormKWScope36::fromText() const { return from_->text().toStdString(); }
std::string TFormKWScope36::toText() const { return to_->text().toStdString(); }

void TFormKWScope36::keyPressEvent(QKeyEvent* e) {
  // Only a plain F12 presses OK. Other keys go on to QDialog, which closes on Esc through reject.
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    ok_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---- the dormant-customer list -----------------------------------------------------------------------------

namespace {

// The notes column gives way to the two figures that computePeriod fills, placed at the end.
std::vector<TableModel::Column> dormantColumns() {
  std::vector<TableModel::Column> out;
  for (TableModel::Column& c : CustomerListColumns())
    if (c.field != dispatch::kwm::note1) out.push_back(std::move(c));
  out.emplace_back(dispatch::kwm::periodRuns, QStringLiteral("횟수"), AmountCellText());
  out.emplace_back(dispatch::kwm::periodAmount, QStringLiteral("실적금액"), AmountCellText());
  return out;
}

}  // namespace

// The braces fill Frame in order: object name, caption, settings key and order tag. The list so
// opens in the order QMM05 and keeps its layout and SORT entry under HBHuman.
TFormKWHuman::TFormKWHuman(QWidget* owner)
    : CustomerFigureList(owner, {"FormKWHuman", " 휴면고객 - 거래가 중단된 고객", "HBHuman", "QMM05"}, dormantColumns()) {}

void TFormKWHuman::chooseRange() {
  TFormKWScope36 dialog(this);
  // Cancelling leaves the title, the figures and the current range as they were.
  if (dialog.exec() == QDialog::Accepted) computeRange(dialog.fromText(), dialog.toText());
}

// The start date affects only the figures, while the end date also decides who is listed. For
// 2024.01.01 to 2024.03.31 a customer registered on 2024.04.02 is left out, and one registered in
// 2020 without a run in those months is listed.
void TFormKWHuman::computeRange(const std::string& from, const std::string& to) {
  computePeriod(from, to, customers::DormantTitle(from, to));
  applyFilter(customers::DormantFilter(to));
}

void TFormKWHuman::print() {
  // The report is handed over as a THBPrt52, so runPrint serves both lists. Its heading is made
  // from the title label and therefore names the period last computed.
  THBPrt53 report;
  runPrint(report, customers::DormantListPrintTitle(title()->text().toStdString()));
}
