// The keyboard's input method for the control being typed into, Hangul or alphanumeric. Windows switches
// the IME of the window; Linux has no switch a program may throw, so the stand-in asks through the
// control's input hints (Latin preferred, or none so that the user's Hangul input stays), which the
// desktop's input method follows where it reads them. Like the IME, it acts only on a change.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class InputLanguage { Hangul, Latin };

class InputMethod {
public:
  virtual ~InputMethod() = default;
  virtual void Switch(InputLanguage language) = 0;
};

// Applies a language to the control: the window's part, which knows the control.
using InputHints = std::function<void(InputLanguage)>;

// A switch for one control: from the installed factory, or the Linux stand-in over `hints`.
std::unique_ptr<InputMethod> NewInputMethod(InputHints hints);
using InputMethodFactory = std::function<std::unique_ptr<InputMethod>(InputHints)>;
// Installs a factory (an empty one goes back to the stand-in) and returns the one it replaces.
InputMethodFactory installInputMethodFactory(InputMethodFactory factory);

// The double for the tests: every switch asked, in order.
class RecordingInputMethod : public InputMethod {
public:
  explicit RecordingInputMethod(std::shared_ptr<std::vector<InputLanguage>> asked) : asked_(std::move(asked)) {}
  void Switch(InputLanguage language) override { asked_->push_back(language); }

private:
  std::shared_ptr<std::vector<InputLanguage>> asked_;
};

}  // namespace platform
