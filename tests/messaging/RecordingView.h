// The window around a gateway in its tests: every message and question recorded, questions answered as
// set, the account buttons, balance labels and a close kept.
#pragma once

#include <string>
#include <vector>

#include "messaging/SendForm.h"

class RecordingView : public messaging::SendFormView {
public:
  std::vector<std::string> messages, questions;
  bool answerYes = true;
  bool closed = false;
  bool buttons = false;
  std::string cost, price, count;
  void showMessage(const std::string& text) override { messages.push_back(text); }
  bool ask(const std::string& q) override {
    questions.push_back(q);
    return answerYes;
  }
  void setAccountButtons(bool enabled) override { buttons = enabled; }
  void setBalanceLabels(const std::string& c, const std::string& p, const std::string& n) override {
    cost = c;
    price = p;
    count = n;
  }
  void closeForm() override { closed = true; }
};
