// The driver add-and-select dialog: see uHBDayBDData.h. The save is dispatch::SaveDriverCard.
#include "dispatch/ui/uHBDayBDData.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "dispatch/DriverRules.h"
#include "dispatch/ui/DriverColumns.h"
#include "xbase/Table.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;

}  // namespace

TFormHBDayBDData::TFormHBDayBDData(xb::Table& drivers, std::string mode, QWidget* parent)
    : DialogFrame(parent, {.name = "FormHBDayBDData",
                           .caption = QStringLiteral(" 기사님 신규등록하고 선택"),
                           .key = "HBDayBDData",
                           .top = 330,
                           .left = 310,
                           .formFont = true}),
      drivers_(drivers),
      mode_(std::move(mode)) {
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& field : driver_columns::cardFields()) {
    auto* e = new TxEdit(this);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field.field));
    if (*field.format) e->setTextFormat(QString::fromUtf8(field.format));
    if (field.maxLength) e->setMaxLength(field.maxLength);
    driver_columns::selectOnEntry(e, field.field);
    grid->addWidget(new QLabel(QString::fromUtf8(field.label), this), row, 0);
    grid->addWidget(e, row, 1);
    edits_[field.field] = e;
    ++row;
  }
  edits_["KWN01"]->setCharCase(TxEdit::CharCase::Upper);
  root->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setFocusPolicy(Qt::NoFocus);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  cancel->setFocusPolicy(Qt::NoFocus);
  connect(ok, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  // Wide enough for the caption in the title bar.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140);

  dispatch::DriverCard card;
  if (mode_ == "REP") {
    card = dispatch::ReadDriverCard(drivers_);
    for (std::string* s : {&card.name, &card.garage, &card.vehicle, &card.plate, &card.tonnage, &card.residentNo,
                           &card.address1, &card.address2, &card.phone})
      *s = TrimBlanks(*s);
    edits_["KWN01"]->setReadOnly(true);
    QPalette p = edits_["KWN01"]->palette();
    p.setColor(QPalette::Base, fromWindowsColor(15461355));
    edits_["KWN01"]->setPalette(p);
  } else {
    card = dispatch::NewDriverCard();
    card.number = dispatch::NextDriverNumber(drivers_);
  }
  const std::map<std::string, std::string*> values = {
      {"KWN01", &card.number},     {"KWN02", &card.date},     {"KWN03", &card.name},     {"KWN04", &card.garage},
      {"KWN05", &card.vehicle},    {"KWN06", &card.mobile},   {"KWN07", &card.plate},    {"KWN08", &card.tonnage},
      {"KWN09", &card.residentNo}, {"KWN31", &card.postalCode}, {"KWN32", &card.address1}, {"KWN33", &card.address2},
      {"KWN34", &card.phone}};
  for (const auto& [field, value] : values) edits_[field]->setText(qs(*value));
  edits_["KWN03"]->setFocus();
}

TxEdit* TFormHBDayBDData::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

void TFormHBDayBDData::save() {
  dispatch::DriverCard card;
  card.number = str(edits_["KWN01"]->text());
  card.date = driver_columns::fieldValue(edits_["KWN02"], "KWN02");
  card.name = str(edits_["KWN03"]->text());
  card.garage = str(edits_["KWN04"]->text());
  card.vehicle = str(edits_["KWN05"]->text());
  card.mobile = driver_columns::fieldValue(edits_["KWN06"], "KWN06");
  card.plate = str(edits_["KWN07"]->text());
  card.tonnage = str(edits_["KWN08"]->text());
  card.residentNo = str(edits_["KWN09"]->text());
  card.postalCode = driver_columns::fieldValue(edits_["KWN31"], "KWN31");
  card.address1 = str(edits_["KWN32"]->text());
  card.address2 = str(edits_["KWN33"]->text());
  card.phone = driver_columns::fieldValue(edits_["KWN34"], "KWN34");
  const bool change = mode_ == "REP";
  const std::uint32_t own = change ? drivers_.recNo() : 0;
  const dispatch::DriverSaveResult r =
      dispatch::SaveDriverCard(drivers_, card, change ? dispatch::DriverSaveKind::Existing : dispatch::DriverSaveKind::New,
                               dispatch::DriverFields::Dialog, own);
  if (r.outcome == dispatch::DriverSaveResult::Outcome::BlankName) edits_["KWN03"]->setFocus();
  if (r.outcome != dispatch::DriverSaveResult::Outcome::Saved) {
    edits_["KWN01"]->setText(qs(card.number));
    return;
  }
  name_ = card.name;
  mobile_ = card.mobile;
  recno_ = r.recno;
  accept();
}

void TFormHBDayBDData::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    save();
    return;
  }
  QDialog::keyPressEvent(event);
}
