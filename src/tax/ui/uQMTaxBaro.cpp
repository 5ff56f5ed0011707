// The electronic-issue window: see uQMTaxBaro.h.
#include "tax/ui/uQMTaxBaro.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/LockBox.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormProgressTerm.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "print/printtemplates.h"
#include "tax/TaxTables.h"

using qtext::qs;
using qtext::str;
using namespace tax;

namespace {

constexpr const char* kLayoutKey = "QMTaxBaro4";

// One opener shared by all windows of this class, made on first use. By default it hands the
// address to the desktop's browser.
TFormQMTaxBaro::PageOpener& pageOpener() {
  static TFormQMTaxBaro::PageOpener opener = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
  return opener;
}

// The hourglass for as long as a service call runs.
struct Hourglass {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // does that even when an exception leaves the scope.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// One member box: an empty mask means none is set, a maxLength of 0 sets no limit, and field
// points to the value the box holds. The mask is dereferenced to test it, so it must not be null.
struct MemberEdit {
  const char* caption;
  const char* name;
  const char* mask;
  int maxLength;
  std::string MemberFields::*field;
};
// The order matters twice: it places the boxes on the form, and edits_ is filled in the same
// order, so entry k here describes edits_[k].
const std::vector<MemberEdit>& memberEdits() {
  using M = MemberFields;
  static const std::vector<MemberEdit> edits = {
      {"사업자등록번호", "xEditETaxNo", "999-99-99999", 12, &M::NO},
      {"업 체 명", "xEditETaxComp", "", 24, &M::COMP},
      {"대표자명", "xEditETaxName", "", 10, &M::NAME},
      {"사업장주소1", "xEditETaxAddr1", "", 32, &M::ADDR1},
      {"우편번호", "xEditETaxPost", "999-999", 7, &M::POST},
      {"주소2", "xEditETaxAddr2", "", 32, &M::ADDR2},
      {"업    태", "xEditETaxUp", "", 40, &M::UP},
      {"종    목", "xEditETaxJong", "", 40, &M::JONG},
      {"전화번호", "xEditETaxTel1", "", 14, &M::TEL1},
      {"전화번호2", "xEditETaxTel2", "", 14, &M::TEL2},
      {"담당자명", "xEditETaxContact", "", 30, &M::CONTACT},
      {"담당자주민번호", "xEditETaxJumin", "999999-9999999", 14, &M::JUMIN},
      {"담당자휴대폰", "xEditETaxMobile", "", 20, &M::MOBILE},
      {"담당자이메일", "xEditETaxEMail", "", 40, &M::EMAIL},
      {"아이디", "xEditETaxID", "", 0, &M::ID},
      {"패스워드", "xEditETaxPW", "", 0, &M::PW},
  };
  return edits;
}

// The third text of each entry is the name the constructor passes to setAction, so both must be
// changed together.
const std::vector<FunctionKey>& baroKeys() {
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F5, "바로빌로 전송[F5]", "ButtonSend"},
      {Qt::Key_F6, "연동문서함[F6]", "ButtonInteropBox"},
      {0, "매출보관함[F7]", "ButtonSalesBox"},
      {0, "상태확인[F8]", "ButtonCheckState"},
      {Qt::Key_Escape, "닫기[Esc]", "ButtonClose"},
  };
  return keys;
}

// A member's text as the service takes it: trimmed.
XmlField t(const char* name, const std::string& value) { return XmlField::Text(name, TrimBlanks(value)); }

std::string withoutDashes(const std::string& text) {
  std::string out;
  for (char ch : text)
    if (ch != '-') out += ch;
  return out;
}

std::string amountCell(const xb::Table& t, int field) { return FormatByMask(std::to_string(t.getInt(field)), "999,999,999"); }

QLabel* notice(QVBoxLayout* box, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text));
  box->addWidget(l);
  return l;
}

}  // namespace

// Hands back the previous opener so that the caller can restore it later.
TFormQMTaxBaro::PageOpener TFormQMTaxBaro::SetPageOpener(PageOpener opener) {
  PageOpener old = std::move(pageOpener());
  pageOpener() = std::move(opener);
  return old;
}

