// The single number-change dialog: see TFormChangeNo.h.
#include "base/ui/TFormChangeNo.h"

#include "base/layout.h"
#include "base/renumbering.h"
#include "xbase/Table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks for a new number, and optionally a new extra value, for the table's current record, and
// keeps both for the caller without writing them to the table. Showing the dialog notes the
// current record and the one after it and fills the fields. confirm() checks the number and
// accepts only a good one, and done() runs on every way of closing through accept or reject,
// saving the check box and, on cancel, restoring the position. The table must therefore stand on
// the record to be renumbered before the dialog is shown.
QString Trimmed(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// The length limit equals the width of a number; the edit has no parent until a layout takes it.
QLineEdit* NumberEdit(const char* name, bool readOnly) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(readOnly);
  e->setMaxLength(kUniqueNoWidth);
  e->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
  return e;
}

}  // namespace

TFormChangeNo::TFormChangeNo(xb::Table& table, std::string keyField, std::string oldNo, std::string oldExtra,
                             bool withExtra, QWidget* owner)
    : DialogFrame(owner, {.name = "FormChangeNo",
                          .caption = QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"),
                          .key = "xChangeNo",
                          .top = 200,
                          .left = 200}),
      table_(table),
      keyField_(std::move(keyField)),
      oldNo_(std::move(oldNo)),
      oldExtra_(std::move(oldExtra)),
      withExtra_(withExtra) {

  editBNo_ = NumberEdit("xEditBNo", true);
  editANo_ = NumberEdit("xEditANo", false);
  editBName_ = new QLineEdit;
  editBName_->setObjectName(QStringLiteral("xEditBName"));
  editBName_->setReadOnly(true);
  editAName_ = new QLineEdit;
  editAName_->setObjectName(QStringLiteral("xEditAName"));
  checkPos_ = new QCheckBox(QStringLiteral("고유번호 변경후에 변경이전의 다음위치로 이동"));
  checkPos_->setObjectName(QStringLiteral("CheckBoxPos"));
  labelResult_ = new QLabel;
  labelResult_->setObjectName(QStringLiteral("LabelResult"));
  labelResult_->setStyleSheet(QStringLiteral("color: red;"));
  buttonOK_ = new QPushButton(QStringLiteral("확인[F12]"));
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonCancel_ = new QPushButton(QStringLiteral("취소[Esc]"));
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  // Otherwise Enter in an edit would press one of these buttons, as QDialog does with auto-default
  // buttons.
  for (QPushButton* b : {buttonOK_, buttonCancel_}) b->setAutoDefault(false);
  connect(buttonOK_, &QPushButton::clicked, this, &TFormChangeNo::confirm);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("변경전")), 0, 0);
  fields->addWidget(editBNo_, 0, 1);
  fields->addWidget(editBName_, 0, 2);
  fields->addWidget(new QLabel(QStringLiteral("변경후")), 1, 0);
  fields->addWidget(editANo_, 1, 1);
  fields->addWidget(editAName_, 1, 2);
  // Hidden edits are still filled and read, so without the extra value newExtra() returns the old
  // one, trimmed.
  editBName_->setVisible(withExtra_);
  editAName_->setVisible(withExtra_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  // Installing the layout on the dialog makes the widgets created above its children, which then
  // owns and deletes them.
  auto* main = new QVBoxLayout(this);
  main->addLayout(fields);
  main->addWidget(new QLabel(QStringLiteral("현재위치 한건의 자료에 대해서만 변경작업을 합니다.")));
  main->addWidget(checkPos_);
  main->addWidget(labelResult_);
  main->addLayout(buttons);
}

void TFormChangeNo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  currentRecno_ = table_.recNo();
  const std::uint32_t before = table_.recNo();
  // Steps ahead only to learn the next record number, then goes back. If record 7 is followed by
  // 12, followingRecno_ becomes 12; if the number is still 7 after the step, it stays 7.
  table_.next();
  followingRecno_ = table_.recNo() != before ? table_.recNo() : before;
  table_.go(currentRecno_);
  labelResult_->clear();
  checkPos_->setChecked(ReadFoundIni("xChangeNo") != 0);
  editBNo_->setText(QString::fromStdString(oldNo_));
  editANo_->clear();
  editBName_->setText(Trimmed(oldExtra_));
  // The new value starts as the old one, so leaving it alone keeps it.
  editAName_->setText(Trimmed(oldExtra_));
  editANo_->setFocus();
}

bool TFormChangeNo::moveToFollowing() const { return checkPos_->isChecked(); }

void TFormChangeNo::confirm() {
  // The normalised text, not the raw input, is both checked and handed back, so the two cannot
  // differ.
  const std::string after = UniqueNoText(editANo_->text().toStdString());
  switch (CheckNewUniqueNo(table_, keyField_, after)) {
    case NewNumberCheck::Blank:
      // A refusal shows its reason and leaves the dialog open with newNo_ untouched, so the user
      // can correct the entry. The text is passed with its length and needs no terminating zero.
      labelResult_->setText(QString::fromUtf8(kBlankNewNumberText.data(), int(kBlankNewNumberText.size())));
      return;
    case NewNumberCheck::Characters:
      labelResult_->setText(QString::fromUtf8(kNumberCharactersText.data(), int(kNumberCharactersText.size())));
      return;
    case NewNumberCheck::Exists:
      labelResult_->setText(QString::fromUtf8(kNumberExistsText.data(), int(kNumberExistsText.size())));
      return;
    case NewNumberCheck::Ok:
      break;
  }
  newNo_ = after;
  newExtra_ = editAName_->text().trimmed().toStdString();
  accept();
}

void TFormChangeNo::done(int result) {
  // Saved on cancel as well, so the tick is remembered whichever way the dialog closes.
  WriteFoundIni("xChangeNo", checkPos_->isChecked() ? 1 : 0);
  // After OK the table is not moved here; the caller can use currentRecno() and followingRecno()
  // to place it.
  if (result != QDialog::Accepted) table_.go(currentRecno_);
  QDialog::done(result);
}

void TFormChangeNo::keyPressEvent(QKeyEvent* e) {
  // Only plain F12 confirms; with Shift or Ctrl it goes to the base class.
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    buttonOK_->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Goes through the button to reject() and so to done(), which restores the position.
    buttonCancel_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
