// The three states of a register's card (browse, new entry, change) and the look each gives the card:
// the group box's caption, which controls live, the colour of the edits and the memo, where the focus
// goes. Every register keeps one and asks it what its Save and Esc mean.
#pragma once

#include <QString>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <functional>
#include <vector>

class QGroupBox;
class QPlainTextEdit;
class QWidget;

class CardState {
public:
  enum class State { Browse, NewEntry, Change };

  // The captions of the three states; registers use the first set, the partner card the second.
  struct Captions {
    QString browse, newEntry, change;
  };
  static Captions registerCaptions();  // "자료조회", "신규입력", "자료수정"
  static Captions shortCaptions();     // "조회", "입력", "수정"

  CardState(QGroupBox* card, Captions captions = registerCaptions());

  // The card's edits: grey and disabled while browsing, white while editing.
  void addEdit(QWidget* edit);
  // The memo: read-only blue text on white while browsing, white text on blue while editing.
  void setMemo(QPlainTextEdit* memo);
  // Controls that live only while browsing (the grid, the navigator) or only while editing (Save).
  void addBrowseOnly(QWidget* control);
  void addEditOnly(QWidget* control);
  // Where the focus goes on entering a state.
  void setFocusTargets(QWidget* browsing, QWidget* editing);

  // Enters the state: caption, look, focus; then the listener runs (the key table enables its buttons).
  void enter(State state);
  State state() const { return state_; }
  bool browsing() const { return state_ == State::Browse; }
  void onChange(std::function<void(State)> listener) { listener_ = std::move(listener); }

  // Only the new-entry state appends a row when saving.
  bool appendsOnSave() const { return state_ == State::NewEntry; }

private:
  QGroupBox* card_;
  Captions captions_;
  std::vector<QWidget*> edits_, browseOnly_, editOnly_;
  QPlainTextEdit* memo_ = nullptr;
  QWidget* browseFocus_ = nullptr;
  QWidget* editFocus_ = nullptr;
  State state_ = State::Browse;
  std::function<void(State)> listener_;
};
