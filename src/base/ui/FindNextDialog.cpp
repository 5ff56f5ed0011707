// The registers' find-next dialog: see FindNextDialog.h.
#include "base/ui/FindNextDialog.h"

#include "base/MessageBox.h"
#include "base/textwidth.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Lays out the search box, options and hints, and turns Enter or the button into findNext(). That
// method packs the controls into a FindRequest, passes it through search() to the design's own
// find, then has follow() bring the window to the row. The two scope buttons carry the state from
// one search to the next. The frame is built from `design` before design_ takes it by move, so its
// caption and key are still there to copy.
FindNextDialog::FindNextDialog(FindNextDesign design, QWidget* parent)
    : DialogFrame(parent, {.name = design.name, .caption = design.caption, .key = design.key, .top = design.top,
                           .left = design.left, .border = FrameBorder::Dialog, .formFont = true,
                           .escCloses = true}),
      design_(std::move(design)) {
  auto* grid = new QGridLayout(this);
  text_ = Control<TxEdit>("xEditFind");
  text_->setToolTip(design_.textHint);
  text_->setKeyEnter(false);
  auto* go = Control<QPushButton>("BitBtnFind", QStringLiteral("▷"), this);
  // Enter belongs to the search box alone: no button may take it as the dialog's default and close it.
  go->setAutoDefault(false);
  grid->addWidget(text_, 0, 0, 1, 2);
  grid->addWidget(go, 0, 2);
  case_ = Control<QCheckBox>("CheckBoxCase", QStringLiteral("대소문자구분"), this);
  anywhere_ = Control<QCheckBox>("CheckBoxAnywhere", QStringLiteral("중간문자검색"), this);
  anywhere_->setChecked(true);
  grid->addWidget(case_, 1, 0);
  grid->addWidget(anywhere_, 1, 1);
  fromCurrent_ = Control<QRadioButton>("RadioCurrent", QStringLiteral("현재부터"), this);
  fromStart_ = Control<QRadioButton>("RadioStart", QStringLiteral("처음부터"), this);
  fromStart_->setChecked(true);
  grid->addWidget(fromCurrent_, 2, 0);
  grid->addWidget(fromStart_, 2, 1);
  result_ = Control<QLabel>("LabelResult", {}, this);
  result_->setToolTip(design_.fieldsHint);
  grid->addWidget(result_, 3, 0, 1, 3);
  // The hints stand in the dialog itself: an operator who never hovers would not see a tooltip.
  int row = 4;
  // An empty hint takes no row, so the close button moves up: with both hints it stands in row 6,
  // with none in row 4.
  for (const auto& [name, hint] : {std::pair{"LabelTextHint", design_.textHint},
                                   std::pair{"LabelFieldsHint", design_.fieldsHint}}) {
    if (hint.isEmpty()) continue;
    auto* line = Control<QLabel>(name, hint, this);
    line->setWordWrap(true);
    grid->addWidget(line, row++, 0, 1, 3);
  }
  auto* close = Control<QPushButton>("BitBtnClose", QStringLiteral("종료[Esc]"), this);
  close->setAutoDefault(false);
  grid->addWidget(close, row, 2);
  connect(go, &QPushButton::clicked, this, [this] { findNext(); });
  connect(text_, &QLineEdit::returnPressed, this, [this] { findNext(); });
  // textEdited comes only from the operator's typing, so a changed text starts at the top, while
  // Enter on the same text goes on from the current row.
  connect(text_, &QLineEdit::textEdited, this, [this] { fromStart_->setChecked(true); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F8, [this] {
    text_->selectAll();
    text_->setFocus();
  });
  text_->setFocus();
}

void FindNextDialog::findNext() {
  FindRequest request{qtext::str(text_->text()), case_->isChecked(), anywhere_->isChecked(), fromStart_->isChecked()};
  // This return comes before the scope changes, so a blank text leaves the radio buttons as they
  // were.
  if (TrimBlanks(request.text).empty()) {
    ShowMessageBox(kFindTextEmpty);
    text_->setFocus();
    return;
  }
  std::optional<std::string> line = search(request);
  // Asked only when the search began at the current row; one from the start has already covered
  // the rows above. A yes repeats it once with fromStart set in the request alone.
  if (!line && !request.fromStart && AskYesNo(kFindPastLastMatch)) {
    request.fromStart = true;
    line = search(request);
  }
  follow();
  if (line) {
    result_->setText(qtext::qs(*line));
    QApplication::beep();
  } else {
    ShowMessageBox(design_.notFound);
  }
  fromCurrent_->setChecked(true);
  text_->setFocus();
}

// The wait cursor goes when `restore` is destroyed, after find has returned or thrown, so
// findNext()'s questions and messages show the normal cursor.
std::optional<std::string> FindNextDialog::search(const FindRequest& request) {
  if (!design_.find) return std::nullopt;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  return design_.find(request);
}

void FindNextDialog::follow() {
  if (design_.follow) {
    design_.follow();
    return;
  }
  if (!parentWidget()) return;
  // Looks through children at every depth, so a grid nested in panels follows too.
  for (QObject* child : parentWidget()->findChildren<QObject*>())
    if (auto* grid = dynamic_cast<RegisterGrid*>(child)) grid->follow();
}
