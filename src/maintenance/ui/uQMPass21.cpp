// The users form; see uQMPass21.h.
#include "maintenance/ui/uQMPass21.h"

#include "base/MessageBox.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/ui/CellEditor.h"
#include "base/ui/DialogControls.h"
#include "base/ui/TxEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The edits of the first three columns: their fields' widths in bytes, and Latin input for ID and password.
class UserEditDelegate : public CellEditDelegate {
public:
  using CellEditDelegate::CellEditDelegate;
  // Takes the base delegate's editor and narrows it by column: 10 for the name in column 0, 14 for
  // the others. The delegate serves the whole grid, but the right and in-use cells never get here,
  // since setCell takes away their editable flag. A null return means that no editor opens.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* edit = qobject_cast<TxEdit*>(CellEditDelegate::createEditor(parent, option, index));
    if (edit == nullptr) return nullptr;
    edit->setMaxLength(index.column() == 0 ? 10 : 14);
    if (index.column() > 0) edit->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    return edit;
  }
};

// One heading for each column, in the same order as the fields of users::Users::rows; the widths
// in the constructor follow this order too, so a new field needs an entry in both.
const char* const kHeadings[users::kFieldCount] = {
    "사 용 자 명\n(User Name)", "아 이 디\n(User ID)", "패 스 워 드\n(User Password)", "입력\n권한", "수정\n권한",
    "삭제\n권한", "보고서\n출  력", "금 전\n관 리", "자 동\n이 체", "관리자\n기  능", "사용\n중지"};

}  // namespace

TFormQMPass21::TFormQMPass21(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMPass21",
                           .caption = QStringLiteral(" 로그인 - 사용자 등록(ID/Password)"),
                           .key = "uQMPass21",
                           .top = 100,
                           .left = 100,
                           .border = FrameBorder::Dialog,
                           .stayOnTop = true}) {

  grid_ = new QTableWidget(users::kUserCount, users::kFieldCount);
  grid_->setObjectName(QStringLiteral("GridUsers"));
  QStringList heads;
  for (const char* h : kHeadings) heads << QString::fromUtf8(h);
  grid_->setHorizontalHeaderLabels(heads);
  // setItemDelegate does not take ownership, so the grid is made the delegate's parent and deletes
  // it.
  grid_->setItemDelegate(new UserEditDelegate(grid_));
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A single click already opens an editor. The right cells are not editable, so there the same
  // click only reaches ClickCell.
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  const int widths[users::kFieldCount] = {100, 110, 110, 50, 50, 50, 56, 50, 50, 56, 50};
  for (int c = 0; c < users::kFieldCount; ++c) grid_->setColumnWidth(c, widths[c]);
  connect(grid_, &QTableWidget::cellClicked, this, &TFormQMPass21::ClickCell);
  // The grid has the focus while it is worked and handles keys itself; the filter lets the form
  // see Space first.
  grid_->installEventFilter(this);

  auto* note1 = new QLabel(QStringLiteral("아이디와 패스워드는 알파벳과 숫자만 가능하며 한글은 지원되지않으며 대소문자를 구분하지 않습니다."));
  auto* note2 = new QLabel(QStringLiteral("전산관리자 아이디와 패스워드를 생략하면 로그인기능이 정상적으로 동작하지 않습니다."));
  // The rights of this list take effect only through a sign-in, which this system has not: a supervisor must
  // not believe them in force because the log-in is switched on.
  auto* note3 = new QLabel(QString::fromUtf8(users::kNoSignInNote));
  note3->setObjectName(QStringLiteral("LabelNoSignIn"));
  note3->setStyleSheet(QStringLiteral("color: #C00000;"));
  passNoUse_ = new QCheckBox(QStringLiteral("1. 로그인 기능을 사용하지 않습니다 ( 위에서 설정한 권한기능이 무시됩니다 )"));
  passNoUse_->setObjectName(QStringLiteral("CheckBoxPassNoUse"));
  seekLogOk_ = new QCheckBox(QStringLiteral("2. 고객검색을 하면 로그파일을 기록합니다  ( 시스템점검의 작업이력에서 조회 )"));
  seekLogOk_->setObjectName(QStringLiteral("CheckBoxSeekLogOk"));
  buttonSave_ = NoFocusButton("ButtonSave", "확인[F12]");
  buttonCancel_ = NoFocusButton("ButtonCancel", "취소[Esc]");
  connect(buttonSave_, &QPushButton::clicked, this, &TFormQMPass21::Save);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonSave_);
  buttons->addWidget(buttonCancel_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(grid_, 1);
  main->addWidget(note1);
  main->addWidget(note2);
  main->addWidget(note3);
  main->addWidget(passNoUse_);
  main->addWidget(seekLogOk_);
  main->addLayout(buttons);
  resize(820, 600);
  // Comes last because load writes to the grid, the check boxes and the save button, which must
  // all exist by then.
  load();
}