// Builds all the tabs once and reads no table rows or settings; showEvent does that. Closing only
// hides the window, so the same widgets serve the next showing.
TFormQMTaxBaro::TFormQMTaxBaro(QWidget* parent)
    : WindowFrame(parent, {.name = "FormQMTaxBaro",
                           .caption = QStringLiteral(" 전자세금계산서"),
                           .key = kLayoutKey,
                           .top = 190,
                           .left = 280,
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  registerTables();
  auto* root = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("PageControl"));
  root->addWidget(tabs_);

  // Tab 1: the queue.
  auto* queue = new QWidget;
  auto* q = new QVBoxLayout(queue);
  auto* heads = new QHBoxLayout;
  title_ = Control<QLabel>("LabelTitle");
  count_ = Control<QLabel>("LabelCount");
  heads->addWidget(title_, 1);
  heads->addWidget(count_);
  q->addLayout(heads);
  std::vector<TableModel::Column> columns;
  // The order here is the order in which the columns are handed to the grid.
  const std::pair<const char*, const char*> fields[] = {
      {qmtax::number, "영수증번호"},   {qmtax::issueDate, "발행일자"},  {qmtax::state, "발행상태"},
      {qmtax::sendResult, "전송결과"}, {qmtax::issueKind, "발행"},      {qmtax::partnerNo, "업체번호"},
      {qmtax::bizNo, "사업자번호"},    {qmtax::firm, "업체상호"},       {qmtax::total, "합계"},
      {qmtax::representative, "대표자명"}, {qmtax::supply, "공급가"},   {qmtax::vat, "부가세"},
      {qmtax::owedBefore, "이전미수"}, {qmtax::received, "입금금액"},   {qmtax::balance, "결제잔액"},
      {qmtax::businessType, "업태"},   {qmtax::businessItem, "종목"},   {qmtax::address2, "주소2"},
      {qmtax::address1, "주소1"},      {qmtax::remark1, "기타사항1"},   {qmtax::remark2, "기타사항2"},
      {qmtax::payment, "결제"},        {qmtax::contact, "담당자명"},    {qmtax::mobile, "휴대폰"},
      {qmtax::email, "이메일"},        {qmtax::linkKey, "연동문서번호"},
  };
  for (const auto& [field, heading] : fields) {
    // Wrapping the name in a string_view makes the comparisons below compare text and not
    // pointers.
    const std::string_view f(field);
    const bool amount = f == qmtax::supply || f == qmtax::vat || f == qmtax::total || f == qmtax::owedBefore ||
                        f == qmtax::received || f == qmtax::balance;
    columns.emplace_back(field, QString::fromUtf8(heading), amount ? TableModel::CellText(amountCell) : nullptr);
  }
  grid_ = new RegisterGrid(headers_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridQMTax"));
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Without this policy Qt would not emit the signal that showMenu is connected to.
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showMenu(at); });
  q->addWidget(grid_->view(), 1);
  q->addLayout(grid_->counterRow());
  keys_ = new FunctionKeys(this, baroKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 5);
  q->addLayout(buttons);
  keys_->setAction("ButtonSend", [this] { SendQueue(); });
  keys_->setAction("ButtonInteropBox", [this] { OpenBox("INTEROPBOX"); });
  keys_->setAction("ButtonSalesBox", [this] { OpenBox("SALESBOX"); });
  keys_->setAction("ButtonCheckState", [this] { CheckIssueStates(); });
  // While documents are being sent the key only asks for a stop; SendQueue's progress callback
  // reads the flag. Otherwise it closes the window.
  keys_->setAction("ButtonClose", [this] {
    if (sending_)
      stopAsked_ = true;
    else
      close();
  });
  tabs_->addTab(queue, QStringLiteral(" 1.전자세금계산서 발행"));

  // Tab 2: membership.
  auto* member = new QWidget;
  auto* m = new QVBoxLayout(member);
  for (const char* line : {"국세청의 부가가치세법 시행령(제53조)에 의해  ", "전자세금계산서 교부가 의무화되었습니다.",
                           "전자세금계산서 발급시 건당 100원의 세액공제가 됩니다.",
                           "종이세금계산서 발급시 공급가액의 2%의 가산세가 부과됩니다.",
                           "바로빌에 회원가입을 해야만 프로그램과 연동이 가능합니다.",
                           "타사의 전자세금계산서 서비스에 회원가입이 되어있다면 바로빌에", "새로 회원가입을 하십시오."})
    notice(m, line);
  auto* form = new QGridLayout;
  // Where the service is: every call of this window and of the register goes there.
  address_ = Control<TxEdit>("xEditETaxURL");
  address_->setMaxLength(200);
  form->addWidget(new QLabel(QStringLiteral("서비스주소")), 0, 0);
  form->addWidget(address_, 0, 1, 1, 3);
  addressNote_ = new QLabel;
  addressNote_->setObjectName(QStringLiteral("LabelETaxURLNote"));
  form->addWidget(addressNote_, 1, 1, 1, 3);
  connect(address_, &TxEdit::exited, this, [this] {
    // Leaving the box again with an address that was just refused does not repeat the message. A
    // service button still tries it again through serviced.
    if (TrimBlanks(str(address_->text())) != refusedAddress_) SaveServiceAddress();
  });
  // The member boxes from the row under the note, two to a row: the note has a row of its own to be seen in.
  int i = 4;
  for (const MemberEdit& e : memberEdits()) {
    // The object name is what edit() later searches for.
    auto* edit = Control<TxEdit>(e.name);
    if (*e.mask) edit->setTextFormat(QString::fromLatin1(e.mask));
    if (e.maxLength > 0) edit->setMaxLength(e.maxLength);
    if (std::string_view(e.name) == "xEditETaxPW") {
      edit->setEchoMode(QLineEdit::Password);
      edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*", as the service's pages show
    }
    edits_.push_back(edit);
    // The counter gives both row and column: 4 puts caption and box in row 2, columns 0 and 1, and
    // 5 puts them in row 2, columns 2 and 3.
    form->addWidget(new QLabel(QString::fromUtf8(e.caption)), i / 2, (i % 2) * 2);
    form->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  m->addLayout(form);
  auto* memberButtons = new QHBoxLayout;
  auto* check = Control<QPushButton>("ButtonCheckMember", QStringLiteral("가입여부확인"));
  newMember_ = Control<QPushButton>("ButtonNewMember", QStringLiteral("신규회원가입"));
  auto* change = Control<QPushButton>("ButtonChangeMember", QStringLiteral("회원정보수정"));
  changePassword_ = Control<QCheckBox>("CheckBoxPassword", QStringLiteral("패스워드 변경"));
  for (QWidget* w : std::initializer_list<QWidget*>{check, newMember_, change, changePassword_}) memberButtons->addWidget(w);
  m->addLayout(memberButtons);
  m->addStretch();
  connect(check, &QPushButton::clicked, this, [this] { CheckMembership(); });
  connect(newMember_, &QPushButton::clicked, this, [this] { RegisterMember(); });
  connect(change, &QPushButton::clicked, this, [this] { UpdateMember(); });
  // Ticking opens only the password box; the ID box is left as it is.
  connect(changePassword_, &QCheckBox::toggled, this, [this](bool on) { LockBox(edit("xEditETaxPW"), !on); });
  tabs_->addTab(member, QStringLiteral(" 2.전자세금계산서 로그인 및 회원가입 "));

  // Tab 3: balance and charging.
  auto* account = new QWidget;
  auto* a = new QVBoxLayout(account);
  auto* balanceButton = Control<QPushButton>("ButtonBalance", QStringLiteral("여기를 클릭하면 현재 잔액을 보여줍니다"));
  a->addWidget(balanceButton);
  auto* figures = new QGridLayout;
  const char* captions[] = {"현재잔액 :", "발행단가 :", "", "가능건수 :", "", ""};
  for (int k = 0; k < 6; ++k) {
    // Labels 1 to 6 take their texts by position in ShowBalance, so the captions, these labels and
    // the list there must stay in the same order.
    balance_[k] = Control<QLabel>(QStringLiteral("LabelBalance%1").arg(k + 1), QStringLiteral("-------"));
    figures->addWidget(new QLabel(QString::fromUtf8(captions[k])), k, 0);
    figures->addWidget(balance_[k], k, 1);
  }
  a->addLayout(figures);
  notice(a, "전자세금계산서를 사용하려면 잔액이 있어야 합니다.");
  notice(a, "잔액조회 및 발행단가를 확인할 수 있습니다.");
  auto* charge = Control<QPushButton>("ButtonCharge", QStringLiteral("여기를 클릭하면 잔액을 충전할 수 있습니다"));
  a->addWidget(charge);
  notice(a, "잔액을 카드결제, 무통장입금 등의 방법으로 충전할 수 있습니다.");
  memberPage_ = Control<QPushButton>("ButtonMemberPage", QStringLiteral("여기를 클릭하면 회원전용 홈페이지에 연결합니다 "));
  a->addWidget(memberPage_);
  notice(a, "전자세금계산서를 사용하는 회원님들을 위한 전용 홈페이지입니다");
  notice(a, "홈페이지에서 직접 발행,취소,수정,조회 등의 업무를 지원합니다");
  a->addStretch();
  connect(balanceButton, &QPushButton::clicked, this, [this] { ShowBalance(); });
  // Makes a click handler that asks the service for a page address and opens it. The ID argument's
  // name is a parameter because the seal page expects UserID where the others expect ID. etax_ is
  // read at the click, so settings changed since construction are used.
  auto page = [this](const char* operation, const char* idArg) {
    return [this, operation, idArg] {
      serviced([&] {
        const ETaxClient client(etax_);
        pageOpener()(qs(client.Text(operation, {XmlField::Text(idArg, etax_.ID), XmlField::Text("PWD", etax_.PW)})));
      });
    };
  };
  connect(charge, &QPushButton::clicked, this, page("GetCashChargeURL", "ID"));
  connect(memberPage_, &QPushButton::clicked, this, page("GetLoginURL", "ID"));
  tabs_->addTab(account, QStringLiteral(" 3.조회 및 충전서비스 "));

  // Tab 4: certificate and seal.
  auto* cert = new QWidget;
  auto* c = new QVBoxLayout(cert);
  auto* expiry = Control<QPushButton>("ButtonCertificate", QStringLiteral("여기를 클릭하면 만료일을 보여줍니다"));
  auto* expiryRow = new QHBoxLayout;
  certificate_ = Control<QLabel>("LabelCertificate", QStringLiteral("-------"));
  expiryRow->addWidget(new QLabel(QStringLiteral("인증서 만료일 :")));
  expiryRow->addWidget(certificate_, 1);
  c->addWidget(expiry);
  c->addLayout(expiryRow);
  auto* certRegist = Control<QPushButton>("ButtonCertRegist", QStringLiteral("여기를 클릭하면 공인인증서를 등록합니다"));
  auto* seal = Control<QPushButton>("ButtonSeal", QStringLiteral("여기를 클릭하면 인감을 등록합니다"));
  c->addWidget(certRegist);
  c->addWidget(seal);
  for (const char* line :
       {"전자세금계산서를 발행하기 위해서는 공인인증서를 필요로 합니다", "등록된 인증서의 만료일을 확인할 수 있습니다",
        "공인인증서는 전자세금계산서 발행시 사업자의 신원확인, ", "문서의 위조/변조방지,거래사실의 부인방지를 위해 전자서명을 ",
        "위해 사용되는 전자적정보를 제공하는 인증서입니다. ", "인감증명서와 유사한 용도로 활용됩니다.",
        "관련법령 : 부가가치세법 제16조 1항 동법 시행령 제53조 제1항 ", "인감은 법령에 의거하여 필수사항은 아닙니다. 공인인증서가",
        "인감을 대체합니다. 인감을 등록하면 세금계산서 인쇄시에", "등록한 인감으로 인쇄가 됩니다. ( 50x50 필셀. GIF 이미지 )"})
    notice(c, line);
  c->addStretch();
  connect(expiry, &QPushButton::clicked, this, [this] { ShowCertificate(); });
  connect(certRegist, &QPushButton::clicked, this, page("GetCertificateRegistURL", "ID"));
  connect(seal, &QPushButton::clicked, this, page("GetJicInRegistURL", "UserID"));
  tabs_->addTab(cert, QStringLiteral(" 4.인증서 및 인감등록 "));

  // Tab 5: options; tab 6 closes.
  auto* opts = new QWidget;
  auto* o = new QVBoxLayout(opts);
  const char* optionCaptions[] = {"1. 기타사항1을 전자세금계산서의 비고란에 인쇄합니다",
                                  "2. 기타사항2를 전자세금계산서의 비고란에 인쇄합니다",
                                  "3.거래명세서를 첨부하여 전자세금계산서를 전송합니다"};
  for (int k = 0; k < 3; ++k) {
    options_[k] = Control<QCheckBox>(QStringLiteral("CheckBoxOption%1").arg(k + 1), QString::fromUtf8(optionCaptions[k]));
    o->addWidget(options_[k]);
  }
  o->addStretch();
  tabs_->addTab(opts, QStringLiteral(" 5.선택사항  "));
  tabs_->addTab(new QWidget, QStringLiteral(" 6.종료  "));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 5) {
      // Goes back to the first tab before closing. If closeEvent refuses because of unsaved member
      // data, its own switch to the membership tab comes later and stays; otherwise the window is
      // on the first tab when shown again.
      tabs_->setCurrentIndex(0);
      close();
    }
  });
  keys_->watch();
  // The grid joins the saved layout only if the frame has one.
  if (FormLayout* layout = formLayout()) layout->addGrid(grid_->view());
}

