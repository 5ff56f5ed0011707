// The address lookup of the forms: see TxZipCode.h.
#include "address/ui/TxZipCode.h"

#include "base/MessageBox.h"
#include "base/textwidth.h"
#include "address/ui/uZipSeek.h"

#include "base/ui/TxEdit.h"

// Turns an address text or a postal code into a chosen address, through the search dialog or a
// direct lookup, and keeps it in the object's public fields. A successful Seek call stores its
// pick through take, after which ShowIn can copy it to a form's boxes. When a Seek call returns
// false the fields keep their earlier values, and PickAddress does not touch them at all.
bool TxZipCode::SeekAddress(const std::string& address, const std::string& detail, bool roadName, QWidget* parent) {
  const auto pick = runSearch(TrimBlanks(address), detail, roadName, parent);
  if (!pick) return false;
  take(*pick);
  return true;
}

bool TxZipCode::SeekZipCode(const std::string& zipCode, const std::string&, const std::string& detail, bool roadName,
                            QWidget* parent) {
  const std::string code = TrimBlanks(zipCode);
  std::optional<zipcode::AddressPick> pick;
  // Length alone decides: "135-080" is looked up directly, while "135080" has six characters and
  // opens the search.
  if (code.size() == 7) {
    // The direct lookup bypasses runSearch, so the road-name table has to be checked here as well.
    if (roadName && !zipcode::RoadTableExists()) {
      ShowMessageBox(zipcode::kNoRoadTable);
      return false;
    }
    pick = zipcode::LookupZipCode(roadName ? zipcode::Source::Road : zipcode::Source::Parcel, code, detail);
  } else {
    pick = runSearch(code == "-" ? std::string() : code, detail, roadName, parent);
    // A road-name pick gets the caller's detail back; a parcel-number pick keeps the detail the
    // dialog returned.
    if (pick && pick->roadName) pick->detail = detail;
  }
  if (!pick) return false;
  take(*pick);
  return true;
}

std::uint32_t TxZipCode::PickAddress(bool roadName, QWidget* parent) {
  const auto pick = runSearch({}, {}, roadName, parent);
  return pick ? pick->recno : 0;
}

std::optional<zipcode::AddressPick> TxZipCode::runSearch(const std::string& startText, const std::string& detail,
                                                         bool roadName, QWidget* parent) {
  if (roadName && !zipcode::RoadTableExists()) {
    ShowMessageBox(zipcode::kNoRoadTable);
    return std::nullopt;
  }
  TFormZipSeek dialog(roadName, QString::fromStdString(startText), detail, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

void TxZipCode::take(const zipcode::AddressPick& pick) {
  RoadName = pick.roadName;
  ZipCode = pick.zipCode;
  Address = pick.address;
  Detail = pick.detail;
  AreaCode = pick.areaCode;
}

void TxZipCode::ShowIn(TxEdit* zipCode, TxEdit* address, TxEdit* detail, TxEdit* telephone) const {
  zipCode->setText(QString::fromStdString(ZipCode));
  address->setText(QString::fromStdString(Address));
  detail->setText(QString::fromStdString(Detail));
  // The first five characters are replaced whatever they hold: area code "031" turns "02
  // -123-4567" into "031 -123-4567". A box with five characters or fewer ends up as "031 -".
  telephone->setText(QString::fromStdString(CopyPadded(AreaCode, 1, 4)) + QLatin1Char('-') + telephone->text().mid(5));
}
