// The import's duplicate-policy window: see TFormExcel2Stat.h.
#include "sheets/ui/TFormExcel2Stat.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "sheets/sheetimport.h"
#include "base/ui/DialogControls.h"

// Builds one radio button for each entry of sheet::kPolicyChoices and turns the checked one into a
// policy text when the choice is confirmed. The buttons are kept in table order, because their
// position is what sheet::policyOf receives. Both keys click the matching button, so keyboard and
// mouse take the same path.
TFormExcel2Stat::TFormExcel2Stat(QWidget* owner)
    : DialogFrame(owner, {.name = "FormExcel2Stat", .caption = QStringLiteral(" 엑셀자료저장"), .key = "Excel2Stat",
                          .top = 200, .left = 200}) {

  auto* group = new QGroupBox;
  auto* lines = new QVBoxLayout(group);
  lines->addWidget(new QLabel(QStringLiteral("엑셀자료를 저장할 때 다음과 같이 처리합니다")));
  int n = 0;
  for (const sheet::PolicyChoice& c : sheet::kPolicyChoices) {
    // The length is passed along with the data, so the caption needs no terminating zero.
    auto* radio = new QRadioButton(QString::fromUtf8(c.caption.data(), static_cast<int>(c.caption.size())));
    radio->setObjectName(QStringLiteral("RadioButton%1").arg(++n));
    choices_.push_back(radio);
    lines->addWidget(radio);
  }
  // Needs at least one entry in the table; with a choice preset, confirming at once still yields a
  // policy.
  choices_.front()->setChecked(true);

  buttonChoose_ = NoFocusButton("ButtonOK", "선택[F12]");
  buttonCancel_ = NoFocusButton("ButtonCancel", "취소[Esc]");
  connect(buttonChoose_, &QPushButton::clicked, this, [this] {
    for (std::size_t i = 0; i < choices_.size(); ++i)
      if (choices_[i]->isChecked()) policy_ = std::string(sheet::policyOf(static_cast<int>(i)));
    accept();
  });
  // Rejecting leaves policy_ untouched, so the caller reads its initial "stop".
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonChoose_);
  buttons->addWidget(buttonCancel_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(group);
  main->addLayout(buttons);
}

void TFormExcel2Stat::keyPressEvent(QKeyEvent* e) {
  if (IsPlainKey(e) && e->key() == Qt::Key_F12) {
    buttonChoose_->click();
    return;
  }
  if (IsPlainKey(e) && e->key() == Qt::Key_Escape) {
    buttonCancel_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
