// The program's information box, yes/no box and database-failure message, callable from any layer.
// The windows live in base_ui, which installs itself here when the application starts; logic code and
// tests call these routines without knowing about windows (tests install a recorder instead).
#pragma once

#include <functional>
#include <string>

// Shows the information box (every "\" shown as "/"); returns 1 when it is closed.
int ShowMessageBox(const std::string& text);

// Shows the yes/no box; true when the user answered yes.
bool AskYesNo(const std::string& question);

// Shows the database-failure text; with `ask` asks whether to go on. True means: abandon the work.
bool ShowDatabaseError(bool ask);

// The database-failure text itself (without the question).
std::string DatabaseErrorText();

namespace message_box {

struct Handlers {
  std::function<void(const std::string&)> inform;         // shows the information box with the text as given
  std::function<bool(const std::string&)> askYesNo;      // shows the yes/no box
};

// Installs the handlers (the windows, or a test's recorder) and returns the previous ones. Without
// handlers, texts go to standard error and questions are answered no.
Handlers install(Handlers handlers);

}  // namespace message_box
