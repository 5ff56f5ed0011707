// The SMS template picker: see uQMSmsMessage.h.
#include "messaging/ui/uQMSmsMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/qtext.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "messaging/Mail.h"
#include "messaging/SendForm.h"
#include "messaging/SmsTemplates.h"
#include "messaging/ui/uQMSmsMsgGet.h"

using qtext::qs;

namespace {
// Serves twice: as the key of the SMS picker's frame and as the name under which its grid is added
// to the form layout. Changing it changes both.
constexpr const char* kLayoutKey = "xSMSMessage";
}

// Built on the first call and kept until the program ends, which the picker relies on, since it
// holds a reference to the kind and no copy.
const TemplateKind& SmsTemplates() {
  static const TemplateKind kind{false, "FormQMSMSMessage", " 문자메시지 - 이모티콘", kLayoutKey, 120, 12,
                                 "FormQMSMSMsgGet", " 이모티콘-등록", "SMSMsgGet",
                                 {"신규입력[F2]", "자료수정[F3]", "자료삭제[F4]", "자료선택[F12]", "작업완료[Esc]"}};
  return kind;
}

// The values are given by position, so they must follow the field order of TemplateKind; a field
// added there in the middle needs a value at the same place in both kinds. The leading true is
// what switches picker and editor to their e-mail branches.
const TemplateKind& MailTemplates() {
  static const TemplateKind kind{true, "FormQMMailMessage", " 메일보내기-양식", "QMMailMessage", 120, 12,
                                 "FormQMMailMsgGet", " 메일보내기-등록", "QMMailMsgGet",
                                 {"신규[F2]", "수정[F3]", "삭제[F4]", "선택[F12]", "닫기[Esc]"}};
  return kind;
}

