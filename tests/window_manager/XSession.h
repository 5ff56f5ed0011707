// A private X screen with a real window manager for the window tests: Xvfb on a display it picks itself
// (1280 x 1024) and openbox on it, stopped again when the session ends.
#pragma once

#include <sys/types.h>

#include <string>

class XSession {
public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession();

  // Starts the screen and the window manager and waits, up to a time limit, until the manager has taken
  // the screen. False, with the reason in `why`, when a program is missing or does not come up.
  bool start(std::string& why);

  // ":<n>", once started.
  const std::string& display() const { return display_; }

private:
  void stop(pid_t& pid);
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string display_;
};

// Runs a command line with the shell and gives back what it wrote on its standard output.
std::string Capture(const std::string& commandLine);

// Whether a program is found on PATH.
bool OnPath(const std::string& program);
