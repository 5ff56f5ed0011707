// A local server of the tests' fixtures (a python3 script under tests/fixtures) run as a child process with
// a folder of its own: started with that folder, it prints its port on its first line and is killed when
// this goes. The fake SMS gateway and the mail sink are two of them.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FixtureServer {
public:
  FixtureServer(const char* script, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // A test that dies (a sanitizer's abort) must not leave the server running, holding its output pipe.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string path = fixtures() + "/" + script;
      execl("/usr/bin/python3", "python3", path.c_str(), folder.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') port_ += c;
    close(out[0]);
  }
  ~FixtureServer() { stop(); }
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;

  // The port it listens on, empty when it did not start.
  const std::string& port() const { return port_; }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

private:
  static std::string fixtures() {
    if (const char* env = std::getenv("ORV_FIXTURES")) return env;
#ifdef ORV_FIXTURES_DIR
    return ORV_FIXTURES_DIR;
#else
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures").string();
#endif
  }

  std::string port_;
  pid_t pid_ = -1;
};
