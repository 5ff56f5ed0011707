// Puts a data set's cursor back when a scope ends: the order it walked, the row it stood on and the filter
// it had, as the caller chooses, whichever way the scope is left.
#pragma once

#include "xbase/Table.h"

#include <cstdint>
#include <string>

namespace xb {

class CursorGuard {
public:
  // What is put back; combine with |.
  enum Part : unsigned {
    Order = 1u << 0,   // the tag (or record order); chosen again only where it changed, so a range on an
                       // unchanged tag stays
    Row = 1u << 1,     // the current row; one since deleted or hidden leaves no current row (eof and bof)
    Filter = 1u << 2,  // the filter expression (none when there was none)
  };

  CursorGuard(Table& table, unsigned parts)
      : table_(&table), parts_(parts), order_(table.indexOrder()), recno_(table.recNo()), filter_(table.filter()) {}

  // Never throws: a failed restore must not end the program or hide the error that is unwinding the scope.
  // A closed data set is left alone, and so is one left mid-edit or mid-append: its pending row is the
  // caller's to post or cancel, and moving under it would mix two rows.
  ~CursorGuard() {
    if (!table_ || !table_->isOpen() || table_->state() != Table::State::Browse) return;
    // Filter first, so that the row is looked for among the rows it lets through.
    if (parts_ & Filter) attempt([this] {
        if (table_->filter() != filter_) table_->setFilter(filter_);
      });
    if (parts_ & Order) attempt([this] {
        if (table_->indexOrder() != order_) table_->setIndexOrder(order_);
      });
    if (parts_ & Row) attempt([this] { table_->go(recno_); });
  }

  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

  // Keeps whatever the scope leaves: for a caller that moved on purpose.
  void dismiss() noexcept { table_ = nullptr; }

private:
  // Each part on its own: a filter that no longer compiles does not keep the order from coming back.
  template <class F>
  static void attempt(F&& restore) noexcept {
    try {
      restore();
    } catch (...) {
      // The place is a convenience; the caller's own error, if any, is the one to report.
    }
  }

  Table* table_;
  unsigned parts_;
  int order_;
  std::uint32_t recno_;
  std::string filter_;
};

}  // namespace xb
