// The single-line edit of every form: see TxEdit.h. The rules (masks, amounts, byte widths) live in
// base/editformat; this file maps keys, focus and clipboard onto them.
#include "base/ui/TxEdit.h"

#include "base/MessageBox.h"
#include "base/textnumber.h"
#include "base/textphone.h"
#include "base/boxrules.h"
#include "codec/codec.h"
#include "base/ui/BoxRules.h"
#include "base/ui/qtext.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);

using qtext::qs;
using qtext::str;

// Texts that a key event inserts: printable characters, not shortcuts.
bool isTyping(const QKeyEvent* e) {
  if (e->text().isEmpty()) return false;
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  for (QChar c : e->text())
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

// The first character of `text` that has no CP949 form, or an empty text.
QString firstNotStorable(const QString& text) {
  for (int i = 0; i < text.size();) {
    int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QString ch = text.mid(i, n);
    if (!codec::isCp949Text(str(ch))) return ch;
    i += n;
  }
  return {};
}

// A telephone box (BoxRules.h) keeps, while typed into, the digits ahead of where the typing began and
// every digit typed since: enough to tell a whole number typed over its preset from the preset's rest.
const char* const kTelephone = "orvTelephoneBox";
// A number box (BoxRules.h) takes digits alone.
const char* const kDigitsOnly = "orvDigitsBox";
const char* const kPhoneKept = "orvPhoneKept";
const char* const kPhoneTyped = "orvPhoneTyped";

void notePhoneTyping(QObject* box, const QString& shown, const QString& typed, int insertAt) {
  if (!box->property(kTelephone).toBool()) return;
  if (!box->property(kPhoneKept).isValid())
    box->setProperty(kPhoneKept, qs(boxrules::Digits(str(shown.left(insertAt)))));
  box->setProperty(kPhoneTyped, box->property(kPhoneTyped).toString() + qs(boxrules::Digits(str(typed))));
}

// Where the typing of a masked box ends (see boxrules::TypedEnd).
int typedEnd(const editformat::PatternEditor& pattern) {
  return boxrules::TypedEnd(pattern.mask(), codec::toCp949(pattern.display()));
}

// A box that holds nothing but blanks (a card that starts its boxes with one) is typed from its start, wherever
// a click left the caret: what is typed is what is stored, no blank in front.
void clearBlankHolder(TxEdit* box) {
  const QString shown = box->QLineEdit::text();
  if (!box->textFormat().isEmpty() || shown.isEmpty() || !shown.trimmed().isEmpty()) return;
  box->QLineEdit::setText(QString());
}

QString withoutSeparators(QString text) {
  text.remove(QLatin1Char('-'));
  text.remove(QLatin1Char(' '));
  return text;
}

void forgetPhoneTyping(QObject* box) {
  box->setProperty(kPhoneKept, QVariant());
  box->setProperty(kPhoneTyped, QVariant());
}

// The number the box takes on leaving, or an empty text when it keeps what it holds: only a box that holds
// exactly the kept digits and the typed ones, so any other edit leaves it alone.
QString settledPhone(QObject* box, const QString& text) {
  if (!box->property(kTelephone).toBool() || !box->property(kPhoneKept).isValid()) return {};
  const std::string kept = str(box->property(kPhoneKept).toString());
  const std::string typed = str(box->property(kPhoneTyped).toString());
  forgetPhoneTyping(box);
  if (boxrules::Digits(str(text)) != kept + typed) return {};
  const std::string whole = boxrules::WholeNumberOverPreset(kept, typed);
  return whole.empty() ? QString() : qs(FormatPhoneNo(whole));
}

}  // namespace

