// A register card's three states and their look: see CardState.h.
#include "base/ui/CardState.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QWidget>

#include "base/ui/WindowsColor.h"

namespace {

// The grey of an edit that cannot be changed while the card is only shown.
constexpr quint32 kBrowseGrey = 15461355;

// All three colour groups are set because a disabled edit paints from the Disabled group, and the
// card is disabled while browsing. Without a valid text colour the present one stays.
void paintBase(QWidget* w, const QColor& base, const QColor& text = QColor()) {
  QPalette p = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, base);
    if (text.isValid()) p.setColor(group, QPalette::Text, text);
  }
  w->setPalette(p);
}

}  // namespace

CardState::Captions CardState::registerCaptions() {
  return {QStringLiteral("자료조회"), QStringLiteral("신규입력"), QStringLiteral("자료수정")};
}

CardState::Captions CardState::shortCaptions() {
  return {QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정")};
}

// Nothing is painted or enabled here: state_ already says Browse, but the card only takes that
// look at the first enter().
CardState::CardState(QGroupBox* card, Captions captions) : card_(card), captions_(std::move(captions)) {}

void CardState::addEdit(QWidget* edit) { edits_.push_back(edit); }
void CardState::setMemo(QPlainTextEdit* memo) { memo_ = memo; }
void CardState::addBrowseOnly(QWidget* control) { browseOnly_.push_back(control); }
void CardState::addEditOnly(QWidget* control) { editOnly_.push_back(control); }

void CardState::setFocusTargets(QWidget* browsing, QWidget* editing) {
  browseFocus_ = browsing;
  editFocus_ = editing;
}

void CardState::enter(State state) {
  state_ = state;
  const bool browse = state == State::Browse;
  card_->setTitle(browse ? captions_.browse : state == State::NewEntry ? captions_.newEntry : captions_.change);
  // Disabling the group box disables everything inside it, so the browsing focus target and the
  // browse-only controls must lie outside the card to be usable.
  card_->setEnabled(!browse);
  for (QWidget* e : edits_) paintBase(e, browse ? fromWindowsColor(kBrowseGrey) : QColor(Qt::white), Qt::black);
  if (memo_) {
    memo_->setReadOnly(browse);
    paintBase(memo_, browse ? QColor(Qt::white) : QColor(Qt::blue), browse ? QColor(Qt::blue) : QColor(Qt::white));
  }
  for (QWidget* c : browseOnly_) c->setEnabled(browse);
  for (QWidget* c : editOnly_) c->setEnabled(!browse);
  // Runs after state_ and the controls are switched, so the listener sees the new state, and
  // before the focus moves, because Qt gives no focus to a disabled widget.
  if (listener_) listener_(state);
  if (QWidget* focus = browse ? browseFocus_ : editFocus_) focus->setFocus();
}
