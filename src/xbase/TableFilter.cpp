// The filter of a data set, compiled by the expression engine. Kept apart from Table.cpp so that programs
// that never filter do not need the expression code.
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>

namespace xb {

void Table::setFilter(std::string_view expression) {
  requireOpen();
  if (expression.find_first_not_of(' ') == std::string_view::npos) return clearFilter();
  auto expr = std::make_shared<Expr>(Expr::compileFilter(expression, header_.fields));
  filter_ = [expr](const char* rec) { return expr->test(rec); };
  filterText_ = std::string(expression);
  const auto [from, to] = expr->bytesRead();
  filterBytes_ = from < to ? std::pair{from, to} : std::pair{0, 1};
}

}  // namespace xb
