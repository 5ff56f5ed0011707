// The run-list windows that a driver's and a customer's run history share: the list frame with its
// counter and keys (`RunHistoryWindow`), the run change " 운행내역", the layout setting " 환경설정" and the
// departure-date range " 범위설정". The rules live in dispatch/RunHistory.
#include "runs/ui/RunListWindows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "dispatch/Assignment.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/sms.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/FormLayout.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/uQMScope92.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "runs/ui/BoardDialogs.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;

// A dialog's OK and cancel buttons on one row, F12 and Esc theirs.
QHBoxLayout* okCancelRow(QDialog* dialog, const std::function<void()>& ok, const char* okCaption) {
  auto* row = new QHBoxLayout;
  auto* save = new QPushButton(QString::fromUtf8(okCaption), dialog);
  // TFormHBDriverHistoryRep::save() looks the button up by this name, so the two must stay the
  // same.
  save->setObjectName(QStringLiteral("ButtonOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), dialog);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  QObject::connect(save, &QPushButton::clicked, dialog, ok);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addStretch();
  row->addWidget(save);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// ---- the list --------------------------------------------------------------------------------------------

std::vector<FunctionKey> RunHistoryWindow::HistoryKeys(const char* printCaption, const char* smsCaption) {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  // The object names are also the handles for setAction(): the constructor binds "ButtonClose"
  // itself, and the derived window binds the others before it calls startKeys(). The setting has
  // no key of its own, hence the 0.
  return {
      {Qt::Key_F3, "자료수정[F3]", "ButtonChange", W::Always, N::Change, true},
      {Qt::Key_F4, "자료삭제[F4]", "ButtonDelete", W::Always, N::Delete, true},
      {Qt::Key_F7, printCaption, "ButtonPrint", W::Always, N::Print, true},
      {Qt::Key_F8, smsCaption, "ButtonSms", W::Always, N::Nothing, true},
      {0, "환경설정", "ButtonSetting", W::Always, N::Supervisor, true},
      {Qt::Key_Escape, "확인[Esc]", "ButtonClose"},
  };
}

// The table is opened and given its range before the grid is built on it, and the first reload
// comes last. `showRuns` is already called here, while the derived window's own members do not
// exist yet, so it must not use them. The keys stay unstarted until the derived window calls
// startKeys().
RunHistoryWindow::RunHistoryWindow(QWidget* parent, const char* objectName, const std::string& caption,
                                   std::vector<TableModel::Column> columns, const std::vector<FunctionKey>& keys,
                                   const char* layoutKey, std::function<void(xb::Table&)> showRuns)
    : QDialog(parent), showRuns_(std::move(showRuns)) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(qs(caption));
  resize(1000, 560);
  dispatch::registerTables();
  folder_ = GetDataPath();
  OpenHBRunHistoryTable(folder_, runs_, true, false, "KWH.DBF");
  showRuns_(runs_);

  auto* root = new QVBoxLayout(this);
  grid_ = new RegisterGrid(runs_, std::move(columns), this);
  grid_->view()->setObjectName(QStringLiteral("GridHistory"));
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  FormLayout* layout = FormLayout::install(this, layoutKey, 100, 2, Border::Sizeable);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this, layout](const QPoint& at) {
    QMenu menu(this);
    QAction* reset = menu.addAction(QStringLiteral(
        "이 버튼을 누르고 나서 프로그램을 다시 실행하면 사용자가 설정한 값이 무시되고 초기 설정값으로 되돌아갑니다."));
    // The view reports the click in its viewport's coordinates, so the viewport does the mapping.
    // exec() returns null when the menu is dismissed, which never equals `reset`.
    if (menu.exec(grid_->view()->viewport()->mapToGlobal(at)) == reset) layout->resetGrids();
  });
  root->addWidget(grid_->view(), 1);
  root->addLayout(grid_->counterRow());

  keys_ = new FunctionKeys(this, keys);
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 6);
  root->addLayout(buttons);
  keys_->setAction("ButtonClose", [this] { reject(); });
  layout->addGrid(grid_->view());
  grid_->reload();
}

