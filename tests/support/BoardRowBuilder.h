// Order-board rows for tests, written through the board record: BoardRowBuilder("240305-0001")
// .customer("1").departs("2024.03.05", "14:00").route("서울", "부산").fare(350000).addTo(board).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/openers.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

// Collects one order-board row in memory and writes it out on request. Each setter stores into the
// same record and returns the builder, so calls chain in any order, and the last call to touch a
// field wins. No table is touched before addTo, which leaves the record unchanged, so one builder
// can append the same row again or be altered in between for the next one.
class BoardRowBuilder {
public:
  explicit BoardRowBuilder(std::string orderNo = "") { r_.orderNo = std::move(orderNo); }

  // The customer number as typed: stored right-aligned, as the order save stores it.
  BoardRowBuilder& customer(const std::string& number) { return set(r_.customerNo, dispatch::RightAlignNumber(number)); }
  // KWD01 exactly as given (a cancel or close mark).
  BoardRowBuilder& customerField(std::string v) { return set(r_.customerNo, std::move(v)); }
  BoardRowBuilder& name(std::string v) { return set(r_.name, std::move(v)); }
  BoardRowBuilder& info(std::string v) { return set(r_.info, std::move(v)); }
  BoardRowBuilder& mobile(std::string v) { return set(r_.mobile, std::move(v)); }
  // Both fields are replaced on each call: departs("2024.03.05") after departs("2024.03.05",
  // "14:00") leaves the time empty. driver() treats its mobile number the same way.
  BoardRowBuilder& departs(std::string date, std::string time = "") {
    r_.departDate = std::move(date);
    r_.departTime = std::move(time);
    return *this;
  }
  BoardRowBuilder& route(std::string origin, std::string destination) {
    r_.origin = std::move(origin);
    r_.destination = std::move(destination);
    return *this;
  }
  BoardRowBuilder& arrival(std::string time) { return set(r_.arrivalTime, std::move(time)); }
  BoardRowBuilder& arrivalDue(std::string date) { return set(r_.arrivalDue, std::move(date)); }
  BoardRowBuilder& driver(std::string name, std::string mobile = "") {
    r_.driver = std::move(name);
    r_.driverMobile = std::move(mobile);
    return *this;
  }
  BoardRowBuilder& cargo(std::string v) { return set(r_.cargo, std::move(v)); }
  BoardRowBuilder& vehicle(std::string type, std::string tonnage) {
    r_.vehicleType = std::move(type);
    r_.tonnage = std::move(tonnage);
    return *this;
  }
  // The amounts are optional, so fare(0) holds a zero, which is not the same as holding no value.
  BoardRowBuilder& fare(std::int64_t v) { return amount(r_.fare, v); }
  BoardRowBuilder& baseFare(std::int64_t v) { return amount(r_.baseFare, v); }
  BoardRowBuilder& extraFare(std::int64_t v) { return amount(r_.extraFare, v); }
  BoardRowBuilder& planned(std::int64_t v) { return amount(r_.planned, v); }
  BoardRowBuilder& paid(std::int64_t v) { return amount(r_.paid, v); }
  // Takes the mark from the record's own constant and replaces the whole remark.
  BoardRowBuilder& reserved() { return set(r_.remark, dispatch::BoardRecord::kReservedMark); }
  BoardRowBuilder& callSerial(std::string v) { return set(r_.callSerial, std::move(v)); }

  // The reference lives only as long as the builder, so copy the record when the builder is a
  // temporary at the end of a chain.
  const dispatch::BoardRecord& record() const { return r_; }

  // Appends, posts and commits; the data set stands on the new row, whose number is returned.
  std::uint32_t addTo(xb::Table& board) const {
    // The new row has to exist before write() fills its fields, and post() comes after them; the
    // number is read last, while the table still stands on that row.
    board.append();
    r_.write(board);
    board.post();
    board.commit();
    return board.recNo();
  }
  // Opens the board for this one row through a local table, so only the record number is left to
  // the caller.
  std::uint32_t addTo(const std::filesystem::path& dataFolder) const {
    xb::Table board;
    OpenHBOrderBoardTable(dataFolder, board, false);
    return addTo(board);
  }

private:
  BoardRowBuilder& set(std::string& field, std::string v) {
    field = std::move(v);
    return *this;
  }
  BoardRowBuilder& amount(std::optional<std::int64_t>& field, std::int64_t v) {
    field = v;
    return *this;
  }
  dispatch::BoardRecord r_;
};
