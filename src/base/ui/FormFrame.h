// The frame every window and dialog of the program sets up the same way: its name, caption, window kind,
// stay-on-top, what closing does, the forms' font, and its place kept under its key (FormLayout). A window
// derives from FormFrame<QWidget> or FormFrame<QDialog> and describes its frame in one FrameLook; its
// constructor then lists its controls, made with Control() below.
#pragma once

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <type_traits>

#include "base/ui/FormLayout.h"

// "굴림체" 12 pixels high: the font of the forms and of the program's message boxes.
QFont FormFont();

// What the window's border lets the operator do. A dialog border is the small-caption tool window of the
// settings and print dialogs; like a fixed one it keeps its designed size.
enum class FrameBorder { Fixed, Sizeable, Dialog };

// What closing the window does.
enum class OnClose {
  Hide,      // hidden, the instance kept for its next show (Qt's own close)
  HideOnly,  // hidden without closing: the close is refused, so a window made once at program start never
             // counts as a closed window (the program's last one) and lives as long as the program
  Delete,    // the window is destroyed
};

struct FrameLook {
  const char* name = "";  // the object name
  QString caption{};
  // The section of QMPOSITION.INI the window's place (and its size, when sizeable) is kept under, with the
  // place it takes the first time. Without a key the window places itself.
  std::string key{};
  int top = 0;
  int left = 0;
  FrameBorder border = FrameBorder::Fixed;
  bool stayOnTop = false;
  OnClose onClose = OnClose::Hide;
  bool formFont = false;   // takes FormFont(); otherwise the application's font
  bool escCloses = false;  // Esc, not taken by a control, closes the window
  // Title-bar buttons of a window that chooses its own (with Qt::CustomizeWindowHint), or only some.
  Qt::WindowFlags hints = {};
};

// The window flags of a frame: its kind (a window, a dialog or a tool window) with the look's hints.
Qt::WindowFlags FrameWindowFlags(const FrameLook& look, bool dialog);
// Everything a frame sets up once it exists; the FormLayout installed, or null without a key.
FormLayout* SetUpFrame(QWidget* window, const FrameLook& look);
// Cuts every connection from the window's controls to the window itself. A frame does it as it goes, after the
// window's own members are gone and before its controls are: the control that had the focus is left then, and
// a leave handler of the window must not run on what is left of it.
void DisconnectFromControls(QWidget* window);

template <class Base>
class FormFrame : public Base {
  static_assert(std::is_same_v<Base, QWidget> || std::is_same_v<Base, QDialog>);

public:
  explicit FormFrame(QWidget* parent, const FrameLook& look)
      : Base(parent, FrameWindowFlags(look, std::is_same_v<Base, QDialog>)),
        onClose_(look.onClose),
        escCloses_(look.escCloses),
        layout_(SetUpFrame(this, look)) {}

  ~FormFrame() override { DisconnectFromControls(this); }

  // The window's remembered place and grids; null for a frame without a key.
  FormLayout* formLayout() const { return layout_; }

protected:
  void closeEvent(QCloseEvent* event) override {
    if (onClose_ == OnClose::HideOnly) {
      this->hide();
      event->ignore();
      return;
    }
    Base::closeEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (escCloses_ && event->key() == Qt::Key_Escape) {
      this->close();
      return;
    }
    Base::keyPressEvent(event);
  }

private:
  OnClose onClose_;
  bool escCloses_;
  FormLayout* layout_;
};

using WindowFrame = FormFrame<QWidget>;
using DialogFrame = FormFrame<QDialog>;

// A named control with its caption: Control<QCheckBox>("CheckBoxSave", caption) for any control that
// takes a caption or a text (label, button, check box, radio button, group box, edit), Control<QComboBox>
// ("ComboFont") for one that takes neither.
template <class W>
W* Control(const QString& name, const QString& caption = {}, QWidget* parent = nullptr) {
  W* w;
  if constexpr (std::is_constructible_v<W, QString, QWidget*>)
    w = new W(caption, parent);
  else
    w = new W(parent);
  w->setObjectName(name);
  return w;
}
template <class W>
W* Control(const char* name, const QString& caption = {}, QWidget* parent = nullptr) {
  return Control<W>(QString::fromLatin1(name), caption, parent);
}

// A key of the window that acts before its controls see it (a window shortcut), as the function keys of
// the pop-ups do.
void WindowKey(QWidget* window, int key, std::function<void()> act);
// The key presses `button` when it is enabled, shown or not.
void WindowKey(QWidget* window, int key, QAbstractButton* button);
