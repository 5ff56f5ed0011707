// The issue history of one buyer (see uQMTaxPri.h).
#include "tax/ui/uQMTaxPri.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/handover.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/qtext.h"
#include "sheets/sheetentry.h"
#include "tax/TaxTables.h"
#include "xbase/Expr.h"

using namespace tax;

namespace {

// Serves both the window's layout and the export's settings, so changing it loses touch with what
// was stored under either.
constexpr const char* kKey = "QMTaxPri2";

}  // namespace

// Builds the grid over table_, this window's own handle on the invoice table. Filtering and moving
// here therefore leave the register's headers_ alone. The table is opened later, by showEvent or
// Load.
TFormQMTaxPri::TFormQMTaxPri(QWidget* parent)
    : WindowFrame(parent, {.name = "FormQMTaxPri",
                           .caption = QStringLiteral(" 개별 발행이력"),
                           .key = kKey,
                           .top = 120,
                           .left = 120,
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .onClose = OnClose::Hide,
                           .formFont = true}) {
  registerTables();
  auto* root = new QVBoxLayout(this);
  std::vector<TableModel::Column> columns;
  const std::pair<const char*, const char*> fields[] = {
      {qmtax::number, "영수증번호"}, {qmtax::issueDate, "발행일자"}, {qmtax::state, "발행상태"},
      {qmtax::supply, "공급가"},     {qmtax::vat, "부가세"},         {qmtax::total, "합계금액"},
      {qmtax::firm, "업체상호"},     {qmtax::representative, "대표자명"}, {qmtax::address1, "주소1"},
      {qmtax::address2, "주소2"},    {qmtax::contact, "담당자명"},   {qmtax::mobile, "휴대폰"},
      {qmtax::email, "이메일"},      {qmtax::linkKey, "연동문서번호"}};
  auto amount = [](const xb::Table& t, int field) {
    return FormatByMask(std::to_string(t.getInt(field)), "999,999,999,999");
  };
  for (const auto& [field, heading] : fields) {
    const std::string_view f(field);
    const bool isAmount = f == qmtax::supply || f == qmtax::vat || f == qmtax::total;
    columns.emplace_back(field, QString::fromUtf8(heading), isAmount ? TableModel::CellText(amount) : nullptr);
  }
  grid_ = new RegisterGrid(table_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridTaxPri"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
    QAction* font = menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset =
        menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    // Export depends on an exporter being available, which is asked at each opening of the menu.
    save->setEnabled(handover::available<sheet::TableExporter>());
    connect(save, &QAction::triggered, this, [this] { exportList(); });
    connect(font, &QAction::triggered, this, [this] { ChooseGridFont(grid_->view()); });
    connect(reset, &QAction::triggered, this, [this] {
      if (FormLayout* layout = formLayout()) layout->resetGrids();
    });
    menu.exec(grid_->view()->viewport()->mapToGlobal(at));
  });
  root->addWidget(grid_->view(), 1);
  recordLabel_ = grid_->counter();
  root->addLayout(grid_->counterRow());
  auto* close = new QPushButton(QStringLiteral("확인[Esc]"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  close->setShortcut(Qt::Key_Escape);
  // The this-> is needed because the local button named close hides the method. Closing hides the
  // window, which in turn closes the table.
  connect(close, &QPushButton::clicked, this, [this] { this->close(); });
  root->addWidget(close);
  if (FormLayout* layout = formLayout()) layout->addGrid(grid_->view());
}

TFormQMTaxPri::~TFormQMTaxPri() {
  if (table_.isOpen()) table_.close();
}

// Called by both showEvent and Load, whichever comes first; the second call returns at once and
// keeps the filter and the position.
void TFormQMTaxPri::open() {
  if (table_.isOpen()) return;
  OpenTaxInvoiceTable(GetDataPath(), table_, false);
  table_.setIndexOrder(qmtax::issueDate);
}

void TFormQMTaxPri::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  open();
}

// The model is reloaded after the table is closed, so the grid does not go on showing rows it can
// no longer read.
void TFormQMTaxPri::hideEvent(QHideEvent* event) {
  WindowFrame::hideEvent(event);
  if (table_.isOpen()) table_.close();
  grid_->model()->reload();
}

// Replaces the list with another buyer's. The window may already be showing an earlier buyer, so
// the title, filter, position and count are all renewed.
void TFormQMTaxPri::Load(const std::string& firm, const std::string& bizNo) {
  open();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QStringLiteral(" 개별발행이력 : ") + qtext::qs(TrimBlanks(firm)));
  // Paints the window with its new title before the filter and count, which may take a while, hold
  // up the event loop.
  QApplication::processEvents();
  // The number goes in as a quoted literal and is compared with the whole field, so the caller
  // must pass it unshortened.
  table_.setFilter(std::string(qmtax::bizNo) + " = " + xb::quote(bizNo));
  table_.first();
  grid_->reload();
  // Set after the reload so that this count of the filtered rows is the text that stays.
  recordLabel_->setText(QString::number(table_.count()));
  QApplication::restoreOverrideCursor();
}

void TFormQMTaxPri::exportList() {
  if (!table_.isOpen()) return;
  sheet::TableExport request;
  request.table = &table_;
  // A fixed list, separate from the grid's: it leaves out the link key and heads the number
  // "문서번호". A column added to the grid does not reach the export by itself.
  request.columns = {{qmtax::number, "문서번호"},   {qmtax::issueDate, "발행일자"}, {qmtax::state, "발행상태"},
                     {qmtax::supply, "공급가"},     {qmtax::vat, "부가세"},         {qmtax::total, "합계금액"},
                     {qmtax::firm, "업체상호"},     {qmtax::representative, "대표자명"}, {qmtax::address1, "주소1"},
                     {qmtax::address2, "주소2"},    {qmtax::contact, "담당자명"},   {qmtax::mobile, "휴대폰"},
                     {qmtax::email, "이메일"}};
  request.settingsKey = kKey;
  sheet::ExportTable(request);
  // The export was given the grid's own table, so the grid is read again afterwards.
  grid_->reload();
}
