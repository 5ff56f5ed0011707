// What the window manager of the window tests says about our windows: where it put a window's frame,
// which window is active, how the windows are stacked, whether one is iconic. Read with xprop and
// xwininfo, not from Qt, so that the tests see the screen as the operator does.
#pragma once

#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace window_manager {

// Set by main() when no X screen with a window manager could be started; the tests then fail.
void setUnavailable(std::string why);
const std::string& unavailable();

// The window's native window as it is now.
unsigned long nativeId(const QWidget* window);

// The window's frame on the screen once the window manager has mapped and framed it (waits for that, up
// to a time limit); nothing when it does not happen.
std::optional<QRect> frame(const QWidget* window);

// _NET_ACTIVE_WINDOW and _NET_CLIENT_LIST_STACKING (bottom first) of the root window.
unsigned long activeWindow();
std::vector<unsigned long> stacking();

// The window's ICCCM state: "Normal", "Iconic" or empty.
std::string state(const QWidget* window);

// Waits, letting events through, until `done` holds or the time limit passes; tells whether it held.
bool waitUntil(const std::function<bool()>& done);

// Runs `act` on the first modal window `wanted` takes (with no `wanted`, the first modal window), looked for
// on a timer so that it runs inside that window's own loop; past the time limit the test fails and the
// modal window still up is closed, so that the test goes on instead of waiting for a key.
void whenModalUp(const std::function<bool(QWidget*)>& wanted, const std::function<void(QWidget*)>& act);
void whenModalUp(const std::function<void(QWidget*)>& act);

}  // namespace window_manager

// Xvfb and openbox need no privilege and come from scripts/install-deps: without them the test fails.
#define REQUIRE_WINDOW_MANAGER() \
  ASSERT_TRUE(window_manager::unavailable().empty()) << "no X screen with a window manager: " << window_manager::unavailable()