TFormQMTaxBaro::~TFormQMTaxBaro() = default;

// Finds a box by object name and returns null when there is none, so callers must use names from
// memberEdits.
TxEdit* TFormQMTaxBaro::edit(const char* name) const { return findChild<TxEdit*>(QString::fromLatin1(name)); }

// Collects the texts as typed, blanks included; trimming is left to the callers and to t().
MemberFields TFormQMTaxBaro::memberFields() const {
  MemberFields f;
  for (std::size_t k = 0; k < edits_.size(); ++k) f.*memberEdits()[k].field = str(edits_[k]->text());
  return f;
}

// Compares with what the boxes showed after the last fill, trimmed on both sides, so added outer
// blanks alone do not count as a change.
bool TFormQMTaxBaro::memberTypedButNotKept() const {
  const MemberFields typed = memberFields();
  for (const MemberEdit& e : memberEdits())
    if (TrimBlanks(typed.*e.field) != TrimBlanks(shownMember_.*e.field)) return true;
  return false;
}

void TFormQMTaxBaro::lockIdentity(bool locked) {
  for (const char* name : {"xEditETaxID", "xEditETaxPW"}) LockBox(edit(name), locked);
}

// Always refreshes etax_; only with fill are the boxes, check marks and locks set again, which
// overwrites anything typed. Before the first showing dataPath_ is still empty, hence the
// fallback.
void TFormQMTaxBaro::ReadETaxSettings(bool fill) {
  etax_ = tax::ReadETaxSettings(dataPath_.empty() ? GetDataPath() : dataPath_);
  if (!fill) return;
  address_->setText(qs(etax_.URL));
  // Every call carries the member's ID and password to this address: only the supervisor moves it.
  LockForSupervisor(address_, addressNote_, IsSupervisor(dataPath_.empty() ? GetDataPath() : dataPath_));
  const MemberFields f = MemberFieldsOf(etax_);
  for (std::size_t k = 0; k < edits_.size(); ++k) edits_[k]->setText(qs(f.*memberEdits()[k].field));
  // Read back from the boxes and not copied from f: a mask or length limit can change a text on
  // the way in, and that would later look like an unsaved edit.
  shownMember_ = memberFields();
  options_[0]->setChecked(etax_.ETC1 == "Y");
  options_[1]->setChecked(etax_.ETC2 == "Y");
  options_[2]->setChecked(etax_.FILE == "Y");
  // A member may use the member page and the password change but not register again, and the ID
  // and password boxes are locked.
  const bool member = etax_.MODE == "OK";
  memberPage_->setEnabled(member);
  newMember_->setEnabled(!member);
  lockIdentity(member);
  changePassword_->setEnabled(member);
}

