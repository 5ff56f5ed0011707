// Saving an order form: the customer row, the customer's memo file, the order number, the board row, the
// run-history row, the learned route fare and the call-log mark, in that order, on the form's data sets.
#pragma once

#include "base/numberinglock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/rowsave.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/BoardSettings.h"
#include "xbase/Table.h"

namespace dispatch {

// Every box of the order form that the save reads, as shown (mask characters removed), in UTF-8.
struct OrderFormValues {
  // customer block
  std::string name;           // QMM01 "고객성명"
  std::string info;           // QMM02 "고객정보"
  std::string category;       // QMM04 "*고객분류"
  std::string customerNo;     // QMM05 "고객번호" as typed
  std::string registered;     // QMM07 "*등록일자"
  std::string postCode;       // QMM21
  std::string district;       // QMM22
  std::string addressDetail;  // QMM23
  bool roadName = false;      // "도로명" ticked
  std::string phone;          // QMM27 "전화번호"
  std::string mobile;         // QMM12 "휴 대 폰"
  std::string phone1, phone2, phone3;  // QMM28 QMM34 QMM35 "기타전화"
  std::string note1, note2;   // KWM01 KWM02 "기타사항"
  std::string memberNo;       // KWM05 "회원번호"
  std::string memo;           // the customer memo; lines separated by "\n" or "\r\n"

  // order block
  std::string departDate;     // KWD04 "출발일자"
  std::string departTime;     // KWD05 "출발시간"
  std::string origin;         // KWD06
  std::string destination;    // KWD08
  std::string baseFare;       // KWD36 "기본요금"
  std::string extraFare;      // KWD37 "추가요금"
  std::string fare;           // KWD11 "운행요금"
  std::string cargo;          // KWD13 "화물내용"
  std::string vehicleType;    // KWD42 "*차 종"
  std::string tonnage;        // KWD43 "톤 수"
  std::string arrivalDue;     // KWD41 "*도착예정일"
  std::string receivedTime;   // KWD15 " 접수시간"
  std::string receivedDate;   // KWD16 "접수일자"
  bool reservation = false;   // "예약고객" ticked ("바로출발" otherwise)
};

// What the form was opened for, as it stands when saving.
struct OrderFormMode {
  bool NewOrder = true;
  bool NewCustomer = false;
  std::string CustomerNo;       // the known customer's number
  std::string OrderNo;          // the board order being changed
  std::string CallSerial;       // serial of the call that led here, empty when none
  std::uint32_t boardRecord = 0;  // record number of the board row found when the form loaded
  // The board row as the form read it (or as this form last stored or accepted it): a save that finds the
  // stored row changed since then asks before writing over another workstation's change.
  std::optional<BoardRecord> boardAsRead;
  // The customer row and memo as the form read them (or as this form last stored them): a save writes over
  // the customer only what the operator changed, and the memo file only when the operator changed it.
  RowAsRead customerAsRead;
  std::vector<std::string> memoAsRead;
};

// One box of the order form whose order value another workstation changed: the box's field (the form's
// name: QMM01 for the name, KWD13 for the cargo, KWD19 for the departure choice), its caption, and the value
// before and after, as the box is filled ("5000" for an amount, "예약" or "" for KWD19).
struct OrderFieldChange {
  std::string box, caption, before, after;
  bool amount = false;
};

// The fields of the board row the order form writes that differ between the two rows, in the form's order.
std::vector<OrderFieldChange> OrderChangesBetween(const BoardRecord& asRead, const BoardRecord& stored);

// The question of a change save that found order `orderNo` changed by another workstation, naming what
// changed; yes overwrites, no keeps the other workstation's order.
std::string OrderChangedElsewhereQuestion(const std::string& orderNo, const std::vector<OrderFieldChange>& changes);

// The form's own data sets, open through their openers: KWM, KWD, KWA and KWH of `dataFolder`.
struct OrderTables {
  std::filesystem::path dataFolder;
  xb::Table& customers;  // KWM
  xb::Table& board;      // KWD
  xb::Table& fares;      // KWA
  xb::Table& history;    // KWH
};

// The next free order number "YYMMDD-NNNN" for today's date (the program clock): one past the highest
// number of the live run-history rows of today, or "-0001" on a new day, stepping past numbers that a live
// history row holds; with `board`, numbers that a live board row holds are stepped past too. `stopMessage`
// is set, and `number` empty, when no free number was found (the 1000th taken candidate, or past serial
// 9999). Both data sets are refreshed first and keep their order.
struct OrderNumber {
  std::string number;
  std::string stopMessage;
};
OrderNumber NextOrderNumber(xb::Table& history, xb::Table* board = nullptr);

// The numbering lock of base (numberinglock.h) with the dispatch registers' wording, failing with
// OrderSaveError. Orders and customers (card saves and imports) share the run history's, since one order
// save numbers both; the driver register and the route-fare import lock their own table's.
class NumberingLock : public numbering::NumberingLock {
public:
  NumberingLock(const std::filesystem::path& tableFile, std::chrono::milliseconds wait);
};

struct OrderSaveResult {
  enum class Outcome { Saved, Stopped };
  Outcome outcome = Outcome::Stopped;
  std::string customerNo;  // the number written (ten characters), empty when stopped before
  std::string orderNo;     // the board row's number, empty when stopped before
  bool newOrder = false;   // a board row was appended
  std::uint32_t boardRecord = 0;
  std::vector<std::string> messages;  // shown to the operator, in order, after the save let go of its locks
  std::string stopField;              // the box a stop is about (QMM01 for an order naming nobody), or empty
  // The board row as it was stored when this save wrote it (after the post), for a later save to compare.
  std::optional<BoardRecord> boardWritten;
  // The customer row and memo as this save left them, for a later save of the same form.
  RowAsRead customerWritten;
  std::optional<std::vector<std::string>> memoWritten;
  // Stopped because another workstation changed the order and the operator kept its change: the stored row
  // and what in it differs from what the form read. Nothing was written.
  std::optional<BoardRecord> keptElsewhere;
  std::vector<OrderFieldChange> changesElsewhere;
};

// A failure after part of the order was stored: the message says what was saved and what was not, and what
// the operator should do; the engine's own message follows it. `stored` tells which rows exist now.
class OrderSaveError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  OrderSaveError(const std::string& message, OrderSaveResult storedParts)
      : std::runtime_error(message), stored(std::move(storedParts)) {}
  OrderSaveResult stored;
};

