// A caller-ID box on a serial line for the reception tests: a socat pair of pseudo-terminals, `port` the end
// the program opens as its COM port, `box` the end the test writes as the box and reads what the program
// sent it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

class PtyPair {
public:
  PtyPair(std::filesystem::path port, std::filesystem::path box) : port_(std::move(port)), box_(std::move(box)) {}
  ~PtyPair() { stop(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  static bool socatAvailable() { return std::system("command -v socat >/dev/null 2>&1") == 0; }

  // Starts socat and waits, up to a time limit, until both links are there.
  bool start() {
    std::filesystem::remove(port_);
    std::filesystem::remove(box_);
    pid_ = fork();
    if (pid_ == 0) {
      const std::string a = "pty,raw,echo=0,link=" + port_.string();
      const std::string b = "pty,raw,echo=0,link=" + box_.string();
      execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(std::filesystem::exists(port_) && std::filesystem::exists(box_))) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  void stop() {
    closeBox();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // Writes as the box does; false when the box end cannot be opened or takes less than all.
  bool write(const std::string& bytes) {
    if (!openBox()) return false;
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // What the program wrote to the box so far.
  std::string readAll() {
    std::string out;
    if (!openBox()) return out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  void closeBox() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  const std::filesystem::path& port() const { return port_; }

private:
  bool openBox() {
    if (fd_ < 0) fd_ = ::open(box_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    return fd_ >= 0;
  }
  std::filesystem::path port_, box_;
  pid_t pid_ = -1;
  int fd_ = -1;
};
