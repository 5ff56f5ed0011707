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
// Each program gets this long to come up. On a machine busy with a parallel build and the rest of the suite,
// starting Xvfb and openbox has taken well over half a minute; a program that really does not come is
// reported with its exit status and its own error output once the limit has run out (or at once, when it
// has ended).
constexpr auto kStartLimit = std::chrono::seconds(180);

// Starts `argv` with the extra environment; its standard output is thrown away and its error output goes to
// `errorFd` (thrown away too where that is -1). The child ends with the test process.
pid_t launch(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1,
             int errorFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(errorFd >= 0 ? errorFd : null, 2);
  }
  if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// A file that takes a child's error output, removed from the folder at once so that nothing is left behind.
int errorFile() {
  char name[] = "/tmp/orv-xsession-XXXXXX";
  const int fd = mkostemp(name, O_CLOEXEC);
  if (fd >= 0) unlink(name);
  return fd;
}

// What a child that did not come up has to say: its exit status when it has ended, and the end of its own
// error output.
std::string childReport(const char* program, pid_t& pid, int errorFd) {
  std::string report = program;
  int status = 0;
  const pid_t ended = pid > 0 ? waitpid(pid, &status, WNOHANG) : -1;
  if (ended == pid) pid = -1;  // reaped: nothing left for stop() to end
  if (ended > 0 && WIFEXITED(status))
    report += " ended with exit status " + std::to_string(WEXITSTATUS(status));
  else if (ended > 0 && WIFSIGNALED(status))
    report += " was ended by signal " + std::to_string(WTERMSIG(status));
  else
    report += " was still running";
  std::string text;
  if (errorFd >= 0) {
    char buffer[4096];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(errorFd, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  if (text.size() > 2000) text = "..." + text.substr(text.size() - 2000);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  report += text.empty() ? ", with no error output" : "; its error output: " + text;
  return report;
}

// Peeks without reaping, so that childReport can still read the status.
bool hasEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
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
  const int xvfbErrors = errorFile();
  xvfb_ = launch({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                 {}, fds[1], xvfbErrors);
  close(fds[1]);
  std::string number;
  auto deadline = Clock::now() + kStartLimit;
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
    why = "Xvfb did not start: " + childReport("Xvfb", xvfb_, xvfbErrors);
    stop(xvfb_);
    if (xvfbErrors >= 0) close(xvfbErrors);
    return false;
  }
  if (xvfbErrors >= 0) close(xvfbErrors);
  display_ = ":" + number.substr(0, number.find('\n'));

  const int wmErrors = errorFile();
  wm_ = launch({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, -1, wmErrors);
  // The manager has taken the screen once it announces itself on the root window. Asked again until the
  // time limit; a slow machine only waits longer, and a manager that has ended is not waited for.
  deadline = Clock::now() + kStartLimit;
  const std::string check = "xprop -display " + display_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  while (Capture(check).find("window id") == std::string::npos) {
    if (Clock::now() > deadline || hasEnded(wm_)) {
      why = "openbox did not take the screen " + display_ + ": " + childReport("openbox", wm_, wmErrors);
      stop(wm_);
      stop(xvfb_);
      if (wmErrors >= 0) close(wmErrors);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (wmErrors >= 0) close(wmErrors);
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
