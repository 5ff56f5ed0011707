// The font chooser: see TFormFontChange.h.
#include "base/ui/TFormFontChange.h"

#include "base/layout.h"
#include "base/ui/WindowsColor.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Lets the user pick a font family and point size with a live preview, and applies the choice to a
// table grid. The caller fills the public fields before exec(), showEvent copies them into the two
// controls, each later change there runs updatePreview, and after OK the caller reads fontName and
// fontSize. ChooseGridFont makes this round trip for a grid, and ShowGridLayoutMenu reaches it
// from a pop-up menu.
const QString kCaption = QStringLiteral(" 폰트(Font)지정");
constexpr int kDefaultSize = 9;
}  // namespace

TFormFontChange::TFormFontChange() : QDialog(nullptr) {
  setObjectName(QStringLiteral("FormFontChange"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(kCaption);

  comboFont_ = new QComboBox(this);
  comboFont_->setObjectName(QStringLiteral("ComboFont"));
  // Editable, so that a face the system only knows by substitution ("굴림체") keeps its stored name.
  comboFont_->setEditable(true);
  // Without this, Enter in the edit field would add the typed text to the list of installed
  // families.
  comboFont_->setInsertPolicy(QComboBox::NoInsert);
  spinSize_ = new QSpinBox(this);
  spinSize_->setObjectName(QStringLiteral("SpinSize"));
  // QFont::setPointSize needs a size above zero, which the lower limit guarantees to
  // updatePreview. The spin box clamps a starting size outside the range: 300 becomes 200.
  spinSize_->setRange(1, 200);
  labelPreview_ = new QLabel(this);
  labelPreview_->setObjectName(QStringLiteral("LabelPreview"));
  labelPreview_->setTextFormat(Qt::PlainText);
  labelPreview_->setAlignment(Qt::AlignCenter);
  labelPreview_->setMinimumSize(420, 120);
  buttonOK_ = new QPushButton(QStringLiteral("확인[F12]"), this);
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonCancel_ = new QPushButton(QStringLiteral("취소[Esc]"), this);
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  // Push buttons in a dialog are auto-default unless told otherwise, so Enter in either control
  // would press one of them.
  buttonOK_->setAutoDefault(false);
  buttonCancel_->setAutoDefault(false);
  connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(comboFont_, &QComboBox::currentTextChanged, this, &TFormFontChange::updatePreview);
  connect(spinSize_, &QSpinBox::valueChanged, this, &TFormFontChange::updatePreview);

  auto* choice = new QHBoxLayout;
  choice->addWidget(comboFont_, 1);
  choice->addWidget(spinSize_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  auto* main = new QVBoxLayout(this);
  main->addLayout(choice);
  main->addWidget(labelPreview_, 1);
  main->addLayout(buttons);
}

void TFormFontChange::showEvent(QShowEvent* event) {
  setWindowBackground(this, GetScreenColor());
  {
    // Clearing and refilling change the current text, which would run the preview on half-filled
    // controls. The clear keeps a second showing from listing the families twice.
    const QSignalBlocker block(comboFont_);
    comboFont_->clear();
    comboFont_->addItems(QFontDatabase::families());
  }
  if (!SampleText.trimmed().isEmpty())
    setWindowTitle(kCaption + QStringLiteral(" : ") + SampleText);
  else
    SampleText = QStringLiteral("현재 지정된 글씨체와 크기입니다");
  {
    // Both controls are set silently, so the preview is built once, below, when font, size and
    // SampleText are all in place.
    const QSignalBlocker blockFont(comboFont_);
    const QSignalBlocker blockSize(spinSize_);
    comboFont_->setEditText(InitialFontName);
    bool ok = false;
    // Only a whole number counts: "11" gives 11, while an empty text or "10.5" leaves ok false and
    // the size becomes 9.
    int size = InitialFontSize.trimmed().toInt(&ok);
    spinSize_->setValue(ok ? size : kDefaultSize);
  }
  updatePreview();
  QDialog::showEvent(event);
  if (QScreen* screen = this->screen()) {
    QRect area = screen->availableGeometry();
    // Subtracting the window's own centre turns the screen's centre into a top-left corner: centre
    // (959, 519) and a 500 x 300 window give (710, 370).
    move(area.center() - rect().center());
  }
}

void TFormFontChange::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    buttonOK_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

QString TFormFontChange::fontName() const { return comboFont_->currentText(); }

QString TFormFontChange::fontSize() const { return spinSize_->text(); }

void TFormFontChange::updatePreview() {
  QFont font(comboFont_->currentText());
  font.setPointSize(spinSize_->value());
  labelPreview_->setFont(font);
  labelPreview_->setText(SampleText);
}

void ChooseGridFont(QTableView* grid) {
  TFormFontChange dialog;
  dialog.InitialFontName = grid->font().family();
  // QFontInfo reports the size really in use. QFont::pointSize would return -1 for a font that was
  // set in pixels.
  dialog.InitialFontSize = QString::number(QFontInfo(grid->font()).pointSize());
  if (dialog.exec() != QDialog::Accepted) return;
  // Starting from the grid's own font keeps its other attributes, such as weight and italics.
  QFont font = grid->font();
  font.setFamily(dialog.fontName());
  if (const int size = dialog.fontSize().toInt(); size > 0) font.setPointSize(size);
  grid->setFont(font);
  grid->horizontalHeader()->setFont(font);
  // Rows follow the new text height plus 6 pixels: a font 15 pixels high gives rows of 21.
  grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
}

void ShowGridLayoutMenu(QTableView* grid, const QPoint& at, const std::function<void()>& resetLayout) {
  QMenu menu(grid);
  QAction* font = menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  QAction* reset =
      menu.addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  // exec waits for the choice and returns null when the menu is dismissed, which matches neither
  // entry below.
  QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(at));
  if (chosen == font) ChooseGridFont(grid);
  else if (chosen == reset && resetLayout) resetLayout();
}
