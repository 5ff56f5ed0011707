// The driver add-and-select dialog: see uHBDayBDData.h. The save is dispatch::SaveDriverCard.
#include "dispatch/ui/uHBDayBDData.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/DriverRules.h"
#include "dispatch/ui/DriverColumns.h"
#include "xbase/Table.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;
using qtext::str;

}  // namespace

// Builds one box per driver field, fills the boxes from a DriverCard and, on OK, gathers them into
// a new card for SaveDriverCard. Mode "REP" loads the caller's current row, so the table must
// already stand on that driver; every other mode starts from a blank card with the next number.
// The boxes live in edits_, keyed by field name, and both loading and saving go through that map.
// drivers_ is only a reference, so the caller's table must stay open and outlive the dialog. The
// values handed back are set just before accept() and mean nothing after a cancel.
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
  // cardFields() must supply every field named later in this constructor and in save(). Both use
  // operator[] on edits_, which would insert a null pointer for a missing field and crash on its
  // first use.
  for (const auto& field : driver_columns::cardFields()) {
    auto* e = new TxEdit(this);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field.field));
    // An empty format string means no input format, and a maxLength of 0 leaves the box's default
    // limit in place.
    if (*field.format) e->setTextFormat(QString::fromUtf8(field.format));
    if (field.maxLength) e->setMaxLength(field.maxLength);
    driver_columns::selectOnEntry(e, field.field);
    grid->addWidget(new QLabel(QString::fromUtf8(field.label), this), row, 0);
    grid->addWidget(e, row, 1);
    edits_[field.field] = e;
    ++row;
  }
  edits_[dispatch::DriverRecord::kNumber]->setCharCase(TxEdit::CharCase::Upper);
  driver_columns::offerAddressLookup(edits_[dispatch::DriverRecord::kPostalCode], edits_[dispatch::DriverRecord::kAddress1],
                                     edits_[dispatch::DriverRecord::kAddress2], edits_[dispatch::DriverRecord::kPhone]);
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
    // The snapshot is taken from the same row as the card, before anything can move the table.
    // save() takes the record number from it and passes it on as the state the operator's edits
    // were based on.
    asRead_ = RowAsRead::of(drivers_);
    for (std::string* s : {&card.name, &card.garage, &card.vehicle, &card.plate, &card.tonnage, &card.residentNo,
                           &card.address1, &card.address2, &card.phone})
      *s = TrimBlanks(*s);
    edits_[dispatch::DriverRecord::kNumber]->setReadOnly(true);
    QPalette p = edits_[dispatch::DriverRecord::kNumber]->palette();
    p.setColor(QPalette::Base, fromWindowsColor(15461355));
    edits_[dispatch::DriverRecord::kNumber]->setPalette(p);
  } else {
    card = dispatch::NewDriverCard();
    // This number is only a proposal: unlike in a change, the box stays editable and save() reads
    // back whatever it then holds.
    card.number = dispatch::NextDriverNumber(drivers_);
  }
  // The pointers lead into the local card, so this map must not outlive the constructor. Going
  // through it lets one loop fill the boxes for both modes.
  const std::map<std::string, std::string*> values = {
      {dispatch::DriverRecord::kNumber, &card.number},     {dispatch::DriverRecord::kRegistered, &card.date},     {dispatch::DriverRecord::kName, &card.name},     {dispatch::DriverRecord::kGarage, &card.garage},
      {dispatch::DriverRecord::kVehicle, &card.vehicle},    {dispatch::DriverRecord::kMobile, &card.mobile},   {dispatch::DriverRecord::kPlate, &card.plate},    {dispatch::DriverRecord::kTonnage, &card.tonnage},
      {dispatch::DriverRecord::kResidentNo, &card.residentNo}, {dispatch::DriverRecord::kPostalCode, &card.postalCode}, {dispatch::DriverRecord::kAddress1, &card.address1}, {dispatch::DriverRecord::kAddress2, &card.address2},
      {dispatch::DriverRecord::kPhone, &card.phone}};
  for (const auto& [field, value] : values) edits_[field]->setText(qs(*value));
  edits_[dispatch::DriverRecord::kName]->setFocus();
}

// Uses find() so that an unknown field gives nullptr and leaves the map as it was.
TxEdit* TFormHBDayBDData::edit(const std::string& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

void TFormHBDayBDData::save() {
  dispatch::DriverCard card;
  card.number = str(edits_[dispatch::DriverRecord::kNumber]->text());
  // The date, mobile, postal code and phone are read through fieldValue, which is given the field
  // name as well as the box; the other fields are stored as their box shows them.
  card.date = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kRegistered], dispatch::DriverRecord::kRegistered);
  card.name = str(edits_[dispatch::DriverRecord::kName]->text());
  card.garage = str(edits_[dispatch::DriverRecord::kGarage]->text());
  card.vehicle = str(edits_[dispatch::DriverRecord::kVehicle]->text());
  card.mobile = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kMobile], dispatch::DriverRecord::kMobile);
  card.plate = str(edits_[dispatch::DriverRecord::kPlate]->text());
  card.tonnage = str(edits_[dispatch::DriverRecord::kTonnage]->text());
  card.residentNo = str(edits_[dispatch::DriverRecord::kResidentNo]->text());
  card.postalCode = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kPostalCode], dispatch::DriverRecord::kPostalCode);
  card.address1 = str(edits_[dispatch::DriverRecord::kAddress1]->text());
  card.address2 = str(edits_[dispatch::DriverRecord::kAddress2]->text());
  card.phone = driver_columns::fieldValue(edits_[dispatch::DriverRecord::kPhone], dispatch::DriverRecord::kPhone);
  const bool change = mode_ == "REP";
  // The number comes from the snapshot, not from the table's present position, so a table that has
  // moved since the dialog opened does not redirect the change to another driver. Record numbers
  // start at 1, so 0 stands for no row of its own when adding.
  const std::uint32_t own = change ? asRead_.recno : 0;  // the driver the dialog shows
  dispatch::DriverSaveResult r;
  try {
    r = dispatch::SaveDriverCard(drivers_, card,
                                 change ? dispatch::DriverSaveKind::Existing : dispatch::DriverSaveKind::New,
                                 dispatch::DriverFields::Dialog, own, change ? &asRead_ : nullptr);
  } catch (const RowGoneError& gone) {
    // The dialog stays open with everything typed still in its boxes.
    ShowMessageBox(gone.what());
    return;
  }
  if (r.outcome == dispatch::DriverSaveResult::Outcome::BlankName) edits_[dispatch::DriverRecord::kName]->setFocus();
  if (r.outcome != dispatch::DriverSaveResult::Outcome::Saved) {
    // Every refusal, not just a blank name, shows the number as the card holds it after the save
    // attempt.
    edits_[dispatch::DriverRecord::kNumber]->setText(qs(card.number));
    return;
  }
  // Reached only after a successful save. The record number comes from the save result, because a
  // new driver had none before, and it lets the caller find the row.
  name_ = card.name;
  mobile_ = card.mobile;
  recno_ = r.recno;
  accept();
}

// F12 takes the same path as the OK button and goes no further; other keys reach QDialog, where
// Esc rejects.
void TFormHBDayBDData::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    save();
    return;
  }
  QDialog::keyPressEvent(event);
}
