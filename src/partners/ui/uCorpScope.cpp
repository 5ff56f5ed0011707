// The partner filter and the list layout choice (see uCorpScope.h).
#include "partners/ui/uCorpScope.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "partners/PartnerCard.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "phrases/ui/uQMTable.h"

namespace qmc = partners::qmc;

using qtext::qs;
using qtext::str;

namespace {

// Describes one line of the dialog. The width limits the typed length, range adds a second edit
// for the upper end, date sets the date mask, and korean chooses the input method hint.
struct ScopeRow {
  const char* field;
  const char* caption;
  int width;
  bool korean;
  bool range;
  bool date;
};
// The order of these rows is shared with the arrays used, from and to in the constructor, which
// are read by the same index. A new or moved row needs the same change in all three and in the
// loop's limit of seven.
constexpr ScopeRow kRows[] = {
    {qmc::number, "관리번호", 10, false, true, false},  {qmc::name, "업체명%", 30, true, false, false},
    {qmc::category, "고객분류*", 10, true, false, false}, {qmc::groupCode, "구분코드", 2, false, false, false},
    {qmc::date, "구분일자", 10, false, true, true},   {qmc::siteAddress, "사업부주소%", 34, true, false, false},
    {qmc::headAddress, "본사주소%", 22, true, false, false},
};

// Object names are built from a prefix and the field, so "xEditF" and "QMM05" give "xEditFQMM05".
// check(), edit(), typed() and eventFilter() find their widgets by these names, and a changed
// prefix would break the lookups.
QString editName(const char* prefix, const char* field) { return QString::fromUtf8(prefix) + field; }

}  // namespace

TFormCorpScope::TFormCorpScope(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormCorpScope"));
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  // The conditions of the last close fill the dialog again. Rows without a range have an empty
  // string in the array to, which is not read for them.
  const partners::PartnerScope s = partners::ReadPartnerScope();
  const bool used[] = {s.useNumber, s.useName, s.useCategory, s.useGroup, s.useDate, s.useSiteAddress, s.useHeadAddress};
  const std::string from[] = {s.numberFrom, s.name, s.category, s.group, s.dateFrom, s.siteAddress, s.headAddress};
  const std::string to[] = {s.numberTo, "", "", "", s.dateTo, "", ""};
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 7; ++i) {
    const ScopeRow& r = kRows[i];
    auto* box = new QCheckBox(QString::fromUtf8(r.caption), this);
    box->setObjectName(editName("CheckBox", r.field));
    box->setChecked(used[i]);
    grid->addWidget(box, i, 0);
    auto makeEdit = [&](const char* prefix, const std::string& value) {
      auto* e = new TxEdit(this);
      e->setObjectName(editName(prefix, r.field));
      // The mask has ten places (4 + 1 + 2 + 1 + 2), the same as the width of 10 given for the
      // date row, so the length limit below does not cut a full date.
      if (r.date) e->setTextFormat(QStringLiteral("####.##.##"));
      e->setMaxLength(r.width);
      e->setInputMethodHints(r.korean ? Qt::ImhNone : Qt::ImhPreferLatin);
      e->setText(qs(value));
      e->installEventFilter(this);
      return e;
    };
    grid->addWidget(makeEdit("xEditF", from[i]), i, 1);
    if (r.range) {
      grid->addWidget(new QLabel(QStringLiteral("~"), this), i, 2);
      grid->addWidget(makeEdit("xEditT", to[i]), i, 3);
    }
  }
  root->addLayout(grid);
  for (const char* line : {"검색항목에 별(*)표가 있는것은 공백상태에서", "엔터(Enter)를 치면 테이블이 나타납니다.",
                           "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다."})
    root->addWidget(new QLabel(QString::fromUtf8(line), this));
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  // Accepting and rejecting both end in done(), so the conditions are stored on either way out.
  // The result tells the caller whether to use the filter.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormLayout::install(this, "QMCorpScope", 250, 370);
}

// Gives nullptr for a field without a row here, because findChild finds no widget of that name.
// typed() uses the result unchecked and so relies on the fields of kRows.
QCheckBox* TFormCorpScope::check(const char* field) const {
  return findChild<QCheckBox*>(editName("CheckBox", field));
}

TxEdit* TFormCorpScope::edit(const char* name) const { return findChild<TxEdit*>(QString::fromUtf8(name)); }

void TFormCorpScope::alignNumbers(bool rightAligned) {
  for (const char* name : {"xEditFQMM05", "xEditTQMM05"}) {
    TxEdit* box = edit(name);
    // Trimming comes first in both directions, so repeated calls do not add more blanks. "123"
    // becomes seven blanks and 123 when aligned, and plain 123 again when the alignment is taken
    // off.
    const std::string trimmed = TrimBlanks(str(box->text()));
    box->setText(qs(rightAligned ? PadLeft(trimmed, 10) : trimmed));
  }
}

