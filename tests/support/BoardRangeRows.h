// A board of orders around the departure range 2024.05.01-2024.05.31, arrived and not, with one run-history
// row: what the range-close tests of the dispatch rules and of the main window both start from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/openers.h"
#include "support/BoardRowBuilder.h"
#include "xbase/Table.h"

inline void FillBoardAroundMay2024(const std::filesystem::path& folder) {
  struct Row {
    const char* number;
    const char* departure;
    const char* arrival;
  };
  const Row rows[] = {
      {"240430-0001", "2024.04.30", "10:00"},  // before the range
      {"240501-0001", "2024.05.01", "11:00"},  // first day, arrived
      {"240501-0002", "2024.05.01", "  :  "},  // first day, not arrived
      {"240510-0001", "2024.05.10", " 9:30"},  // arrived, typed without its leading zero
      {"240515-0001", "2024.05.15", ""},       // inside, not arrived
      {"240531-0001", "2024.05.31", "00:00"},  // last day, arrived at midnight
      {"240601-0001", "2024.06.01", "09:00"},  // after the range
  };
  xb::Table board;
  OpenHBOrderBoardTable(folder, board, false);
  for (const auto& r : rows) BoardRowBuilder(r.number).customer("1").departs(r.departure).arrival(r.arrival).addTo(board);
  xb::Table runs;
  OpenHBRunHistoryTable(folder, runs, false);
  runs.append();
  runs.setString("KWH00", "240501-0001");
  runs.post();
}

// The order numbers left on the board, in record order.
inline std::vector<std::string> LiveBoardOrders(const std::filesystem::path& folder) {
  xb::Table board;
  OpenHBOrderBoardTable(folder, board, false);
  board.setIndexOrder(0);
  std::vector<std::string> numbers;
  for (board.first(); !board.eof(); board.next()) numbers.push_back(board.getString(dispatch::BoardRecord::kOrderNo));
  return numbers;
}
