// The guards of ProcessState.h. The base offers setters only, so the guards keep what is set now.
#include "support/ProcessState.h"

#include "base/paths.h"

namespace {

std::optional<std::filesystem::path> programFolderNow;
std::optional<clock_::TimePoint> clockNow;

}  // namespace

ProgramFolder::ProgramFolder(const std::filesystem::path& dir) : previous_(programFolderNow) {
  programFolderNow = dir;
  paths::setProgramDir(dir);
}

ProgramFolder::~ProgramFolder() {
  programFolderNow = previous_;
  paths::setProgramDir(previous_.value_or(std::filesystem::path()));
}

WorkingFolder::WorkingFolder(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ec;  // a destructor cannot report it; the folder it came from is gone only if a test removed it
  std::filesystem::current_path(previous_, ec);
}

FixedClock::FixedClock(clock_::TimePoint t) : previous_(clockNow) { set(t); }

FixedClock::~FixedClock() {
  clockNow = previous_;
  clock_::setFixed(previous_);
}

void FixedClock::set(clock_::TimePoint t) {
  clockNow = t;
  clock_::setFixed(t);
}

MessageBoxRecorder::MessageBoxRecorder()
    : installed_(message_box::install, {[this](const std::string& t) { shown.push_back(t); },
                                        [this](const std::string& q) {
                                          shown.push_back(q);
                                          return answerYes;
                                        }}) {}