TxEdit::TxEdit(QWidget* parent) : QLineEdit(parent) {
  QFont f(QStringLiteral("굴림체"));
  f.setPointSize(11);
  setFont(f);
  applyBackground(color_);
  setAcceptDrops(false);
  setDragEnabled(false);
  resize(62, sizeHint().height());
  connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

TxEdit::~TxEdit() = default;

std::string TxEdit::notStorableMessage(const QString& character) {
  return "입력할 수 없는 문자입니다 [ " + str(character) + " ]\r한글 완성형에 없는 문자는 저장할 수 없습니다.";
}

// ---- text and format ---------------------------------------------------------------------------------

QString TxEdit::text() const {
  if (mode_ == editformat::Mode::Pattern) return qs(pattern_->text());
  return QLineEdit::text();
}

void TxEdit::setText(const QString& value) {
  switch (mode_) {
    case editformat::Mode::Plain: QLineEdit::setText(applyCase(value)); break;
    case editformat::Mode::Number:
      QLineEdit::setText(qs(editformat::formatNumberField(str(value), amountMask())));
      break;
    case editformat::Mode::Pattern:
      pattern_->setText(str(applyCase(value)));
      showPattern();
      break;
  }
  // A value put into a box the operator is not in shows from its start: a long address in a narrow box
  // would otherwise show only its end. An amount stands right-aligned behind the blanks of its mask: a box
  // narrower than the mask would show only those blanks from the start, so it shows its end, the figure.
  if (mode_ == editformat::Mode::Plain && !hasFocus()) setCursorPosition(0);
  if (mode_ == editformat::Mode::Number && !hasFocus()) setCursorPosition(static_cast<int>(QLineEdit::text().size()));
  restore_ = text();
  modified_ = false;
}

void TxEdit::clear() { setText(QString()); }

void TxEdit::setTextFormat(const QString& format) {
  if (format == format_) return;
  const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
  QString chars = mode_ == editformat::Mode::Pattern ? qs(pattern_->inputChars()) : QLineEdit::text();
  format_ = format;
  mode_ = editformat::modeOf(str(format));
  pattern_.reset();
  switch (mode_) {
    case editformat::Mode::Plain:
      QLineEdit::setText(chars);
      maxLength_ = 0;
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case editformat::Mode::Number:
      maxLength_ = 0;
      QLineEdit::setText(qs(editformat::formatNumberField(str(chars), amountMask())));
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case editformat::Mode::Pattern:
      pattern_ = std::make_unique<editformat::PatternEditor>(str(format));
      pattern_->setInputChars(str(chars));
      maxLength_ = pattern_->mask().length();
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
  }
  if (mode_ == editformat::Mode::Pattern) {
    if (hasFocus()) pattern_->takeSelection(selStart, 0, false);
    showPattern();
  }
}

void TxEdit::setMaxLength(int bytes) {
  maxLength_ = mode_ == editformat::Mode::Pattern ? pattern_->mask().length() : std::max(bytes, 0);
  // An amount box given its width by the bare marker is laid out again to that width.
  if (mode_ == editformat::Mode::Number)
    QLineEdit::setText(qs(editformat::formatNumberField(str(QLineEdit::text()), amountMask())));
}

std::string TxEdit::amountMask() const { return editformat::amountMask(str(format_), maxLength_); }

QString TxEdit::applyCase(const QString& text) const {
  switch (charCase_) {
    case CharCase::Upper: return text.toUpper();
    case CharCase::Lower: return text.toLower();
    case CharCase::Normal: break;
  }
  return text;
}

// ---- colours -----------------------------------------------------------------------------------------

void TxEdit::setColor(const QColor& color) {
  color_ = color;
  applyBackground(color);
}

void TxEdit::applyBackground(const QColor& c) {
  shownColor_ = c;
  QPalette p = palette();
  p.setColor(QPalette::Base, c);
  setPalette(p);
}

// ---- pattern display ---------------------------------------------------------------------------------

void TxEdit::showPattern() {
  const QString shown = qs(pattern_->display());
  if (QLineEdit::text() != shown) QLineEdit::setText(shown);
  auto span = pattern_->shownSelection();
  // The cursor is drawn as a selection only while the field has the focus.
  if (!hasFocus()) span.length = 0;
  if (span.length > 0) {
    setSelection(span.start, span.length);
  } else {
    deselect();
    setCursorPosition(span.start);
  }
}

void TxEdit::takeWidgetSelection(bool caretAtEnd) {
  if (hasSelectedText())
    pattern_->takeSelection(selectionStart(), static_cast<int>(selectedText().size()), caretAtEnd);
  else
    pattern_->takeSelection(cursorPosition(), 0, false);
  showPattern();
}

// ---- keys --------------------------------------------------------------------------------------------

bool TxEdit::event(QEvent* e) {
  // While a pattern field is changed, Esc belongs to it, not to the form's cancel key.
  if (e->type() == QEvent::ShortcutOverride && mode_ == editformat::Mode::Pattern && modified_) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier) {
      e->accept();
      return true;
    }
  }
  return QLineEdit::event(e);
}

