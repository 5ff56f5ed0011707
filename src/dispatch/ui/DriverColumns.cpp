// The driver grids' columns: see DriverColumns.h.
#include "dispatch/ui/DriverColumns.h"

#include <map>

#include <QKeyEvent>

#include "address/ui/TxZipCode.h"
#include "base/boxrules.h"
#include "base/text.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/DriverRules.h"

namespace driver_columns {

namespace {

// Describes the driver grids' columns and the driver card's fields as data, and gives the card's
// edits their entry behaviour. Both column lists go through one builder, which takes its headings
// from title(); leaveInRed() later searches such a list for the status column. fieldValue() turns
// an edit's text into the value to store. selectOnEntry() and offerAddressLookup() attach handlers
// that go on working after the call returns, so the edits handed to them must be live widgets with
// an owner of their own.
constexpr quint32 kVehicleBlue = 16444890;

// Builds one column per field in the order given, which becomes the order on screen. The vehicle
// column is recognised by comparing text through std::string, not by comparing pointers; the
// others get an invalid QColor, meaning no background.
std::vector<TableModel::Column> columnsOf(std::initializer_list<const char*> fields) {
  std::vector<TableModel::Column> out;
  for (const char* f : fields)
    out.emplace_back(f, title(f), TableModel::CellText{},
                     std::string(f) == dispatch::DriverRecord::kVehicle ? fromWindowsColor(kVehicleBlue) : QColor());
  static constexpr const char* amounts[] = {dispatch::DriverRecord::kTodayPaid};
  ShowAmounts(out, amounts);
  return out;
}

}  // namespace

QString title(const std::string& field) {
  // Built once, on the first call, and keyed by std::string so that a field is found by its text
  // and not by its address.
  static const std::map<std::string, const char*> titles = {
      {dispatch::DriverRecord::kNumber, "관리번호"}, {dispatch::DriverRecord::kRegistered, "등록일자"},   {dispatch::DriverRecord::kName, "기사님"},       {dispatch::DriverRecord::kGarage, "차 고 지"},
      {dispatch::DriverRecord::kVehicle, "차  종"},   {dispatch::DriverRecord::kMobile, "휴대폰"},     {dispatch::DriverRecord::kPlate, "차량번호"},     {dispatch::DriverRecord::kTonnage, "톤수"},
      {dispatch::DriverRecord::kResidentNo, "주민등록번호"}, {dispatch::DriverRecord::kStatus, "상태"}, {dispatch::DriverRecord::kTodayRuns, "횟수"},         {dispatch::DriverRecord::kTodayPaid, "운행총금액"},
      {dispatch::DriverRecord::kLastDate, "출발일자"}, {dispatch::DriverRecord::kLastTime, "출발"},       {dispatch::DriverRecord::kLastArrival, "도착"},         {dispatch::DriverRecord::kPostalCode, "우편번호"},
      {dispatch::DriverRecord::kAddress1, "주소(시구동)"}, {dispatch::DriverRecord::kAddress2, "주소(번지,호)"}, {dispatch::DriverRecord::kPhone, "전화번호"},
  };
  auto it = titles.find(field);
  // A field without an entry is headed by its own name, so a column added without a title still
  // shows something.
  return it == titles.end() ? QString::fromStdString(field) : QString::fromUtf8(it->second);
}

std::vector<TableModel::Column> registerColumns() {
  return columnsOf({dispatch::DriverRecord::kNumber, dispatch::DriverRecord::kRegistered, dispatch::DriverRecord::kName, dispatch::DriverRecord::kResidentNo, dispatch::DriverRecord::kPlate, dispatch::DriverRecord::kGarage, dispatch::DriverRecord::kVehicle, dispatch::DriverRecord::kTonnage, dispatch::DriverRecord::kStatus, dispatch::DriverRecord::kPhone,
                    dispatch::DriverRecord::kMobile, dispatch::DriverRecord::kLastDate, dispatch::DriverRecord::kLastTime, dispatch::DriverRecord::kLastArrival, dispatch::DriverRecord::kPostalCode, dispatch::DriverRecord::kAddress1, dispatch::DriverRecord::kAddress2});
}

std::vector<TableModel::Column> pickerColumns() {
  return columnsOf({dispatch::DriverRecord::kNumber, dispatch::DriverRecord::kName, dispatch::DriverRecord::kMobile, dispatch::DriverRecord::kLastDate, dispatch::DriverRecord::kLastTime, dispatch::DriverRecord::kLastArrival, dispatch::DriverRecord::kStatus, dispatch::DriverRecord::kGarage, dispatch::DriverRecord::kVehicle, dispatch::DriverRecord::kTonnage,
                    dispatch::DriverRecord::kPlate});
}

const std::vector<CardField>& cardFields() {
  // The list is built once and returned by reference. The empty label belongs to the second
  // address line, which continues the one above it. Where a telephone pattern has a length beside
  // it, the two agree: "####-#########" is 4 + 1 + 9 = 14 characters, and "###-##########" is 3 +
  // 1 + 10 = 14.
  static const std::vector<CardField> fields = {
      {"관리번호", dispatch::DriverRecord::kNumber, "", 10},        {"등록일자", dispatch::DriverRecord::kRegistered, "9999.99.99", 0},
      {"기 사 님", dispatch::DriverRecord::kName, "", 20},        {"휴 대 폰", dispatch::DriverRecord::kMobile, "###-##########", 14},
      {"*차    종", dispatch::DriverRecord::kVehicle, "", 10},       {"차 고 지", dispatch::DriverRecord::kGarage, "", 20},
      {"우편번호", dispatch::DriverRecord::kPostalCode, "999-999", 0},  {"주    소", dispatch::DriverRecord::kAddress1, "", 40},
      {"", dispatch::DriverRecord::kAddress2, "", 40},                {"전화번호", dispatch::DriverRecord::kPhone, "####-#########", 14},
      {"차량번호", dispatch::DriverRecord::kPlate, "", 20},        {"톤    수", dispatch::DriverRecord::kTonnage, "", 6},
      {"주민번호", dispatch::DriverRecord::kResidentNo, "", 14},
  };
  return fields;
}

std::string fieldValue(const TxEdit* edit, const std::string& field) {
  const std::string text = edit->text().toStdString();
  // A patterned edit returns its fixed characters even when nothing was typed: an untouched date
  // still holds its dots. Without a digit the value is therefore empty. Edits without a pattern
  // skip this test, so a name without digits is kept.
  if (!edit->textFormat().isEmpty() && text.find_first_of("0123456789") == std::string::npos) return {};
  // The preset "01" contains digits and passes the test above, so a mobile box left at its preset
  // needs this test of its own to be stored as empty.
  if (field == dispatch::DriverRecord::kMobile && boxrules::OnlyMobilePreset(text)) return {};
  if (field == dispatch::DriverRecord::kMobile || field == dispatch::DriverRecord::kPhone) return FormatPhoneNo(text);
  return text;
}

namespace {

// Watches the address and postal-code boxes of one card for Enter; it lives as long as the address box.
class AddressLookup : public QObject {
public:
  // The filter is a child of the address box and goes with it. The four boxes are only pointed to,
  // not owned, so the other three must live as long as the address box does.
  AddressLookup(TxEdit* postalCode, TxEdit* address, TxEdit* detail, TxEdit* phone)
      : QObject(address), postalCode_(postalCode), address_(address), detail_(detail), phone_(phone) {
    postalCode_->installEventFilter(this);
    address_->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad arrives with KeypadModifier set, so that bit is masked out
    // before the comparison. Enter with Shift, Ctrl or Alt is not taken and goes on to the box.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // True swallows the key; when lookUp() declines with false, the box handles Enter as usual.
    return enter && lookUp(watched == postalCode_);
  }

private:
  bool lookUp(bool byCode) {
    // A card that cannot be edited offers no search, as a result would be written into its boxes.
    if (address_->isReadOnly()) return false;
    const std::string address = TrimBlanks(address_->text().toStdString());
    // With an address already present, a lookup by code could overwrite it, so Enter is left to
    // the box. Blanks alone count as no address, because the text was trimmed first.
    if (byCode && !address.empty()) return false;
    const std::string detail = detail_->text().toStdString();
    TxZipCode zip;
    QWidget* parent = address_->window();
    const bool found = byCode ? zip.SeekZipCode(postalCode_->text().toStdString(), address, detail, false, parent)
                              : zip.SeekAddress(address, detail, false, parent);
    if (found) zip.ShowIn(postalCode_, address_, detail_, phone_);
    TxEdit* next = byCode ? address_ : detail_;
    next->setFocus();
    next->setCursorPosition(byCode ? static_cast<int>(next->text().size()) : 0);
    // True even when nothing was found: the focus has already been moved here, and letting the key
    // through could move it a second time.
    return true;
  }

