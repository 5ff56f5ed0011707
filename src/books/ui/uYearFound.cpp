// The annual events' search dialog: see uYearFound.h.
#include "books/ui/uYearFound.h"

#include "books/AnnualEvents.h"
#include "xbase/Table.h"

namespace {

// Describes the annual events' search to the shared find-next dialog: its captions, its position
// and a find function that moves the cursor of the caller's own event table, which therefore has
// to outlive the dialog.
FindNextDesign design(xb::Table& events, std::function<void()> followed) {
  FindNextDesign d;
  d.name = "FormYearFound";
  d.key = "YearFound";
  d.top = 350;
  d.left = 290;
  d.textHint = QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다");
  d.fieldsHint = QStringLiteral("행사일자,기념내용,비고,참고사항중 한가지로 검색할 수 있습니다");
  d.notFound = std::string(books::kEventNotFound);
  d.find = [&events, followed](const FindRequest& r) -> std::optional<std::string> {
    if (!books::FindAnnualEvent(events, {r.text, r.caseSensitive, r.anywhere, r.fromStart})) {
      // A miss puts the cursor on the last row and returns no line; `followed` is not run.
      events.last();
      return std::nullopt;
    }
    if (followed) followed();
    return books::FoundEventLine(books::AnnualEventRecord::read(events));
  };
  return d;
}

}  // namespace

TFormYearFound::TFormYearFound(xb::Table& events, QWidget* parent, std::function<void()> followed)
    : FindNextDialog(design(events, std::move(followed)), parent) {}