void TxEdit::keyPressEvent(QKeyEvent* e) {
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  if (keyArrow_ && mods == Qt::NoModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
    focusNextPrevChild(e->key() == Qt::Key_Down);
    e->accept();
    return;
  }
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (keyEnter_ && enter) {
    // Checking waits for the leaving, which the move causes.
    focusNextPrevChild(true);
    e->accept();
    return;
  }
  if (mode_ == editformat::Mode::Pattern) {
    patternKey(e);
    return;
  }
  if (e->matches(QKeySequence::Paste)) {
    paste();
    e->accept();
    return;
  }
  if (isTyping(e)) {
    QString t = e->text();
    if (property(kTelephone).toBool()) {
      // The dashes and blanks of a telephone are the box's to lay: a number typed with them ("010-1234-5678",
      // "010 1234 5678") takes no more room than its digits, and the box lays them out on leaving.
      t = withoutSeparators(t);
      if (t.isEmpty()) {
        e->accept();
        return;
      }
    }
    if (!canModify() || isReadOnly()) {
      QApplication::beep();
      e->accept();
      return;
    }
    clearBlankHolder(this);
    if (!admitPlainText(t)) {
      e->accept();
      return;
    }
    notePhoneTyping(this, QLineEdit::text(), t, hasSelectedText() ? selectionStart() : cursorPosition());
    if (t != e->text()) {
      insert(t);
      modified_ = true;
      showNumberOverPreset();
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
    showNumberOverPreset();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

// A mobile typed whole over its preset "01" shows as it will be stored as soon as the digits tell it is whole
// (see boxrules::WholeNumberOverPreset), not behind the preset until the box is left. From then on the box
// holds that number alone, and what is typed next adds to it.
void TxEdit::showNumberOverPreset() {
  if (!property(kTelephone).toBool() || !property(kPhoneKept).isValid()) return;
  const std::string kept = str(property(kPhoneKept).toString());
  const std::string typed = str(property(kPhoneTyped).toString());
  if (!boxrules::OnlyMobilePreset(kept) || boxrules::Digits(str(text())) != kept + typed) return;
  const std::string whole = boxrules::WholeNumberOverPreset(kept, typed);
  if (whole.empty()) return;
  setProperty(kPhoneKept, QString());
  setProperty(kPhoneTyped, qs(whole));
  if (mode_ == editformat::Mode::Pattern) {
    pattern_->setInputChars(whole);
    pattern_->setCursor(typedEnd(*pattern_));
    showPattern();
  } else {
    QLineEdit::setText(qs(whole));
  }
  modified_ = true;
}

// Checks text about to be typed or pasted into a plain or amount field: every character must have a
// CP949 form (else a message), the case rule applies, and the byte limit cuts what does not fit.
bool TxEdit::admitPlainText(QString& text) {
  QString bad = firstNotStorable(text);
  if (!bad.isEmpty()) {
    ShowMessageBox(notStorableMessage(bad));
    return false;
  }
  // A letter in a telephone (an "I" for a 1) is refused as it comes, never dropped later from a number it
  // made look whole.
  if (refusesTelephoneCharacter(text)) return false;
  if (property(kDigitsOnly).toBool()) {
    if (const std::string other = boxrules::NotDigit(str(text)); !other.empty()) {
      QApplication::beep();
      ShowMessageBox(boxrules::digitCharacterMessage(other));
      return false;
    }
  }
  text = applyCase(text);
  if (mode_ == editformat::Mode::Number && boxrules::holdsZeroAmount(str(QLineEdit::text())) &&
      text.contains(QRegularExpression(QStringLiteral("[0-9-]")))) {
    // A figure typed into a box that shows 0 is the amount: it replaces the 0 wherever the cursor stands.
    selectAll();
  }
  if (mode_ == editformat::Mode::Number) {
    // An amount takes no more digits than its mask has places and no sign the mask does not show.
    QString kept = QLineEdit::text();
    if (hasSelectedText()) kept.remove(selectionStart(), static_cast<int>(selectedText().size()));
    bool refused = false;
    text = qs(editformat::admitNumberTyping(str(kept), str(text), amountMask(), refused));
    if (refused) QApplication::beep();
  }
  // An amount's places are its limit: the blanks that right-align a shown amount take no room.
  if (maxLength_ > 0 && mode_ != editformat::Mode::Number) {
    const int used = static_cast<int>(editformat::byteWidth(str(QLineEdit::text())) -
                                      editformat::byteWidth(str(selectedText())));
    const int room = std::max(0, maxLength_ - used);
    QString fitted = qs(editformat::fitToWidth(str(text), static_cast<std::size_t>(room)));
    if (fitted.size() < text.size()) QApplication::beep();
    text = fitted;
  }
  return !text.isEmpty();
}

bool TxEdit::refusesTelephoneCharacter(const QString& text) {
  if (!property(kTelephone).toBool()) return false;
  const std::string other = boxrules::NotTelephoneCharacter(str(text));
  if (other.empty()) return false;
  QApplication::beep();
  ShowMessageBox(boxrules::telephoneCharacterMessage(other));
  return true;
}

// A selection the program made in the window (a form selecting the number after an area code) is where
// the next key acts: the pattern takes it over unless it is the one the pattern shows already.
void TxEdit::takeProgramSelection() {
  const auto shown = pattern_->shownSelection();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  const int shownLength = hasFocus() ? shown.length : 0;
  if (start != shown.start || length != shownLength) takeWidgetSelection(false);
}

void TxEdit::typeText(const QString& text) {
  if (!canModify() || isReadOnly()) {
    QApplication::beep();
    return;
  }
  takeProgramSelection();
  // An empty masked box is typed from its start wherever a click left the caret ("0830" is 08:30), and a
  // telephone that holds only its preset "01" behind the preset.
  if (const int end = typedEnd(*pattern_);
      pattern_->shownSelection().length <= 1 && pattern_->cursor() > end &&
      (end == 0 || (property(kTelephone).toBool() && boxrules::OnlyMobilePreset(pattern_->inputChars()))))
    pattern_->setCursor(end);
  const QString typed = property(kTelephone).toBool() ? withoutSeparators(text) : text;
  if (typed.isEmpty() || refusesTelephoneCharacter(typed)) return;
  notePhoneTyping(this, QLineEdit::text(), typed, pattern_->shownSelection().start);
  const std::string before = pattern_->display();
  for (int i = 0; i < typed.size();) {
    int n = typed[i].isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
    QString ch = applyCase(typed.mid(i, n));
    i += n;
    switch (pattern_->type(str(ch))) {
      case editformat::PatternEditor::Typed::Accepted:
      case editformat::PatternEditor::Typed::Skipped: break;
      case editformat::PatternEditor::Typed::Rejected: QApplication::beep(); break;
      case editformat::PatternEditor::Typed::NotCp949:
        showPattern();
        ShowMessageBox(notStorableMessage(ch));
        return;
    }
  }
  if (pattern_->display() != before) modified_ = true;
  showPattern();
  showNumberOverPreset();
}

void TxEdit::patternKey(QKeyEvent* e) {
  using Move = editformat::PatternEditor::Move;
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const bool editable = canModify() && !isReadOnly();
  takeProgramSelection();
  const std::string before = pattern_->display();
  auto finish = [&] {
    if (pattern_->display() != before) modified_ = true;
    showPattern();
    e->accept();
  };

  if (e->matches(QKeySequence::Paste)) {
    paste();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::Cut)) {
    cut();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) || (ctrl && !shift &&
      (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) || (ctrl && shift &&
      (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right))) {
    QLineEdit::keyPressEvent(e);
    takeWidgetSelection(e->key() == Qt::Key_Right);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Escape:
      if (mods == Qt::NoModifier && modified_) {
        restoreText();
        e->accept();
      } else {
        e->ignore();
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      validateEdit();
      QLineEdit::keyPressEvent(e);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!(mods & ~Qt::ShiftModifier)) {
        Move m = e->key() == Qt::Key_Left    ? Move::Left
                 : e->key() == Qt::Key_Right ? Move::Right
                 : e->key() == Qt::Key_Home  ? Move::Home
                                             : Move::End;
        pattern_->move(m, shift);
        finish();
        return;
      }
      break;
    case Qt::Key_Delete:
      if (mods == Qt::NoModifier) {
        if (editable) pattern_->deleteKey();
        finish();
        return;
      }
      break;
    case Qt::Key_Backspace:
      if (editable) pattern_->backspace();
      finish();
      return;
    default: break;
  }
  if (isTyping(e)) {
    typeText(e->text());
    e->accept();
    return;
  }
  // Everything else (function keys, Tab, shortcuts) belongs to the form; the pattern's text is never
  // edited behind its back.
  e->ignore();
}

void TxEdit::inputMethodEvent(QInputMethodEvent* e) {
  QString commit = e->commitString();
  if (mode_ == editformat::Mode::Pattern) {
    // A composition is shown only once committed, as one typed character.
    if (!commit.isEmpty()) typeText(commit);
    e->accept();
    return;
  }
  if (commit.isEmpty()) {
    if (!e->preeditString().isEmpty() && canModify() && !isReadOnly()) clearBlankHolder(this);
    QLineEdit::inputMethodEvent(e);
    return;
  }
  const bool allowed = canModify() && !isReadOnly();
  if (allowed) clearBlankHolder(this);
  if (!allowed || !admitPlainText(commit)) commit.clear();
  QInputMethodEvent admitted(e->preeditString(), e->attributes());
  admitted.setCommitString(commit, e->replacementStart(), e->replacementLength());
  QLineEdit::inputMethodEvent(&admitted);
  if (!commit.isEmpty()) modified_ = true;
}

// ---- clipboard ---------------------------------------------------------------------------------------

void TxEdit::cut() {
  if (mode_ != editformat::Mode::Pattern) {
    QLineEdit::cut();
    return;
  }
  if (!canModify() || isReadOnly()) return;
  takeProgramSelection();
  const std::string before = pattern_->display();
  QString taken = qs(pattern_->cut());
  if (!taken.isEmpty()) QApplication::clipboard()->setText(taken);
  if (pattern_->display() != before) modified_ = true;
  showPattern();
}

void TxEdit::paste() {
  if (!canModify() || isReadOnly()) return;
  QString clip = QApplication::clipboard()->text();
  if (clip.isEmpty()) return;
  if (mode_ == editformat::Mode::Pattern) {
    QString bad = firstNotStorable(clip);
    if (!bad.isEmpty()) {
      ShowMessageBox(notStorableMessage(bad));
      return;
    }
    if (refusesTelephoneCharacter(clip)) return;
    takeProgramSelection();
    const std::string before = pattern_->display();
    pattern_->paste(str(applyCase(clip)));
    if (pattern_->display() != before) modified_ = true;
    showPattern();
    return;
  }
  // One line: a line break cannot stand in a single-line field.
  int brk = static_cast<int>(clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
  if (brk >= 0) clip.truncate(brk);
  clearBlankHolder(this);
  if (!admitPlainText(clip)) return;
  insert(clip);
  modified_ = true;
}

void TxEdit::deleteSelection() {
  if (!canModify() || isReadOnly()) return;
  if (mode_ != editformat::Mode::Pattern) {
    if (hasSelectedText()) {
      del();
      modified_ = true;
    }
    return;
  }
  const std::string before = pattern_->display();
  pattern_->deleteKey();
  if (pattern_->display() != before) modified_ = true;
  showPattern();
}

void TxEdit::contextMenuEvent(QContextMenuEvent* e) {
  // Our own menu, so that cut, paste and delete go through the field's rules.
  QMenu menu(this);
  const bool editable = canModify() && !isReadOnly();
  const bool selected = hasSelectedText();
  menu.addAction(QStringLiteral("잘라내기(&T)"), this, &TxEdit::cut)->setEnabled(editable && selected);
  menu.addAction(QStringLiteral("복사(&C)"), this, &QLineEdit::copy)->setEnabled(selected);
  menu.addAction(QStringLiteral("붙여넣기(&P)"), this, &TxEdit::paste)
      ->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
  menu.addAction(QStringLiteral("삭제(&D)"), this, &TxEdit::deleteSelection)->setEnabled(editable && selected);
  menu.addSeparator();
  menu.addAction(QStringLiteral("모두 선택(&A)"), this, [this] {
    selectAll();
    if (mode_ == editformat::Mode::Pattern) takeWidgetSelection(false);
  });
  menu.exec(e->globalPos());
  e->accept();
}

// ---- mouse -------------------------------------------------------------------------------------------

void TxEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) mouseDownX_ = e->position().x();
  QLineEdit::mousePressEvent(e);
}

void TxEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (mode_ == editformat::Mode::Pattern && e->button() == Qt::LeftButton)
    takeWidgetSelection(e->position().x() > mouseDownX_);
}