// Creates the item on first use and reuses it afterwards. For a right cell the text is the only
// state: flags, alignment and colour are derived from it again at each call, blue for on and red
// for off, so a change made past this method would leave the old colour.
void TFormQMPass21::setCell(int row, int column, const QString& text) {
  auto* item = grid_->item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    grid_->setItem(row, column, item);
  }
  item->setText(text);
  if (column >= users::kFirstRight) {
    // Without ItemIsEditable the grid's edit triggers cannot open a text editor over a cell that
    // is meant to toggle.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(users::IsOn(text.toStdString()) ? QColor(Qt::blue) : QColor(Qt::red));
  }
}

// Fills every cell, which values() and ClickCell rely on: they use grid_->item() without a null
// check.
void TFormQMPass21::load() {
  const auto folder = GetDataPath();
  // Save() asks this same enabled state, so for anyone but a supervisor F12 is blocked together
  // with the button.
  buttonSave_->setEnabled(IsSupervisor());
  users::Users u;
  try {
    // If Load throws, u still holds its default values; the handler passes those through OnScreen,
    // so the grid is filled after a failure as well.
    u = users::OnScreen(users::Load(folder));
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    u = users::OnScreen(u);
  }
  passNoUse_->setChecked(u.passNoUse);
  seekLogOk_->setChecked(u.seekLogOk);
  for (int r = 0; r < users::kUserCount; ++r)
    for (int c = 0; c < users::kFieldCount; ++c) setCell(r, c, QString::fromStdString(u.rows[r][c]));
  // The administrator's name is fixed: a grey cell that cannot be edited.
  auto* admin = grid_->item(0, 0);
  // Must follow the loop that creates the item. Enabled without selectable or editable leaves the
  // cell readable but closed to input.
  admin->setFlags(Qt::ItemIsEnabled);
  admin->setBackground(QColor(Qt::lightGray));
}

void TFormQMPass21::ClickCell(int row, int column) {
  // Row 0 is the administrator, whose rights stay as loaded. The test also stops row -1, which the
  // Space key passes on when the grid has no current cell.
  if (row <= 0 || column < users::kFirstRight) return;
  const std::string now = grid_->item(row, column)->text().toStdString();
  setCell(row, column, QString::fromStdString(users::Toggle(column, now)));
}

// Reads the items, not an open editor: text still being typed is missing until the editor has
// handed it over, which is why Save moves the focus first.
users::Users TFormQMPass21::values() const {
  users::Users u;
  for (int r = 0; r < users::kUserCount; ++r)
    for (int c = 0; c < users::kFieldCount; ++c) u.rows[r][c] = grid_->item(r, c)->text().toStdString();
  u.passNoUse = passNoUse_->isChecked();
  u.seekLogOk = seekLogOk_->isChecked();
  return u;
}

void TFormQMPass21::Save() {
  // F12 calls this method directly, so the button's disabled state has to be tested here.
  if (!buttonSave_->isEnabled()) return;
  // An edit still open holds the last typed text.
  if (auto* editor = grid_->focusWidget(); editor && editor != grid_) grid_->setFocus();
  // CheckCredentials puts the position of the refused cell into row and field, and the cursor is
  // then set there for the correction. An empty text means that nothing was refused, and the two
  // are not used.
  int row = -1, field = -1;
  if (const std::string refused = users::CheckCredentials(values(), row, field); !refused.empty()) {
    ShowMessageBox(refused);
    grid_->setCurrentCell(row, field);
    grid_->setFocus();
    return;
  }
  try {
    users::Save(GetDataPath(), values());
  } catch (const std::exception& e) {
    // The dialog stays open after a failed write, so the entries are kept and can be saved again.
    ShowMessageBox(e.what());
    return;
  }
  accept();
}

void TFormQMPass21::keyPressEvent(QKeyEvent* event) {
  if (IsPlainKey(event) && event->key() == Qt::Key_F12) {
    Save();
    return;
  }
  if (IsPlainKey(event) && event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFormQMPass21::eventFilter(QObject* watched, QEvent* event) {
  // Space on a right or in-use cell works as a click, so the grid can be set from the keyboard.
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsPlainKey(key) && key->key() == Qt::Key_Space && grid_->currentColumn() >= users::kFirstRight) {
      ClickCell(grid_->currentRow(), grid_->currentColumn());
      // The key counts as handled even on row 0, where ClickCell does nothing; otherwise the grid
      // would go on to treat Space in its own way.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
