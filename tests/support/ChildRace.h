// Children that race each other, for the tests of work several workstations do at the same moment: all
// released at once, and some killed wherever their work stands once the others are done.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

// Runs body(who, false) in `finishing` children and body(who, true) in `killed` more (`who` counts all of
// them from 0), released together. Once every finishing child has ended, the others are killed with SIGKILL,
// so a body told `true` should go on working until then. Returns exitCode() of each child in that order:
// 0 for a finishing body that returned true, 100 + SIGKILL for a killed one that was still at work.
inline std::vector<int> raceChildren(int finishing, int killed, const std::function<bool(int who, bool endless)>& body) {
  int go[2];
  if (pipe(go) != 0) return {};
  std::vector<pid_t> children;
  for (int who = 0; who < finishing + killed; ++who) {
    const bool endless = who >= finishing;
    children.push_back(spawn([&, who, endless] {
      close(go[1]);
      char c;
      return read(go[0], &c, 1) == 1 && body(who, endless);
    }));
  }
  close(go[0]);
  const std::string start(children.size(), 'g');
  const bool released = write(go[1], start.data(), start.size()) == static_cast<ssize_t>(start.size());
  close(go[1]);
  std::vector<int> codes;
  for (int who = 0; who < finishing; ++who) codes.push_back(exitCode(children[who]));
  for (std::size_t who = finishing; who < children.size(); ++who) {
    kill(children[who], SIGKILL);
    codes.push_back(exitCode(children[who]));
  }
  if (!released) codes.assign(children.size(), -1);
  return codes;
}

// What raceChildren returns when every child did as it should.
inline std::vector<int> raceFinished(int finishing, int killed) {
  std::vector<int> codes(finishing, 0);
  codes.resize(finishing + killed, 100 + SIGKILL);
  return codes;
}
