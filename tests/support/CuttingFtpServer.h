// The FTP server of tests/fixtures/cutting_ftp_server.py on 127.0.0.1: every store is answered with success,
// and then the server keeps half of the file, none of it, or (told so) all of it.
#pragma once

#include "messaging/FixtureServer.h"

#include <filesystem>
#include <fstream>
#include <string>

class CuttingFtpServer {
public:
  CuttingFtpServer(std::filesystem::path folder, const std::string& user, const std::string& password)
      : folder_((account(folder, user, password), std::move(folder))), server_("cutting_ftp_server.py", folder_) {}

  // Empty when the server did not start.
  const std::string& port() const { return server_.port(); }
  std::filesystem::path root() const { return folder_ / "root"; }
  // "half", "none" or "whole", for the stores from now on.
  void keep(const std::string& mode) {
    std::ofstream(folder_ / "mode.txt", std::ios::trunc) << mode;
  }

private:
  static int account(const std::filesystem::path& folder, const std::string& user, const std::string& password) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "account.txt", std::ios::trunc) << user << '\t' << password;
    return 0;
  }
  std::filesystem::path folder_;
  FixtureServer server_;
};
