// A window's function-key table: see FunctionKeys.h.
#include "base/ui/FunctionKeys.h"

#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "base/rights.h"

FunctionKeys::FunctionKeys(QWidget* window, std::vector<FunctionKey> keys)
    : QObject(window), window_(window), keys_(std::move(keys)) {
  for (const FunctionKey& k : keys_) {
    auto* b = new QPushButton(QString::fromUtf8(k.caption), window);
    b->setObjectName(QString::fromLatin1(k.name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    connect(b, &QPushButton::clicked, this, [this, name = std::string(k.name)] {
      auto it = actions_.find(name);
      if (it == actions_.end()) return;
      SettleFocusedBox();
      it->second();
    });
    buttons_[k.name] = b;
  }
}

void FunctionKeys::placeButtons(QGridLayout* layout, int perRow) {
  int placed = 0;
  for (const FunctionKey& k : keys_) {
    layout->addWidget(buttons_[k.name], placed / perRow, placed % perRow);
    ++placed;
  }
}

void FunctionKeys::setAction(const char* name, std::function<void()> run) { actions_[name] = std::move(run); }

void FunctionKeys::update(bool browsing, const std::filesystem::path& dataFolder) {
  for (const FunctionKey& k : keys_) {
    bool on = actions_.count(k.name) != 0;
    if (k.when == FunctionKey::When::Browse) on = on && browsing;
    if (k.when == FunctionKey::When::Editing) on = on && !browsing;
    switch (k.right) {
      case FunctionKey::Need::Nothing: break;
      case FunctionKey::Need::Add: on = on && CanAdd(dataFolder); break;
      case FunctionKey::Need::Change: on = on && CanEdit(dataFolder); break;
      case FunctionKey::Need::Delete: on = on && CanDelete(dataFolder); break;
      case FunctionKey::Need::Print: on = on && CanPrint(dataFolder); break;
      case FunctionKey::Need::Supervisor: on = on && IsSupervisor(dataFolder); break;
    }
    buttons_[k.name]->setEnabled(on);
  }
}

void FunctionKeys::watch() {
  window_->installEventFilter(this);
  for (QWidget* w : window_->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool FunctionKeys::press(int key) {
  // One key may serve two buttons of different states (Esc: cancel while editing, close while browsing):
  // the first that can act takes it, and a key with none that can is still swallowed.
  bool bound = false;
  for (const FunctionKey& k : keys_) {
    if (k.key == 0 || k.key != key) continue;
    bound = true;
    auto it = actions_.find(k.name);
    if (it == actions_.end()) continue;
    if (k.onlyWhileEnabled && !buttons_[k.name]->isEnabled()) continue;
    // The box the operator is still in is read as leaving it would leave it.
    SettleFocusedBox();
    // The action may close or free the window; run a copy.
    const std::function<void()> run = it->second;
    run();
    return true;
  }
  return bound;
}

QPushButton* FunctionKeys::button(const char* name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

bool FunctionKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape)
      if (auto* box = qobject_cast<TxEdit*>(watched); box && box->holdsRefusedText()) return false;
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && press(key->key())) return true;
  }
  return QObject::eventFilter(watched, event);
}