// Built anew for each run, so it starts with the current path, settings and form lines.
ETaxIssuer TFormQMTaxBaro::issuer() const { return ETaxIssuer(dataPath_, TaxSettings, docPath_, formLines_); }

void TFormQMTaxBaro::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  // Open tables mean the window is only being shown again, and typed data must survive that.
  // closeEvent closes them, so the next opening reads everything afresh.
  if (headers_.isOpen()) return;
  dataPath_ = GetDataPath();
  ReadETaxSettings(true);
  formLines_.clear();
  // The statement form is needed only when statements are attached to the invoices. A missing form
  // is reported with its path, and the window opens all the same.
  if (etax_.FILE == "Y") {
    const std::filesystem::path form = PrintFormPath(dataPath_, "QMPRT#T5.TXT");
    if (std::filesystem::exists(form))
      LoadPrintForm(dataPath_, "QMPRT#T5.TXT", formLines_, 79);
    else
      ShowMessageBox(std::string(kMissingStatementForm) + form.string());
  }
  docPath_ = paths::programDir() / "DOC";
  std::error_code ec;
  // An existing folder is no error here, and the error_code overload keeps a failure from throwing
  // out of the event handler.
  std::filesystem::create_directories(docPath_, ec);
  OpenTaxInvoiceTable(dataPath_, headers_, true);
  OpenTaxInvoiceItemTable(dataPath_, lines_, true);
  lines_.setIndexOrder(qmtaxb::number);
  keys_->update(true, dataPath_);
  ShowSendQueue();
  ColourColumns();
  tabs_->setCurrentIndex(0);
}

