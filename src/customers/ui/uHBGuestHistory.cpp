// A customer's run history and its dialogs: see uHBGuestHistory.h. The rules live in customers/GuestRunHistory.
#include "customers/ui/uHBGuestHistory.h"

#include "base/text.h"
#include "base/textwidth.h"
#include "base/ui/RegisterGrid.h"
#include "customers/GuestRunHistory.h"
#include "customers/uHBPrt3C.h"

namespace {


std::vector<TableModel::Column> guestHistoryColumns() {
  const std::pair<const char*, const char*> fields[] = {
      {"KWH04", "출발일자"}, {"KWH05", "출발"},     {"KWH06", "출발지"},   {"KWH41", "도착일자"},
      {"KWH07", "도착"},     {"KWH08", "도착지"},   {"KWH10", "기사님"},   {"KWH42", "차 종"},
      {"KWH43", "톤 수"},    {"KWH13", "화물내용"}, {"KWH11", "운행요금"}, {"KWH14", "지불예정"},
      {"KWH17", "지불금액"}, {"KWH15", "접수"},     {"KWH16", "접수일자"}, {"KWH09", "소요시간"},
  };
  std::vector<TableModel::Column> columns;
  for (const auto& [field, heading] : fields) columns.emplace_back(field, QString::fromUtf8(heading));
  columns[0].background = Qt::yellow;
  columns[2].background = Qt::yellow;
  return columns;
}

}  // namespace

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
  startKeys();
}

void TFormHBGuestHistory::changeRun() {
  changeWith([this] {
    return TFormHBGuestHistoryRep(runs_, customer_.name, customer_.info, this).exec() == QDialog::Accepted;
  });
}

void TFormHBGuestHistory::deleteRun() {
  deleteWith(runs_.recNo() == 0 ? std::string() : customers::GuestDeleteRunQuestion(runs_));
}

void TFormHBGuestHistory::sendSms() { customers::RunDriverSmsRequest(runs_, folder_).Send(); }

void TFormHBGuestHistory::layoutSetting() {
  TFormHBGuestHistorySet setting(this);
  setting.exec();
}

void TFormHBGuestHistory::printRuns() {
  dispatch::RunRange range;
  if (!ShowHBScope04(this, range)) return;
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

TFormHBGuestHistoryRep::TFormHBGuestHistoryRep(xb::Table& runs, const std::string& name, const std::string& info,
                                               QWidget* parent)
    : TFormHBDriverHistoryRep(runs, parent, "FormHBGuestHistoryRep", "HBGuestHistoryRep",
                              {{"KWH02", "고객성명", 10, TrimBlanks(name), true},
                               {"KWH03", "고객정보", 26, TrimBlanks(info), true},
                               {"KWH10", "*기 사 님", 10, TrimBlanks(runs.getString("KWH10")), false, true},
                               {"KWH42", "차    종", 10, TrimBlanks(runs.getString("KWH42"))},
                               {"KWH43", "톤    수", 6, TrimBlanks(runs.getString("KWH43"))}}) {}

TFormHBGuestHistorySet::TFormHBGuestHistorySet(QWidget* parent)
    : TFormHBDriverHistorySet(parent, {"FormHBGuestHistorySet",
                                       "HBGuestHistorySet",
                                       customers::kGuestFormKey,
                                       "업체운행이력 보고서에 사용할 양식을 선택하세요",
                                       {"1.운행일자, 출발지, 도착지, 운행요금, 톤수, 화물내용",
                                        "2.출발일시, 도착일시, 출발지, 도착지, 기사, 차종, 톤수, 운행요금",
                                        "3.가람물류 양식 ( 날자,상차지,하차지,착불금액,미불금액,비고 )"}}) {}
