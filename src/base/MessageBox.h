// The program's information box, yes/no box and database-failure message, callable from any layer.
// The windows live in base_ui, which installs itself here when the application starts; logic code and
// tests call these routines without knowing about windows (tests install a recorder instead).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Shows the information box (every "\" shown as "/"); returns 1 when it is closed.
int ShowMessageBox(const std::string& text);

// Shows the yes/no box; true when the user answered yes.
bool AskYesNo(const std::string& question);

// Shows the database-failure text; with `ask` asks whether to go on. True means: abandon the work.
bool ShowDatabaseError(bool ask);

// The database-failure text itself (without the question); it names the support site when one is set.
std::string DatabaseErrorText();

namespace message_box {

struct Handlers {
  std::function<void(const std::string&)> inform;         // shows the information box with the text as given
  std::function<bool(const std::string&)> askYesNo;      // shows the yes/no box
};

// Installs the handlers (the windows, or a test's recorder) and returns the previous ones. Without
// handlers, texts go to standard error and questions are answered no.
Handlers install(Handlers handlers);

// The lines of a message: it breaks at every carriage return ("\r"); "\r\n" and a lone "\n" also break
// once, so a text written with either convention is sized as it is shown. A text without a break is one line.
std::vector<std::string> splitLines(const std::string& text);

// How a box fits its message: the number of lines, the longest line in CP949 bytes (a Korean syllable
// counts two), the window's size in pixels and the left edge of its first button.
struct Layout {
  int lines = 1;
  int longest = 0;
  int width = 0;
  int height = 0;
  int firstButtonLeft = 0;
};
Layout informationLayout(const std::string& text);
Layout yesNoLayout(const std::string& text);

// The question appended to the database-failure text when the caller asks whether to go on.
extern const char* const kDatabaseErrorQuestion;

}  // namespace message_box
