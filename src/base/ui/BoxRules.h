// What makes a box or a grid cell follow the rules of its kind, for the windows that build them: telephone
// boxes (a whole number typed over the preset "01" or an area code takes its place on leaving), the check of a
// date or time box before a form acts on it, and the amount cells of the grids.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/ui/TableModel.h"

class TxEdit;

// Marks a box as a telephone box.
void MarkTelephoneBox(TxEdit* box, bool on = true);
bool IsTelephoneBox(const TxEdit* box);

// Keeps a masked box at least as wide as its whole mask, so that a layout short of room never shows an
// amount with its last digits cut off.
void KeepMaskVisible(TxEdit* box);

// A date or time box whose text no calendar or clock has: the message naming the box by `caption` is shown
// and the focus goes back to the box; false then. True for every other box and text, an empty one too. A form
// asks it for a box that F12 may confirm without the box ever being left.
bool ConfirmDateTime(TxEdit* box, std::string_view caption);

// The cell text of an amount or a count: the whole number with thousands commas ("1,234,500"), a blank field
// blank. Every grid shows its amounts this way.
TableModel::CellText AmountCellText();
// Gives the columns of a grid that show an amount field (one of `amountFields`, as its record type names
// them) as stored the amount text above. A column that words its field itself keeps its own text.
void ShowAmounts(std::vector<TableModel::Column>& columns, std::span<const char* const> amountFields);