// Sets order and filter before going to the first row, then rebuilds the grid. MarkNoIssue calls
// it again after changing a row's state, since the filter has to be applied anew.
void TFormQMTaxBaro::ShowSendQueue() {
  headers_.setIndexOrder(qmtax::number);
  headers_.setFilter(SendQueueFilter(MarkCode, MarkCount, ScopeFilter, ScopeCount));
  headers_.first();
  grid_->reload();
  title_->setText(QStringLiteral("전송대상은 다음과 같습니다"));
  count_->setText(QString::number(headers_.count()));
}

void TFormQMTaxBaro::ColourColumns() { grid_->reload(); }

// Returns true when the address is unchanged or has been stored, false when it was refused. An
// unchanged address writes nothing, so calling this before every service call costs little.
bool TFormQMTaxBaro::SaveServiceAddress() {
  const std::string typed = TrimBlanks(str(address_->text()));
  if (typed == etax_.URL) return true;
  if (const std::string refusal = WriteETaxAddress(dataPath_.empty() ? GetDataPath() : dataPath_, typed);
      !refusal.empty()) {
    // Remembered so that the box's exit handler stays quiet until the text changes.
    refusedAddress_ = typed;
    ShowMessageBox(refusal);
    return false;
  }
  refusedAddress_.clear();
  // Updates the settings in memory too, so the next client uses the new address without reading
  // them again.
  etax_.URL = typed;
  return true;
}

