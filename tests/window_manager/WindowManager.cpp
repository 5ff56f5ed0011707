// Reading the window manager's view of our windows: see WindowManager.h.
#include "WindowManager.h"

#include "XSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace window_manager {

namespace {

// The text lives in a function-local static, built on first use, so the setter and the getter
// share one string whatever the order of static initialisation.
std::string& reason() {
  static std::string why;
  return why;
}

// Upper bound in milliseconds for both waitUntil and whenModalUp.
constexpr int kLimitMs = 15000;

std::string id(const QWidget* w) { return std::to_string(nativeId(w)); }

// Returns the first capture group of every match. Base 0 lets stol read hexadecimal as well as
// decimal: 0x1e gives 30, 12 gives 12.
std::vector<long> numbers(const std::string& text, const std::regex& item) {
  std::vector<long> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
    out.push_back(std::stol((*it)[1].str(), nullptr, 0));
  return out;
}

// xprop lists window ids after a # sign. Without that sign the property is not set, and the result
// is empty. The order of the ids is kept, which stacking relies on.
std::vector<unsigned long> rootWindows(const char* property) {
  const std::string text = Capture(std::string("xprop -root ") + property + " 2>/dev/null");
  const auto hash = text.find('#');
  if (hash == std::string::npos) return {};
  std::vector<unsigned long> ids;
  for (long n : numbers(text.substr(hash), std::regex("(0x[0-9a-fA-F]+)"))) ids.push_back(static_cast<unsigned long>(n));
  return ids;
}

}  // namespace

// A window the stay-on-top ownership raised into the top layer gets a new native window, which the widget's
// own cached id does not follow.
unsigned long nativeId(const QWidget* w) {
  const QWindow* handle = w->windowHandle();
  // A widget that has no window handle yet is asked for winId, which makes Qt create the native
  // window.
  return static_cast<unsigned long>(handle ? handle->winId() : w->winId());
}

void setUnavailable(std::string why) { reason() = std::move(why); }
const std::string& unavailable() { return reason(); }

bool waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, kLimitMs); }

// Gives the outer rectangle with the window manager's decorations, or nullopt if the window is not
// viewable with known extents within the limit.
std::optional<QRect> frame(const QWidget* window) {
  std::optional<QRect> corner;
  waitUntil([&] {
    const std::string info = Capture("xwininfo -id " + id(window) + " 2>/dev/null");
    if (info.find("IsViewable") == std::string::npos) return false;
    const std::string extents = Capture("xprop -id " + id(window) + " _NET_FRAME_EXTENTS 2>/dev/null");
    const auto equals = extents.find('=');
    if (equals == std::string::npos) return false;
    const auto e = numbers(extents.substr(equals), std::regex("(\\d+)"));  // left, right, top, bottom
    const auto x = numbers(info, std::regex("Absolute upper-left X:\\s+(-?\\d+)"));
    const auto y = numbers(info, std::regex("Absolute upper-left Y:\\s+(-?\\d+)"));
    const auto w = numbers(info, std::regex("Width:\\s+(\\d+)"));
    const auto h = numbers(info, std::regex("Height:\\s+(\\d+)"));
    // An incomplete answer counts as not ready, and the wait tries again.
    if (e.size() != 4 || x.size() != 1 || y.size() != 1 || w.size() != 1 || h.size() != 1) return false;
    // Client area at 110,130 sized 400x300 with extents 5, 5, 25, 5 gives a frame at 105,105 sized
    // 410x330.
    corner = QRect(static_cast<int>(x[0] - e[0]), static_cast<int>(y[0] - e[2]), static_cast<int>(w[0] + e[0] + e[1]),
                   static_cast<int>(h[0] + e[2] + e[3]));
    return true;
  });
  return corner;
}

// 0 stands for no active window.
unsigned long activeWindow() {
  const auto ids = rootWindows("_NET_ACTIVE_WINDOW");
  return ids.empty() ? 0 : ids.front();
}

std::vector<unsigned long> stacking() { return rootWindows("_NET_CLIENT_LIST_STACKING"); }

// Returns the word xprop prints, such as Normal or Iconic, or an empty string when the window has
// no such state.
std::string state(const QWidget* window) {
  const std::string text = Capture("xprop -id " + id(window) + " WM_STATE 2>/dev/null");
  std::smatch m;
  if (std::regex_search(text, m, std::regex("window state: (\\w+)"))) return m[1].str();
  return {};
}

// Polls from the event loop, so it can be armed before a call that blocks in a modal dialog.
void whenModalUp(const std::function<bool(QWidget*)>& wanted, const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, started, wanted, act] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && wanted(w)) {
      // Stopped before act runs, because act may spin the event loop and a live timer would fire
      // into it again. deleteLater is used since the timer is still emitting.
      timer->stop();
      timer->deleteLater();
      act(w);
    } else if (started->elapsed() > kLimitMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the modal window never came up";
      // Closing an unwanted modal window lets the blocked caller return, so the test fails instead
      // of hanging.
      if (w) w->close();
    }
  });
  timer->start(20);
}

void whenModalUp(const std::function<void(QWidget*)>& act) {
  whenModalUp([](QWidget*) { return true; }, act);
}

}  // namespace window_manager
