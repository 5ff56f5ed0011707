// The renumbering-run dialog: see TFormChangeNoAuto.h.
#include "base/ui/TFormChangeNoAuto.h"

#include "base/memofiles.h"

#include "base/renumbering.h"
#include "base/text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for the number at which a renumbering run is to start and keeps it for the caller; the run
// itself does not happen here. The constructor lays out the current number, the entry and the
// notes to the user, and each showing resets the fields. F12 and the OK button both lead to
// confirm(), which stores the number and accepts only when it passes the checks, while Esc goes
// through the cancel button.
TFormChangeNoAuto::TFormChangeNoAuto(std::string oldNo, QWidget* owner)
    : DialogFrame(owner, {.name = "FormChangeNoAuto",
                          .caption = QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"),
                          .key = "xChangeNoAuto",
                          .top = 200,
                          .left = 200}),
      oldNo_(std::move(oldNo)) {

  editBNo_ = new QLineEdit;
  editBNo_->setObjectName(QStringLiteral("xEditBNo"));
  editBNo_->setReadOnly(true);
  editANo_ = new QLineEdit;
  editANo_->setObjectName(QStringLiteral("xEditANo"));
  editANo_->setMaxLength(kUniqueNoWidth);
  editANo_->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
  labelResult_ = new QLabel;
  labelResult_->setObjectName(QStringLiteral("LabelResult"));
  labelResult_->setStyleSheet(QStringLiteral("color: red;"));
  buttonOK_ = new QPushButton(QStringLiteral("확인[F12]"));
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonCancel_ = new QPushButton(QStringLiteral("취소[Esc]"));
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  // Keeps Enter in the entry from pressing a button, so a run is not confirmed by accident while
  // typing.
  for (QPushButton* b : {buttonOK_, buttonCancel_}) b->setAutoDefault(false);
  connect(buttonOK_, &QPushButton::clicked, this, &TFormChangeNoAuto::confirm);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("현재번호")), 0, 0);
  fields->addWidget(editBNo_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("시작번호")), 1, 0);
  fields->addWidget(editANo_, 1, 1);
  auto* main = new QVBoxLayout(this);
  main->addLayout(fields);
  // Each string becomes a label of its own, so a sentence spread over two strings shows as two
  // lines; a new note needs its line breaks chosen by hand.
  for (const char* note : {"1. 고유번호를 개별적으로 하나씩 변경하는 작업을 한꺼번에 ", "변경하는 기능을 제공합니다.",
                           "2. 순차적으로 변경하다가 동일한 관리번호를 만나면 작업을",
                           "중단합니다. 중단위치부터 다시 작업을 진행하면 됩니다.",
                           "3. 처음부터가 아닌 현재위치부터 변경작업을 하는것에 유의하십시오.",
                           "4. 현재자료의 정렬순서로 순번이 부여되므로 원하는 정렬순서를",
                           "     지정하고 작업을 하십시오.", "작업전에 반드시 확인하십시오."}) {
    main->addWidget(new QLabel(QString::fromUtf8(note)));
  }
  main->addWidget(labelResult_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  main->addLayout(buttons);
}

void TFormChangeNoAuto::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  labelResult_->clear();
  editBNo_->setText(QString::fromStdString(oldNo_));
  // The entry starts empty at each showing, so a number typed earlier is not offered again.
  editANo_->clear();
  editANo_->setFocus();
}

void TFormChangeNoAuto::confirm() {
  // Checks and result both use the normalised text, not what was typed.
  const std::string number = UniqueNoText(editANo_->text().toStdString());
  // Tested first so that an empty entry gets its own message rather than the one about characters.
  if (IsBlank(number)) {
    labelResult_->setText(QString::fromUtf8(kBlankNewNumberText.data(), int(kBlankNewNumberText.size())));
    return;
  }
  // Only the form of the number is checked here. No table is consulted, so a number already in use
  // is not noticed at this point; the notes above tell the user that the run stops when it meets
  // one.
  if (!IsFileNameKey(number)) {
    labelResult_->setText(QString::fromUtf8(kNumberCharactersText.data(), int(kNumberCharactersText.size())));
    return;
  }
  // Set only after both checks, so a refused entry never replaces the stored number.
  newNo_ = number;
  accept();
}

void TFormChangeNoAuto::keyPressEvent(QKeyEvent* e) {
  // The modifier test leaves combinations such as Shift+F12 to the base class. Using click() sends
  // the key down the same path as the mouse, and a disabled button would ignore both.
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    buttonOK_->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    buttonCancel_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