// ---- focus -------------------------------------------------------------------------------------------

void TxEdit::focusInEvent(QFocusEvent* e) {
  // Coming back from another window or a pop-up is not a new entry: the field was never left.
  const bool backFromElsewhere =
      e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
  if (mode_ == editformat::Mode::Pattern && !reentry_ && !backFromElsewhere) {
    restore_ = text();
    modified_ = false;
  }
  if (!backFromElsewhere && !reentry_) forgetPhoneTyping(this);
  QLineEdit::focusInEvent(e);
  if (mode_ == editformat::Mode::Pattern) {
    reentry_ = false;
    if (hasSelectedText())
      takeWidgetSelection(false);
    else
      showPattern();
  }
  // A telephone box that holds only the mobile preset "01" is typed into behind it: the rest of the number,
  // or the whole number, which replaces the preset on leaving.
  if (property(kTelephone).toBool() && !backFromElsewhere && boxrules::OnlyMobilePreset(str(text()))) {
    if (mode_ == editformat::Mode::Pattern) {
      pattern_->setCursor(typedEnd(*pattern_));
      showPattern();
    } else if (mode_ == editformat::Mode::Plain) {
      deselect();
      setCursorPosition(static_cast<int>(QLineEdit::text().size()));
    }
  }
  if (shownColor_ == kWhite && !hasSelectedText()) applyBackground(kYellow);
  // A box the operator was typing in when a message took the focus is not entered anew when it comes back:
  // what its window does on entering (selecting the number behind an area code) would have the next keys
  // type over what was typed before the message.
  const bool returning = backFromElsewhere && awayElsewhere_;
  awayElsewhere_ = false;
  if (!returning) emit entered();
}

