// The range dialog of the change-log export: see uQMScope92.h.
#include "base/ui/uQMScope92.h"

#include "base/MessageBox.h"
#include "base/dates.h"
#include "base/ui/FormLayout.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TxEdit* dateEdit(QWidget* parent, const char* name, const char* format, const std::string& value) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setTextFormat(QString::fromLatin1(format));
  e->setText(QString::fromStdString(value));
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
  return e;
}

}  // namespace

TFormQMScope92::TFormQMScope92(QWidget* owner) : TFormQMScope92(owner, "QMScope92", 330, 360, {}) {}

TFormQMScope92::TFormQMScope92(QWidget* owner, const char* positionKey, int defaultTop, int defaultLeft,
                               const QString& kindsTitle)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  setObjectName(QStringLiteral("FormQMScope92"));

  const std::string today = DateToText(clock_::now());
  const std::string month = today.substr(0, 7);

  auto* kinds = new QGroupBox(kindsTitle, this);
  radioDay_ = new QRadioButton(QStringLiteral("일  별"), kinds);
  radioMonth_ = new QRadioButton(QStringLiteral("월  별"), kinds);
  radioPeriod_ = new QRadioButton(QStringLiteral("기간별"), kinds);
  radioDay_->setObjectName(QStringLiteral("RadioDay"));
  radioMonth_->setObjectName(QStringLiteral("RadioMonth"));
  radioPeriod_->setObjectName(QStringLiteral("RadioPeriod"));
  radioDay_->setChecked(true);
  auto* kindsLayout = new QVBoxLayout(kinds);
  kindsLayout->addWidget(radioDay_);
  kindsLayout->addWidget(radioMonth_);
  kindsLayout->addWidget(radioPeriod_);

  auto* values = new QGroupBox(this);
  editDay_ = dateEdit(values, "EditDay", "9999.99.99", today);
  editMonth_ = dateEdit(values, "EditMonth", "9999.99", month);
  editFrom_ = dateEdit(values, "EditFrom", "9999.99.99", month + ".01");
  editTo_ = dateEdit(values, "EditTo", "9999.99.99", today);
  auto* tilde = new QLabel(QStringLiteral("~"), values);
  tilde->setObjectName(QStringLiteral("LabelTo"));
  auto* valuesLayout = new QHBoxLayout(values);
  valuesLayout->addWidget(editDay_);
  valuesLayout->addWidget(editMonth_);
  valuesLayout->addWidget(editFrom_);
  valuesLayout->addWidget(tilde);
  valuesLayout->addWidget(editTo_);
  valuesLayout->addStretch();

  buttonOK_ = new QPushButton(QStringLiteral("설정[F12]"), this);
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonOK_->setAutoDefault(true);

  auto* top = new QHBoxLayout(this);
  top->addWidget(kinds);
  right_ = new QVBoxLayout;
  right_->addWidget(values);
  right_->addWidget(buttonOK_, 0, Qt::AlignRight);
  top->addLayout(right_);
  top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border: the stored size does not apply

  // Enter in an edit moves on in this order, past the hidden edits, to the button.
  setTabOrder(radioDay_, radioMonth_);
  setTabOrder(radioMonth_, radioPeriod_);
  setTabOrder(radioPeriod_, editDay_);
  setTabOrder(editDay_, editMonth_);
  setTabOrder(editMonth_, editFrom_);
  setTabOrder(editFrom_, editTo_);
  setTabOrder(editTo_, buttonOK_);

  for (QRadioButton* r : {radioDay_, radioMonth_, radioPeriod_})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) showMode();
    });
  connect(buttonOK_, &QPushButton::clicked, this, &TFormQMScope92::confirm);
  showMode();

  FormLayout::install(this, positionKey, defaultTop, defaultLeft);
}

void TFormQMScope92::addGroupAboveButton(QWidget* group, QWidget* lastEdit) {
  right_->insertWidget(right_->indexOf(buttonOK_), group);
  setTabOrder(editTo_, lastEdit);
  setTabOrder(lastEdit, buttonOK_);
}

void TFormQMScope92::showMode() {
  const bool day = radioDay_->isChecked(), month = radioMonth_->isChecked(), period = radioPeriod_->isChecked();
  editDay_->setVisible(day);
  editMonth_->setVisible(month);
  editFrom_->setVisible(period);
  findChild<QLabel*>(QStringLiteral("LabelTo"))->setVisible(period);
  editTo_->setVisible(period);
  TxEdit* first = day ? editDay_ : month ? editMonth_ : editFrom_;
  first->setFocus(Qt::OtherFocusReason);
}

void TFormQMScope92::confirm() {
  // A day typed and confirmed with F12 inside its box was never left, so it is checked here.
  if (radioDay_->isChecked() && !ConfirmDateTime(editDay_, "일자")) return;
  if (radioPeriod_->isChecked() &&
      (!ConfirmDateTime(editFrom_, "시작일자") || !ConfirmDateTime(editTo_, "종료일자")))
    return;
  if (radioDay_->isChecked()) {
    mode_ = 1;
    first_ = editDay_->text().toStdString();
    to_.clear();
  } else if (radioMonth_->isChecked()) {
    mode_ = 2;
    first_ = editMonth_->text().toStdString();
    to_.clear();
  } else {
    mode_ = 3;
    first_ = editFrom_->text().toStdString();
    to_ = editTo_->text().toStdString();
  }
  if (check_) {
    if (const auto refused = check_(mode_, first_, to_)) {
      mode_ = 0;
      ShowMessageBox(refused->second);
      TxEdit* back = radioDay_->isChecked() ? editDay_ : radioMonth_->isChecked() ? editMonth_
                     : refused->first == 1 ? editTo_ : editFrom_;
      back->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  accept();
}

void TFormQMScope92::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    buttonOK_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