// Call this at the end of the derived constructor, after the setAction() calls.
void RunHistoryWindow::startKeys() {
  keys_->update(true, folder_);
  keys_->watch();
}

// Covers a window destroyed without passing through done(); after done() the table is already
// closed and closeTable() does nothing.
RunHistoryWindow::~RunHistoryWindow() { closeTable(); }

void RunHistoryWindow::closeTable() {
  if (runs_.isOpen()) runs_.close();
}

// The base call comes first because it hides the window, and the layout and grid still need the
// open table then. Once exec() has returned, runs() is closed, so a caller must take what it needs
// from the rows earlier.
void RunHistoryWindow::done(int result) {
  QDialog::done(result);
  // The layout is saved as the window hides; the table goes with it.
  grid_->model()->reload();
  closeTable();
}

// Record number 0 means that no run is current, and the call then does nothing. The editor may
// move the data set, so the row is sought again before the grid reloads: with run 57 current and
// an editor that returns true, go(57) comes first and the reload second. When the editor returns
// false, the grid is not reloaded.
void RunHistoryWindow::changeWith(const std::function<bool()>& editor) {
  if (runs_.recNo() == 0) return;
  const std::uint32_t here = runs_.recNo();
  if (!editor()) return;
  runs_.go(here);
  grid_->reload();
}

// Unlike changeWith(), this tells the user when there is no run to act on. The deletion takes
// whatever record `runs_` stands on, so nothing may move the data set between the question and the
// call.
void RunHistoryWindow::deleteWith(const std::string& question) {
  if (runs_.recNo() == 0 || runs_.count() == 0) {
    ShowMessageBox(dispatch::kNoRunToDelete);
    return;
  }
  if (!AskYesNo(question)) return;
  dispatch::DeleteCurrentRun(runs_);
  grid_->reload();
}

// Borrows the list's own data set for the print: the range is dropped, the departure order and the
// filter are set, and `print` starts on the first row. Nothing here takes the filter or the order
// back directly; that is left to `showRuns_`, so a list's function has to set up its whole view
// and not just its range.
void RunHistoryWindow::printWith(const std::string& filter, const std::function<void()>& print) {
  const std::uint32_t here = runs_.recNo();
  runs_.clearRange();
  runs_.setIndexOrder(dispatch::kwh::departDate);
  runs_.setFilter(filter);
  runs_.first();
  // An error in the print still brings the list's view back before it travels on to the caller; on
  // this path the old row is not sought again.
  try {
    print();
  } catch (...) {
    showRuns_(runs_);
    grid_->reload();
    throw;
  }
  showRuns_(runs_);
  // The row is sought after `showRuns_`, which may itself move the data set. A 0 means there was
  // no current row to return to.
  if (here != 0) runs_.go(here);
  grid_->reload();
}

// ---- the run change --------------------------------------------------------------------------------------

