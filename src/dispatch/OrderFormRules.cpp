// The order form's decisions that need no window: see OrderFormRules.h.
#include "dispatch/OrderFormRules.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/clock.h"
#include "codec/codec.h"
#include "base/dates.h"
#include "base/boxrules.h"
#include "base/editformat.h"
#include "base/memofiles.h"
#include "base/text.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/RouteFareRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"

namespace dispatch {
namespace {

// Fills, checks and merges the order form's values without touching a window. LoadOrderForm
// settles which order and customer are meant, fills the customer block, then the order block, and
// keeps the rows as read beside the shown texts. The checks return the first problem found
// together with its field, and ValuesToSave prepares a copy for storing. TakeInChangesElsewhere
// merges another workstation's changes into this operator's values. The remaining functions look
// up route fares, count similar customers, match a caller to a phone box and place the memo caret.
std::string withoutChars(std::string_view s, std::string_view drop) {
  std::string out;
  for (char c : s)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

// Hour, minute and second are passed whatever the format; one with two conversions leaves the
// seconds unused. The buffer holds 15 characters and the terminator, enough for "HH:MM:SS".
std::string nowText(const char* format) {
  const auto c = clock_::toCivil(clock_::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, format, c.hour, c.minute, c.second);
  return buf;
}

std::string amountText(std::int64_t v) { return std::to_string(v); }

void fillCustomer(LoadedOrderForm& f, const xb::Table& kwm) {
  OrderFormValues& v = f.values;
  const CustomerRecord c = CustomerRecord::read(kwm);
  v.name = TrimBlanks(c.name);
  v.info = TrimBlanks(c.info);
  v.category = TrimBlanks(c.category);
  // The number, the registration date and the postal code are shown as stored, with their blanks.
  v.customerNo = c.number;
  v.registered = c.registered;
  v.postCode = c.postCode;
  v.district = TrimBlanks(c.address);
  v.addressDetail = TrimBlanks(c.detail);
  v.phone = TrimBlanks(c.phone);
  v.mobile = TrimBlanks(c.mobile);
  v.phone1 = TrimBlanks(c.phone1);
  v.phone2 = TrimBlanks(c.phone2);
  v.phone3 = TrimBlanks(c.phone3);
  v.note1 = TrimBlanks(c.note1);
  v.note2 = TrimBlanks(c.note2);
  v.memberNo = TrimBlanks(c.memberNo);
  v.roadName = c.roadName();
  // Both stored addresses stay with the form, trimmed like the boxes, so that
  // AddressAfterRoadNameClick can work from them without reading the row again.
  f.storedAddress = c.addressPair();
  for (addresspair::PostalAddress* a : {&f.storedAddress.current, &f.storedAddress.kept}) {
    a->address = TrimBlanks(a->address);
    a->detail = TrimBlanks(a->detail);
  }
}

void fillOrder(OrderFormValues& v, const xb::Table& kwd) {
  const BoardRecord r = BoardRecord::read(kwd);
  v.origin = TrimBlanks(r.origin);
  v.destination = TrimBlanks(r.destination);
  v.departDate = r.departDate;
  v.departTime = r.departTime;
  // A fare without a value on the row is shown as "0"; the same goes for the base and extra fares
  // below.
  v.fare = amountText(r.fare.value_or(0));
  v.cargo = TrimBlanks(r.cargo);
  v.receivedTime = r.receivedTime;
  v.receivedDate = r.receivedDate;
  v.baseFare = amountText(r.baseFare.value_or(0));
  v.extraFare = amountText(r.extraFare.value_or(0));
  v.arrivalDue = r.arrivalDue;
  v.vehicleType = TrimBlanks(r.vehicleType);
  v.tonnage = TrimBlanks(r.tonnage);
  // The save writes the mark from the radio buttons, so a change must show the stored one: starting at
  // "바로출발" would quietly turn a reservation into an order that departs at once.
  v.reservation = r.reserved();
}

// The customer number is left alone, because LoadOrderForm has already put the new number there.
// The mobile box starts with "01", so code that asks whether a number was entered must use
// onlyMobilePrefix.
void clearCustomerBlock(OrderFormValues& v) {
  const OrderFormValues empty;
  v.name = v.info = v.category = v.postCode = v.district = v.addressDetail = empty.name;
  v.phone = v.phone1 = v.phone2 = v.phone3 = v.note1 = v.note2 = v.memberNo = v.memo = empty.name;
  v.roadName = false;
  v.registered = DateToText(clock_::now());
  v.mobile = "01";
}

// Line feeds go between lines and not after the last: "a", "", "b" become "a\n\nb", and an empty
// list gives an empty text.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace

// The hyphens are dropped from the serial: "12-345" gives "Form12345", and a blank serial gives
// just "Form".
std::string CallOrderFormName(std::string_view callSerial) { return "Form" + withoutChars(TrimBlanks(callSerial), "-"); }

// Walks the customer's runs from the latest departure back to the earliest. Each line carries its
// record number, so the run behind it can be found again. A blank customer number returns before
// the table is touched.
std::vector<RunHistoryLine> RunHistoryLines(xb::Table& history, std::string_view customerNo, bool recentOnly) {
  std::vector<RunHistoryLine> lines;
  const std::string number = RightAlignNumber(customerNo);
  if (TrimBlanks(number).empty()) return lines;
  // The guard covers the order only; the range set below has to be cleared separately before
  // returning.
  xb::CursorGuard restore(history, xb::CursorGuard::Order);
  history.refresh();
  // Tag KWH01 is customer + departure, so the customer's runs are one key range in departure order.
  history.setIndexOrder(kwh::customerNo);
  const std::string key = codec::toCp949(number);
  // The upper bound is the number followed by a byte higher than any digit or punctuation of a
  // departure, so the range takes in whatever departure follows this number in the key.
  history.setRangeKeys(key, key + std::string(1, '\xFF'));
  const int most = recentOnly ? kRecentRuns : kMostRuns;
  int n = 0;
  for (history.last(); !history.bof() && history.recNo() != 0; history.prior()) {
    // The limit is tested before a line is added, so the closing note appears only if a further
    // run exists: a customer with exactly as many runs as the limit gets no note. The note has
    // record 0, which stands for no row.
    if (n == most) {
      lines.push_back({recentOnly ? "  이하생략 - 빠른 화면표시를 위해 최근 자료만 보여집니다"
                                  : "  이하생략 - 최대 999개의 이력만을 보여줍니다",
                       0});
      break;
    }
    ++n;
    char count[16];
    std::snprintf(count, sizeof count, "%3d", n);
    const std::string date = CopyPadded(history.getString(kwh::departDate), 3, 8);
    // The route is cut to 30 first and then padded to 30, because the fare follows it without a
    // separator and should start at the same place in each line.
    const std::string route = PadLeft(
        CutText(TrimBlanks(history.getString(kwh::origin)) + "▶" + TrimBlanks(history.getString(kwh::destination)), 30),
        30);
    const std::string fare = FormatNumberMask(std::to_string(history.getInt(kwh::fare)), "9,999,999");
    lines.push_back(
        {std::string(count) + " " + date + " " + route + fare + " " + TrimBlanks(history.getString(kwh::driver)),
         history.recNo()});
  }
  history.clearRange();
  return lines;
}

// The start of the text alone decides the box: "01012345678" goes to the mobile box, "0212345678"
// to the telephone box, and a name or an empty text to the customer information. Only the two
// number boxes get phone formatting.
PlacedSearchText PlaceSearchText(std::string_view searchText) {
  const std::string text = TrimBlanks(searchText);
  if (text.empty() || text[0] < '0' || text[0] > '9') return {SearchTextBox::Info, text};
  if (!text.starts_with("01")) return {SearchTextBox::Phone, FormatPhoneNo(text)};
  return {SearchTextBox::Mobile, FormatPhoneNo(text)};
}

void StampReception(OrderFormValues& v) {
  v.receivedTime = nowText("%02d:%02d:%02d");
  v.receivedDate = DateToText(clock_::now());
}

// Sets the values of a new order and leaves the customer's fields alone. LoadOrderForm runs it for
// stored orders too, before their row is read over it.
void ClearOrderBlock(OrderFormValues& v, const TKWSet& settings) {
  const std::string today = DateToText(clock_::now());
  v.origin.clear();
  v.destination.clear();
  v.cargo.clear();
  v.arrivalDue.clear();
  v.vehicleType.clear();
  v.tonnage.clear();
  v.departDate = today;
  v.departTime = nowText("%02d:%02d");
  StampReception(v);
  v.extraFare = "0";
  // The extra fare is zero here, so base and total start equal: a fixed base of 30000 shows 30000
  // in both boxes.
  const std::string base = settings.BaseOk == "Y" ? amountText(StrToIntSafe(settings.Base)) : "0";
  v.baseFare = base;
  v.fare = base;
  v.reservation = false;
}

// The order of steps matters: the call serial may replace the requested order and customer, the
// customer block depends on that result, and the fixed origin depends on whether the order was
// really found. On return the mode describes what was loaded, which can differ from what was asked
// for.
LoadedOrderForm LoadOrderForm(OrderTables& tables, const OrderFormInputs& in, const TKWSet& settings) {
  LoadedOrderForm f;
  OrderFormMode& mode = f.mode;
  mode.NewOrder = in.NewOrder;
  mode.NewCustomer = in.NewCustomer;
  mode.CustomerNo = in.CustomerNo;
  mode.OrderNo = in.OrderNo;
  mode.CallSerial = in.CallSerial;
  std::uint32_t boardRecord = in.BoardRecord;
  OrderFormValues& v = f.values;

  xb::Table& board = tables.board;
  xb::Table& customers = tables.customers;
  board.refresh();
  customers.refresh();
  {
    xb::CursorGuard restore(board, xb::CursorGuard::Order);
    // 1. A call whose order is already on the board opens that order for change.
    if (!TrimBlanks(in.CallSerial).empty() && SeekExact(board, BoardRecord::kCallSerial, BoardRecord::kCallSerial, in.CallSerial)) {
      // Both flags are cleared even if the caller asked for a new order or customer; otherwise the
      // same call could be entered a second time.
      mode.NewOrder = false;
      mode.NewCustomer = false;
      mode.OrderNo = TrimBlanks(board.getString(BoardRecord::kOrderNo));
      mode.CustomerNo = board.getString(BoardRecord::kCustomerNo);
      // The record is kept beside the order number because a row with a blank number can be
      // reached in no other way further down.
      boardRecord = board.recNo();
    }
  }

  if (mode.NewCustomer) {
    // 3. A new customer: the next number, an empty card and the search text in its box.
    {
      xb::CursorGuard restore(customers, xb::CursorGuard::Order);
      v.customerNo = NextCustomerNumber(customers);
    }
    clearCustomerBlock(v);
    // The search text is placed after the block is cleared; in the other order the clearing would
    // wipe it. A mobile number replaces the preset "01".
    const PlacedSearchText placed = PlaceSearchText(in.SearchText);
    switch (placed.box) {
      case SearchTextBox::Info: v.info = placed.text; break;
      case SearchTextBox::Phone: v.phone = placed.text; break;
      case SearchTextBox::Mobile: v.mobile = placed.text; break;
    }
  } else {
    // 4. A known customer: runs, card and memo.
    const std::string number = RightAlignNumber(mode.CustomerNo);
    // The number and the runs are set before the customer is sought, so they show even when no
    // card is found; customerFound tells the two cases apart.
    v.customerNo = number;
    f.history = RunHistoryLines(tables.history, number, settings.HisOn == "Y");
    xb::CursorGuard restore(customers, xb::CursorGuard::Order);
    if (SeekExact(customers, "QMM05", "QMM05", number)) {
      f.customerFound = true;
      fillCustomer(f, customers);
      // This must be taken while the table still stands on the row just found, since it records
      // that row for a later save.
      mode.customerAsRead = RowAsRead::of(customers);
      mode.memoAsRead = LoadMemoFromFile(MemoFilePath(tables.dataFolder, kCustomerMemoPrefix, number));
      v.memo = joinLines(mode.memoAsRead);
    }
  }

  // 5. The order block.
  ClearOrderBlock(v, settings);
  // The block already holds a new order's values, so a failed search below has only the mode to
  // change.
  if (!mode.NewOrder) {
    xb::CursorGuard restore(board, xb::CursorGuard::Order);
    // A row without a number is known only by its record; seeking a blank number would find any such row.
    const bool found = TrimBlanks(mode.OrderNo).empty()
                           ? boardRecord != 0 && board.go(boardRecord) && TrimBlanks(board.getString(BoardRecord::kOrderNo)).empty()
                           : SeekExact(board, BoardRecord::kOrderNo, BoardRecord::kOrderNo, mode.OrderNo);
    if (found) {
      mode.boardRecord = board.recNo();
      // The row is kept as read, apart from the boxes, because the boxes hold trimmed texts and
      // zeros for missing fares and could not give it back.
      mode.boardAsRead = BoardRecord::read(board);
      fillOrder(v, board);
    } else {
      f.messages.push_back("기존 접수했던 자료가 없어서 신규주문으로 넘어갑니다");
      // Switching here, before the fixed origin is applied, makes an order that was not found get
      // that origin like any other new one.
      mode.NewOrder = true;
      mode.boardRecord = 0;
    }
  }

  // 8. The fixed origin of a new order.
  if (mode.NewOrder && settings.FromOk && !TrimBlanks(settings.From).empty()) v.origin = TrimBlanks(settings.From);

  // 10. The caller's number marks the box that holds it.
  f.callerBox = CallerPhoneBox(in.CallerNumber, {v.phone, v.phone1, v.phone2, v.phone3, v.mobile});
  return f;
}

std::int64_t FareTotal(std::string_view baseFare, std::string_view extraFare) {
  return StrToIntSafe(baseFare) + StrToIntSafe(extraFare);
}

// A fixed base fare takes precedence: with BaseOk "Y" route fares stay out even when ISCOST is
// "AUTO".
bool RouteFaresApply(const TKWSet& settings) { return settings.ISCOST == "AUTO" && settings.BaseOk != "Y"; }

bool HistoryLineSetsBaseFare(const TKWSet& settings) { return settings.BaseOk != "Y"; }

std::optional<ShownAddress> AddressAfterRoadNameClick(const LoadedOrderForm& f, bool knownCustomer, bool ticked,
                                                      bool districtBlank) {
  // Without a known customer there is no stored address pair to choose from, so no value is
  // returned and the boxes stay as they are.
  if (!knownCustomer) return std::nullopt;
  return addresspair::AfterRoadNameClick(f.storedAddress, ticked, districtBlank);
}

namespace {

// An amount box's text within its mask: no sign, and no more digits (leading zeros aside) than its places.
bool amountFits(std::string_view text, const char* mask) {
  if (text.find('-') != std::string_view::npos) return false;
  // Blanks and commas take no place, and neither do leading zeros: "0,012,500" becomes "0012500",
  // of which five digits count. A blank text or one of zeros counts none and fits.
  const std::string digits = withoutChars(text, " ,");
  std::size_t first = digits.find_first_not_of('0');
  const std::size_t significant = first == std::string::npos ? 0 : digits.size() - first;
  return static_cast<int>(significant) <= editformat::numberPlaces(mask);
}

// Writes as many nines as the mask has places and formats them, so the message follows the mask:
// seven places under "9,999,999" give "9,999,999".
std::string largestAmount(const char* mask) {
  return TrimBlanks(FormatNumberMask(std::string(static_cast<std::size_t>(editformat::numberPlaces(mask)), '9'), mask));
}

// A phone box holding just hyphens or blanks does not count as filled.
bool holdsDigits(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool onlyMobilePrefix(std::string_view mobile) { return boxrules::OnlyMobilePreset(mobile); }

}  // namespace

// Stops at the first problem, amounts before dates and times, and names the field so the form can
// go to its box. No value means that each of these boxes passed.
std::optional<OrderFormProblem> CheckOrderForm(const OrderFormValues& v) {
  struct Amount {
    const char* field;
    const char* caption;
    const std::string& text;
    const char* mask;
  };
  for (const Amount& a : {Amount{BoardRecord::kBaseFare, "기본요금", v.baseFare, kFareMask},
                          Amount{BoardRecord::kExtraFare, "추가요금", v.extraFare, kFareMask},
                          Amount{BoardRecord::kFare, "운행요금", v.fare, kFareTotalMask}}) {
    if (!amountFits(a.text, a.mask))
      return OrderFormProblem{a.field, std::string(a.caption) + "의 금액은 0부터 " + largestAmount(a.mask) +
                                           "까지 입력할 수 있습니다.\r\r금액을 고친후 다시 저장하세요."};
  }
  struct Moment {
    const char* field;
    const char* caption;
    const std::string& text;
    const char* mask;
  };
  for (const Moment& m : {Moment{"QMM07", "등록일자", v.registered, kDateMask},
                          Moment{BoardRecord::kDepartDate, "출발일자", v.departDate, kDateMask},
                          Moment{BoardRecord::kDepartTime, "출발시간", v.departTime, kTimeMask},
                          Moment{BoardRecord::kArrivalDue, "도착예정일", v.arrivalDue, kDateMask},
                          Moment{BoardRecord::kReceivedTime, "접수시간", v.receivedTime, kReceivedTimeMask},
                          Moment{BoardRecord::kReceivedDate, "접수일자", v.receivedDate, kDateMask}}) {
    const editformat::Calendar kind = editformat::calendarOf(m.mask);
    // A negative answer lets the box pass; any other ends the check with a message for this box.
    if (editformat::impossibleDateTimeAt(m.text, kind) < 0) continue;
    return OrderFormProblem{m.field, boxrules::impossibleDateTimeMessage(m.caption, m.text, kind)};
  }
  return std::nullopt;
}

std::optional<OrderFormProblem> CheckOrderNamesSomeone(const OrderFormValues& v) {
  const bool named = !TrimBlanks(v.name).empty() || !TrimBlanks(v.info).empty();
  // The mobile box needs the extra test because its preset "01" already contains digits. A form
  // with nothing but that preset is refused.
  const bool reachable = holdsDigits(v.phone) || (holdsDigits(v.mobile) && !onlyMobilePrefix(v.mobile)) ||
                         holdsDigits(v.phone1) || holdsDigits(v.phone2) || holdsDigits(v.phone3);
  if (!named && !reachable)
    return OrderFormProblem{"QMM01",
                            "고객성명과 전화번호가 모두 없어서 저장할 수 없습니다.\r\r"
                            "고객성명, 고객정보, 전화번호, 휴대폰 중 하나 이상을 입력하세요."};
  return std::nullopt;
}

// Starts from this operator's values and lays the other workstation's changes over them, box by
// box. If both changed the same box, the other workstation's text wins; the total fare is the
// exception handled at the end.
OrderFormValues TakeInChangesElsewhere(OrderFormValues v, const BoardRecord& stored,
                                       const std::vector<OrderFieldChange>& changes) {
  // The boxes of the order as OrderChangesBetween names them.
  const std::pair<const char*, std::string OrderFormValues::*> boxes[] = {
      {"QMM01", &OrderFormValues::name},
      {"QMM02", &OrderFormValues::info},
      {"QMM12", &OrderFormValues::mobile},
      {BoardRecord::kDepartDate, &OrderFormValues::departDate},
      {BoardRecord::kDepartTime, &OrderFormValues::departTime},
      {BoardRecord::kOrigin, &OrderFormValues::origin},
      {BoardRecord::kDestination, &OrderFormValues::destination},
      {BoardRecord::kBaseFare, &OrderFormValues::baseFare},
      {BoardRecord::kExtraFare, &OrderFormValues::extraFare},
      {BoardRecord::kFare, &OrderFormValues::fare},
      {BoardRecord::kCargo, &OrderFormValues::cargo},
      {BoardRecord::kVehicleType, &OrderFormValues::vehicleType},
      {BoardRecord::kTonnage, &OrderFormValues::tonnage},
      {BoardRecord::kArrivalDue, &OrderFormValues::arrivalDue},
      {BoardRecord::kReceivedTime, &OrderFormValues::receivedTime},
      {BoardRecord::kReceivedDate, &OrderFormValues::receivedDate},
  };
  struct FareBox {
    const char* box;
    std::string OrderFormValues::*value;
    std::optional<std::int64_t> BoardRecord::*stored;
  };
  const FareBox fares[] = {{BoardRecord::kBaseFare, &OrderFormValues::baseFare, &BoardRecord::baseFare},
                           {BoardRecord::kExtraFare, &OrderFormValues::extraFare, &BoardRecord::extraFare},
                           {BoardRecord::kFare, &OrderFormValues::fare, &BoardRecord::fare}};
  auto changedElsewhere = [&](const char* box) {
    return std::any_of(changes.begin(), changes.end(), [&](const OrderFieldChange& c) { return c.box == box; });
  };
  // A fare box the other workstation left alone holds what both read; differing from it, it is this operator's.
  bool fareHere = false, fareElsewhere = false;
  // Fares are compared as numbers and a missing stored fare counts as 0, so a box showing "0" for
  // a blank field is not taken for an edit.
  for (const FareBox& f : fares) {
    if (changedElsewhere(f.box))
      fareElsewhere = true;
    else if (StrToIntSafe(v.*f.value) != (stored.*f.stored).value_or(0))
      fareHere = true;
  }
  for (const OrderFieldChange& c : changes) {
    // The reservation is a flag and not a text box, so it cannot go through the table: any text
    // after the change means reserved, an empty one means not.
    if (c.box == BoardRecord::kReservation) {
      v.reservation = !c.after.empty();
      continue;
    }
    // A change whose box is not in the table passes without effect, so a new order box has to be
    // added there to be merged.
    for (const auto& [box, member] : boxes)
      if (c.box == box) v.*member = c.after;
  }
  // With both sides at work neither total fits. Say 30000 + 0 is stored as read; elsewhere the
  // base becomes 40000 and the total 40000, while here the extra becomes 5000. The merged boxes
  // hold 40000 and 5000 with a total of 40000, so the sum 45000 replaces it. If just one side
  // changed fares, its total stands, even one that is not the sum.
  if (fareHere && fareElsewhere) v.fare = std::to_string(FareTotal(v.baseFare, v.extraFare));
  return v;
}

// Works on a copy: the form goes on showing the preset "01" while an empty mobile number is
// stored.
OrderFormValues ValuesToSave(OrderFormValues v) {
  if (onlyMobilePrefix(v.mobile)) v.mobile.clear();
  return v;
}

RouteFareLookup LookUpRouteFare(xb::Table& fares, std::string_view origin, std::string_view destination) {
  RouteFareLookup r;
  const std::string from = TrimBlanks(origin), to = TrimBlanks(destination);
  xb::CursorGuard restore(fares, xb::CursorGuard::Order);
  fares.refresh();
  fares.setIndexOrder(RouteFareRecord::kOrigin);
  // A hit of the seek is not enough; both names must equal the row's trimmed fields, so a longer
  // name that merely begins alike is not accepted. On success the table stands on the route, which
  // the read below relies on.
  auto find = [&](const std::string& a, const std::string& b) {
    if (!fares.seek(RouteFareKey(a, b))) return false;
    return TrimBlanks(fares.getString(RouteFareRecord::kOrigin)) == a && TrimBlanks(fares.getString(RouteFareRecord::kDestination)) == b;
  };
  // The direction asked for goes first, so a route stored both ways gives its own fare. The
  // reverse is a fallback, marked as reversed, and its line shows the direction as stored.
  if (find(from, to)) {
    r.found = true;
    r.line = from + " → " + to;
  } else if (find(to, from)) {
    r.found = true;
    r.reversed = true;
    r.line = to + " → " + from;
  } else {
    r.line = "운행구간을 찾을수가 없습니다.";
    // Returns before the read, because the table does not stand on a matching route here.
    return r;
  }
  const RouteFareRecord route = RouteFareRecord::read(fares);
  r.fare = route.fare.value_or(0);
  r.distance = route.distance.value_or(0);
  r.minutes = route.minutes.value_or(0);
  return r;
}

// An empty answer means no search. A telephone text needs more than six characters once blanks and
// hyphens are gone: "02-1234" leaves "021234" and is dropped, "123-4567" leaves seven and is used.
// Other boxes have no lower limit.
std::string DuplicateSearchText(std::string_view typed, bool telephoneBox) {
  const std::string text = withoutChars(typed, " -");
  if (text.empty()) return {};
  if (telephoneBox && TextWidth(text) <= 6) return {};
  return text;
}

// Counts through a temporary filter and goes back to the row the table stood on. The table ends
// without a filter, so one that was set before the call is not put back.
int CountCustomersContaining(xb::Table& customers, std::string_view text) {
  if (text.empty()) return 0;
  const xb::Table::Bookmark mark = customers.bookmark();
  customers.setFilter(xb::quote(text) + " $ QMM55 .and. !deleted()");
  int n = 0;
  try {
    n = static_cast<int>(customers.count());
  } catch (...) {
    // The same two steps as after a successful count, so that a failure does not leave the
    // customers filtered. The filter goes first, since the marked row may be one it hides.
    customers.clearFilter();
    customers.gotoBookmark(mark);
    throw;
  }
  customers.clearFilter();
  customers.gotoBookmark(mark);
  return n;
}

// Answers the index of the first matching box, or -1. Both sides are reduced to digits, so
// "010-1234-5678" matches "01012345678". LoadOrderForm passes the mobile box last, as index 4, so
// the telephone boxes win when a number stands in both.
int CallerPhoneBox(std::string_view callerNumber, const std::vector<std::string>& boxes) {
  if (TrimBlanks(callerNumber).empty()) return -1;
  const std::string caller = DigitsOnly(callerNumber, false);
  // DigitsOnly answers "0" for a text without digits; such a caller matches no box.
  if (caller == "0" && callerNumber.find('0') == std::string_view::npos) return -1;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // A blank box would be reduced to "0" and could match a caller whose digits are "0".
    if (TrimBlanks(boxes[i]).empty()) continue;
    if (DigitsOnly(boxes[i], false) == caller) return static_cast<int>(i);
  }
  return -1;
}

MemoEntry PrepareMemoEntry(std::vector<std::string> lines, bool goFirst) {
  MemoEntry m;
  if (goFirst) {
    if (lines.empty() || !IsBlank(lines.front())) lines.insert(lines.begin(), std::string());
    m.caretLine = 0;
  } else {
    if (lines.empty() || !IsBlank(lines.back())) lines.emplace_back();
    m.caretLine = static_cast<int>(lines.size()) - 1;
  }
  m.lines = std::move(lines);
  return m;
}

}  // namespace dispatch
