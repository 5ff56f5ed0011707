// A fake SMS gateway for the tests: tests/fixtures/fake_sms_gateway.py run as a child process on
// 127.0.0.1, answering from a script the test writes and keeping every request it received. The SMS
// benchmark uses it as well, so it needs no test framework.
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

class FakeGateway {
public:
  struct Answer {
    std::string path;
    std::string status;  // "200", "500", or "SILENT"
    std::string body;
  };
  struct Request {
    std::string path, contentType, userAgent, body;
  };

  explicit FakeGateway(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    script({});
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // A test that dies (a sanitizer's abort) must not leave the server running, holding its output pipe.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string script = fixtures() + "/fake_sms_gateway.py";
      execl("/usr/bin/python3", "python3", script.c_str(), folder_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string port;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') port += c;
    close(out[0]);
    if (!port.empty()) host_ = "http://127.0.0.1:" + port;
  }
  ~FakeGateway() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  // Empty when the server did not start.
  const std::string& host() const { return host_; }

  void script(const std::vector<Answer>& answers) {
    std::ofstream f(folder_ / "script.txt", std::ios::trunc);
    for (const Answer& a : answers) f << a.path << '\t' << a.status << '\t' << a.body << '\n';
  }

  std::vector<Request> requests() const {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("request-") && name.ends_with(".txt")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Request> out;
    for (const auto& p : files) {
      std::ifstream in(p, std::ios::binary);
      Request r;
      std::getline(in, r.path);
      std::getline(in, r.contentType);
      std::getline(in, r.userAgent);
      std::ostringstream rest;
      rest << in.rdbuf();
      r.body = rest.str();
      out.push_back(std::move(r));
    }
    return out;
  }

  std::vector<Request> requestsTo(const std::string& path) const {
    std::vector<Request> out;
    for (auto& r : requests())
      if (r.path == path) out.push_back(r);
    return out;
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

  std::filesystem::path folder_;
  std::string host_;
  pid_t pid_ = -1;
};

// Fails the test when python3 cannot start the fake.
#define REQUIRE_FAKE(gw) ASSERT_FALSE((gw).host().empty()) << "the fake gateway (/usr/bin/python3) did not start"