void SaveKeyDialog::keyPressEvent(QKeyEvent* event) {
  // F12 with Shift, Ctrl or Alt does not save; it goes on to QDialog like other keys, among them
  // Esc, which rejects.
  if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
    save();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Without extra boxes `more_` stays empty, and save() writes just the standard fields.
TFormHBDriverHistoryRep::TFormHBDriverHistoryRep(xb::Table& runs, QWidget* parent)
    : TFormHBDriverHistoryRep(runs, parent, "FormHBDriverHistoryRep", "HBDriverHistoryRep", {}) {}

// Builds the standard boxes from a table, then adds or overrides boxes from `extra`. `edits_` maps
// each field to its box and is what updateElapsed(), save() and edit() work on. `runs` is held by
// reference and must stay open on the same run until the dialog closes, because save() writes to
// its current record.
TFormHBDriverHistoryRep::TFormHBDriverHistoryRep(xb::Table& runs, QWidget* parent, const char* objectName,
                                                 const char* positionKey, const std::vector<ExtraBox>& extra)
    : SaveKeyDialog(parent), runs_(runs) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(QStringLiteral(" 운행내역"));
  struct Box {
    const char* field;
    const char* label;
    const char* format;
    int length;
    bool readOnly;
  };
  // Each row has either a mask or a length, and the loop skips the empty one. A field added here
  // also needs an entry in `values`, or at() throws, and a place in save() if it is to be written.
  const Box boxes[] = {
      {dispatch::kwh::name, "고객성명", "", 10, true},
      {dispatch::kwh::info, "고객정보", "", 26, true},
      {dispatch::kwh::departDate, " 출발일자", "9999.99.99", 0, true},
      {dispatch::kwh::departTime, "출발시간", "99:99", 0, false},
      {dispatch::kwh::origin, "출 발 지", "", 20, false},
      {dispatch::kwh::arrivalTime, "도착시간", "99:99", 0, false},
      {dispatch::kwh::destination, "도 착 지", "", 20, false},
      {dispatch::kwh::elapsed, "소요시간", "99:99", 0, false},
      {dispatch::kwh::fare, "운행요금", "9,999,999", 0, false},
      {dispatch::kwh::due, "지불예정", "9,999,999", 0, false},
      {dispatch::kwh::cargo, "화물내용", "", 24, false},
      {dispatch::kwh::paid, "지불금액", "9,999,999", 0, false},
  };
  auto* group = new QGroupBox(QStringLiteral(" 운행내역 입력 "), this);
  auto* grid = new QGridLayout(group);
  // The editable fields come through ReadRunChange(), the counterpart of the WriteRunChange() in
  // save(). Name, customer information and departure date are read straight from the record, since
  // they are shown but have no place among the standard fields written back.
  const dispatch::RunChange now = dispatch::ReadRunChange(runs_);
  const std::map<std::string, std::string> values = {
      {dispatch::kwh::name, runs_.getString(dispatch::kwh::name)},
      {dispatch::kwh::info, runs_.getString(dispatch::kwh::info)},
      {dispatch::kwh::departDate, runs_.getString(dispatch::kwh::departDate)},
      {dispatch::kwh::departTime, now.departTime},
      {dispatch::kwh::origin, now.origin},
      {dispatch::kwh::arrivalTime, now.arrivalTime},
      {dispatch::kwh::destination, now.destination},
      {dispatch::kwh::elapsed, now.elapsed},
      {dispatch::kwh::fare, now.fare},
      {dispatch::kwh::due, now.due},
      {dispatch::kwh::cargo, now.cargo},
      {dispatch::kwh::paid, now.paid}};
  int i = 0;
  for (const Box& b : boxes) {
    auto* e = new TxEdit(group);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(b.field));
    if (*b.format) e->setTextFormat(QString::fromLatin1(b.format));
    if (b.length) e->setMaxLength(b.length);
    e->setText(qs(values.at(b.field)));
    e->setReadOnly(b.readOnly);
    if (b.readOnly) e->setFocusPolicy(Qt::NoFocus);  // the typing starts in the first box that takes it
    // Two boxes share a grid row, each with its label in front. The arrival time has i = 5, so it
    // goes to row 2 with the label in column 2 and the box in column 3.
    grid->addWidget(new QLabel(QString::fromUtf8(b.label), group), i / 2, (i % 2) * 2);
    grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
    edits_[b.field] = e;
    ++i;
  }
  for (const ExtraBox& b : extra) {
    // The field is noted even when its box already exists, so save() passes the value through
    // `change.more` in both cases.
    more_.push_back(b.field);
    // For a field that has a box, only the text is replaced; the label, length and read-only state
    // given in `extra` are ignored, and no grid place is used up.
    if (auto known = edits_.find(b.field); known != edits_.end()) {
      known->second->setText(qs(b.value));
      continue;
    }
    auto* e = new TxEdit(group);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(b.field));
    e->setMaxLength(b.length);
    e->setText(qs(b.value));
    e->setReadOnly(b.readOnly);
    if (b.readOnly) e->setFocusPolicy(Qt::NoFocus);  // the typing starts in the first box that takes it
    QWidget* label = nullptr;
    if (b.driverPicker) {
      QPushButton* caption = CaptionButton(group, QString::fromUtf8(b.label));
      connect(caption, &QPushButton::clicked, this, [this, e] { PickDriverInto(this, {}, e, nullptr); });
      // Enter is taken from the box's own handling so that the handler below can open the picker
      // first, with the typed text as its start. The focus then moves on whether or not a driver
      // was chosen. The null argument means that no mobile number is kept.
      e->setKeyEnter(false);
      connect(e, &QLineEdit::returnPressed, this, [this, e] {
        PickDriverInto(this, e->text().trimmed(), e, nullptr);
        focusNextChild();
      });
      label = caption;
    } else {
      label = new QLabel(QString::fromUtf8(b.label), group);
    }
    // `i` runs on from the twelve standard boxes, so the first new box has i = 12 and starts row 6
    // in column 0.
    grid->addWidget(label, i / 2, (i % 2) * 2);
    grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
    edits_[b.field] = e;
    ++i;
  }
  // Leaving either time box recalculates the elapsed time. Both fields must stay in `boxes`: for a
  // missing one, operator[] would give a null pointer to connect().
  for (const char* f : {dispatch::kwh::departTime, dispatch::kwh::arrivalTime})
    connect(edits_[f], &TxEdit::exited, this, [this] { updateElapsed(); });
  auto* root = new QVBoxLayout(this);
  root->addWidget(group);
  root->addLayout(okCancelRow(this, [this] { save(); }, "저장[F12]"));
  FormLayout::install(this, positionKey, 240, 390);
}

