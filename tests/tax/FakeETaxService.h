// The fake electronic tax-invoice service for the tests and the benchmark: tests/fixtures/fake_etax_service.py
// run as a child process on 127.0.0.1, answering per operation from a script the caller writes and keeping
// every request it received.
#pragma once

#include "messaging/FixtureServer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The texts of the elements named `name` in a request body, in order (an empty element gives "").
inline std::vector<std::string> RequestValues(const std::string& body, const std::string& name) {
  std::vector<std::string> out;
  const std::string open = "<" + name + ">", empty = "<" + name + "/>";
  for (std::size_t at = 0;;) {
    const std::size_t a = body.find(open, at), b = body.find(empty, at);
    if (a == std::string::npos && b == std::string::npos) break;
    if (b < a) {
      out.push_back("");
      at = b + empty.size();
      continue;
    }
    const std::size_t end = body.find("</" + name + ">", a);
    out.push_back(body.substr(a + open.size(), end - a - open.size()));
    at = end;
  }
  return out;
}
// The first of them, "<none>" without one.
inline std::string RequestValue(const std::string& body, const std::string& name) {
  const auto v = RequestValues(body, name);
  return v.empty() ? "<none>" : v.front();
}

class FakeETaxService {
public:
  struct Answer {
    std::string operation;
    std::string kind;  // OK, FAULT, MALFORMED, HTTP500, SILENT
    std::string value;
  };
  struct Request {
    std::string action, contentType, body;
    std::string operation() const {
      std::string a = action;
      a.erase(std::remove(a.begin(), a.end(), '"'), a.end());
      const auto slash = a.find_last_of("/");
      return slash == std::string::npos ? a : a.substr(slash + 1);
    }
  };

  explicit FakeETaxService(std::filesystem::path folder)
      : folder_(std::move(folder)), server_("fake_etax_service.py", (script({}), folder_)) {
    if (!server_.port().empty()) url_ = "http://127.0.0.1:" + server_.port();
  }

  // Empty when the server did not start.
  const std::string& url() const { return url_; }

  void script(const std::vector<Answer>& answers) {
    std::filesystem::create_directories(folder_);
    std::ofstream f(folder_ / "script.txt.part", std::ios::trunc);
    for (const Answer& a : answers) f << a.operation << '\t' << a.kind << '\t' << a.value << '\n';
    f.close();
    std::filesystem::rename(folder_ / "script.txt.part", folder_ / "script.txt");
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
      std::string path;
      std::getline(in, path);
      std::getline(in, r.action);
      std::getline(in, r.contentType);
      std::ostringstream rest;
      rest << in.rdbuf();
      r.body = rest.str();
      out.push_back(std::move(r));
    }
    return out;
  }
  // The requests of one operation.
  std::vector<Request> requests(const std::string& operation) const {
    std::vector<Request> out;
    for (Request& r : requests())
      if (r.operation() == operation) out.push_back(std::move(r));
    return out;
  }
  void forget() {
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (e.path().filename().string().starts_with("request-")) std::filesystem::remove(e.path());
  }

private:
  std::filesystem::path folder_;
  FixtureServer server_;
  std::string url_;
};
