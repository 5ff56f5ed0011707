// Guards for the process-wide state that tests change: the program and working folders, the clock, the
// message boxes, and any hook installed by a setter that returns the one it replaces. Each puts back what was
// there when it goes, so a test that stops early on a failed assertion leaves nothing behind for the tests
// after it.
#pragma once

#include "base/MessageBox.h"
#include "base/clock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Makes `dir` the program folder for as long as the guard lives.
class ProgramFolder {
public:
  explicit ProgramFolder(const std::filesystem::path& dir);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
  std::optional<std::filesystem::path> previous_;
};

// Makes `dir` the process's working folder for as long as the guard lives.
class WorkingFolder {
public:
  explicit WorkingFolder(const std::filesystem::path& dir);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
  std::filesystem::path previous_;
};

// Fixes the clock at `t` for as long as the guard lives; `set` moves it within the test.
class FixedClock {
public:
  explicit FixedClock(clock_::TimePoint t);
  ~FixedClock();
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  void set(clock_::TimePoint t);

private:
  std::optional<clock_::TimePoint> previous_;
};

// Installs `value` through `set`, a setter that returns what it replaces (message_box::install,
// handover::install<handover::SmsForm> ...), and installs that again when it goes.
template <class T>
class Installed {
public:
  Installed(T (*set)(T), T value) : set_(set), previous_(set(std::move(value))) {}
  ~Installed() { set_(std::move(previous_)); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

private:
  T (*set_)(T);
  T previous_;
};

// A recorder in place of the message boxes: every text shown or asked goes to `shown`, and every question
// is answered with `answerYes`.
class MessageBoxRecorder {
public:
  MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<std::string> shown;
  bool answerYes = false;

private:
  Installed<message_box::Handlers> installed_;
};