void TxEdit::focusOutEvent(QFocusEvent* e) {
  if (shownColor_ == kYellow) applyBackground(kWhite);
  const bool toElsewhere =
      e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
  awayElsewhere_ = toElsewhere;
  bool refusing = false;
  if (!toElsewhere) {
    SettleBox(this);
    if (mode_ == editformat::Mode::Pattern) {
      validateEdit();
      refusing = reentry_;  // the box takes the focus back: nothing of it may be stored meanwhile
    }
  }
  QLineEdit::focusOutEvent(e);
  if (mode_ == editformat::Mode::Pattern && !toElsewhere) showPattern();
  // A box the operator leaves with a text it refuses, for its own message or another window, has not been
  // left: nothing of it may be stored meanwhile.
  if (!refusing && !holdsRefusedText()) emit exited();
}

void SettleBox(TxEdit* box) {
  const QString format = box->textFormat();
  const editformat::Mode mode = editformat::modeOf(str(format));
  // The box marks itself changed when it sees its text edited, as by the operator.
  auto edited = [box] { emit box->textEdited(box->QLineEdit::text()); };
  if (const QString whole = settledPhone(box, box->text()); !whole.isEmpty()) {
    box->setText(whole);
    edited();
  } else if (mode != editformat::Mode::Number && IsTelephoneBox(box)) {
    // A telephone is kept in one form in every window: "010-1234-5678", "02  -123-4567".
    const QString shown = box->text();
    const QString formatted = qs(FormatPhoneNo(str(shown)));
    if (formatted != shown && formatted != shown.trimmed()) {
      const bool typed = box->isModified();
      box->setText(formatted);
      if (typed) edited();
    }
  }
  // "830" typed into a time box is 08:30, unless its mask demands both digits of the hour ("00:00").
  if (mode == editformat::Mode::Pattern && box->isModified() && !format.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char('0'))) {
    const std::string text = str(box->text());
    const std::string settled = editformat::settleTypedTime(text, editformat::calendarOf(str(format)));
    if (!settled.empty() && settled != text) {
      box->setText(qs(settled));
      edited();
    }
  }
  if (mode == editformat::Mode::Number) {
    // Laid out in the shown text only: the text of entry, which Esc brings back, stays.
    const QString shown = box->QLineEdit::text();
    const QString formatted = qs(editformat::formatNumberField(str(shown), editformat::amountMask(str(format), box->maxLength())));
    if (formatted != shown) {
      box->QLineEdit::setText(formatted);
      edited();
    }
  }
}