// Opens the tables first, then builds the widgets, and fills the grid and the previews last,
// because RefreshDisplay writes into the counter label and preview boxes and would meet null
// pointers any earlier.
TFormQMSMSMessage::TFormQMSMSMessage(QWidget* owner, const TemplateKind& kind)
    : DialogFrame(owner, {.name = kind.pickerName,
                          .caption = QString::fromUtf8(kind.pickerCaption),
                          .key = kind.pickerKey,
                          .top = kind.pickerTop,
                          .left = kind.pickerLeft,
                          .border = FrameBorder::Sizeable,
                          .formFont = true}),
      kind_(kind) {
  const auto folder = GetDataPath();
  messaging::registerTables();
  if (kind_.mail) {
    OpenMailTemplateTable(folder, grid_table_, true);
  } else {
    // The SMS kind opens the same table through two cursors. The previews read the current
    // template and its followers through this one, so the grid's own cursor stays on the chosen
    // row meanwhile.
    OpenSmsTemplateTable(folder, preview_table_, true);
    OpenSmsTemplateTable(folder, grid_table_, true);
  }
  grid_table_.first();

  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  const char* summaryField = kind_.mail ? messaging::MailTemplateRecord::kTitle : messaging::SmsTemplateRecord::kSummary;
  grid_ = new RegisterGrid(grid_table_,
                           {{kind_.mail ? messaging::MailTemplateRecord::kGroup : messaging::SmsTemplateRecord::kGroup,
                             QStringLiteral("메시지 그룹"), {}, QColor(Qt::yellow)},
                            {summaryField, kind_.mail ? QStringLiteral("메시지 제목") : QStringLiteral("메시지 내용")}},
                           this);
  grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
  grid_->view()->horizontalHeader()->setStretchLastSection(true);
  grid_->view()->setMinimumWidth(360);
  left->addWidget(grid_->view(), 1);
  auto* under = new QHBoxLayout;
  under->addWidget(grid_->navigator());
  StaticTextRec_ = grid_->counter();
  StaticTextRec_->setObjectName(QStringLiteral("StaticTextRec"));
  under->addWidget(StaticTextRec_);
  under->addStretch(1);
  left->addLayout(under);
  root->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* previews = new QGridLayout;
  if (kind_.mail) {
    // Created for the e-mail kind alone; MemoMem_ stays null in the SMS picker, just as previews_
    // holds null pointers in the e-mail one. Code touching either must look at kind_.mail first.
    MemoMem_ = Control<QPlainTextEdit>("MemoMem");
    MemoMem_->setReadOnly(true);
    MemoMem_->setMinimumSize(300, 240);
    previews->addWidget(MemoMem_, 0, 0);
  }
  // Six boxes in two columns, none for e-mail. Box k goes to row k / 2, column k % 2: k = 3 is
  // named MemoMessageF4 and stands in row 1, column 1.
  for (int k = 0; k < (kind_.mail ? 0 : 6); ++k) {
    auto* box = Control<QPlainTextEdit>(QStringLiteral("MemoMessageF%1").arg(k + 1));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedSize(150, 110);
    previews->addWidget(box, k / 2, k % 2);
    previews_[static_cast<std::size_t>(k)] = box;
  }
  right->addLayout(previews);
  SpeedButtonAdd_ = Control<QPushButton>("SpeedButtonAdd", QString::fromUtf8(kind_.captions[0]));
  SpeedButtonRep_ = Control<QPushButton>("SpeedButtonRep", QString::fromUtf8(kind_.captions[1]));
  SpeedButtonDel_ = Control<QPushButton>("SpeedButtonDel", QString::fromUtf8(kind_.captions[2]));
  auto* ok = Control<QPushButton>("BitBtnOK", QString::fromUtf8(kind_.captions[3]));
  auto* exit = Control<QPushButton>("BitBtnExit", QString::fromUtf8(kind_.captions[4]));
  ok->setDefault(true);
  auto* buttons = new QGridLayout;
  buttons->addWidget(SpeedButtonAdd_, 0, 0);
  buttons->addWidget(SpeedButtonRep_, 0, 1);
  buttons->addWidget(SpeedButtonDel_, 0, 2);
  buttons->addWidget(ok, 1, 0, 1, 2);
  buttons->addWidget(exit, 1, 2);
  right->addLayout(buttons);
  right->addStretch(1);
  root->addLayout(right);

  // The rights are asked once, while the form is built. Since the function keys work through these
  // buttons, a disabled button shuts off its key as well.
  SpeedButtonAdd_->setEnabled(CanAdd(folder));
  SpeedButtonRep_->setEnabled(CanEdit(folder));
  SpeedButtonDel_->setEnabled(CanDelete(folder));
  connect(SpeedButtonAdd_, &QPushButton::clicked, this, [this] { AddTemplate(); });
  connect(SpeedButtonRep_, &QPushButton::clicked, this, [this] { ChangeTemplate(); });
  connect(SpeedButtonDel_, &QPushButton::clicked, this, [this] { DeleteTemplate(); });
  // Select, double click and close all end in done(), where the chosen template is copied out; no
  // handler here has to fetch it.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The e-mail picker's close hands back the current template as well.
  connect(exit, &QPushButton::clicked, this, kind_.mail ? &QDialog::accept : &QDialog::reject);
  connect(grid_->view(), &QTableView::doubleClicked, this, &QDialog::accept);
  // The keys act only while their buttons are enabled.
  WindowKey(this, Qt::Key_F2, SpeedButtonAdd_);
  WindowKey(this, Qt::Key_F3, SpeedButtonRep_);
  WindowKey(this, Qt::Key_F4, SpeedButtonDel_);
  WindowKey(this, Qt::Key_F12, ok);
  grid_->onCurrentChanged([this] { RefreshDisplay(); });

  // The e-mail grid keeps Qt's default policy, under which customContextMenuRequested is not
  // emitted, so the handler connected below stays idle there.
  if (!kind_.mail) grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* font = menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset =
        menu.addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    // Null when the menu is dismissed without a choice; neither branch below then matches and
    // nothing changes.
    QAction* chosen = menu.exec(grid_->view()->viewport()->mapToGlobal(at));
    if (chosen == font) {
      TFormFontChange dialog;
      dialog.InitialFontName = grid_->view()->font().family();
      dialog.InitialFontSize = QString::number(grid_->view()->font().pointSize());
      if (dialog.exec() == QDialog::Accepted) {
        QFont f(dialog.fontName(), static_cast<int>(StrToIntSafe(dialog.fontSize().toStdString())));
        // The header does not take over the view's font in this code, so it is set separately to
        // keep titles and rows alike.
        grid_->view()->setFont(f);
        grid_->view()->horizontalHeader()->setFont(f);
      }
    } else if (chosen == reset) {
      if (formLayout()) formLayout()->resetGrids();
    }
  });
  if (formLayout() && !kind_.mail) formLayout()->addGrid(grid_->view(), kLayoutKey);
  // Runs after the change handler and the layout are attached. The explicit RefreshDisplay behind
  // it fills the counter and previews even if the reload reports no change of row.
  grid_->reload();
  RefreshDisplay();
  resize(720, 420);
}

// The e-mail kind leaves preview_table_ unopened, hence the test before each close.
TFormQMSMSMessage::~TFormQMSMSMessage() {
  if (grid_table_.isOpen()) grid_table_.close();
  if (preview_table_.isOpen()) preview_table_.close();
}

