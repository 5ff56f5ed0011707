// Other programs' stay-on-top windows, read from the window manager's lists on X11: see ScreenNeighbours.h.
#include "base/ui/ScreenNeighbours.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Asks the X server, over the connection Qt already holds, whether a window of another process is
// kept above the others and not hidden. Property names are first turned into atoms, then the root
// window's list of client windows is read, and then the state and process id of each listed
// window. Sending a request and collecting its reply are separate steps, so the requests go out in
// bulk before any wait. Without an X11 connection the answer is false.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // The 1 means "only if it exists": a name nobody has registered gives XCB_ATOM_NONE instead of
  // creating a new atom.
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// The 32-bit values of a property (window ids, atoms, a pid); empty when it is not there.
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  std::vector<std::uint32_t> out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    // The length is in bytes, so a 12-byte property gives 3 values.
    out.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

xcb_get_property_cookie_t ask(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  return xcb_get_property(c, 0, w, property, type, 0, 1024);
}

}  // namespace

bool AnotherProgramKeepsAWindowOnTop() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t stackingList = atom(c, "_NET_CLIENT_LIST_STACKING"), state = atom(c, "_NET_WM_STATE"),
                   above = atom(c, "_NET_WM_STATE_ABOVE"), hidden = atom(c, "_NET_WM_STATE_HIDDEN"),
                   pidAtom = atom(c, "_NET_WM_PID");
  // If the atom does not exist, no window can carry that state, and the window list need not be
  // read.
  if (above == XCB_ATOM_NONE) return false;
  const std::vector<std::uint32_t> windows = values(c, ask(c, root, stackingList, XCB_ATOM_WINDOW));
  // Every question goes out before the first answer is read: one round trip for the whole screen.
  std::vector<xcb_get_property_cookie_t> states, pids;
  for (std::uint32_t w : windows) {
    states.push_back(ask(c, w, state, XCB_ATOM_ATOM));
    pids.push_back(ask(c, w, pidAtom, XCB_ATOM_CARDINAL));
  }
  const auto own = static_cast<std::uint32_t>(getpid());
  bool found = false;
  // The loop runs on after a hit because every request sent above still has a reply to be fetched
  // and freed.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const std::vector<std::uint32_t> flags = values(c, states[i]);
    const std::vector<std::uint32_t> pid = values(c, pids[i]);
    bool isAbove = false, isHidden = false;
    for (std::uint32_t f : flags) {
      isAbove = isAbove || f == above;
      isHidden = isHidden || f == hidden;
    }
    // A window that gives no process id counts as another program's; only a single id equal to
    // ours excludes it.
    if (isAbove && !isHidden && !(pid.size() == 1 && pid[0] == own)) found = true;
  }
  return found;
}
