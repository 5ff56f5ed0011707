// The quick customer search: see uHBGuestSeek.h. The queries are customers::RunQuickSearch.
#include "customers/ui/uHBGuestSeek.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/RegisterGrid.h"
#include "customers/CustomerRules.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"

namespace {

const char* const kPrompt = "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.";

// The columns are bound to the fields of the customer table, and kLayoutKey is also the section
// done() writes the mode and the continuous option to, so changing it drops the saved choices.
SearchPickDialog::Config seekConfig() {
  SearchPickDialog::Config c;
  c.title = QStringLiteral(" 빠른검색");
  c.layoutKey = TFormHBGuestSeek::kLayoutKey;
  c.defaultTop = 230;
  c.defaultLeft = 2;
  c.columns = {{dispatch::kwm::number, QStringLiteral("고객번호")},
               {dispatch::kwm::name, QStringLiteral("고객성명")},
               {dispatch::kwm::info, QStringLiteral("고객정보")},
               {dispatch::kwm::phone, QStringLiteral("전화번호")},
               {dispatch::kwm::mobile, QStringLiteral("휴대폰")},
               {dispatch::kwm::address, QStringLiteral("주소")},
               {dispatch::kwm::detail, QStringLiteral("상세주소")},
               {dispatch::kwm::note1, QStringLiteral("기타사항")},
               {dispatch::kwm::memberNo, QStringLiteral("회원번호")}};
  // Both hooks are neutral: the text passes unchanged and the filter is empty, because search() is
  // overridden here and builds its own query.
  c.searchText = [](const std::string& s) { return s; };
  c.filter = [](const std::string&) { return std::string(); };
  c.keys = {{Qt::Key_F12, "자료선택[F12]", "ButtonSelect"}, {Qt::Key_Escape, "작업취소[Esc]", "ButtonCancel"}};
  return c;
}

}  // namespace

// The table lives in the private base QuickSearchTable, listed before SearchPickDialog, so it is
// built before the dialog that takes a reference to it and destroyed after it. A filter that comes
// with a count of 0 is dropped, and the search then covers all customers.
TFormHBGuestSeek::TFormHBGuestSeek(int filterCount, const std::string& callerFilter, QWidget* parent)
    : SearchPickDialog(customers, seekConfig(), parent), callerFilter_(filterCount > 0 ? callerFilter : "") {
  setObjectName(QStringLiteral("FormHBGuestSeek"));
  dispatch::registerTables();
  OpenHBCustomerTable(GetDataPath(), customers, true);
  customers::RestoreCallerFilter(customers, callerFilter_);

  auto* group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  group->setObjectName(QStringLiteral("GroupBoxMode"));
  auto* rows = new QVBoxLayout(group);
  const char* captions[5] = {"1.고객성명+고객정보+전화번호+휴대폰번호 ( 2,3,4번 연속검색 )", "2.기타사항", "3.고객주소",
                             "4.고객번호", "5.회원번호"};
  auto* buttons = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    modes_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    modes_[i]->setObjectName(QStringLiteral("RadioMode%1").arg(i + 1));
    modes_[i]->setFocusPolicy(Qt::NoFocus);
    // The button ids are the mode numbers 1 to 5, so a click can pass its id straight to
    // selectMode.
    buttons->addButton(modes_[i], i + 1);
    rows->addWidget(modes_[i]);
    // Key_1 + i gives Alt+1 for i = 0 up to Alt+5 for i = 4. The radio buttons take no focus,
    // which leaves the keyboard with the search box.
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
    connect(key, &QShortcut::activated, this, [this, i] { selectMode(i + 1); });
  }
  // idClicked comes from clicks only, not from setChecked, so selectMode does not call itself
  // through this connection.
  connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { selectMode(id); });
  continuous_ = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."), group);
  continuous_->setObjectName(QStringLiteral("CheckBoxNext"));
  continuous_->setFocusPolicy(Qt::NoFocus);
  rows->addWidget(continuous_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabelMessage"));
  // The base dialog's top layout must be a QVBoxLayout; the cast does not check it. After the
  // group goes in at 0 the base's first item stands at 1, so the message lands just below that
  // item.
  auto* root = static_cast<QVBoxLayout*>(layout());
  root->insertWidget(0, group);
  root->insertWidget(2, message_);

  keys()->setAction("ButtonSelect", [this] { choose(); });
  keys()->setAction("ButtonCancel", [this] { reject(); });
  keys()->update(true, GetDataPath());

  continuous_->setChecked(ReadStringIni(kLayoutKey, "NEXT", "N") == "Y");
  // The stored value is the mode less one. It is clamped as a 64-bit number before narrowing, so a
  // stored 7 becomes 4 and opens mode 5, and the index in selectMode stays valid.
  selectMode(static_cast<int>(std::clamp<std::int64_t>(ReadFoundIni(kLayoutKey), 0, 4)) + 1);
  customers.first();
  grid()->reload();
  // The box starts with one selected blank, which the first typed character replaces.
  searchBox()->setText(QStringLiteral(" "));
  searchBox()->selectAll();
}