// Runs on each change of the grid's row and after each command. Record number 0 means that no
// template is current: the e-mail body is then emptied rather than read from the table.
void TFormQMSMSMessage::RefreshDisplay() {
  StaticTextRec_->setText(qs(messaging::TemplatePosition(grid_table_)));
  if (kind_.mail) {
    MemoMem_->setPlainText(grid_table_.recNo() != 0 ? qs(grid_table_.getMemo(messaging::MailTemplateRecord::kBody))
                                                    : QString());
    return;
  }
  const auto texts = messaging::TemplatePreviews(preview_table_, grid_table_.recNo());
  // There may be fewer texts than boxes near the end of the table. With two texts, boxes 0 and 1
  // are filled and 2 to 5 are cleared, so no text of an earlier row lingers.
  for (std::size_t k = 0; k < previews_.size(); ++k) previews_[k]->setPlainText(k < texts.size() ? qs(texts[k]) : QString());
}

// The editor writes through the grid's own cursor. The record number is therefore taken right
// after it closes and before reload(), which may move that cursor, and is then used to select the
// new row. After a cancel no row is selected here.
void TFormQMSMSMessage::AddTemplate() {
  TFormQMSMSMsgGet editor(QStringLiteral("ADD"), grid_table_, this, kind_);
  const bool saved = editor.exec() == QDialog::Accepted;
  const std::uint32_t recno = grid_table_.recNo();
  grid_->reload();
  if (saved) grid_->goToRow(grid_->model()->rowOf(recno));
  RefreshDisplay();
}

// Does nothing without a current row. The grid is reloaded even after a cancel, and the row is
// found again by its record number, not by its former place in the grid, which may no longer be
// the same.
void TFormQMSMSMessage::ChangeTemplate() {
  if (grid_table_.recNo() == 0) return;
  TFormQMSMSMsgGet editor(QStringLiteral("REP"), grid_table_, this, kind_);
  editor.exec();
  const std::uint32_t recno = grid_table_.recNo();
  grid_->reload();
  grid_->goToRow(grid_->model()->rowOf(recno));
  RefreshDisplay();
}

// An empty table and a missing current row both end in a message instead of a question. The
// question is built from the record under the cursor, the very row that remove() then takes; a
// "no" still reloads the grid.
void TFormQMSMSMessage::DeleteTemplate() {
  if (grid_table_.recNo() == 0 || grid_table_.count() == 0) {
    ShowMessageBox(messaging::kNoTemplateToDelete);
    return;
  }
  const std::string question =
      kind_.mail ? messaging::DeleteMailTemplateQuestion(messaging::MailTemplateRecord::read(grid_table_))
                 : messaging::DeleteTemplateQuestion(messaging::SmsTemplateRecord::read(grid_table_));
  if (AskYesNo(question)) {
    grid_table_.remove();
    grid_table_.commit();
  }
  grid_->reload();
  RefreshDisplay();
}

// QDialog passes both accept() and reject() through here, so the results are filled on a cancel
// too; the Pick functions ignore them unless the dialog was accepted. closed_ lets just the first
// call read the table, so a repeated close cannot replace what was taken.
void TFormQMSMSMessage::done(int result) {
  if (!closed_) {
    closed_ = true;
    const bool current = grid_table_.recNo() != 0;
    if (kind_.mail) {
      MailTitle = current ? qs(TrimBlanks(grid_table_.getString(messaging::MailTemplateRecord::kTitle))) : QString();
      MailBody = current ? qs(grid_table_.getMemo(messaging::MailTemplateRecord::kBody)) : QString();
    } else {
      MessageText = current ? qs(grid_table_.getMemo(messaging::SmsTemplateRecord::kText)) : QString();
    }
  }
  DialogFrame::done(result);
}

void TFormQMSMSMessage::keyPressEvent(QKeyEvent* e) {
  // Esc leaves the e-mail picker as its close button does, with the current template.
  if (kind_.mail && e->key() == Qt::Key_Escape) {
    accept();
    return;
  }
  DialogFrame::keyPressEvent(e);
}

// The caller's strings are written only after an accepted close. Closing with no current template
// still returns true, with both strings empty.
bool PickMailTemplate(QWidget* owner, QString& title, QString& body) {
  TFormQMSMSMessage picker(owner, MailTemplates());
  if (picker.exec() != QDialog::Accepted) return false;
  title = picker.MailTitle;
  body = picker.MailBody;
  return true;
}

// Leaves text untouched on a cancel, so a send form can call it without saving its message first.
// OK on an empty table gives true and an empty text.
bool PickSmsTemplate(QWidget* owner, QString& text) {
  TFormQMSMSMessage picker(owner);
  if (picker.exec() != QDialog::Accepted) return false;
  text = picker.MessageText;
  return true;
}
