// The marks and checks of the boxes of a kind: see BoxRules.h.
#include "base/ui/BoxRules.h"

#include <QVariant>
#include <algorithm>

#include "base/MessageBox.h"
#include "base/boxrules.h"
#include "base/editformat.h"
#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "xbase/Table.h"

// The mark is a dynamic property on the box itself, so it needs no table of its own; a box never
// marked reads back as false.
void MarkTelephoneBox(TxEdit* box, bool on) { box->setProperty("orvTelephoneBox", on); }

bool IsTelephoneBox(const TxEdit* box) { return box->property("orvTelephoneBox").toBool(); }

void MarkDigitsBox(TxEdit* box) { box->setProperty("orvDigitsBox", true); }

// Measures with the box's present mask and font, so it has to be called after both are set; a box
// without a mask is left alone.
void KeepMaskVisible(TxEdit* box) {
  const QString mask = box->textFormat();
  if (mask.isEmpty()) return;
  // The frame, the text margins and the cursor: two character widths cover every style.
  const int room = box->fontMetrics().horizontalAdvance(mask) + 2 * box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Only ever raises the minimum, so a wider one set by the layout stays.
  box->setMinimumWidth(std::max(box->minimumWidth(), room));
}

// A negative position from impossibleDateTimeAt means nothing impossible was found; otherwise the
// message comes first, then the box gets the focus with its whole text selected.
bool ConfirmDateTime(TxEdit* box, std::string_view caption) {
  const editformat::Calendar kind = editformat::calendarOf(qtext::str(box->textFormat()));
  if (kind == editformat::Calendar::None) return true;
  const std::string value = qtext::str(box->text());
  if (editformat::impossibleDateTimeAt(value, kind) < 0) return true;
  ShowMessageBox(boxrules::impossibleDateTimeMessage(caption, value, kind));
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
  return false;
}

bool ConfirmDateTimeAsLeft(TxEdit* box) {
  const editformat::Calendar kind = editformat::calendarOf(qtext::str(box->textFormat()));
  if (kind == editformat::Calendar::None) return true;
  const std::string value = qtext::str(box->text());
  if (editformat::impossibleDateTimeAt(value, kind) < 0) return true;
  ShowMessageBox(boxrules::impossibleDateTimeEntryMessage(value, kind));
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
  return false;
}

TableModel::CellText AmountCellText() {
  return [](const xb::Table& t, int field) -> std::string {
    // Tested before the number is read, so a blank field gives an empty cell instead of a
    // formatted number.
    if (TrimBlanks(t.getString(field)).empty()) return {};
    const std::int64_t value = t.getInt(field);
    // The sign is taken off before grouping, since it would count as a digit: "-123456" would
    // become "-,123,456".
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      // A comma goes in where a multiple of three digits remains: 1234500 has seven, so before
      // indexes 1 and 4, giving "1,234,500".
      if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    return value < 0 ? "-" + out : out;
  };
}

void ShowAmounts(std::vector<TableModel::Column>& columns, std::span<const char* const> amountFields) {
  for (TableModel::Column& c : columns) {
    if (c.text) continue;
    for (const char* field : amountFields)
      if (c.field == field) c.text = AmountCellText();
  }
}
