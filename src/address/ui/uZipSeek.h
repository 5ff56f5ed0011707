// The address search " 주소찾기": a road-name tab and a parcel-number tab, each a grid of the rows a search
// lists (at most 1,000), over the search field. Choosing a row hands back what the lookup's rules make of
// it; the forms that take an address open it through TxZipCode.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <string>
#include <vector>

#include "address/zipcode.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

class TFormZipSeek : public QDialog {
public:
  // `roadName` picks the tab shown first; a start text is searched at once when the dialog is shown.
  TFormZipSeek(bool roadName, const QString& startText, const std::string& callerDetail, QWidget* parent = nullptr);

  // Enter in the field searches whatever it holds; the button and F5 refuse a blank text.
  void search(bool refuseBlank);
  // Takes the selected row of the visible tab and closes with OK; nothing when no row is listed.
  void choose();

  const zipcode::AddressPick& chosen() const { return result_; }
  bool roadTab() const;
  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* searchField() const { return field_; }
  QLabel* hintLine() const { return hint_; }
  QTableWidget* grid(bool road) const { return road ? roadGrid_ : parcelGrid_; }

  static constexpr const char* kHint = "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다";
  static constexpr const char* kBlank = "공백으로는 검색이 안됩니다";

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fill(bool road, const std::vector<zipcode::FoundRow>& rows);

  QString startText_;
  std::string callerDetail_;
  QTabWidget* tabs_;
  QLineEdit* field_;
  QLabel* hint_;
  QTableWidget* roadGrid_;
  QTableWidget* parcelGrid_;
  std::vector<zipcode::FoundRow> roadRows_, parcelRows_;
  zipcode::AddressPick result_;
  bool started_ = false;
};
