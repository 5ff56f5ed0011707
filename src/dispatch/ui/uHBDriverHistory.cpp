// A driver's run history " 운행이력": every run of one driver in departure order. The rules live in
// dispatch/RunHistory; the list frame and its dialogs are the shared run-list windows.
#include "dispatch/ui/uHBDriverHistory.h"

#include "base/ui/BoxRules.h"
#include "base/text.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/qtext.h"
#include "dispatch/RunHistory.h"
#include "dispatch/RunRecord.h"
#include "dispatch/uHBPrt3B.h"

#include <QColor>

namespace {

using qtext::qs;


// Builds the window that lists one driver's runs and connects its function keys to changing,
// deleting, texting, printing and layout setting. The base window is handed the columns and a
// callback that narrows the run table to the trimmed driver name. The key actions then work on the
// base's shared run table and its current record, so whatever row is current decides which run is
// changed, deleted or texted. Printing asks for a range first and turns it, with the name, into a
// filter and a title.
std::vector<TableModel::Column> historyColumns() {
  const std::pair<const char*, const char*> fields[] = {
      {dispatch::kwh::orderNo, "접수번호"},      {dispatch::kwh::departDate, "출발일자"},
      {dispatch::kwh::departTime, "출발"},       {dispatch::kwh::origin, "출발지"},
      {dispatch::kwh::arrivalDate, "도착일자"},  {dispatch::kwh::arrivalTime, "도착"},
      {dispatch::kwh::destination, "도착지"},    {dispatch::kwh::customerNo, "고객번호"},
      {dispatch::kwh::name, "고객성명"},         {dispatch::kwh::info, "고객정보"},
      {dispatch::kwh::mobile, "고객휴대폰번호"}, {dispatch::kwh::fare, "운행요금"},
      {dispatch::kwh::due, "지불예정"},          {dispatch::kwh::paid, "지불금액"},
      {dispatch::kwh::cargo, "화물내용"},        {dispatch::kwh::vehicleType, "차 종"},
      {dispatch::kwh::tonnage, "톤 수"},         {dispatch::kwh::receivedDate, "접수일자"},
      {dispatch::kwh::receivedTime, "접수"},     {dispatch::kwh::callSerial, "cid일련번호"},
  };
  std::vector<TableModel::Column> columns;
  for (const auto& [field, heading] : fields) columns.emplace_back(field, qs(heading));
  ShowAmounts(columns, dispatch::kwh::amounts);
  // The two background colours go by position in the field list above: 0 is the order number and 9
  // the customer information. Inserting or moving a field before them shifts the colours to other
  // columns.
  columns[0].background = Qt::yellow;
  columns[9].background = QColor(0xDA, 0xEC, 0xFA);  // 16444890 as Windows writes it: blue, green, red
  return columns;
}

}  // namespace

// The callback carries its own trimmed copy of the name because the base is constructed before
// name_ exists; capturing this and reading name_ there could touch an unconstructed string.
TFormHBDriverHistory::TFormHBDriverHistory(const std::string& name, QWidget* parent)
    : RunHistoryWindow(parent, "FormHBDriverHistory", dispatch::RunHistoryCaption(name), historyColumns(),
                       HistoryKeys("개인운행이력 인쇄[F7]", "고객문자메시지[F8]"), kLayoutKey,
                       [trimmed = TrimBlanks(name)](xb::Table& runs) { dispatch::ShowDriverRuns(runs, trimmed); }),
      name_(TrimBlanks(name)) {
  keys()->setAction("ButtonChange", [this] { changeRun(); });
  keys()->setAction("ButtonDelete", [this] { deleteRun(); });
  keys()->setAction("ButtonPrint", [this] { printRuns(); });
  keys()->setAction("ButtonSms", [this] { sendSms(); });
  keys()->setAction("ButtonSetting", [this] { layoutSetting(); });
  startKeys();
}

void TFormHBDriverHistory::changeRun() {
  changeWith([this] { return TFormHBDriverHistoryRep(runs_, this).exec() == QDialog::Accepted; });
}

void TFormHBDriverHistory::deleteRun() {
  // Record number 0 means no current run. The question is then left empty, so no question is built
  // from a row that is not there.
  deleteWith(runs_.recNo() == 0 ? std::string() : dispatch::DeleteRunQuestion(runs_));
}

void TFormHBDriverHistory::sendSms() { dispatch::RunCustomerSmsRequest(runs_).Send(); }

void TFormHBDriverHistory::layoutSetting() {
  TFormHBDriverHistorySet setting(this);
  setting.exec();
}

void TFormHBDriverHistory::printRuns() {
  dispatch::RunRange range;
  // Leaving the range dialog without confirming ends here, before a filter is built or a print
  // begins.
  if (!ShowHBScope04(this, range)) return;
  const dispatch::RunPrintSelection selection = dispatch::RunPrintFilter(name_, range);
  printWith(selection.filter, [&] {
    THBPrt3B print;
    print.Runs = &runs_;
    print.DriverName = name_;
    print.Run(selection.title);
  });
}

