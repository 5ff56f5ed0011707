// The registers' find-next dialog: a search text, case sensitivity, match anywhere or whole, and the scope
// "처음부터" / "현재부터". Each register configures it with its caption, place and hints and the search it
// runs over its own table; the dialog shows the found row's line and stays open for the next find.
#pragma once

#include "base/ui/FormFrame.h"

#include <functional>
#include <optional>
#include <string>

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
};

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
  FindNextDesign design_;
  TxEdit* text_;
  QCheckBox* case_;
  QCheckBox* anywhere_;
  QRadioButton* fromStart_;
  QRadioButton* fromCurrent_;
  QLabel* result_;
};
