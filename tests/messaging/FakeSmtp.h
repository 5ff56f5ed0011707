// A mail sink for the tests: tests/fixtures/fake_smtp_sink.py run as a child process on 127.0.0.1,
// keeping every message it took (sender, recipients, text) and refusing the recipients a test names.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class FakeSmtp {
public:
  struct Mail {
    std::string from, rcpt, text;
  };

  explicit FakeSmtp(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string script = fixtures() + "/fake_smtp_sink.py";
      execl("/usr/bin/python3", "python3", script.c_str(), folder_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string port;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') port += c;
    close(out[0]);
    port_ = port.empty() ? 0 : std::stoi(port);
  }
  ~FakeSmtp() { stop(); }
  FakeSmtp(const FakeSmtp&) = delete;
  FakeSmtp& operator=(const FakeSmtp&) = delete;

  // 0 when the sink did not start.
  int port() const { return port_; }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  void refuse(const std::vector<std::string>& addresses) {
    std::ofstream f(folder_ / "refuse.txt", std::ios::trunc);
    for (const auto& a : addresses) f << a << '\n';
  }

  std::vector<Mail> mails() const {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("mail-")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Mail> out;
    for (const auto& p : files) {
      std::ifstream in(p, std::ios::binary);
      Mail m;
      std::getline(in, m.from);
      std::getline(in, m.rcpt);
      std::ostringstream rest;
      rest << in.rdbuf();
      m.text = rest.str();
      out.push_back(std::move(m));
    }
    return out;
  }

private:
  static std::string fixtures() {
    if (const char* env = std::getenv("ORV_FIXTURES")) return env;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures").string();
  }

  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

#define REQUIRE_SMTP(sink) ASSERT_NE((sink).port(), 0) << "the mail sink (/usr/bin/python3) did not start"
