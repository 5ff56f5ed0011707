// Child processes for the sharing and crash tests: a body run in a fork of the test, and a writer killed
// with SIGKILL at a point it chooses, as a power cut or a killed workstation would stop it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

// Runs `body` in a child process, which leaves with status 0 when body returned true and 1 when it
// returned false or threw (the exception's text goes to stderr).
pid_t spawn(const std::function<bool()>& body);

// Waits for the child: its exit status, or 100 + the signal that ended it.
int exitCode(pid_t pid);

// Runs `work` in a child process and kills it (SIGKILL) once it has called the `ready` it is given, after
// `delay` more. A child that finishes its work without being killed waits there for the kill. Returns
// exitCode() of the child, or -1 when the child ended before it was ready.
// For a child that must be killed exactly as it stands when it calls `ready` (files open, an update half
// done): returning from its work would run destructors that close and flush them before the kill lands.
[[noreturn]] void standStill();

int killWhenReady(const std::function<void(const std::function<void()>& ready)>& work,
                  std::chrono::nanoseconds delay = {});
