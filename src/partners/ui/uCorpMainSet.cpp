// The partner card's settings dialog: see uCorpMainSet.h.
#include "partners/ui/uCorpMainSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/ui/DialogControls.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "partners/CorpMainSettings.h"

namespace {

using qtext::qs;
using qtext::str;

}  // namespace

// Builds a three-page settings dialog and moves its values to and from the settings store as one
// flat map of key to text. The constructor makes the controls through addBox and addText, which
// register them by key in boxes_ and texts_; pages 2 and 3 are generated from the tables in
// partners. Each time the program shows the dialog, showEvent fills the controls from
// ReadSettingsDialogValues, and BitBtnOkClick gathers them into a map for
// WriteSettingsDialogValues. Cancelling writes nothing, so edits live only in the controls until
// they are saved.
TFormCorpMainSet::TFormCorpMainSet(QWidget* parent)
    : DialogFrame(parent, {.name = "FormCorpMainSet",
                           .caption = QStringLiteral(" 환경설정"),
                           .key = "QMCorpMainSet",
                           .top = 270,
                           .left = 330,
                           .border = FrameBorder::Dialog,
                           .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  pages_ = Control<QTabWidget>("PageControl1");
  root->addWidget(pages_);

  // Page 1: the basic switches and the wording of the main window.
  auto* basic = new QWidget;
  auto* basicRows = new QVBoxLayout(basic);
  basicRows->addWidget(addBox("NOZIP", QStringLiteral("1. 우편번호 입력시 하이폰(-)을 자동입력하지 않습니다."), basic));
  basicRows->addWidget(
      addBox("GoMemo", QStringLiteral("2. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."), basic));
  basicRows->addWidget(new QLabel(QStringLiteral("    이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다."), basic));
  basicRows->addWidget(addBox("AddPic", QStringLiteral("3. 그림참조 화면을 같이 보여줍니다."), basic));
  auto* wording = new QHBoxLayout;
  // The switch and its wording are stored under separate keys, so the text is saved even while the
  // box is unticked.
  wording->addWidget(addBox("CCorpMode", QStringLiteral("4. 화면상단의 업체관리를 다음과 같은 제목으로 변경합니다"), basic));
  wording->addWidget(addText("FCorpMode", basic));
  wording->addStretch();
  basicRows->addLayout(wording);
  basicRows->addWidget(new QLabel(QStringLiteral("    프로그램 종료하고 다시 실행해야 반영됩니다"), basic));
  basicRows->addStretch();
  pages_->addTab(basic, QStringLiteral(" 1.기본설정 "));

  // Page 2: each caption's switch and text, and the input mode of the boxes that have one.
  auto* captions = new QWidget;
  auto* captionRows = new QGridLayout(captions);
  int row = 0;
  for (const partners::CaptionSetting& c : partners::CaptionSettings()) {
    captionRows->addWidget(addBox(c.check, QString::fromUtf8(c.dialogItem), captions), row, 0);
    captionRows->addWidget(addText(c.text, captions), row, 1);
    // Only a caption whose field also appears in the input mode table gets a box in column 2; for
    // the others that cell stays empty. Wrapping in std::string makes this a comparison of text,
    // not of pointers.
    for (const partners::InputModeSetting& m : partners::InputModeSettings())
      if (std::string(m.field) == c.field) captionRows->addWidget(addBox(m.key, QStringLiteral("한글"), captions), row, 2);
    ++row;
  }
  // After the loop, row is the first unused one: three captions fill rows 0 to 2 and row 3 takes
  // the spare height, which keeps the entries together at the top.
  captionRows->setRowStretch(row, 1);
  pages_->addTab(captions, QStringLiteral(" 2.화면표시변경 "));

  // Page 3: the duplicate tests of a new entry.
  auto* duplicates = new QWidget;
  auto* duplicateRows = new QVBoxLayout(duplicates);
  duplicateRows->addWidget(new QLabel(QStringLiteral("신규로 자료를 입력할 때 다음 항목의 중복검사를 합니다."), duplicates));
  for (const partners::DuplicateSetting& d : partners::DuplicateSettings())
    duplicateRows->addWidget(addBox(d.key, QString::fromUtf8(d.dialogItem), duplicates));
  duplicateRows->addStretch();
  pages_->addTab(duplicates, QStringLiteral(" 3.중복검사 "));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* ok = NoFocusButton("BitBtnOk", "저장[F12]");
  QPushButton* cancel = NoFocusButton("BitBtnCancel", "취소[Esc]");
  connect(ok, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
}

// The key ties the control to its setting, so it must be unique among the boxes: a second box with
// the same key would replace the first in boxes_, and the first would no longer be loaded or
// saved. NOZIP, for example, gives the object name CheckBoxNOZIP.
QCheckBox* TFormCorpMainSet::addBox(const std::string& key, const QString& caption, QWidget* page) {
  auto* b = Control<QCheckBox>(QStringLiteral("CheckBox") + qs(key), caption, page);
  boxes_[key] = b;
  return b;
}

TxEdit* TFormCorpMainSet::addText(const std::string& key, QWidget* page) {
  auto* e = Control<TxEdit>(QStringLiteral("Edit") + qs(key), {}, page);
  e->setMaxLength(8);
  e->setInputMethodHints(Qt::ImhNone);  // the captions and the wording are typed in Hangul
  texts_[key] = e;
  return e;
}

// Gives null for a key that has no box; showEvent relies on this because its map mixes both kinds
// of key.
QCheckBox* TFormCorpMainSet::box(const std::string& key) const {
  auto it = boxes_.find(key);
  return it == boxes_.end() ? nullptr : it->second;
}

TxEdit* TFormCorpMainSet::text(const std::string& key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? nullptr : it->second;
}

void TFormCorpMainSet::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  // A spontaneous show comes from the window system, such as restoring a minimised window;
  // reloading then would throw away edits not yet saved.
  if (event->spontaneous()) return;
  const std::map<std::string, std::string> values = partners::ReadSettingsDialogValues();
  for (const auto& [key, value] : values) {
    // Anything but "Y" clears the box. A key absent from the map leaves its control as it was.
    if (QCheckBox* b = box(key)) b->setChecked(value == "Y");
    if (TxEdit* e = text(key)) e->setText(qs(value));
  }
  pages_->setCurrentIndex(0);
}

void TFormCorpMainSet::BitBtnOkClick() {
  std::map<std::string, std::string> values;
  // Unticked boxes are written as "N" rather than left out, so every registered key reaches the
  // store.
  for (const auto& [key, b] : boxes_) values[key] = b->isChecked() ? "Y" : "N";
  // Texts go into the same map after the boxes, so a key used for both would keep only the text.
  for (const auto& [key, e] : texts_) values[key] = str(e->text());
  partners::WriteSettingsDialogValues(values);
  accept();
}

// F12 and Escape are taken before the base class sees them, and do the same as the two buttons.
void TFormCorpMainSet::keyPressEvent(QKeyEvent* event) {
  if (IsPlainKey(event) && event->key() == Qt::Key_F12) {
    BitBtnOkClick();
    return;
  }
  if (IsPlainKey(event) && event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  DialogFrame::keyPressEvent(event);
}
