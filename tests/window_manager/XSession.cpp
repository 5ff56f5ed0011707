// Starting and stopping the private X screen of the window tests: see XSession.h.
#include "XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartLimit = std::chrono::seconds(30);

// Starts `argv` with the extra environment, its output thrown away; the child ends with the test process.
pid_t launch(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

std::string Capture(const std::string& commandLine) {
  std::string out;
  if (FILE* p = popen(commandLine.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

bool XSession::start(std::string& why) {
  for (const char* program : {"Xvfb", "openbox", "xprop", "xwininfo"}) {
    if (!OnPath(program)) {
      why = std::string(program) + " is not installed (scripts/install-deps installs it)";
      return false;
    }
  }
  // Xvfb picks a free display itself and writes its number on the pipe once it accepts clients.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = "no pipe for Xvfb";
    return false;
  }
  xvfb_ = launch({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                 {}, fds[1]);
  close(fds[1]);
  std::string number;
  const auto deadline = Clock::now() + kStartLimit;
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (poll(&p, 1, std::max(left, 0)) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    why = "Xvfb did not start";
    stop(xvfb_);
    return false;
  }
  display_ = ":" + number.substr(0, number.find('\n'));

  wm_ = launch({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
  // The manager has taken the screen once it announces itself on the root window. Asked again until the
  // time limit; a slow machine only waits longer.
  const std::string check = "xprop -display " + display_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  while (Capture(check).find("window id") == std::string::npos) {
    if (Clock::now() > deadline) {
      why = "openbox did not take the screen";
      stop(wm_);
      stop(xvfb_);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void XSession::stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

XSession::~XSession() {
  stop(wm_);
  stop(xvfb_);
}