// The common frame for the service calls behind the buttons: refuses while a send is running,
// stores a freshly typed address, shows the hourglass and turns a standard exception into a
// message. The result is true only if the call ran to its end, so callers can make follow-up steps
// depend on it.
bool TFormQMTaxBaro::serviced(const std::function<void()>& call) {
  if (sending_) return false;
  // A button pressed straight after typing the address uses it.
  if (!SaveServiceAddress()) return false;
  Hourglass wait;
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    // The hourglass is lifted while the message waits for the user, then set again because the
    // destructor of wait will restore once more. Without the second set that restore would have no
    // matching cursor of its own.
    QApplication::restoreOverrideCursor();
    ShowMessageBox(e.what());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
  }
}

void TFormQMTaxBaro::SendQueue() {
  if (sending_ || !SaveServiceAddress()) return;
  std::vector<std::uint32_t> recnos;
  // The record numbers are gathered before anything is sent, so the run works from a fixed list
  // even if a document's state changes on the way.
  for (headers_.first(); !headers_.eof(); headers_.next()) recnos.push_back(headers_.recNo());
  TFormProgressTerm progress;
  progress.SetTitle(QStringLiteral("전자세금계산서 전송"));
  progress.SetMax(static_cast<int>(recnos.size()));
  if (!recnos.empty()) progress.show();
  SendRunResult result;
  {
    Hourglass wait;
    sending_ = true;
    stopAsked_ = false;
    // Clears sending_ on every way out, exceptions included; otherwise the window would go on
    // refusing to close and to call the service.
    struct Done {
      bool& sending;
      ~Done() { sending = false; }
    } done{sending_};
    ETaxIssuer sender = issuer();
    result = SendQueuedDocuments(headers_, lines_, recnos, sender, [&](int i, int) {
      progress.SetPosition(i);
      // Returning false asks the run to stop, either from the progress window or because a close
      // was requested meanwhile.
      return !progress.cancelled() && !stopAsked_;
    });
  }
  progress.hide();
  title_->setText(qs(SendResultTitle(result)));
  grid_->reload();
  // A stop message comes first, then the notes, separated by carriage returns: message A with
  // notes B and C gives A, B, C, and without a stop only B, C. With nothing to say no box appears.
  std::string said = result.stopped ? result.message : std::string();
  for (const std::string& note : result.notes) said += (said.empty() ? "" : "\r") + note;
  if (!said.empty()) ShowMessageBox(said);
}