  TxEdit* postalCode_;
  TxEdit* address_;
  TxEdit* detail_;
  TxEdit* phone_;
};

}  // namespace

void offerAddressLookup(TxEdit* postalCode, TxEdit* address, TxEdit* detail, TxEdit* phone) {
  // No variable keeps the object because the address box, its QObject parent, deletes it.
  new AddressLookup(postalCode, address, detail, phone);
}

void selectOnEntry(TxEdit* edit, const std::string& field) {
  MarkTelephoneBox(edit, field == dispatch::DriverRecord::kMobile || field == dispatch::DriverRecord::kPhone);
  if (field == dispatch::DriverRecord::kPhone) {
    // A number held is selected behind its area-code group, for the rest to be typed over it; an empty box
    // has no number to select and takes the telephone box's own entry, typed from its start.
    QObject::connect(edit, &TxEdit::entered, edit, [edit] {
      // In the pattern "####-#########" position 4, counted from zero, is the dash, so ten
      // characters from there cover the dash and the nine places behind it. A leading blank means
      // the area code is not filled in, and then nothing is selected here.
      const QString shown = edit->text();
      if (!boxrules::Digits(shown.toStdString()).empty() && !shown.startsWith(QLatin1Char(' ')))
        edit->setSelection(4, 10);
    });
  } else if (field == dispatch::DriverRecord::kResidentNo) {
    QObject::connect(edit, &TxEdit::entered, edit, [edit] { edit->setSelection(1, 12); });
  } else if (field == dispatch::DriverRecord::kMobile) {
    // A number held is selected behind its first digit, for the next to be typed over it; a mobile that holds
    // only its "01" takes the telephone box's own entry, the caret behind it, as in every other window.
    QObject::connect(edit, &TxEdit::entered, edit, [edit] {
      if (!boxrules::OnlyMobilePreset(edit->text().toStdString())) edit->setSelection(1, 12);
    });
  }
}

TableModel::CellColour leaveInRed(const std::vector<TableModel::Column>& columns) {
  // The status column is found once and its index copied into the returned function, which
  // therefore does not depend on the list staying alive. It does depend on the column order: the
  // index is 8 for the register's list and 6 for the picker's.
  int state = -1;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    if (columns[c].field == dispatch::DriverRecord::kStatus) state = c;
  return [state](int, const TableModel::RowTexts& row) {
    // A list without a status column leaves the index at -1, and a row may have fewer texts than
    // expected; both give the default colour instead of reading outside the row.
    if (state < 0 || state >= static_cast<int>(row.size())) return QColor();
    return TrimBlanks(row[state].toStdString()) == dispatch::kDriverOnLeave ? QColor(Qt::red) : QColor();
  };
}

}  // namespace driver_columns
