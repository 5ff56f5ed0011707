// A fake SMS gateway for the tests: tests/fixtures/fake_sms_gateway.py run as a child process on
// 127.0.0.1, answering from a script the test writes and keeping every request it received. The SMS
// benchmark uses it as well, so it needs no test framework.
#pragma once

#include "messaging/FixtureServer.h"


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

  explicit FakeGateway(std::filesystem::path folder)
      : folder_(std::move(folder)), server_("fake_sms_gateway.py", (script({}), folder_)) {
    if (!server_.port().empty()) host_ = "http://127.0.0.1:" + server_.port();
  }
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  // Empty when the server did not start.
  const std::string& host() const { return host_; }

  void script(const std::vector<Answer>& answers) {
    std::filesystem::create_directories(folder_);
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
  std::filesystem::path folder_;
  FixtureServer server_;
  std::string host_;
};

// Fails the test when python3 cannot start the fake.
#define REQUIRE_FAKE(gw) ASSERT_FALSE((gw).host().empty()) << "the fake gateway (/usr/bin/python3) did not start"
