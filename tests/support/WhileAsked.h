// Answers the yes/no questions of the code under test after running a step of another workstation while the
// question is open, as a second desk goes on working while this one's operator reads it. Every question is
// kept; messages still go to the fixture's recorder.
#pragma once

#include "base/MessageBox.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class WhileAsked {
public:
  // `step(n)` runs while question n (0, 1, ...) is open; it answers `answer(n)`.
  WhileAsked(std::function<void(int)> step, std::function<bool(int)> answer)
      : step_(std::move(step)), answer_(std::move(answer)) {
    previous_ = message_box::install({});
    message_box::Handlers mine = previous_;
    mine.askYesNo = [this](const std::string& question) {
      const int n = static_cast<int>(questions.size());
      questions.push_back(question);
      step_(n);
      return answer_(n);
    };
    message_box::install(mine);
  }
  ~WhileAsked() { message_box::install(previous_); }
  WhileAsked(const WhileAsked&) = delete;
  WhileAsked& operator=(const WhileAsked&) = delete;

  std::vector<std::string> questions;

private:
  std::function<void(int)> step_;
  std::function<bool(int)> answer_;
  message_box::Handlers previous_;
};
