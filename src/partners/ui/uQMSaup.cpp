// The business-registration window: see uQMSaup.h.
#include "partners/ui/uQMSaup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textphone.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "xbase/Table.h"

using namespace qtext;
using R = partners::BusinessRegistration;

namespace {

// Edits the business registration of one partner. OwnerNo, OwnerKind and Proposal must be set
// before the window is shown, because showEvent() looks the owner up: a stored row fills the boxes
// and is remembered in asRead_, otherwise a proposed registration fills them and is kept in
// proposed_. save() collects the boxes and hands them over with both of these. Each of the two
// steps opens the table through a local object of its own, so none is held by the window while the
// user types.
struct Box {
  const char* field;
  const char* label;
  const char* format;
  int maxLength;
};
constexpr Box kBoxes[] = {
    {R::kNumber, "등록번호", "999-99-99999", 0},  {R::kSubPlace, "종사업장번호", "999-99-99999", 0},
    {R::kTrade, "상    호", "", 32},            {R::kRepresentative, "대표자명", "", 16},
    {R::kAddress1, "주    소", "", 50},         {R::kAddress2, "", "", 50},
    {R::kBusinessType, "업    태", "", 32},     {R::kBusinessItem, "종    목", "", 32},
    {R::kContact, "담당자명", "", 30},          {R::kMobile, "휴 대 폰", "", 20},
    {R::kEMail, "이 메 일", "", 40},            {R::kReceiptId, "신분확인", "", 20},
};

}  // namespace

TFormQMSaup::TFormQMSaup(QWidget* parent)
    : DialogFrame(parent, {"FormQMSaup", QStringLiteral(" 사업자등록증"), "QMSaup", 260, 300, FrameBorder::Fixed, true,
                           OnClose::Hide, true}) {
  auto* root = new QVBoxLayout(this);
  group_ = Control<QGroupBox>("GroupBox1", {}, this);
  auto* grid = new QGridLayout(group_);
  int row = 0;
  for (const Box& b : kBoxes) {
    auto* e = Control<TxEdit>(QStringLiteral("Edit") + QString::fromLatin1(b.field), {}, group_);
    if (*b.format) e->setTextFormat(QString::fromLatin1(b.format));
    if (b.maxLength) e->setMaxLength(b.maxLength);
    e->setMinimumWidth(300);
    boxes_[b.field] = e;
    grid->addWidget(new QLabel(qs(b.label), group_), row, 0);
    grid->addWidget(e, row, 1);
    // Only the two number fields get a warning label; it sits in a third column beside the box.
    if (std::string_view(b.field) == R::kNumber || std::string_view(b.field) == R::kSubPlace) {
      auto* warning = Control<QLabel>(std::string_view(b.field) == R::kNumber ? "LabelNumberError" : "LabelSubError",
                                      qs(std::string_view(b.field) == R::kNumber ? "사업자번호 오류" : "종사업장번호 오류"),
                                      group_);
      warning->setStyleSheet(QStringLiteral("color: red"));
      // Its place is kept while hidden, so that the window does not widen when a number is found wrong.
      QSizePolicy keep = warning->sizePolicy();
      keep.setRetainSizeWhenHidden(true);
      warning->setSizePolicy(keep);
      warning->hide();
      grid->addWidget(warning, row, 2);
      (std::string_view(b.field) == R::kNumber ? numberWarning_ : subPlaceWarning_) = warning;
      // Both numbers go through the same check, made when the box reports its exit, so a warning
      // stays visible until the box is left again with a valid number. The pointers are captured
      // by value because e and warning are local to the loop.
      connect(e, &TxEdit::exited, this, [e, warning] { warning->setVisible(!IsValidBizNo(str(e->text()))); });
    }
    ++row;
  }
  grid->addWidget(new QLabel(QStringLiteral("발행구분"), group_), row, 0);
  receiptKind_ = Control<QComboBox>("ComboKind", {}, group_);
  // The list only offers its two words; other text of up to four characters can be typed, which is
  // why save() reads the text and not an index.
  receiptKind_->setEditable(true);
  receiptKind_->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
  receiptKind_->lineEdit()->setMaxLength(4);
  grid->addWidget(receiptKind_, row, 1);
  connect(receiptKind_->lineEdit(), &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  MarkTelephoneBox(boxes_[R::kMobile]);
  root->addWidget(group_);

  auto* buttons = new QHBoxLayout;
  auto* saveButton = Control<QPushButton>("ButtonSave", QStringLiteral("자료저장[F12]"), this);
  auto* cancel = Control<QPushButton>("ButtonCancel", QStringLiteral("저장취소[Esc]"), this);
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  // Result 2 tells a cancel from the 1 that save() gives. QDialog's own Rejected is 0, so a caller
  // must not compare with that alone.
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  WindowKey(this, Qt::Key_F12, saveButton);
}

void TFormQMSaup::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // The window is hidden on closing and used again, so warnings from the previous showing are
  // cleared first. A wrong number already stored is not flagged until its box is left.
  numberWarning_->hide();
  subPlaceWarning_->hide();
  xb::Table rows;
  OpenCompanyRegTable(GetDataPath(), rows, true);
  if (auto stored = partners::FindBusinessRegistration(rows, OwnerNo, OwnerKind, &asRead_)) {
    group_->setTitle(QStringLiteral(" 사업자정보 ( 수정 ) "));
    // A proposal left from an earlier showing must go, or save() would pass it along with a row
    // that already exists.
    proposed_.reset();
    showRegistration(*stored);
  } else {
    group_->setTitle(QStringLiteral(" 사업자정보 ( 신규 ) "));
    // The proposal is kept as well as shown, so that save() can pass on both what was offered and
    // what the boxes hold at the end.
    proposed_ = partners::ProposedRegistration(OwnerNo, OwnerKind, Proposal);
    showRegistration(*proposed_);
  }
}

