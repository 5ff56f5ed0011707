// The shipment register's settings and sort dialogs (see uQMModelSet.h).
#include "partners/ui/uQMModelSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/SortOrderDialog.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "partners/ShipmentRecord.h"

using qtext::qs;
using qtext::str;

// Offers two independent dialogs for the shipment register. TFormQMModelSet loads three column
// settings into one row of controls each (a rename tick, a caption and a Latin-input tick), and
// save() reads the same controls back, stores them and accepts, while cancel leaves the stored
// settings alone. RunShipmentSort pairs entry texts with index tags and runs the generic sort
// dialog on the caller's table until it is closed.
TFormQMModelSet::TFormQMModelSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMModelSet", .caption = QStringLiteral(" 환경설정"), .key = "QMModelSet",
                           .top = 120, .left = 100, .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* group = Control<QGroupBox>("GroupBox1", QStringLiteral(" 화면에 표시되는 내용을 변경합니다 "));
  auto* g = new QGridLayout(group);
  const char* labels[] = {"1.모 델 명", "2.제품사양 ", "3.수 입 원 "};
  const partners::ShipmentColumnSettings s = partners::LoadShipmentColumnSettings();
  for (int i = 0; i < 3; ++i) {
    // The control names count from 4 while the arrays count from 0: the row for i = 0 holds
    // CheckBoxCHK04, EditFLD04 and CheckBoxENG04.
    renamed_[i] = Control<QCheckBox>(QStringLiteral("CheckBoxCHK0%1").arg(i + 4), qs(labels[i]));
    names_[i] = Control<TxEdit>(QStringLiteral("EditFLD0%1").arg(i + 4));
    names_[i]->setMaxLength(8);
    latin_[i] = Control<QCheckBox>(QStringLiteral("CheckBoxENG0%1").arg(i + 4), QStringLiteral("영문으로 입력합니다."));
    renamed_[i]->setChecked(s.renamed[i]);
    names_[i]->setText(qs(s.names[i]));
    latin_[i]->setChecked(s.latinInput[i]);
    g->addWidget(renamed_[i], i, 0);
    g->addWidget(names_[i], i, 1);
    g->addWidget(latin_[i], i, 2);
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

// A caption is stored even when its rename tick is off, so the text is still there when the tick
// is set again. The settings are written before accept(), so a caller that continues on acceptance
// can already load the new ones.
void TFormQMModelSet::save() {
  partners::ShipmentColumnSettings s;
  for (int i = 0; i < 3; ++i) {
    s.renamed[i] = renamed_[i]->isChecked();
    s.names[i] = str(names_[i]->text());
    s.latinInput[i] = latin_[i]->isChecked();
  }
  partners::SaveShipmentColumnSettings(s);
  accept();
}

void RunShipmentSort(xb::Table& shipments, QWidget* parent) {
  // Tags and kShipmentSortEntries are matched by position alone, so a change in the order of one
  // must be made in the other. There are seven tags, and the entry list must not grow longer than
  // that, because the loop below runs over the entries.
  static const char* const kTags[] = {partners::qmmodel::serialFrom, partners::qmmodel::shipDate, partners::qmmodel::model, partners::qmmodel::options,
                                      partners::qmmodel::importer, partners::qmmodel::mapSerial, partners::qmmodel::dealerCode};
  SortOrderDialog::Config config;
  config.title = QStringLiteral(" 정렬순서");
  config.layoutKey = "QMModelSort";
  config.defaultTop = 320;
  config.defaultLeft = 370;
  for (std::size_t i = 0; i < partners::kShipmentSortEntries.size(); ++i)
    config.items.push_back({qs(partners::kShipmentSortEntries[i]), kTags[i]});
  config.keyRule = [](QChar typed) {
    SortOrderDialog::KeyAnswer answer;
    // Only characters below 128 are narrowed to char; a Hangul letter, for example, counts as
    // entry 0, which leaves the default answer. Entries count from 1 and the dialog's items from
    // 0, so entry 3 chooses item 2, the model order.
    const int entry = typed.unicode() < 128 ? partners::ShipmentSortEntryForKey(static_cast<char>(typed.unicode())) : 0;
    if (entry > 0) answer = {SortOrderDialog::KeyAnswer::Act::Choose, entry - 1};
    return answer;
  };
  config.closeCaption = QStringLiteral("확인[F12]");
  SortOrderDialog dialog(shipments, config, parent);
  dialog.exec();
}
