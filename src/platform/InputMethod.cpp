// The input-method switch and its Linux stand-in: see InputMethod.h.
#include "platform/InputMethod.h"

#include <optional>
#include <utility>

namespace platform {
namespace {

// Passes a control's language changes on to its hints callback and drops repeats. NewInputMethod
// hands the hints to the installed factory if there is one and to this class otherwise, so a
// factory serves only the controls created after it is installed.
class HintedInputMethod : public InputMethod {
public:
  explicit HintedInputMethod(InputHints hints) : hints_(std::move(hints)) {}
  void Switch(InputLanguage language) override {
    // shown_ starts empty, so the first Switch gets past this test whichever language it asks for.
    if (shown_ == language) return;
    shown_ = language;
    if (hints_) hints_(language);
  }

private:
  InputHints hints_;
  std::optional<InputLanguage> shown_;
};

InputMethodFactory& factory() {
  static InputMethodFactory installed;
  return installed;
}

}  // namespace

std::unique_ptr<InputMethod> NewInputMethod(InputHints hints) {
  if (factory()) return factory()(std::move(hints));
  return std::make_unique<HintedInputMethod>(std::move(hints));
}

InputMethodFactory installInputMethodFactory(InputMethodFactory f) { return std::exchange(factory(), std::move(f)); }

}  // namespace platform