void TFormQMTaxBaro::CheckIssueStates() {
  serviced([&] {
    ETaxIssuer checker = issuer();
    tax::CheckIssueStates(headers_, checker);
  });
  // Outside the call on purpose: the grid is redrawn even when the check breaks off, as some rows
  // may have been updated by then.
  grid_->reload();
}

void TFormQMTaxBaro::OpenBox(const char* togo) {
  serviced([&] {
    const ETaxClient client(etax_);
    pageOpener()(qs(client.Text("GetBaroBillURL", {XmlField::Text("ID", etax_.ID), XmlField::Text("PWD", etax_.PW),
                                                  XmlField::Text("TOGO", togo)})));
  });
}

void TFormQMTaxBaro::MarkNoIssue() {
  // Does nothing without a current record, for example when the queue is empty.
  if (headers_.eof() || headers_.recNo() == 0) return;
  headers_.edit();
  headers_.setString(qmtax::state, kStateNoIssue);
  headers_.post();
  headers_.commit();
  ShowSendQueue();
}

void TFormQMTaxBaro::showMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("&1. 발행안함 - 현재위치의 자료를 '발행안함'으로  변경합니다"), this, [this] { MarkNoIssue(); });
  menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                 [this] { ChooseGridFont(grid_->view()); });
  menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this, [this] {
    if (FormLayout* layout = formLayout()) layout->resetGrids();
  });
  // The position only places the menu; Qt reports it relative to the viewport of a scrolling view.
  // MarkNoIssue works on the table's current record.
  menu.exec(grid_->view()->viewport()->mapToGlobal(at));
}

void TFormQMTaxBaro::CheckMembership() {
  serviced([&] {
    const MemberFields f = memberFields();
    // A copy carries the typed number, so asking about another number leaves the stored settings
    // alone.
    ETaxSettings asTyped = etax_;
    asTyped.NO = TrimBlanks(f.NO);
    const ETaxClient client(asTyped);
    const std::int64_t answer = client.Number("CheckCorpIsMember", {XmlField::Text("CheckCorpNum", asTyped.CorpNum())});
    // Any answer other than -2, -1 and 1 opens registration and unlocks the ID and password boxes.
    // The message is shown in every case.
    if (answer != -2 && answer != -1 && answer != 1) {
      newMember_->setEnabled(true);
      lockIdentity(false);
    }
    ShowMessageBox(MembershipAnswerText(answer));
  });
}

void TFormQMTaxBaro::RegisterMember() {
  const MemberFields f = memberFields();
  // Fields that fail the check are reported before the service is contacted, and the typed text
  // stays in the boxes.
  if (const std::string refusal = CheckMemberFields(f); !refusal.empty()) {
    ShowMessageBox(refusal);
    return;
  }
  serviced([&] {
    ETaxSettings asTyped = etax_;
    asTyped.NO = f.NO;
    const ETaxClient client(asTyped);
    const std::string jumin = withoutDashes(f.JUMIN);
    const std::int64_t r = client.Number(
        "RegistCorp", {t("CorpName", f.COMP), t("CEOName", f.NAME), t("BizType", f.UP), t("BizClass", f.JONG),
                       t("PostNum", f.POST), t("Addr1", f.ADDR1), t("Addr2", f.ADDR2), t("MemberName", f.CONTACT),
                       t("JuminNum", jumin), t("ID", f.ID), t("PWD", f.PW), t("Grade", "담당자"), t("TEL", f.TEL1),
                       t("HP", f.MOBILE), t("Email", f.EMAIL)});
    // A negative result is an error code. The typed fields are stored either way; the last
    // argument records whether the registration succeeded.
    if (r < 0) {
      ShowMessageBox(client.CodeAndText(r));
      WriteETaxSettings(dataPath_, f, false);
    } else {
      ShowMessageBox("정상적으로 회원가입이 되었습니다");
      WriteETaxSettings(dataPath_, f, true);
    }
  });
  ReadETaxSettings(true);
}

