// A customer's run history and its dialogs: see uHBGuestHistory.h. The rules live in customers/GuestRunHistory.
#include "customers/ui/uHBGuestHistory.h"

#include "base/ui/BoxRules.h"
#include "base/text.h"
#include "base/textwidth.h"
#include "base/ui/RegisterGrid.h"
#include "customers/GuestRunHistory.h"
#include "customers/uHBPrt3C.h"
#include "dispatch/RunRecord.h"

namespace {


// Shows the runs of one customer and lets the user change, delete or print them, send the driver
// an SMS and pick a print layout. The constructor hands the shared RunHistoryWindow its columns,
// keys and a callback that selects the customer's runs, then ties each button to a method.
// Changing, deleting and printing go back through the base's changeWith, deleteWith and printWith,
// with only the customer's part supplied here. The run editor and layout setting are the driver
// history's dialogs with other texts and fields.
std::vector<TableModel::Column> guestHistoryColumns() {
  const std::pair<const char*, const char*> fields[] = {
      {dispatch::kwh::departDate, "출발일자"},   {dispatch::kwh::departTime, "출발"},
      {dispatch::kwh::origin, "출발지"},         {dispatch::kwh::arrivalDate, "도착일자"},
      {dispatch::kwh::arrivalTime, "도착"},      {dispatch::kwh::destination, "도착지"},
      {dispatch::kwh::driver, "기사님"},         {dispatch::kwh::vehicleType, "차 종"},
      {dispatch::kwh::tonnage, "톤 수"},         {dispatch::kwh::cargo, "화물내용"},
      {dispatch::kwh::fare, "운행요금"},         {dispatch::kwh::due, "지불예정"},
      {dispatch::kwh::paid, "지불금액"},         {dispatch::kwh::receivedTime, "접수"},
      {dispatch::kwh::receivedDate, "접수일자"}, {dispatch::kwh::elapsed, "소요시간"},
  };
  std::vector<TableModel::Column> columns;
  for (const auto& [field, heading] : fields) columns.emplace_back(field, QString::fromUtf8(heading));
  ShowAmounts(columns, dispatch::kwh::amounts);
  // The highlighted columns are picked by index: 0 is the departure date and 2 the origin. A
  // column inserted in front of them in the list above would shift the colour to the wrong field
  // unless these indexes move too.
  columns[0].background = Qt::yellow;
  columns[2].background = Qt::yellow;
  return columns;
}

}  // namespace

// The callback keeps its own copy of the customer number. It is created while the base is being
// constructed, when customer_ doesn't exist yet, and a reference to the parameter might not
// outlive the constructor.
TFormHBGuestHistory::TFormHBGuestHistory(const Customer& customer, QWidget* parent)
    : RunHistoryWindow(parent, "FormHBGuestHistory", customers::GuestHistoryCaption(customer.name),
                       guestHistoryColumns(), HistoryKeys("업체운행이력 인쇄[F7]", "기사문자메시지[F8]"), kLayoutKey,
                       [number = customer.number](xb::Table& runs) { customers::ShowCustomerRuns(runs, number); }),
      customer_(customer) {
  keys()->setAction("ButtonChange", [this] { changeRun(); });
  keys()->setAction("ButtonDelete", [this] { deleteRun(); });
  keys()->setAction("ButtonPrint", [this] { printRuns(); });
  keys()->setAction("ButtonSms", [this] { sendSms(); });
  keys()->setAction("ButtonSetting", [this] { layoutSetting(); });
  // The keys are started last, when each button already has its action.
  startKeys();
}

void TFormHBGuestHistory::changeRun() {
  changeWith([this] {
    // The editor reads the current run while it is being constructed, so runs_ must stand on the
    // run to change. Only an accepted editor reports true to changeWith.
    return TFormHBGuestHistoryRep(runs_, customer_.name, customer_.info, this).exec() == QDialog::Accepted;
  });
}

void TFormHBGuestHistory::deleteRun() {
  // The question is built from the current run's fields, so with no current run (record number 0)
  // an empty text is passed instead.
  deleteWith(runs_.recNo() == 0 ? std::string() : customers::GuestDeleteRunQuestion(runs_));
}

void TFormHBGuestHistory::sendSms() { customers::RunDriverSmsRequest(runs_, folder_).Send(); }

void TFormHBGuestHistory::layoutSetting() {
  TFormHBGuestHistorySet setting(this);
  setting.exec();
}

void TFormHBGuestHistory::printRuns() {
  dispatch::RunRange range;
  // The period is asked for first; cancelling returns before the filter or the print is touched.
  if (!ShowHBScope04(this, range)) return;
  // The filter joins the customer's number with the chosen period. The print reads the window's
  // own runs_ through a pointer, so it must run inside this callback, and its fields have to be
  // filled before Run().
  printWith(customers::GuestRunPrintFilter(customer_.number, range), [this] {
    THBPrt3C print;
    print.Runs = &runs_;
    print.CustomerNo = customer_.number;
    print.NameText = THBPrt3C::NameMarker(customer_.name, customer_.number);
    print.InfoText = TrimBlanks(customer_.info);
    print.TeleText = THBPrt3C::TeleMarker(customer_.phone, customer_.mobile);
    print.Run(customers::kGuestRunPrintTitle);
  });
}

// Name and info come from the caller, while driver, vehicle type and tonnage are read from the run
// the table stands on at this moment. Moving the table afterwards doesn't change these starting
// values.
TFormHBGuestHistoryRep::TFormHBGuestHistoryRep(xb::Table& runs, const std::string& name, const std::string& info,
                                               QWidget* parent)
    : TFormHBDriverHistoryRep(
          runs, parent, "FormHBGuestHistoryRep", "HBGuestHistoryRep",
          {{dispatch::kwh::name, "고객성명", 10, TrimBlanks(name), true},
           {dispatch::kwh::info, "고객정보", 26, TrimBlanks(info), true},
           {dispatch::kwh::driver, "*기 사 님", 10, TrimBlanks(runs.getString(dispatch::kwh::driver)), false, true},
           {dispatch::kwh::vehicleType, "차    종", 10, TrimBlanks(runs.getString(dispatch::kwh::vehicleType))},
           {dispatch::kwh::tonnage, "톤    수", 6, TrimBlanks(runs.getString(dispatch::kwh::tonnage))}}) {}

// The captions carry their own numbers, so adding or reordering a layout means renumbering the
// texts as well.
TFormHBGuestHistorySet::TFormHBGuestHistorySet(QWidget* parent)
    : TFormHBDriverHistorySet(parent, {"FormHBGuestHistorySet",
                                       "HBGuestHistorySet",
                                       customers::kGuestFormKey,
                                       "업체운행이력 보고서에 사용할 양식을 선택하세요",
                                       {"1.운행일자, 출발지, 도착지, 운행요금, 톤수, 화물내용",
                                        "2.출발일시, 도착일시, 출발지, 도착지, 기사, 차종, 톤수, 운행요금",
                                        "3.가람물류 양식 ( 날자,상차지,하차지,착불금액,미불금액,비고 )"}}) {}
