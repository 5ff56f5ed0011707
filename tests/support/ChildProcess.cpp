/*
 * Forks the test process to run work in children, turns the way a child ended into one number, and
 * uses a pipe to time a kill.
 */
#include "support/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <thread>

pid_t spawn(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    } catch (...) {
    }
    // Leaves without running exit handlers or flushing stdio buffers copied from the parent, which
    // could otherwise print twice.
    _exit(ok ? 0 : 1);
  }
  return pid;
}

int exitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by SIGKILL (9) gives 109.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

void standStill() {
  for (;;) pause();
}

int killWhenReady(const std::function<void(const std::function<void()>& ready)>& work,
                  std::chrono::nanoseconds delay) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    try {
      work([&] { (void)!write(fds[1], "r", 1); });
    } catch (...) {
      _exit(1);
    }
    standStill();
  }
  // With the parent's write end closed, a child that dies early makes read() return 0 instead of
  // blocking forever.
  close(fds[1]);
  char c;
  const bool ready = read(fds[0], &c, 1) == 1;
  close(fds[0]);
  if (ready) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
  }
  const int code = exitCode(pid);
  return ready ? code : -1;
}