void TFormQMTaxBaro::UpdateMember() {
  const MemberFields f = memberFields();
  if (const std::string refusal = CheckMemberFields(f); !refusal.empty()) {
    ShowMessageBox(refusal);
    return;
  }
  const bool done = serviced([&] {
    ETaxSettings asTyped = etax_;
    asTyped.NO = f.NO;
    const ETaxClient client(asTyped);
    const std::string jumin = withoutDashes(f.JUMIN);
    std::int64_t r = client.Number("UpdateCorpInfo", {t("CorpName", f.COMP), t("CEOName", f.NAME), t("BizType", f.UP),
                                                      t("BizClass", f.JONG), t("PostNum", f.POST), t("Addr1", f.ADDR1),
                                                      t("Addr2", f.ADDR2)});
    // The calls form a chain in which r carries the last result: company, then user, then
    // password, the last only if its box is ticked. A negative result skips the rest.
    if (r >= 0)
      r = client.Number("UpdateUserInfo", {t("ID", f.ID), t("MemberName", f.CONTACT), t("JuminNum", jumin),
                                           t("TEL", f.TEL1), t("HP", f.MOBILE), t("Email", f.EMAIL),
                                           t("Grade", "담당자")});
    if (r >= 0 && changePassword_->isChecked())
      r = client.Number("UpdateUserPWD", {t("ID", f.ID), t("newPWD", f.PW)});
    // Throwing ends the lambda as a failed call, so none of the success steps below run.
    if (r < 0) throw ETaxError(client.CodeAndText(r));
  });
  // After a failure the boxes are not refilled, so the user can correct the entries and try again.
  if (!done) return;
  ShowMessageBox("정상적으로 회원정보가 변경되었습니다");
  lockIdentity(true);
  WriteETaxSettings(dataPath_, f, true);
  ReadETaxSettings(true);
}

void TFormQMTaxBaro::ShowBalance() {
  serviced([&] {
    const ETaxClient client(etax_);
    const std::int64_t balance = client.Number("GetBalanceCostAmount");
    const std::int64_t c1 = client.Number("GetChargeUnitCost", {XmlField::Text("ChargeCode", "1")});
    const std::int64_t c11 = client.Number("GetChargeUnitCost", {XmlField::Text("ChargeCode", "11")});
    const BalanceLabels l = ComputeBalanceLabels(balance, c1, c11, [&](std::int64_t code) { return client.CodeAndText(code); });
    // Listed in the order of the six labels. An empty text leaves its label as it was.
    const std::string* texts[] = {&l.balance, &l.invoiceCost, &l.smsCost, &l.invoiceCount, &l.smsCount, &l.bothCount};
    for (int k = 0; k < 6; ++k)
      if (!texts[k]->empty()) balance_[k]->setText(qs(*texts[k]));
  });
}

void TFormQMTaxBaro::ShowCertificate() {
  serviced([&] {
    const ETaxClient client(etax_);
    const std::string answer = client.Text("GetCertificateExpireDate");
    // This one answer is replaced by a plain sentence; any other is shown as received.
    certificate_->setText(TrimBlanks(answer) == "-31100" ? QStringLiteral("등록된 인증서가 없습니다") : qs(answer));
  });
}

// Closing can be refused twice: during a send, which is only asked to stop, and when the user
// wants to go back to unsaved member data. After that the issue states are checked, the options
// written and the tables closed, in that order, because the check still needs the open tables.
void TFormQMTaxBaro::closeEvent(QCloseEvent* event) {
  if (sending_) {
    stopAsked_ = true;
    event->ignore();
    return;
  }
  // With the tables closed nothing has been loaded to compare against, so the question is skipped.
  if (headers_.isOpen() && memberTypedButNotKept() && !AskYesNo(kETaxUnsavedMember)) {
    tabs_->setCurrentIndex(1);
    event->ignore();
    return;
  }
  if (headers_.isOpen()) {
    // A refused address skips the state check but does not keep the window open.
    if (SaveServiceAddress() && etax_.MODE == "OK") CheckIssueStates();
    // The argument order differs from the order on the tab: the statement option first, then the
    // two remarks.
    WriteETaxOptions(dataPath_, options_[2]->isChecked(), options_[0]->isChecked(), options_[1]->isChecked());
    headers_.close();
    lines_.close();
    // Lets the grid drop its rows now that the table behind it is closed.
    grid_->model()->reload();
  }
  WindowFrame::closeEvent(event);
  // Runs after the frame has handled the close, so the listener finds the tables closed already.
  if (Closed) Closed();
  if (QWidget* owner = parentWidget(); owner && owner->isVisible()) owner->activateWindow();
}