// The form's mode after a save that stopped or failed part-way: a customer row that was written is the
// known customer from now on, and a board row that was written is the order to change, so that saving again
// rewrites those rows instead of registering the customer or the order a second time. A board row stored or
// kept from another workstation becomes the row the form has read.
void AdoptStoredRows(OrderFormMode& mode, const OrderSaveResult& stored);

// Saves the form: registers or rewrites the customer (a new customer takes the typed number or the next free
// one), stores the memo, numbers a new order, writes the board row and the run-history row (a board row
// without a number is given one and its run appended), learns the base fare into the existing route rows of both directions as
// `settings` say, and marks the call-log row of the call. Messages go to the program's message box after the
// numbering lock is released, so an operator reading one never holds up another workstation. A change whose
// board row another workstation changed since `mode.boardAsRead` (in a field the form writes) asks
// OrderChangedElsewhereQuestion before anything is written, without holding a lock while the operator reads
// it, and compares again under the row's lock before writing it: yes writes the form over the other change,
// no stops with nothing written and the stored row in keptElsewhere. A change whose order has left the board
// since the form loaded is told before anything is written, naming the order and how it left: a closed order
// (its run is still in the history) stops with kClosedOrderNotSaved, never stored a second time; a cancelled
// one asks kAskSaveAsNewOrder, yes saving the form as a new order received at the moment of the save and
// naming its number (SavedAsNewOrderText), no stopping with nothing written. Stops (outcome
// Stopped) after a message when a new customer's number is taken ten times over, a known customer is missing
// or no order number is free; what was written before the stop stays. Table failures throw OrderSaveError
// saying what was stored. `lockWait` bounds the waits for the numbering lock and for the call-log row.
inline constexpr const char* kClosedOrderNotSaved =
    "\r\r이 오더의 운행은 운행내역에 그대로 남아 있으므로\r다시 저장하지 않았습니다.";
inline constexpr const char* kAskSaveAsNewOrder =
    "\r\r화면의 내용을 새 오더로 저장하시겠습니까 ?\r\r\"아니오\"를 선택하면 저장하지 않습니다.";
// What the operator is told of a form saved as a new order in place of a cancelled one: its new number.
std::string SavedAsNewOrderText(const std::string& orderNo);

OrderSaveResult SaveOrder(OrderTables& tables, const OrderFormMode& mode, const OrderFormValues& values,
                          const TKWSet& settings,
                          std::chrono::milliseconds lockWait = xb::Table::kDefaultLockWait);

}  // namespace dispatch
