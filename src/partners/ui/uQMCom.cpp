// The partner equipment window and its caption settings (see uQMCom.h).
#include "partners/ui/uQMCom.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "partners/ui/uQMComTable.h"

using qtext::qs;
using qtext::str;
using partners::kEquipmentCategories;
using partners::kPickedCategories;

namespace {
// Qt gives the main Return key and the keypad Enter separate codes, so both are tested.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
}  // namespace

// Builds the widgets and key bindings only. The table, the values and the caption texts come in
// showEvent, which needs the owner from setOwner, so the edits stay empty and the captions blank
// until the window is shown.
TFormQMCom::TFormQMCom(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMCom", .caption = {}, .key = kPositionKey, .top = 120, .left = 390,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  for (int n = 1; n <= kEquipmentCategories; ++n) {
    auto* caption = CaptionButton(this, QString());
    caption->setObjectName(QStringLiteral("Label%1").arg(n));
    // Categories above kPickedCategories have no pick list, so their caption buttons are disabled
    // and serve as labels; their edits still take typed text.
    caption->setEnabled(n <= kPickedCategories);
    if (n <= kPickedCategories)
      connect(caption, &QPushButton::clicked, this, [this, n] {
        pick(n);
        focusNextChild();
      });
    auto* e = Control<TxEdit>(QStringLiteral("Edit%1").arg(n));
    e->setMaxLength(partners::kEquipmentValueWidth);
    e->installEventFilter(this);
    captions_[n - 1] = caption;
    values_[n - 1] = e;
    // Ten categories run down each pair of grid columns, caption left and edit right. Category 13
    // gives row 12 % 10 = 2 and column 12 / 10 * 2 = 2, so its edit stands in column 3.
    const int row = (n - 1) % 10, column = (n - 1) / 10 * 2;
    g->addWidget(caption, row, column);
    g->addWidget(e, row, column + 1);
  }
  root->addLayout(g);
  auto* buttons = new QHBoxLayout;
  auto* ok = Control<QPushButton>("BitBtnOK", QStringLiteral("저장[F12]"));
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"));
  settings_ = Control<QPushButton>("BitBtnSet", QStringLiteral("환경설정[F9]"));
  buttons->addWidget(settings_);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(settings_, &QPushButton::clicked, this, [this] { openSettings(); });
  WindowKey(this, Qt::Key_F12, ok);
  WindowKey(this, Qt::Key_Escape, cancel);
  WindowKey(this, Qt::Key_F9, settings_);
}

// Call this before the window is shown: showEvent loads the row by owner_, and a later call would
// change the title and the key used by save without loading the new owner's values.
void TFormQMCom::setOwner(const std::string& ownerKey, const std::string& name) {
  owner_ = ownerKey;
  name_ = name;
  setWindowTitle(qs(" 기타내역 ( " + TrimBlanks(name) + " )"));
}

void TFormQMCom::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // A spontaneous show comes from the window system, for instance on restoring a minimised window.
  // Loading again then, or while the table is still open, would overwrite what the operator has
  // typed.
  if (event->spontaneous() || equipment_.isOpen()) return;
  folder_ = GetDataPath();
  OpenEquipmentTable(folder_, equipment_, false);
  // asRead_ goes along with the values and is handed back to SaveEquipment, so the save can be set
  // against the row as this window loaded it.
  const partners::EquipmentValues values = partners::LoadEquipment(equipment_, owner_, &asRead_);
  showCaptions();
  for (int n = 1; n <= kEquipmentCategories; ++n) values_[n - 1]->setText(qs(values[n - 1]));
  settings_->setEnabled(IsSupervisor(folder_));
}

// Closing the table also clears the way for the next show: showEvent skips loading for as long as
// equipment_ is open.
void TFormQMCom::closeEvent(QCloseEvent* event) {
  DialogFrame::closeEvent(event);
  if (equipment_.isOpen()) equipment_.close();
}

// Enter in a blank edit of a picked category opens its list and is swallowed here. In a filled
// edit, or in a category without a list, the key goes on to DialogFrame.
bool TFormQMCom::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)))
    for (int n = 1; n <= kPickedCategories; ++n)
      if (watched == values_[n - 1] && IsBlank(str(values_[n - 1]->text()))) return pick(n), true;
  return DialogFrame::eventFilter(watched, event);
}