// done() leaves the table open because ShowCustomerSearch still reads the chosen row after exec
// returns; it is closed here.
TFormHBGuestSeek::~TFormHBGuestSeek() {
  if (customers.isOpen()) customers.close();
}

int TFormHBGuestSeek::mode() const {
  for (int i = 0; i < 5; ++i)
    if (modes_[i]->isChecked()) return i + 1;
  return 1;
}

void TFormHBGuestSeek::selectMode(int mode) {
  // The clamp protects the array index only: a mode of 0 checks the first button.
  modes_[std::clamp(mode, 1, 5) - 1]->setChecked(true);
  // Numbers are typed in Latin letters and digits; names, notes and addresses in Korean.
  searchBox()->setInputMethodHints(mode >= 4 ? Qt::ImhPreferLatin : Qt::ImhNone);
  message_->setText(QString::fromUtf8(kPrompt));
  searchBox()->setFocus();
}

void TFormHBGuestSeek::search(const QString& typed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The matches are listed in record order, which the grid counts and reads in one pass; only the member
  // numbers are listed in their own order.
  if (mode() != 5) customers.setIndexOrder(0);
  const customers::QuickSearchResult r =
      customers::RunQuickSearch(customers, {mode(), typed.toStdString(), continuous_->isChecked(), callerFilter_});
  // The query has changed which rows the table offers, so the grid reloads before any outcome
  // below uses it.
  grid()->reload();
  QApplication::restoreOverrideCursor();
  using O = customers::QuickSearchResult::Outcome;
  message_->setText(QString::fromStdString(r.message));
  switch (r.outcome) {
    case O::One:
      // A single match is picked without another key: the table moves to it, the grid shows it,
      // and choose() takes it.
      customers.go(r.recno);
      grid()->showCurrent();
      choose();
      break;
    case O::Many:
      grid()->view()->setFocus();
      break;
    case O::NoMatch:
      // The failed text is selected so that new typing replaces it; the outcomes below leave it
      // unselected.
      searchBox()->selectAll();
      searchBox()->setFocus();
      break;
    case O::EmptyText:
    case O::NumberNotFound:
      searchBox()->setFocus();
      break;
  }
}

void TFormHBGuestSeek::done(int result) {
  if (customers.isOpen()) {
    // The chosen record number is read before the caller's filter is put back, and the table
    // returns to that record afterwards, so the filter change cannot lose the choice.
    const std::uint32_t chosen = chosenRecno();
    customers::RestoreCallerFilter(customers, callerFilter_);
    if (chosen != 0) customers.go(chosen);
  }
  // Cancelling saves these as well. Mode 3 is stored as 2, the form the constructor reads.
  WriteFoundIni(kLayoutKey, mode() - 1);
  WriteStringIni(kLayoutKey, "NEXT", continuous_->isChecked() ? "Y" : "N");
  SearchPickDialog::done(result);
}

bool ShowCustomerSearch(int filterCount, const std::string& filter, CustomerSearchChoice& choice, QWidget* parent) {
  // Clearing the result first means every false return leaves record 0 and empty fields.
  choice = {};
  TFormHBGuestSeek seek(filterCount, filter, parent);
  // An accepted dialog without a chosen record counts as cancelled.
  if (seek.exec() != QDialog::Accepted || seek.chosenRecno() == 0) return false;
  xb::Table& t = seek.table();
  if (!t.go(seek.chosenRecno())) return false;
  choice.recno = seek.chosenRecno();
  choice.customerNo = t.getString(dispatch::kwm::number);
  choice.name = TrimBlanks(t.getString(dispatch::kwm::name));
  choice.info = t.getString(dispatch::kwm::info);
  choice.phone = t.getString(dispatch::kwm::phone);
  choice.otherPhone3 = t.getString(dispatch::kwm::phone3);
  choice.mobile = t.getString(dispatch::kwm::mobile);
  choice.zipCode = t.getString(dispatch::kwm::postCode);
  choice.address = t.getString(dispatch::kwm::address);
  choice.detail = t.getString(dispatch::kwm::detail);
  return true;
}
