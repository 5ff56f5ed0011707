// The company register's search dialog: see uSGFound.h.
#include "tax/ui/uSGFound.h"

#include "tax/CompanyDocTables.h"
#include "xbase/Table.h"

namespace {

// Fills in the find-next dialog's texts, place and search. The search keeps a reference to the
// table, which must therefore outlive the dialog.
FindNextDesign design(xb::Table& companies) {
  FindNextDesign d;
  d.name = "FormSGFound";
  d.key = "SGFound";
  d.top = 250;
  d.left = 320;
  d.textHint = QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다");
  d.fieldsHint = QStringLiteral("관리번호,작성일자,업체명중 한가지로 검색할 수 있습니다");
  d.notFound = tax::kCompanyNotFound;
  // No match returns nullopt; a match returns text read from the table itself.
  d.find = [&companies](const FindRequest& r) -> std::optional<std::string> {
    if (!tax::FindCompany(companies, r.text, {r.caseSensitive, r.anywhere, r.fromStart})) return std::nullopt;
    return tax::CompanyFoundText(companies);
  };
  return d;
}

}  // namespace

TFormSGFound::TFormSGFound(xb::Table& companies, QWidget* parent) : FindNextDialog(design(companies), parent) {}