bool TFormCorpScope::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<TxEdit*>(watched);
  if (box == nullptr) return QDialog::eventFilter(watched, event);
  const QString name = box->objectName();
  if (event->type() == QEvent::KeyPress && name == QLatin1String("xEditFQMM04")) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter opens the phrase table only while the category is blank; with text in it the key takes
    // its normal way. Returning true keeps this Enter from reaching the dialog, where it could
    // press the default button.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && IsBlank(str(box->text()))) {
      PickPhraseInto(box, "QMM04", this);
      return true;
    }
  } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
    accept();
    return true;
  } else if (event->type() == QEvent::FocusIn && name == QLatin1String("xEditFQMM05")) {
    // Entering the lower number takes the padding off both numbers for typing, and leaving either
    // one pads both again. The event still goes on to the base class, so the edit handles its own
    // focus change.
    alignNumbers(false);
  } else if (event->type() == QEvent::FocusOut &&
             (name == QLatin1String("xEditFQMM05") || name == QLatin1String("xEditTQMM05"))) {
    alignNumbers(true);
  }
  return QDialog::eventFilter(watched, event);
}

partners::PartnerScope TFormCorpScope::typed() const {
  partners::PartnerScope s;
  auto text = [this](const char* name) { return str(edit(name)->text()); };
  s.useNumber = check(qmc::number)->isChecked();
  // The padding is done again here because the dialog can be accepted while a number edit still
  // has the focus and holds unpadded text. An empty number becomes ten blanks. Names and addresses
  // are trimmed, while category, group and dates are taken as they stand.
  s.numberFrom = PadLeft(TrimBlanks(text("xEditFQMM05")), 10);
  s.numberTo = PadLeft(TrimBlanks(text("xEditTQMM05")), 10);
  s.useName = check(qmc::name)->isChecked();
  s.name = TrimBlanks(text("xEditFQMM01"));
  s.useCategory = check(qmc::category)->isChecked();
  s.category = text("xEditFQMM04");
  s.useGroup = check(qmc::groupCode)->isChecked();
  s.group = text("xEditFQMC06");
  s.useDate = check(qmc::date)->isChecked();
  s.dateFrom = text("xEditFQMM07");
  s.dateTo = text("xEditTQMM07");
  s.useSiteAddress = check(qmc::siteAddress)->isChecked();
  s.siteAddress = TrimBlanks(text("xEditFQMM22"));
  s.useHeadAddress = check(qmc::headAddress)->isChecked();
  s.headAddress = TrimBlanks(text("xEditFQMM32"));
  return s;
}

// QDialog brings accept, reject and the window's close button here, so this one place stores the
// conditions and builds the filter. The edits are read before the base class ends the dialog.
void TFormCorpScope::done(int result) {
  const partners::PartnerScope s = typed();
  try {
    partners::WritePartnerScope(s);
  } catch (const std::exception& e) {
    // A failed write costs only the stored conditions: the message is shown, and the filter is
    // still built from what was typed, so the current choice can be used.
    ShowMessageBox(e.what());
  }
  scopeFilter_ = partners::BuildScopeFilter(s);
  QDialog::done(result);
}

// ---- list layout ---------------------------------------------------------------------------------------------

TFormCorpRepForm::TFormCorpRepForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormCorpRepForm"));
  setWindowTitle(QStringLiteral(" 업체자료 관리대장 양식지정"));
  auto* root = new QVBoxLayout(this);
  const char* captions[3] = {"업체명부#1 ( QMPRT#C0 ) - 관리번호,대표자,업체명,전화번호,팩스번호등 2줄",
                             "업체명부#2 ( QMPRT#C1 ) - 담당자직책,주소,업체,종목,분류,구분일자추가 4줄",
                             "업체명부#3 ( QMPRT#C2 ) - 위의 양식에 전자메일,홈페이지주소추가 4줄"};
  const std::string form = partners::ReadPartnerListForm();
  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
    buttons_[i]->setObjectName(QStringLiteral("RadioButtonC%1").arg(i));
    // The state is set before the signal is connected, so showing the stored layout does not write
    // it back. A stored value other than "0", "1" or "2" leaves all three buttons unticked.
    buttons_[i]->setChecked(form == std::to_string(i));
    connect(buttons_[i], &QRadioButton::toggled, this, [this](bool on) {
      // Changing the choice toggles two buttons, one off and one on. Reacting to the one switched
      // on gives a single write for each change.
      if (on) SaveForm();
    });
    root->addWidget(buttons_[i]);
  }
  auto* ok = new QPushButton(QStringLiteral("확인[Esc]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOk"));
  root->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, [this] {
    // A change has already been written by the toggle, so this only repeats the current choice,
    // and it writes nothing when no button is ticked.
    SaveForm();
    accept();
  });
  FormLayout::install(this, "QMCorpRepForm", 300, 330);
}

void TFormCorpRepForm::SaveForm() {
  // Radio buttons with the same parent exclude each other, so at most one layout is written.
  for (int i = 0; i < 3; ++i)
    if (buttons_[i]->isChecked()) partners::WritePartnerListForm(std::to_string(i));
}
