// The workstation's memory of how the user left each window: positions (QMPOSITION.INI), per-screen
// strings (QMSTRING.INI), counters (QMFOUND.INI), the screen colour (QMCOLOR.INI) and grid layouts
// (<key>.INI), all in the program folder's LOG folder. No windows here: base/ui/FormLayout applies them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Window positions ---------------------------------------------------------------------------------

// A window's outer top-left corner and its size, in pixels.
struct WindowBounds {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  bool operator==(const WindowBounds&) const = default;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// The bounds stored under [key] of QMPOSITION.INI: stored TOP and LEFT replace the defaults, a missing
// HEIGHT is 640 and a missing WIDTH 1022. Without a LOG folder nothing is read: the defaults and the
// window's current size (`current`) are the answer, and no folder is created.
WindowBounds ReadStoredPosition(std::string_view key, int defaultTop, int defaultLeft, WindowBounds current);

// Brings stored bounds back onto the screen: a top that leaves less than 40 pixels becomes 100, a left
// that leaves less than 10 becomes 10, and a negative top or left becomes 0.
WindowBounds FitToScreen(WindowBounds bounds, ScreenSize screen);

// Whether [key] of QMPOSITION.INI holds a place (TOP or LEFT) the user left the window at. A window
// without one opens at its designed default.
bool HasStoredPosition(std::string_view key);

// Moves a window at its designed default (the bounds of its outer frame) left and up just enough to be
// whole on the screen, never resizing it: one larger than the screen goes to the screen's edge, where as
// much of it shows as can. With no screen known the bounds stay as they are. Unlike FitToScreen this is no rescue of a place the
// user chose: a designed default was never meant to run past the edge.
WindowBounds FitWholeOnScreen(WindowBounds bounds, ScreenSize screen);

// Stores TOP, LEFT, HEIGHT and WIDTH under [key] of QMPOSITION.INI.
bool xWritePosition(std::string_view key, const WindowBounds& bounds);

// ---- Per-screen strings and counters ----------------------------------------------------------------

// [section] key of QMSTRING.INI, with a-z upper-cased. A blank default reads as "_"; key "SORT" reads a
// stored "0" as "1".
std::string ReadStringIni(std::string_view section, std::string_view key, std::string_view def);
// [section] key of QMSTRING.INI as stored, for a text the user typed and expects back as typed (a kept
// subject or message line); a blank default reads as "_" as above.
std::string ReadKeptText(std::string_view section, std::string_view key, std::string_view def);
// Writes the value as given (a lower-case value therefore reads back upper-cased by ReadStringIni).
bool WriteStringIni(std::string_view section, std::string_view key, std::string_view value);

// [SET] key of QMFOUND.INI as a number, 0 when missing.
std::int64_t ReadFoundIni(std::string_view key);
bool WriteFoundIni(std::string_view key, std::int64_t value);

// ---- Screen colour ----------------------------------------------------------------------------------

// Colour numbers are Windows colour values, 0x00BBGGRR.
using ColorNumber = std::uint32_t;

inline constexpr ColorNumber kColorLightGrey = 15461355;  // $EBEBEB: colours switched off
inline constexpr ColorNumber kColorWhite = 16777215;

// The twelve colours of the automatic rotation, in order.
inline constexpr std::array<ColorNumber, 12> kAutoColors = {
    12118986, 12046551, 13755119, 10217696, 12307946, 10281713,
    8576972,  15785924, 16047081, 12049355, 14602693, 13620158};

// The background colour of a window being shown, by [COLOR] ColorMode of QMCOLOR.INI: "2" takes the next
// colour of the rotation (and stores the counter, so every window shown gets the next one), "3" the user's
// ColorUser (white when missing), anything else light grey. ColorMode defaults to "3".
ColorNumber GetScreenColor();

// ---- Grid layouts -----------------------------------------------------------------------------------

// One column of a grid as the layout file knows it: which field it shows, how wide, how aligned
// ('L', 'R' or 'C').
struct GridColumn {
  std::string field;
  int width = 0;
  char align = 'L';
  bool operator==(const GridColumn&) const = default;
};

struct GridLayout {
  std::vector<GridColumn> columns;  // in display order
  int fontSize = 9;
  std::string fontName;
  bool operator==(const GridLayout&) const = default;
};

// Applies <key>.INI to `grid`: when [VAR] STA is "GO" each column takes [FLD]/[LEN]/[ALI] of its index
// (the current values are the defaults); STA is then set to "GO", so a layout saved at the next close
// applies from the following show on. Font size ([VAR] FSIZE, outside 8..20 becomes 9) and name
// ([VAR] FNAME, default "굴림체") are applied always.
bool ReadGridLayout(std::string_view key, GridLayout& grid);

// Stores every column's field, width and alignment and the font; STA is left as it is.
bool WriteGridLayout(std::string_view key, const GridLayout& grid);

// Sets [VAR] STA = "NO": the next show keeps the designed columns and arms the saved layout again.
bool ResetGridLayout(std::string_view key);
