// A window's function keys as data: each key's caption, button name, the card state and the right that
// enable its button, and whether the key acts only while its button is enabled. One object builds the
// buttons, sees every key before the window's controls, and runs the action the window installed.
#pragma once

#include <QObject>
#include <QGridLayout>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QGridLayout;
class QPushButton;
class QWidget;

struct FunctionKey {
  enum class When { Always, Browse, Editing };
  enum class Need { Nothing, Add, Change, Delete, Print, Supervisor };
  int key;              // Qt::Key_F2 ...; 0 for a button without a key
  const char* caption;
  const char* name;     // the button's object name
  When when = When::Always;
  Need right = Need::Nothing;
  bool onlyWhileEnabled = false;  // the key does nothing while the button is disabled
};

class FunctionKeys : public QObject {
public:
  FunctionKeys(QWidget* window, std::vector<FunctionKey> keys);

  // Puts the buttons into `layout`, `perRow` to a row.
  void placeButtons(QGridLayout* layout, int perRow);
  // The action of a key; a key without one keeps its button disabled and does nothing.
  void setAction(const char* name, std::function<void()> run);
  // Enables the buttons for the card's state and the rights of the data folder's operator.
  void update(bool browsing, const std::filesystem::path& dataFolder);
  // Sees the keys of the window and of every control it has now.
  void watch();

  // Runs the key's action as its table says; true when the key is in the table (even if it did nothing).
  bool press(int key);
  QPushButton* button(const char* name) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* window_;
  std::vector<FunctionKey> keys_;
  std::map<std::string, QPushButton*> buttons_;
  std::map<std::string, std::function<void()>> actions_;
};
