// Pellinor's call-log window: see uQMCallerMain.h.
#include "callerid/ui/uQMCallerMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "base/sms.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/Application.h"
#include "base/ui/FormLayout.h"
#include "callerid/CallerService.h"
#include "callerid/ui/CallerIdPorts.h"
#include "callerid/ui/uQMCallerSet.h"

namespace {

const char* const kHeadings[] = {"순번",   "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                                 "cid일련번호", "수신번호", "C", "B", "S", "메모", "위치"};
constexpr int kColumns = 14;

// The call memos show CR LF as one line break.
QString memoText(const std::string& text) {
  QString t = QString::fromStdString(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

void setTextColor(QPlainTextEdit* memo, const QColor& color) {
  QPalette p = memo->palette();
  p.setColor(QPalette::Text, color);
  memo->setPalette(p);
}

// Busy flag and cursor held for one run of registrations, given back on every way out.
class BusyScope {
public:
  explicit BusyScope(bool& busy) : busy_(busy) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyScope() {
    QApplication::restoreOverrideCursor();
    busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  bool& busy_;
};

}  // namespace

TFormQMCallerMain::TFormQMCallerMain(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormQMCallerMain"));
  setWindowTitle(QStringLiteral(" CID 수신내역"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  root->setSpacing(2);

  panelMemo_ = new QWidget;
  panelMemo_->setObjectName(QStringLiteral("PanelMemo"));
  auto* memoRow = new QHBoxLayout(panelMemo_);
  memoRow->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("PageControl1"));
  memoL_ = new QPlainTextEdit;
  memoL_->setObjectName(QStringLiteral("MemoCID_L"));
  memoL_->setReadOnly(true);
  auto* sheet1 = new QWidget;
  sheet1->setObjectName(QStringLiteral("TabSheet1"));
  (new QVBoxLayout(sheet1))->addWidget(memoL_);
  auto* sheet2 = new QWidget;
  sheet2->setObjectName(QStringLiteral("TabSheet2"));
  auto* padLayout = new QVBoxLayout(sheet2);
  memoCall_ = new QPlainTextEdit;
  memoCall_->setObjectName(QStringLiteral("MemoCall"));
  padLayout->addWidget(memoCall_);
  auto* padButtons = new QHBoxLayout;
  for (const auto& [name, caption] : {std::pair{"SpeedButtonMemoSave", "저장"}, std::pair{"SpeedButtonMemoExit", "취소"}}) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(false);
    padButtons->addWidget(b);
  }
  padLayout->addLayout(padButtons);
  pages_->addTab(sheet1, QStringLiteral("수신내역"));
  pages_->addTab(sheet2, QStringLiteral("메모"));
  memoR_ = new QPlainTextEdit;
  memoR_->setObjectName(QStringLiteral("MemoCID_R"));
  memoR_->setReadOnly(true);
  memoRow->addWidget(pages_, 1);
  memoRow->addWidget(memoR_, 1);
  root->addWidget(panelMemo_);

  panelLine_ = new QWidget;
  panelLine_->setObjectName(QStringLiteral("PanelLine"));
  auto* lineLayout = new QVBoxLayout(panelLine_);
  lineLayout->setContentsMargins(0, 0, 0, 0);
  grid_ = new QTableWidget(0, kColumns);
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setAlternatingRowColors(true);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(19);
  lineLayout->addWidget(grid_);
  root->addWidget(panelLine_, 1);

  buildButtons();
  SetupCallGrid();
  ports_ = new CallerIdPorts(this);
  ports_->onStatus = [this](const std::vector<std::string>& lines) {
    pages_->setCurrentIndex(0);
    // One paragraph joined by line breaks keeps a leading empty line even in an empty memo.
    QStringList parts;
    for (const auto& line : lines) parts << QString::fromStdString(line);
    memoL_->appendPlainText(parts.join('\n'));
  };
  ports_->onCall = [this](const callerid::IncomingCall& call) { RegisterIncomingCall(call); };
  FormLayout::install(this, kPositionKey, 170, 130);
  memoL_->clear();
  memoR_->clear();
  pages_->setCurrentIndex(0);
  LoadCallerOptions();
}

TFormQMCallerMain::~TFormQMCallerMain() = default;

void TFormQMCallerMain::buildButtons() {
  struct ButtonCaption {
    const char* suffix;
    const char* caption;
  };
  static const ButtonCaption kButtons[] = {
      {"New", " 신규A[F2]"}, {"Cop", " 신규B[F3]"}, {"Fro", " 상담[F4]"}, {"Inf", " 정보[F5]"}, {"Dup", " 복사[F6]"},
      {"Sms", " 문자[F10]"}, {"Prt", " 라벨[F11]"}, {"Set", " 설정"},      {"Chk", " 점검"},      {"Esc", " 닫기"}};
  auto bar = [&](int number, int columns) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelMenu%1").arg(number));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    int i = 0;
    for (const ButtonCaption& s : kButtons) {
      QString caption = QString::fromUtf8(s.caption);
      // The one-row bar sets its last three captions off by one more blank.
      if (number == 1 && i >= 7) caption.prepend(QLatin1Char(' '));
      auto* b = new QPushButton(caption);
      const QString suffix = QString::fromLatin1(s.suffix);
      // The two-row bar's label button keeps the name it was designed with.
      b->setObjectName(number == 2 && suffix == QLatin1String("Prt") ? QStringLiteral("AdvSmoothButton1")
                                                                    : QStringLiteral("AdvSmoothButton%1%2").arg(number).arg(suffix));
      b->setFocusPolicy(Qt::NoFocus);
      // The buttons of the call-log actions come with the grid's own handlers; closing works already.
      if (suffix == QLatin1String("Esc"))
        connect(b, &QPushButton::clicked, this, [this] { close(); });
      else if (suffix == QLatin1String("Set"))
        connect(b, &QPushButton::clicked, this, [this] { SettingsClick(); });
      else if (suffix == QLatin1String("Chk"))
        connect(b, &QPushButton::clicked, this, [this] { CheckClick(); });
      else
        b->setEnabled(false);
      if (suffix == QLatin1String("New")) newA_.push_back(b);
      if (suffix == QLatin1String("Cop")) newB_.push_back(b);
      layout->addWidget(b, i / columns, i % columns);
      ++i;
    }
    return panel;
  };
  panelMenu1_ = bar(1, 10);
  panelMenu2_ = bar(2, 5);
  layout()->addWidget(panelMenu1_);
  layout()->addWidget(panelMenu2_);
}

void TFormQMCallerMain::LoadCallerOptions() {
  options_ = callerid::LoadCallerOptions();
  pages_->setCurrentIndex(options_.on("MEMON") ? 1 : 0);
  for (auto* b : newA_) b->setText(QString::fromStdString(callerid::NewButtonCaption(options_, 'A')));
  for (auto* b : newB_) b->setText(QString::fromStdString(callerid::NewButtonCaption(options_, 'B')));
  applyLayout();
  if (service_ && service_->on()) startRegistrar();
}

void TFormQMCallerMain::startRegistrar() {
  registrar_ = std::make_unique<callerid::CallRegistrar>(service_->callLog, service_->lookupTables(),
                                                         service_->settings(), options_);
}

void TFormQMCallerMain::applyLayout() {
  const callerid::CallerWindowLayout l = callerid::LayoutFor(options_);
  panelMemo_->setFixedHeight(l.memoPanel);
  panelMemo_->setVisible(l.memoPanel > 1);
  panelLine_->setMinimumHeight(l.linePanel);
  panelMenu1_->setFixedHeight(l.menu1);
  panelMenu1_->setVisible(l.menu1 > 1);
  panelMenu2_->setFixedHeight(l.menu2);
  panelMenu2_->setVisible(l.menu2 > 1);
  setFixedSize(l.width, l.height);
}

void TFormQMCallerMain::setService(callerid::CallerService* service, HandOffs handOffs,
                                   QAbstractButton* callerButton) {
  service_ = service;
  handOffs_ = std::move(handOffs);
  callerButton_ = callerButton;
  registrar_.reset();
}

void TFormQMCallerMain::StartReception(bool firstStart) {
  memoL_->clear();
  ports_->start(options_);
  if (firstStart) SetupCallGrid();
  if (service_ && service_->on()) startRegistrar();
}

void TFormQMCallerMain::SettingsClick() {
  TFormQMCallerSet form(this);
  if (form.exec() != QDialog::Accepted) return;
  ports_->closeAll();
  LoadCallerOptions();
  StartReception(false);
}

void TFormQMCallerMain::CheckClick() {
  pages_->setCurrentIndex(0);
  memoL_->appendPlainText(QString());
  if (options_.text("CIDIS") == "1")
    memoL_->appendPlainText(QStringLiteral("\n 환경설정에서 단말기 종류를 설정하십시오\n 현재 지정된 단말기가 없습니다."));
  else
    ports_->check();
  pages_->setCurrentIndex(0);
}

void TFormQMCallerMain::SetupCallGrid() {
  grid_->clear();
  grid_->setRowCount(0);
  grid_->setColumnCount(kColumns);
  QStringList headings;
  for (const char* h : kHeadings) headings << QString::fromUtf8(h);
  grid_->setHorizontalHeaderLabels(headings);
}

void TFormQMCallerMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (auto* b : newB_) b->setEnabled(static_cast<bool>(handOffs_.openNewPartner));
}

void TFormQMCallerMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormQMCallerMain::RegisterIncomingCall(const callerid::IncomingCall& call) {
  pending_.push_back([this, call] { registerNow(call); });
  runPending();
}

void TFormQMCallerMain::RegisterIncomingSms(const std::string& lineLabel, const std::string& dateTime,
                                            const std::string& serial, const std::string& message,
                                            const std::string& sender) {
  pending_.push_back([=, this] {
    if (!registrar_) return;
    finish(registrar_->registerSms(lineLabel, dateTime, serial, message, sender), sender);
  });
  runPending();
}

void TFormQMCallerMain::runPending() {
  // A call that comes in while one is being registered (its message box, a window it shows) waits: the
  // call log's cursor is walked by one registration at a time.
  if (busy_) return;
  BusyScope scope(busy_);
  while (!pending_.empty()) {
    auto job = std::move(pending_.front());
    pending_.pop_front();
    try {
      job();
    } catch (const std::exception& e) {
      Application::reportError(QString::fromUtf8(e.what()));
    }
  }
}

void TFormQMCallerMain::registerNow(const callerid::IncomingCall& call) {
  if (!registrar_) return;
  finish(registrar_->registerCall(call), call.number);
}

void TFormQMCallerMain::finish(const callerid::CallRegistration& r, const std::string& received) {
  using Outcome = callerid::CallRegistration::Outcome;
  if (r.outcome == Outcome::BufferUpdated) {
    const QString position = QString::number(r.row.position);
    const int stop = std::max(0, grid_->rowCount() - 100);
    for (int row = grid_->rowCount() - 1; row >= stop && r.row.position != 0; --row) {
      QTableWidgetItem* cell = grid_->item(row, 13);
      if (!cell || cell->text() != position) continue;
      grid_->setItem(row, 10, new QTableWidgetItem(QString::fromStdString(r.row.buff)));
      if (r.row.buff == "B" && grid_->item(row, 1)) grid_->item(row, 1)->setBackground(QColor(0xFF, 0xFF, 0x00));
      break;
    }
  }
  if (r.outcome == Outcome::Logged) {
    appendGridRow(r.row);
    ShowCallInfo("C", r.row, TrimBlanks(received));
  }
  if (!r.error.empty()) Application::reportError(QString::fromStdString(r.error));
}

void TFormQMCallerMain::appendGridRow(const callerid::CallLogRow& row) {
  const int at = grid_->rowCount();
  grid_->insertRow(at);
  const std::string number = std::to_string(at + 1);
  const std::string cells[kColumns] = {
      PadLeft(number.size() > 4 ? number.substr(0, 4) : number, 4),
      row.dateTime(), TrimBlanks(row.tele), TrimBlanks(row.line), TrimBlanks(row.name), TrimBlanks(row.addr),
      TrimBlanks(row.seri), TrimBlanks(row.snum), TrimBlanks(row.data), row.mode, row.buff, row.stat, row.memo,
      row.position ? std::to_string(row.position) : std::string()};
  for (int c = 0; c < kColumns; ++c) grid_->setItem(at, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
  if (row.stat == "S") grid_->item(at, 3)->setBackground(QColor(0x00, 0xFF, 0x00));
  grid_->selectRow(at);
}

void TFormQMCallerMain::ShowCallInfo(const std::string& event, const callerid::CallLogRow& row,
                                     const std::string& received) {
  if (options_.on("CLPON")) QApplication::clipboard()->setText(QString::fromStdString(received));
  const std::string text = callerid::CallDisplayText(row.stat, received, row.dateTime(), row.memo);
  const bool leftIsCurrent = options_.text("SCRIS") == "2";
  QPlainTextEdit* current = leftIsCurrent ? memoL_ : memoR_;
  QPlainTextEdit* previous = leftIsCurrent ? memoR_ : memoL_;
  if (event == "C")
    previous->setPlainText(current->toPlainText());
  else if (event == "D")
    setTextColor(current, Qt::black);
  current->setPlainText(memoText(text));

  if (event != "C" || row.stat == "S" || row.buff == "B") return;
  if (options_.on("SCRON")) ShowForward(this);
  if (options_.on("COLON")) {
    const bool blue = current->palette().color(QPalette::Text) == QColor(Qt::blue);
    setTextColor(current, blue ? Qt::red : Qt::blue);
  }
  if (options_.on("OKCALL") && HasSmsSender()) SendSms(callerid::NotifierSms(options_, row.name, row.memo, row.tele));
  if (options_.on("TOPON")) {
    lastCaller_ = {row.tele, row.seri, row.mode, row.line, row.snum};
    if (callerButton_) callerButton_->setText(QString::fromStdString(row.tele + "\n" + row.name));
  }
}