void SettleFocusedBox() {
  if (auto* box = qobject_cast<TxEdit*>(QApplication::focusWidget())) SettleBox(box);
}

void TakeChosen(TxEdit* box, const QString& value) {
  box->setText(value);
  box->setFocus(Qt::OtherFocusReason);
  box->deselect();
  box->end(false);
  // On to the next box of the window as Enter would move.
  for (QWidget* next = box->nextInFocusChain(); next && next != box; next = next->nextInFocusChain()) {
    if (next->window() != box->window() || !next->isVisible() || !next->isEnabled() ||
        !(next->focusPolicy() & Qt::TabFocus))
      continue;
    next->setFocus(Qt::TabFocusReason);
    break;
  }
}

// ---- restore and validation --------------------------------------------------------------------------

void TxEdit::restoreText() {
  if (!modified_) return;
  const QString keep = restore_;
  setText(keep);
}

bool TxEdit::holdsRefusedText() const {
  int position = 0;
  return mode_ == editformat::Mode::Pattern && modified_ && !validateText(text(), position);
}

bool TxEdit::validateText(const QString& value, int& position) const {
  if (mode_ != editformat::Mode::Pattern || value.isEmpty()) return true;
  editformat::PatternMask mask(str(format_));
  std::string cp;
  if (!codec::tryToCp949(str(value), cp)) return true;
  if (!mask.validate(mask.layValue(cp), position)) return false;
  // A date or time field holds a day of the calendar or a time of the clock, or nothing.
  const int impossible = editformat::impossibleDateTimeAt(str(value), editformat::calendarOf(str(format_)));
  if (impossible < 0) return true;
  position = impossible;
  return false;
}

void TxEdit::validateError() {
  QApplication::beep();
  ShowMessageBox("Invalid input value.  Use escape key to abandon changes");
}

void TxEdit::validateEdit() {
  if (mode_ != editformat::Mode::Pattern || !modified_) return;
  int position = 0;
  if (validateText(text(), position)) return;
  reentry_ = true;
  // A filled mask that names no real day or time is told in words the operator reads; an unfilled mask
  // keeps the edit control's own message.
  const editformat::Calendar kind = editformat::calendarOf(str(format_));
  const bool impossible = kind != editformat::Calendar::None &&
                          editformat::impossibleDateTimeAt(str(text()), kind) == position;
  auto refuse = [this, position, impossible, kind] {
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    pattern_->setCursor(position);
    showPattern();
    if (impossible) {
      QApplication::beep();
      ShowMessageBox(boxrules::impossibleDateTimeEntryMessage(str(text()), kind));
    } else {
      validateError();
    }
  };
  // Leaving cannot be refused while the focus is moving, so the field takes it back right after.
  if (hasFocus())
    refuse();
  else
    QTimer::singleShot(0, this, refuse);
}
