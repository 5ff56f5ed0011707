// The single-line edit of every form: text formats (dates, times, numbers with dashes, amounts),
// lengths counted in CP949 bytes, Enter and Up/Down moving between fields, a yellow cue while an empty
// field has the focus, Esc bringing back the text the field had on entry, and checking on leaving.
#pragma once

#include "base/editformat.h"

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <memory>

class TxEdit : public QLineEdit {
  Q_OBJECT
public:
  enum class CharCase { Normal, Upper, Lower };

  explicit TxEdit(QWidget* parent = nullptr);
  ~TxEdit() override;

  // Enter moves to the next control (on by default).
  bool keyEnter() const { return keyEnter_; }
  void setKeyEnter(bool on) { keyEnter_ = on; }
  // Up and Down move to the previous and next control (on by default).
  bool keyArrow() const { return keyArrow_; }
  void setKeyArrow(bool on) { keyArrow_ = on; }

  // Empty: a plain edit; with ",999": an amount; anything else: a pattern mask. The bare ",999" is an amount
  // as wide as the box's field: the width given by setMaxLength, separators included, or nine digits.
  QString textFormat() const { return format_; }
  void setTextFormat(const QString& format);

  // Maximum length in CP949 bytes, 0 for none; a pattern's own length always wins. An amount is limited by its
  // mask's places instead.
  int maxLength() const { return maxLength_; }
  void setMaxLength(int bytes);

  // The field's value: as shown for plain and amount fields (an amount keeps its commas and leading
  // blanks), with the fixed characters for pattern fields. Writing formats the value. Windows that want
  // the bare number of an amount (the partner transactions' entry panel computes with its amounts) read
  // it through StrToIntSafe; the text itself stays as shown.
  QString text() const;
  // The number of characters of text(), the format characters left out.
  int TextLength() const { return static_cast<int>(text().size()); }
  void setText(const QString& value);
  void clear();

  // Background colour (white by default).
  QColor color() const { return shownColor_; }
  void setColor(const QColor& color);

  CharCase charCase() const { return charCase_; }
  void setCharCase(CharCase c) { charCase_ = c; }

  // Changed by the user since entry or since the program last wrote the text.
  bool isModified() const { return modified_; }

  // Cut and paste through the field's own rules (a pattern keeps its fixed characters; a length limit
  // and the code page are checked).
  void cut();
  void paste();

  // Changed to a text its mask or the calendar refuses: Esc belongs to the box then (it brings back the text of
  // entry, as the refusal says), not to the form's cancel or close key.
  bool holdsRefusedText() const;

  virtual bool canModify() const { return true; }
  // Esc: the text of entry comes back when the field was changed.
  virtual void restoreText();
  // False when a required position of the mask is unfilled, or a date or time field holds no real date or
  // time; `position` then names it (0-based).
  virtual bool validateText(const QString& value, int& position) const;
  virtual void validateError();
  virtual void validateEdit();

  // The message shown when a character cannot be stored in the tables' code page.
  static std::string notStorableMessage(const QString& character);

signals:
  void entered();
  void exited();

protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  editformat::Mode mode() const { return mode_; }
  void showPattern();
  std::string amountMask() const;
  void takeWidgetSelection(bool caretAtEnd);
  void takeProgramSelection();
  void patternKey(QKeyEvent* e);
  void typeText(const QString& text);
  void showNumberOverPreset();
  bool admitPlainText(QString& text);
  // A telephone box refuses a character that is no digit, dash or blank with a message naming it, whether the
  // box has a pattern or not; true when the text was refused.
  bool refusesTelephoneCharacter(const QString& text);
  QString applyCase(const QString& text) const;
  void applyBackground(const QColor& c);
  void deleteSelection();

  bool keyEnter_ = true;
  bool keyArrow_ = true;
  QString format_;
  editformat::Mode mode_ = editformat::Mode::Plain;
  std::unique_ptr<editformat::PatternEditor> pattern_;
  int maxLength_ = 0;
  CharCase charCase_ = CharCase::Normal;
  QColor color_ = Qt::white;
  QColor shownColor_ = Qt::white;
  bool modified_ = false;
  bool reentry_ = false;
  // The focus went to another window (a message, a pop-up) while the operator was in the box.
  bool awayElsewhere_ = false;
  qreal mouseDownX_ = 0;
  QString restore_;
};
