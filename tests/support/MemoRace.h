// Two desks writing one memo file at the same moment: each round a desk reads the memo, adds one to the count
// it holds and saves through its writer with the memo as it read it, answering no when asked about another
// desk's change. A save that lands wrote over nothing it did not read exactly when the final count equals the
// number of saves that landed; every save short of that replaced another desk's memo unseen.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/MessageBox.h"
#include "base/memofiles.h"
#include "support/ChildProcess.h"

// The memo holding count `n`, as desk `desk` writes it: two desks never write the same text, so a save never
// finds its own text stored by the other.
inline std::vector<std::string> CountMemo(int n, const std::string& desk) {
  return {"통화 메모 " + desk, "횟수 " + std::to_string(n)};
}

// The count a memo holds (0 for none); -1 for a memo no desk wrote.
inline int CountOf(const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  if (lines.size() != 2 || lines[0].rfind("통화 메모 ", 0) != 0 || lines[1].rfind("횟수 ", 0) != 0) return -1;
  return std::stoi(lines[1].substr(std::string("횟수 ").size()));
}

// Saves `lines` over the memo as read; true when the file was written.
using MemoWriter = std::function<bool(const std::vector<std::string>& lines, const std::vector<std::string>& asRead)>;

struct MemoDeskCount {
  int landed = 0;  // saves that wrote the file
  int asked = 0;   // saves that found another desk's change and were answered no
  bool ok = false;
};

// One desk's rounds, until `rounds` saves were tried or `stop` exists: in the calling process. A count of -1
// read back means a memo no desk wrote, which ends the desk as failed. `pause` between rounds lets a slower
// desk's saves land between this one's.
inline MemoDeskCount RunMemoDesk(const std::string& desk, const std::filesystem::path& memo, int rounds,
                                 const MemoWriter& write, const std::filesystem::path& stop = {},
                                 std::chrono::microseconds pause = {}) {
  MemoDeskCount count;
  message_box::Handlers previous = message_box::install({[](const std::string&) {},
                                                          [&count](const std::string&) {
                                                            ++count.asked;
                                                            return false;
                                                          }});
  bool ok = true;
  for (int round = 0; round < rounds && ok && (stop.empty() || !std::filesystem::exists(stop)); ++round) {
    const std::vector<std::string> read = LoadMemoFromFile(memo);
    const int n = CountOf(read);
    if (n < 0) ok = false;
    else if (write(CountMemo(n + 1, desk), read)) ++count.landed;
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  message_box::install(previous);
  count.ok = ok;
  return count;
}

// Runs RunMemoDesk in a child process that writes its figures to `report`; it fails (exit status 1) on a memo
// no desk wrote.
inline pid_t SpawnMemoDesk(const std::string& desk, const std::filesystem::path& memo, int rounds,
                           const MemoWriter& write, const std::filesystem::path& report,
                           const std::filesystem::path& stop = {}, std::chrono::microseconds pause = {}) {
  return spawn([=] {
    const MemoDeskCount c = RunMemoDesk(desk, memo, rounds, write, stop, pause);
    std::ofstream(report) << c.landed << ' ' << c.asked << '\n';
    return c.ok;
  });
}

inline MemoDeskCount ReadMemoDeskReport(const std::filesystem::path& report) {
  MemoDeskCount c;
  std::ifstream in(report);
  c.ok = static_cast<bool>(in >> c.landed >> c.asked);
  return c;
}
