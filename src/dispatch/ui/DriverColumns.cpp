// The driver grids' columns: see DriverColumns.h.
#include "dispatch/ui/DriverColumns.h"

#include <map>

#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "dispatch/DriverRules.h"

namespace driver_columns {

namespace {

constexpr quint32 kVehicleBlue = 16444890;

std::vector<TableModel::Column> columnsOf(std::initializer_list<const char*> fields) {
  std::vector<TableModel::Column> out;
  for (const char* f : fields)
    out.emplace_back(f, title(f), TableModel::CellText{},
                     std::string(f) == "KWN05" ? fromWindowsColor(kVehicleBlue) : QColor());
  return out;
}

}  // namespace

QString title(const std::string& field) {
  static const std::map<std::string, const char*> titles = {
      {"KWN01", "관리번호"}, {"KWN02", "등록일자"},   {"KWN03", "기사님"},       {"KWN04", "차 고 지"},
      {"KWN05", "차  종"},   {"KWN06", "휴대폰"},     {"KWN07", "차량번호"},     {"KWN08", "톤수"},
      {"KWN09", "주민등록번호"}, {"KWN10", "상태"}, {"KWN11", "횟수"},         {"KWN12", "운행총금액"},
      {"KWN21", "출발일자"}, {"KWN22", "출발"},       {"KWN23", "도착"},         {"KWN31", "우편번호"},
      {"KWN32", "주소(시구동)"}, {"KWN33", "주소(번지,호)"}, {"KWN34", "전화번호"},
  };
  auto it = titles.find(field);
  return it == titles.end() ? QString::fromStdString(field) : QString::fromUtf8(it->second);
}

std::vector<TableModel::Column> registerColumns() {
  return columnsOf({"KWN01", "KWN02", "KWN03", "KWN09", "KWN07", "KWN04", "KWN05", "KWN08", "KWN10", "KWN34",
                    "KWN06", "KWN21", "KWN22", "KWN23", "KWN31", "KWN32", "KWN33"});
}

std::vector<TableModel::Column> pickerColumns() {
  return columnsOf({"KWN01", "KWN03", "KWN06", "KWN21", "KWN22", "KWN23", "KWN10", "KWN04", "KWN05", "KWN08",
                    "KWN07"});
}

const std::vector<CardField>& cardFields() {
  static const std::vector<CardField> fields = {
      {"관리번호", "KWN01", "", 10},        {"등록일자", "KWN02", "9999.99.99", 0},
      {"기 사 님", "KWN03", "", 20},        {"휴 대 폰", "KWN06", "###-##########", 14},
      {"*차    종", "KWN05", "", 10},       {"차 고 지", "KWN04", "", 20},
      {"우편번호", "KWN31", "999-999", 0},  {"주    소", "KWN32", "", 40},
      {"", "KWN33", "", 40},                {"전화번호", "KWN34", "####-#########", 14},
      {"차량번호", "KWN07", "", 20},        {"톤    수", "KWN08", "", 6},
      {"주민번호", "KWN09", "", 14},
  };
  return fields;
}

std::string fieldValue(const TxEdit* edit, const std::string& field) {
  const std::string text = edit->text().toStdString();
  if (!edit->textFormat().isEmpty() && text.find_first_of("0123456789") == std::string::npos) return {};
  if (field == "KWN06" || field == "KWN34") return FormatPhoneNo(text);
  return text;
}

void selectOnEntry(TxEdit* edit, const std::string& field) {
  if (field == "KWN34") {
    QObject::connect(edit, &TxEdit::entered, edit, [edit] {
      if (!edit->text().startsWith(QLatin1Char(' '))) edit->setSelection(4, 10);
    });
  } else if (field == "KWN06" || field == "KWN09") {
    QObject::connect(edit, &TxEdit::entered, edit, [edit] { edit->setSelection(1, 12); });
  }
}

TableModel::CellColour leaveInRed(const std::vector<TableModel::Column>& columns) {
  int state = -1;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    if (columns[c].field == "KWN10") state = c;
  return [state](int, const TableModel::RowTexts& row) {
    if (state < 0 || state >= static_cast<int>(row.size())) return QColor();
    return TrimBlanks(row[state].toStdString()) == dispatch::kDriverOnLeave ? QColor(Qt::red) : QColor();
  };
}

}  // namespace driver_columns
