// The auto-close question " 자동닫기-확인": shown for a live call of a known caller when AUTGO is on, it
// closes the operator's work windows and opens the caller's record. One lives for the whole program.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

// Windows of the program that the question counts: every shown top-level window with a name, neither a
// floating tool window nor named "FORMMAIN…" (any case).
// `CloseWorkWindows` closes modal windows first, then every named window but "FORMMAIN…", the call-log
// window and the question itself.
int CountWorkWindows();
void CloseWorkWindows();

class TFormQMCallerYN : public QDialog {
public:
  using OpenCallerRecord =
      std::function<void(const std::string& date, const std::string& tele, const std::string& recordNo,
                         const std::string& kind, const std::string& line, const std::string& serial)>;

  explicit TFormQMCallerYN(QWidget* parent = nullptr);

  // The call the question is about, set before each showing.
  void setCall(const std::string& text, const std::string& recordNo, const std::string& kind, const std::string& line,
               const std::string& serial, OpenCallerRecord openCallerRecord);

  // "Y": closes the windows, hands the caller on and closes; "N": only closes.
  void YesClick();
  void NoClick();

  QPlainTextEdit* memo() const { return memo_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QPlainTextEdit* memo_;
  QPushButton* yes_;
  QPushButton* no_;
  std::string recordNo_, kind_, line_, serial_;
  OpenCallerRecord openCallerRecord_;
};