void TFormQMSaup::showRegistration(const R& r) {
  const std::pair<const char*, const std::string*> values[] = {
      {R::kNumber, &r.number},        {R::kSubPlace, &r.subPlace},         {R::kTrade, &r.trade},
      {R::kRepresentative, &r.representative}, {R::kAddress1, &r.address1}, {R::kAddress2, &r.address2},
      {R::kBusinessType, &r.businessType}, {R::kBusinessItem, &r.businessItem}, {R::kContact, &r.contact},
      {R::kMobile, &r.mobile},        {R::kEMail, &r.eMail},               {R::kReceiptId, &r.receiptId}};
  for (const auto& [field, value] : values) boxes_[field]->setText(qs(*value));
  // The combo box is editable, so a stored kind that is not in its list is still shown as text.
  receiptKind_->setCurrentText(qs(r.receiptKind));
}

void TFormQMSaup::save() {
  R r;
  // The owner comes from the public members and not from a box, so they must keep their values
  // from the showing until the save, or the record would go to another owner than the one shown.
  r.owner = OwnerNo;
  r.kind = OwnerKind;
  const auto t = [&](const char* field) { return str(boxes_.at(field)->text()); };
  r.number = t(R::kNumber);
  r.subPlace = t(R::kSubPlace);
  r.trade = t(R::kTrade);
  r.representative = t(R::kRepresentative);
  r.address1 = t(R::kAddress1);
  r.address2 = t(R::kAddress2);
  r.businessType = t(R::kBusinessType);
  r.businessItem = t(R::kBusinessItem);
  r.contact = t(R::kContact);
  r.mobile = t(R::kMobile);
  r.eMail = t(R::kEMail);
  r.receiptId = t(R::kReceiptId);
  r.receiptKind = str(receiptKind_->currentText());
  xb::Table rows;
  OpenCompanyRegTable(GetDataPath(), rows, true);
  try {
    // proposed_ holds a value only when showEvent() found no stored row, so the last argument is
    // null for a change of an existing registration.
    partners::SaveBusinessRegistration(rows, r, &asRead_, proposed_ ? &*proposed_ : nullptr);
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    // The window stays open with the typed text, because done(1) is not reached.
    return;
  }
  done(1);
}
