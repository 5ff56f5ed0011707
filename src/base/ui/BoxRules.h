// What makes a box or a grid cell follow the rules of its kind, for the windows that build them: telephone
// boxes (a whole number typed over the preset "01" or an area code takes its place on leaving), a box read as
// leaving would leave it, a value chosen from a list, the check of a date or time box before a form acts on it,
// and the amount cells of the grids.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/ui/TableModel.h"

class QString;
class TxEdit;

// Marks a box as a telephone box.
void MarkTelephoneBox(TxEdit* box, bool on = true);
bool IsTelephoneBox(const TxEdit* box);
// Marks a box whose text is a number made of digits alone (a customer number): any other character is
// refused as it is typed or pasted, with a message.
void MarkDigitsBox(TxEdit* box);

// Applies to `box` what leaving it applies to its text (a telephone laid out or taken whole over its preset, a
// time of three digits, an amount's separators), without leaving it: a save that reads the boxes while the
// operator is still in one reads it as leaving would have left it.
void SettleBox(TxEdit* box);
// The same for the box that has the focus, when it is one of ours; every save key and button calls it first.
void SettleFocusedBox();

// A value chosen for `box` from a list or a calendar goes in as if typed whole: the caret behind it, so that
// anything typed next adds to it, and the focus moves on to the next box as Enter would.
void TakeChosen(TxEdit* box, const QString& value);

// Keeps a masked box at least as wide as its whole mask, so that a layout short of room never shows an
// amount with its last digits cut off.
void KeepMaskVisible(TxEdit* box);

// A date or time box whose text no calendar or clock has: the message naming the box by `caption` is shown
// and the focus goes back to the box; false then. True for every other box and text, an empty one too. A form
// asks it for a box that F12 may confirm without the box ever being left.
bool ConfirmDateTime(TxEdit* box, std::string_view caption);
// The same check said as the box says it when left ("입력한 날짜가 올바르지 않습니다 ..."), for a dialog
// whose key acts on its boxes where no save is under way (a print's period).
bool ConfirmDateTimeAsLeft(TxEdit* box);

// The cell text of an amount or a count: the whole number with thousands commas ("1,234,500"), a blank field
// blank. Every grid shows its amounts this way.
TableModel::CellText AmountCellText();
// Gives the columns of a grid that show an amount field (one of `amountFields`, as its record type names
// them) as stored the amount text above. A column that words its field itself keeps its own text.
void ShowAmounts(std::vector<TableModel::Column>& columns, std::span<const char* const> amountFields);
