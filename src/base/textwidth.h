// Widths and cuts of texts for fixed-width lines, table fields and SMS limits: width, cut, pad, centre,
// wrap, split, replace and trim, all counted in CP949 bytes.
#pragma once

// Texts are UTF-8 in memory, but every width, length and position here counts bytes of the text's CP949
// form (a Hangul syllable is two wide, ASCII one), because print lines, table fields and SMS limits are
// CP949 bytes. A character with no CP949 form and a stray byte that is not UTF-8 count two, as in
// codec::cp949Width. No routine ever splits a character: where a cut would fall inside one, the character
// is left out and a blank takes its place, so the width stays exact. Positions start at 1.
// Every routine accepts any text (empty, invalid UTF-8, characters with no CP949 form) without failing.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Width of the text in CP949 bytes.
int TextWidth(std::string_view text);

// The first `width` bytes of the text; a character cut in half is replaced by a blank.
std::string CutText(std::string_view text, int width);

// P blanks before and after the text, P = (width - length) / 2; unchanged when P <= 0.
std::string CenterText(std::string_view text, int width);

// Exactly `width` bytes: a longer text is cut to its first bytes, a shorter one gets `fill` after it
// (PadRight) or before it (PadLeft). A fill of '\0' or of a non-ASCII byte means a blank.
std::string PadRight(std::string_view text, int width, char fill = ' ');
std::string PadLeft(std::string_view text, int width, char fill = ' ');

// n blanks; empty for n <= 0.
std::string Spaces(int n);

// The text n times; empty for n <= 0.
std::string RepeatText(std::string_view text, int n);

// whenTrue when the condition holds, else whenFalse.
template <class A, class B>
std::common_type_t<std::decay_t<A>, std::decay_t<B>> IfThenVar(bool condition, A&& whenTrue, B&& whenFalse) {
  if (condition) return std::forward<A>(whenTrue);
  return std::forward<B>(whenFalse);
}

// The empty date mask: what an empty "9999.99.99" date edit yields.
inline constexpr std::string_view kEmptyDateMask = "    .  .  ";

// True when the text is only blanks (or empty), or is exactly the empty date mask.
bool IsBlank(std::string_view text);

// Length in CP949 bytes (same as TextWidth).
int StrLength(std::string_view text);

// The number of leading non-empty entries, at most 99.
int CountFilled(std::span<const std::string> texts);

// `count` bytes from position `from` (count 0: the text's own length), blanks where the text ends
// early, so the result is always exactly that wide.
std::string CopyPadded(std::string_view text, int from, int count);

// Every occurrence of `oldText` replaced by `newText`, left to right, ASCII letters compared without
// regard to case; replaced text is not searched again. An empty oldText changes nothing.
std::string ReplaceTextAll(std::string_view text, std::string_view oldText, std::string_view newText);

// Cuts `width` bytes (0: the whole text) from position `from` for a fixed-width print line. CR and LF
// inside the head do not use up the width; a character that would be cut in half goes to the rest and a
// blank takes its place in the head. A CR or LF that starts the rest is dropped (one byte).
void SplitTextAt(std::string_view text, int from, int width, std::string& head, std::string& rest);

// WrapBr when the text contains "<br>" or "<BR>", else WrapPlain.
std::string WrapText(std::string_view text, int width);

// Lines of `width` bytes joined with CR LF; the empty text for width <= 0. A character wider than the
// width is put whole on a line of its own.
std::string WrapPlain(std::string_view text, int width);

// Lines broken at each "<br>" (any case) and joined with CR LF, each cut to `width` except the last.
std::string WrapBr(std::string_view text, int width);

// A memo's lines as one text: width 0 joins the trimmed non-empty lines with ","; width > 0 pads each
// non-empty line to the next multiple of the width and ends it with a line feed.
std::string MemoToText(const std::vector<std::string>& lines, int width);

// The memo's lines, each trimmed of blanks, joined without separator, then WrapText at width.
std::string LinesToWrappedText(const std::vector<std::string>& lines, int width);

// A control's text without trailing blanks; a leading blank then becomes '.'.
std::string GetMessageText(std::string_view controlText);

// The text without the blanks (' ', not tabs or line ends) before and after it; TrimBlanksRight only
// without those after it.
std::string TrimBlanks(std::string_view text);
std::string TrimBlanksRight(std::string_view text);

// The character that starts at byte `at` of the text: how many bytes it takes there and how wide it is in
// CP949 (ASCII 1, anything else 2). A stray byte that starts no UTF-8 character is a character of its own.
struct TextChar {
  std::size_t bytes;
  int width;
};
TextChar TextCharAt(std::string_view text, std::size_t at);