// Reads the captions through folder_, so it must run after showEvent has set that. It runs again
// once the settings window has saved new ones.
void TFormQMCom::showCaptions() {
  const partners::EquipmentCaptions captions = partners::LoadEquipmentCaptions(folder_);
  for (int n = 1; n <= kEquipmentCategories; ++n)
    captions_[n - 1]->setText(qs(partners::EquipmentCaptionText(n, captions[n - 1])));
}

// Takes a category from 1 to kPickedCategories. The list is titled with the caption as displayed,
// less its first character. Cancelling leaves the edit alone, while accepting replaces its whole
// text, cut to the width of a stored value.
void TFormQMCom::pick(int category) {
  const QString title = captions_[category - 1]->text().mid(1);
  TFormQMComMenu menu(partners::EquipmentListField(category), title, this);
  if (menu.exec() == QDialog::Accepted)
    values_[category - 1]->setText(qs(CutText(menu.chosen(), partners::kEquipmentValueWidth)));
}

// Collects all the edits, blank ones included, and closes the window only when the save went
// through. On RowGoneError the message is shown and the window stays open with the typed values
// still in place.
void TFormQMCom::save() {
  partners::EquipmentValues values;
  for (int n = 1; n <= kEquipmentCategories; ++n) values[n - 1] = str(values_[n - 1]->text());
  try {
    partners::SaveEquipment(equipment_, owner_, values, &asRead_, TrimBlanks(name_),
                            partners::LoadEquipmentCaptions(folder_));
  } catch (const RowGoneError& gone) {
    ShowMessageBox(gone.what());
    return;
  }
  accept();
}

void TFormQMCom::openSettings() {
  // The button is enabled for supervisors only. The test is repeated here because this method is
  // public and can be called without the button.
  if (!settings_->isEnabled()) return;
  TFormQMComSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) showCaptions();
}

// Each edit stands beside the number and default caption of its category, so the operator sees
// which one is being renamed whatever it is called now. The grid has the same ten-row arrangement
// as the equipment window.
TFormQMComSet::TFormQMComSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMComSet", .caption = QStringLiteral(" 환경설정"), .key = "QMComSet",
                           .top = 280, .left = 300, .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* group = Control<QGroupBox>("GroupBox1", QStringLiteral(" 항목명을 다음과 같이 변경하여 표시합니다 "));
  auto* g = new QGridLayout(group);
  const auto& defaults = partners::DefaultEquipmentCaptions();
  for (int n = 1; n <= kEquipmentCategories; ++n) {
    auto* e = Control<TxEdit>(QStringLiteral("Edit%1").arg(n));
    e->setMaxLength(12);
    edits_[n - 1] = e;
    const int row = (n - 1) % 10, column = (n - 1) / 10 * 2;
    g->addWidget(new QLabel(qs(std::to_string(n) + ". " + defaults[n - 1])), row, column);
    g->addWidget(e, row, column + 1);
  }
  root->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = Control<QPushButton>("BitBtnOK", QStringLiteral("저장[F12]"));
  auto* cancel = Control<QPushButton>("BitBtnCancel", QStringLiteral("취소[Esc]"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  WindowKey(this, Qt::Key_F12, ok);
  WindowKey(this, Qt::Key_Escape, cancel);
}

// The captions are read afresh each time the window is shown by the program, so edits abandoned by
// a cancel do not come back.
void TFormQMComSet::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  if (event->spontaneous()) return;
  const partners::EquipmentCaptions captions = partners::LoadEquipmentCaptions(GetDataPath());
  for (int n = 1; n <= kEquipmentCategories; ++n) edits_[n - 1]->setText(qs(captions[n - 1]));
}

// Writes the full set of captions, changed or not. Accepting is what tells openSettings to read
// them again for the equipment window.
void TFormQMComSet::save() {
  partners::EquipmentCaptions captions;
  for (int n = 1; n <= kEquipmentCategories; ++n) captions[n - 1] = str(edits_[n - 1]->text());
  partners::SaveEquipmentCaptions(GetDataPath(), captions);
  accept();
}
