// The filter of a data set, compiled by the expression engine. Kept apart from Table.cpp so that programs
// that never filter do not need the expression code.
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace xb {

void Table::setFilter(std::string_view expression) {
  requireOpen();
  if (expression.find_first_not_of(' ') == std::string_view::npos) return clearFilter();
  auto expr = std::make_shared<Expr>(Expr::compileFilter(expression, header_.fields));
  filter_ = [expr](const char* rec) { return expr->test(rec); };
  filterScan_ = [expr](const char* rec, std::size_t stride, std::uint32_t n, std::ptrdiff_t shift) {
    return expr->firstPassing(rec, stride, n, shift);
  };
  filterText_ = std::string(expression);
  filterBytes_ = expr->bytesRead();
  filterInPlace_ = expr->testsInPlace();
}

}  // namespace xb
