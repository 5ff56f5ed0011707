// Orvanta's start-up as a user meets it: the real program started (exec) on a fresh demo data folder until its
// main window has been shown and painted once, measured as the whole CPU time (user + system, every thread)
// of the started process, read from its resource usage when it ends. The program ends itself at that moment
// when ORVANTA_EXIT_WHEN_SHOWN is set, without tearing anything down, so that nothing after the showing is
// counted. It runs on the offscreen platform: no display is needed. Each start gets a demo folder of its own,
// made beforehand (not timed). --quick starts it three times instead of ten.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"

namespace fs = std::filesystem;

namespace {

struct Start {
  bool shown = false;  // the program ended itself once its main window was shown
  std::string why;     // otherwise, how it ended
  Timed took;
};

// Starts the program on `dataFolder` and waits for it (at most a minute); its CPU time is the rusage of the
// ended child, its wall time from fork to its end.
Start startOnce(const fs::path& program, const fs::path& dataFolder) {
  Start s;
  const auto began = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("ORVANTA_PROGRAM_DIR", dataFolder.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("ORVANTA_EXIT_WHEN_SHOWN", "1", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  if (child < 0) {
    s.why = std::string("fork: ") + std::strerror(errno);
    return s;
  }
  int status = 0;
  rusage usage{};
  const auto deadline = began + std::chrono::seconds(60);
  pid_t ended = 0;
  while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0) {
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      s.why = "still running after 60 s: the main window was never shown";
      return s;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  s.took.wall = Clock::now() - began;
  const auto ns = [](const timeval& t) { return t.tv_sec * 1000000000LL + t.tv_usec * 1000LL; };
  s.took.cpuNs = ns(usage.ru_utime) + ns(usage.ru_stime);
  if (ended < 0)
    s.why = std::string("wait: ") + std::strerror(errno);
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    s.shown = true;
  else if (WIFEXITED(status))
    s.why = "ended with status " + std::to_string(WEXITSTATUS(status));
  else
    s.why = "ended by signal " + std::to_string(WTERMSIG(status));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int starts = quick ? 3 : 10;
  const fs::path program = ORV_ORVANTA_EXE;
  const fs::path root = fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);

  int shown = 0;
  for (int i = 0; i < starts; ++i) {
    const fs::path demo = root / ("demo" + std::to_string(i));
    std::ostringstream out, err;
    if (!figures.check("startup_main_window", RunSetup({"--demo", demo.string()}, out, err) == 0,
                       "the demo folder was not made: " + err.str()))
      break;
    const Start s = startOnce(program, demo);
    figures.add("startup_main_window", 0, s.took);
    if (!figures.check("startup_main_window", s.shown, s.why)) break;
    ++shown;
    fs::remove_all(demo);
  }
  figures.expect("startup_main_window", shown, starts, "starts that showed the main window");
  figures.note("startup_main_window", "CPU time of the started process from exec to its main window shown, " +
                                          program.string());
  fs::remove_all(root);
  return figures.finish();
}