void TFormHBDriverHistoryRep::updateElapsed() {
  edits_[dispatch::kwh::elapsed]->setText(
      qs(dispatch::ElapsedTime(edits_[dispatch::kwh::departTime]->text().toStdString(),
                               edits_[dispatch::kwh::arrivalTime]->text().toStdString())));
}

void TFormHBDriverHistoryRep::save() {
  auto* ok = findChild<QPushButton*>(QStringLiteral("ButtonOK"));
  ok->setEnabled(false);  // one press, one write
  auto t = [this](const char* f) { return edits_[f]->text().toStdString(); };
  // F12 can save while the cursor is still in a time box, before its exit has been signalled, so
  // the elapsed time is worked out once more. It therefore follows the two times, even over a
  // value typed into its own box.
  updateElapsed();
  // The values are matched to the members of RunChange by position. They are all strings, so the
  // compiler would not notice two that were swapped; keep this order in step with the struct.
  dispatch::RunChange change{t(dispatch::kwh::departTime),  t(dispatch::kwh::origin),
                             t(dispatch::kwh::arrivalTime), t(dispatch::kwh::destination),
                             t(dispatch::kwh::elapsed),     t(dispatch::kwh::cargo),
                             t(dispatch::kwh::fare),        t(dispatch::kwh::due),
                             t(dispatch::kwh::paid),        {}};
  // Extra fields are trimmed, while the standard ones above are passed just as their boxes hold
  // them.
  for (const std::string& f : more_) change.more[f] = edits_[f]->text().trimmed().toStdString();
  dispatch::WriteRunChange(runs_, change);
  accept();
}

// ---- the layout setting ----------------------------------------------------------------------------------

TFormHBDriverHistorySet::TFormHBDriverHistorySet(QWidget* parent)
    : TFormHBDriverHistorySet(parent, {"FormHBDriverHistorySet",
                                       "HBDriverHistorySet",
                                       "BFORM",
                                       "개인운행이력 보고서에 사용할 양식을 선택하세요",
                                       {"1.운행일자, 출발지, 도착지, 운행요금, 화물내용",
                                        "2.출발일자, 고객명, 고객정보, 고객휴대폰, 화물내용, 운행요금, 비고금액",
                                        "3.가람물류 양식 ( 날자,상차지,하차지,착불금액,미불금액,비고 )"}}) {}

