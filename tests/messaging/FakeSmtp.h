// A mail sink for the tests: tests/fixtures/fake_smtp_sink.py run as a child process on 127.0.0.1,
// keeping every message it took (sender, recipients, text) and refusing the recipients a test names.
#pragma once

#include "messaging/FixtureServer.h"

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

  explicit FakeSmtp(std::filesystem::path folder)
      : folder_(std::move(folder)), server_("fake_smtp_sink.py", folder_) {}

  // 0 when the sink did not start.
  int port() const { return server_.port().empty() ? 0 : std::stoi(server_.port()); }
  void stop() { server_.stop(); }
  void refuse(const std::vector<std::string>& addresses) {
    std::ofstream f(folder_ / "refuse.txt", std::ios::trunc);
    for (const auto& a : addresses) f << a << '\n';
  }

  // What the sink offers: "starttls" (then refused), "auth", "bad-login", "require-auth", "silent";
  // blank-separated.
  void offer(const std::string& words) {
    std::ofstream f(folder_ / "options.txt", std::ios::trunc);
    f << words << '\n';
  }
  // Every command line the sink was sent, in order.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    std::ifstream in(folder_ / "commands.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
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
  std::filesystem::path folder_;
  FixtureServer server_;
};

#define REQUIRE_SMTP(sink) ASSERT_NE((sink).port(), 0) << "the mail sink (/usr/bin/python3) did not start"
