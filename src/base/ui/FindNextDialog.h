// The one find dialog of every window: a search text, case sensitivity, match anywhere or whole, and the
// scope "처음부터" / "현재부터". Each window configures it with its caption, place and hints and the search
// it runs over its own table (its rule for what matches). Enter (or ▷) finds the next match from the current
// row, the window's grid follows each match, and the dialog stays until Esc; past the last match it says
// so and offers to start again from the top. An empty text finds nothing and says so.
#pragma once

#include "base/ui/FormFrame.h"

#include <functional>
#include <optional>
#include <string>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

class QCheckBox;
class QLabel;
class QRadioButton;
class TxEdit;

struct FindRequest {
  std::string text;
  bool caseSensitive = false;
  bool anywhere = true;
  bool fromStart = true;
};

struct FindNextDesign {
  const char* name = "FormFound";
  QString caption = QStringLiteral(" 자료찾기");
  std::string key;
  int top = 0, left = 0;
  QString textHint, fieldsHint;
  // Runs the search; the found row's line, or std::nullopt when nothing more matches.
  std::function<std::optional<std::string>(const FindRequest&)> find;
  std::string notFound;  // the message when nothing matches
  // Makes the window show the found row. Without one, every register grid of the dialog's parent window
  // follows its data set (see RegisterGrid::follow).
  std::function<void()> follow;
};

inline constexpr const char* kFindTextEmpty = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
inline constexpr const char* kFindPastLastMatch = "마지막 자료까지 찾았습니다.\r처음부터 다시 찾으시겠습니까?";

class FindNextDialog : public DialogFrame {
public:
  FindNextDialog(FindNextDesign design, QWidget* parent = nullptr);

  TxEdit* editText() const { return text_; }
  QCheckBox* caseSensitive() const { return case_; }
  QCheckBox* anywhere() const { return anywhere_; }
  QRadioButton* fromStart() const { return fromStart_; }
  QRadioButton* fromCurrent() const { return fromCurrent_; }
  QLabel* result() const { return result_; }
  // One search with the dialog's settings; afterwards the scope is "현재부터".
  void findNext();

private:
  std::optional<std::string> search(const FindRequest& request);
  void follow();

  FindNextDesign design_;
  TxEdit* text_;
  QCheckBox* case_;
  QCheckBox* anywhere_;
  QRadioButton* fromStart_;
  QRadioButton* fromCurrent_;
  QLabel* result_;
};
