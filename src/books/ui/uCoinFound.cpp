// The cash book's search dialog: see uCoinFound.h.
#include "books/ui/uCoinFound.h"

#include "books/CashBook.h"
#include "xbase/Table.h"

namespace {

// Sets up the find-next dialog for the cash book: its texts, its place and a find step that
// searches the month's table.
FindNextDesign design(xb::Table& month, std::function<void()> followed) {
  FindNextDesign d;
  d.name = "FormCoinFound";
  d.key = "CoinFound";
  d.top = 290;
  d.left = 400;
  d.textHint = QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
  d.fieldsHint = QStringLiteral("적요,비고중 한가지로 검색할 수 있습니다.");
  d.notFound = books::kCashEntryNotFound;
  // The month is held by reference and must outlive the dialog. A miss returns nullopt without
  // calling followed, so the grid stays put.
  d.find = [&month, followed](const FindRequest& r) -> std::optional<std::string> {
    std::string line;
    if (!books::FindCashEntry(month, r.text, r.caseSensitive, r.anywhere, r.fromStart, line)) return std::nullopt;
    if (followed) followed();
    return line;
  };
  return d;
}

}  // namespace

TFormCoinFound::TFormCoinFound(xb::Table& month, QWidget* parent, std::function<void()> followed)
    : FindNextDialog(design(month, std::move(followed)), parent) {}