// `layouts` lets another list reuse the dialog with its own texts and INI key; it must supply
// three captions. The choices are stored as the texts "1" to "3", one more than their index in
// `options_`.
TFormHBDriverHistorySet::TFormHBDriverHistorySet(QWidget* parent, const Layouts& layouts)
    : SaveKeyDialog(parent), iniKey_(layouts.iniKey) {
  setObjectName(QString::fromLatin1(layouts.objectName));
  setWindowTitle(QStringLiteral(" 환경설정"));
  auto* page = new QGroupBox(QStringLiteral(" 1.기본설정 "), this);
  auto* v = new QVBoxLayout(page);
  v->addWidget(new QLabel(QString::fromUtf8(layouts.note), page));
  auto* group = new QButtonGroup(this);
  group->setExclusive(false);  // a stored value of none of the three ticks none
  const std::string stored = dispatch::ReadPrintForm(iniKey_);
  for (int i = 0; i < 3; ++i) {
    options_[i] = new QRadioButton(QString::fromUtf8(layouts.captions[i]), page);
    options_[i]->setObjectName(QStringLiteral("RadioForm%1").arg(i + 1));
    // The comparison is between texts: "2" ticks the second button, while "02" ticks none.
    options_[i]->setChecked(stored == std::to_string(i + 1));
    group->addButton(options_[i]);
    v->addWidget(options_[i]);
  }
  // As the group is not exclusive, this handler clears the other buttons. Each one cleared signals
  // again with `on` false, which the first test stops, so the calls do not go round in circles.
  connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* b, bool on) {
    if (!on) return;
    for (QRadioButton* o : options_)
      if (o != b) o->setChecked(false);
  });
  auto* root = new QVBoxLayout(this);
  root->addWidget(page);
  root->addLayout(okCancelRow(this, [this] { save(); }, "저장[F12]"));
  QPalette p = palette();
  // 10217696 is 0x9BE8E0 with blue in the highest byte, so it is turned round here into red E0,
  // green E8 and blue 9B.
  p.setColor(QPalette::Window, QColor(0xE0, 0xE8, 0x9B));  // its own colour 10217696, not the screen's
  setPalette(p);
  setAutoFillBackground(true);
  FormLayout::install(this, layouts.positionKey, 270, 330);
}

void TFormHBDriverHistorySet::save() {
  // Stays empty when no button is ticked, and WritePrintForm() is then given the empty text.
  std::string form;
  for (int i = 0; i < 3; ++i)
    if (options_[i]->isChecked()) form = std::to_string(i + 1);
  dispatch::WritePrintForm(form, iniKey_);
  accept();
}

// ---- the range -------------------------------------------------------------------------------------------

bool ShowHBScope04(QWidget* parent, dispatch::RunRange& range) {
  TFormQMScope92 dialog(parent, "HBScope04", 330, 360, QStringLiteral("출발일자 범위지정"));
  dialog.setObjectName(QStringLiteral("FormHBScope04"));
  dialog.setCheck([](int mode, const std::string& first, const std::string& to)
                      -> std::optional<std::pair<int, std::string>> {
    // The dialog has one box for the start, whatever the mode, so its text fills date, month and
    // from alike, and CheckRunRange() can look at the one that the mode calls for.
    const dispatch::RunRange r{mode, first, first, first, to};
    if (auto problem = dispatch::CheckRunRange(r)) return std::pair{problem->field, problem->message};
    return std::nullopt;
  });
  // A cancelled dialog leaves the caller's `range` untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  range.mode = dialog.scopeMode();
  // The same filling as in the check above, so what was checked is what the caller gets.
  range.date = range.month = range.from = dialog.firstText();
  range.to = dialog.toText();
  return true;
}
