// Scripted carrier controls in place of the Linux stand-ins for as long as the guard lives; it keeps every
// control the code under test creates, so a test can script its answers and raise its events.
#pragma once

#include <memory>
#include <vector>

#include "platform/KtCallerIdControl.h"
#include "platform/LguLineControl.h"
#include "support/ProcessState.h"

class CarrierDoubles {
public:
  CarrierDoubles()
      : ktFactory_(&platform::installKtControlFactory,
                   [this] {
                     auto c = std::make_unique<platform::ScriptedKtControl>();
                     kt.push_back(c.get());
                     return std::unique_ptr<platform::KtCallerIdControl>(std::move(c));
                   }),
        lineFactory_(&platform::installLguLineControlFactory, [this](int) {
          auto c = std::make_unique<platform::ScriptedLguLineControl>();
          lines.push_back(c.get());
          return std::unique_ptr<platform::LguLineControl>(std::move(c));
        }) {}
  CarrierDoubles(const CarrierDoubles&) = delete;
  CarrierDoubles& operator=(const CarrierDoubles&) = delete;

  // In the order they were created: the line controls of one panel are lines 1 to 9.
  std::vector<platform::ScriptedKtControl*> kt;
  std::vector<platform::ScriptedLguLineControl*> lines;

private:
  Installed<platform::KtControlFactory> ktFactory_;
  Installed<platform::LguLineControlFactory> lineFactory_;
};
