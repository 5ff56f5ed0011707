// For the tests of readers that must never wait for ever on a name another process swaps under them: a second
// process that makes one name stand for a plain file and a pipe in turn, and rounds of reading run in a child
// under a time limit, so that a read that hangs fails the test instead of blocking it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

// While it lives, a child process makes `name` a plain file with the bytes of `plain` and a pipe in turn, as
// fast as it can; each swap is one rename, so the name always stands for one or the other.
class NameSwapper {
public:
  NameSwapper(const std::filesystem::path& name, const std::filesystem::path& plain) {
    const std::string base = name.string();
    const std::string keptPlain = base + ".plain", keptPipe = base + ".pipe", next = base + ".next";
    std::filesystem::copy_file(plain, keptPlain, std::filesystem::copy_options::overwrite_existing);
    ::unlink(keptPipe.c_str());
    if (::mkfifo(keptPipe.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;)
        for (const std::string* kept : {&keptPlain, &keptPipe}) {
          ::unlink(next.c_str());
          if (::link(kept->c_str(), next.c_str()) == 0) ::rename(next.c_str(), base.c_str());
        }
    }
  }
  ~NameSwapper() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

private:
  pid_t pid_ = -1;
};

// How rounds of reading ended: each round's answer counted (0 read, 1 refused, anything else wrong), and
// whether the rounds ended at all within the limit.
struct RoundsEnded {
  bool ended = false;
  int read = 0;
  int refused = 0;
  int wrong = 0;
};

// Runs `round` `rounds` times in a child process of a process group of its own (the readers' own children
// with it), and kills the group when the rounds have not ended within `limit`.
inline RoundsEnded RunRoundsWithin(int rounds, std::chrono::seconds limit, const std::function<int(int)>& round) {
  int counts[2];
  RoundsEnded result;
  if (::pipe(counts) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::close(counts[0]);
    int tally[3] = {0, 0, 0};
    for (int i = 0; i < rounds; ++i) {
      int answer = 2;
      try {
        answer = round(i);
      } catch (...) {
      }
      ++tally[answer == 0 || answer == 1 ? answer : 2];
    }
    const bool written = ::write(counts[1], tally, sizeof tally) == static_cast<ssize_t>(sizeof tally);
    ::_exit(written ? 0 : 1);
  }
  ::close(counts[1]);
  ::setpgid(pid, pid);  // either side may get there first
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      break;
    }
    if (std::chrono::steady_clock::now() > until) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int tally[3] = {0, 0, 0};
  if (result.ended && ::read(counts[0], tally, sizeof tally) == static_cast<ssize_t>(sizeof tally)) {
    result.read = tally[0];
    result.refused = tally[1];
    result.wrong = tally[2];
  } else {
    result.ended = false;
  }
  ::close(counts[0]);
  return result;
}
