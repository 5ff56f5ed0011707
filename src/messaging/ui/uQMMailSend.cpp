// The bulk e-mail form: see uQMMailSend.h.
#include "messaging/ui/uQMMailSend.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <QStandardItem>
#include <fstream>

#include "base/ui/DesktopFiles.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/CellEditor.h"
#include "base/ui/DialogControls.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormProgressTerm.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "codec/codec.h"
#include "messaging/SendForm.h"
#include "messaging/ui/uQMMailHelp.h"
#include "messaging/ui/uQMSmsMessage.h"
#include "platform/InputMethod.h"
#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "xbase/Table.h"

using qtext::qs;
using qtext::str;

namespace {

// Path of the body text kept between sessions. storeKept writes it and restoreKept reads it back,
// so both must go through this one function; the subject and the two check boxes are kept as
// settings instead.
std::filesystem::path keptBody() { return paths::logFile("QMMAIL.TXT"); }

// The form behind the hand-over, so that only it takes the hand-over away.
TFormQMMailSend* handingOver = nullptr;

}  // namespace

// Builds the recipient grid, the subject and body edits and the command buttons, but loads no
// data: the account, the kept texts and the rows arrive in showEvent. Every command works on what
// the widgets hold at that moment: rows() turns the grid into a recipient list for the send run,
// the mailto link and the export, while data sets and imported sheets come in through showRows.
TFormQMMailSend::TFormQMMailSend(QWidget* owner)
    : WindowFrame(owner, {.name = "FormQMMailSend",
                          .caption = QStringLiteral(" 이메일 보내기"),
                          .key = "QMMailSend",
                          .top = 200,
                          .left = 200,
                          .stayOnTop = true,
                          .onClose = OnClose::HideOnly,
                          .formFont = true,
                          .escCloses = true}) {
  auto* root = new QHBoxLayout(this);
  // The column order is a contract: 0 is the row number, 1 the address and 2 the name. showRows,
  // rows() and the input language switch below all address columns by these numbers.
  model_ = new QStandardItemModel(0, 3, this);
  model_->setHorizontalHeaderLabels({QStringLiteral(" 순번"), QStringLiteral("이메일"), QStringLiteral("이름")});
  MyGrid_ = Control<QTableView>("MyGrid");
  MyGrid_->setModel(model_);
  MyGrid_->verticalHeader()->hide();
  MyGrid_->verticalHeader()->setDefaultSectionSize(18);
  MyGrid_->setColumnWidth(0, 40);
  MyGrid_->setColumnWidth(1, 270);
  MyGrid_->setColumnWidth(2, 140);
  MyGrid_->setMinimumWidth(40 + 270 + 140 + 24);
  MyGrid_->setItemDelegate(new CellEditDelegate(MyGrid_));
  // Turns the chosen language into a hint on the grid. It must exist before the connection below,
  // whose handler calls it without a null check.
  inputMethod_ = platform::NewInputMethod([this](platform::InputLanguage language) {
    MyGrid_->setInputMethodHints(language == platform::InputLanguage::Latin ? Qt::ImhPreferLatin : Qt::ImhNone);
  });
  // Column 2, the name, asks for Hangul and any other column for Latin. An invalid current index
  // reports column -1 and so falls to Latin as well.
  connect(MyGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    inputMethod_->Switch(current.column() == 2 ? platform::InputLanguage::Hangul : platform::InputLanguage::Latin);
  });
  root->addWidget(MyGrid_);

  auto* right = new QVBoxLayout;
  xEditTitle_ = Control<TxEdit>("xEditTitle");
  MemoMail_ = Control<QPlainTextEdit>("MemoMail");
  MemoMail_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("제 목")));
  titleRow->addWidget(xEditTitle_, 1);
  right->addLayout(titleRow);
  right->addWidget(MemoMail_, 1);
  CheckBoxSave_ = Control<QCheckBox>("CheckBoxSave", QStringLiteral("창을 닫더라도 보낼 내용을 남겨둡니다"));
  CheckBoxDown_ = Control<QCheckBox>("CheckBoxDown", QStringLiteral("전송을 성공하면 창을 자동으로 닫습니다"));
  right->addWidget(CheckBoxSave_);
  right->addWidget(CheckBoxDown_);

  // The rights are read once, here: changing the account needs the supervisor, saving a template
  // the edit right, and sending the print right. showEvent does not revisit them, so a changed
  // right shows only in a newly built form.
  const auto folder = GetDataPath();
  const struct {
    const char* name;
    const char* caption;
    bool enabled;
  } commands[] = {{"SpeedButtonHelp", "환경설정", IsSupervisor(folder)},
                  {"SpeedButtonLoad", "메일양식 가져오기", true},
                  {"SpeedButtonSave", "메일양식 저장하기", CanEdit(folder)},
                  {"SpeedButtonSend", "SMTP 메일전송", CanPrint(folder)},
                  {"SpeedButtonLook", "아웃룩(OutLook) 방식", true},
                  {"SpeedButtonImport", "엑셀에서 메일주소 가져오기", true},
                  {"SpeedButtonExport", "엑셀로 메일주소 저장하기", true},
                  {"BitBtnExit", "닫기[Esc]", true}};
  auto* buttons = new QVBoxLayout;
  for (const auto& c : commands) {
    QPushButton* b = NoFocusButton(c.name, c.caption);
    b->setEnabled(c.enabled);
    buttons->addWidget(b);
  }
  auto* side = new QHBoxLayout;
  side->addLayout(right, 1);
  side->addLayout(buttons);
  root->addLayout(side, 1);
  // findChild searches the form's descendants, so these look-ups come after the layouts have been
  // added to root. A name that is not in the table above yields null, so the two spellings must
  // agree.
  auto button = [this](const char* name) { return findChild<QPushButton*>(QString::fromLatin1(name)); };
  button("SpeedButtonLook")->setToolTip(QStringLiteral("최대 90명까지만 전송이 가능합니다"));
  connect(button("SpeedButtonHelp"), &QPushButton::clicked, this, [this] {
    TFormQMMailHelp help(this);
    // Only an accepted help form has stored a new account; after any other close account_ keeps
    // what was read before.
    if (help.exec() == QDialog::Accepted) account_ = messaging::ReadMailAccount();
  });
  connect(button("SpeedButtonLoad"), &QPushButton::clicked, this, [this] {
    QString title, body;
    // Without a picked template the subject and the body stay untouched.
    if (!PickMailTemplate(this, title, body)) return;
    xEditTitle_->setText(title);
    MemoMail_->setPlainText(body);
  });
  connect(button("SpeedButtonSave"), &QPushButton::clicked, this, [this] { saveTemplate(); });
  connect(button("SpeedButtonSend"), &QPushButton::clicked, this, [this] { SendRun(); });
  // The link is taken as already encoded, so its percent escapes are parsed as escapes and not
  // encoded a second time.
  connect(button("SpeedButtonLook"), &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl::fromEncoded(MailtoLink().toUtf8())); });
  connect(button("SpeedButtonImport"), &QPushButton::clicked, this, [this] { importSheet(); });
  connect(button("SpeedButtonExport"), &QPushButton::clicked, this, [this] { exportSheet(); });
  connect(button("BitBtnExit"), &QPushButton::clicked, this, &QWidget::close);
  openFile = [](const QString& file) { OpenWithDesktop(file.toStdString()); };
  chooseImportFile = [this] {
    return ChooseOpenFile(this, {}, QStringLiteral("Excel Files (*.xls *.xlsx)"));
  };
  // The dialog's own overwrite prompt is switched off because exportSheet asks that question
  // itself; otherwise the user would be asked twice.
  chooseExportFile = [this](const QString& proposed) {
    return ChooseSaveFile(this, {}, proposed, QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("xlsx"),
                          QFileDialog::DontConfirmOverwrite);
  };
  resize(1000, 620);
  // Installed last, because from here on a request may call Show, which needs the finished
  // widgets.
  handover::install<handover::MailForm>([this](const handover::MailRequest& request) { Show(request); });
  handingOver = this;
}

TFormQMMailSend::~TFormQMMailSend() {
  // A form constructed later replaces both the hand-over and handingOver. If the earlier one is
  // then destroyed it returns here, and the later form's hand-over survives.
  if (handingOver != this) return;
  handover::install<handover::MailForm>({});
  handingOver = nullptr;
}

// The inputs are set before ShowForward because showEvent reads them through fillList. Only the
// pointer to the data set is kept, not ownership: in mode "A" the table must be alive whenever the
// form is shown.
void TFormQMMailSend::Show(const handover::MailRequest& request) {
  MailMode = qs(request.mode);
  MailDataSet = request.dataSet;
  MailNameField = qs(request.nameField);
  MailAddressField = qs(request.addressField);
  ShowForward(this);
}

// Reloads the account, the kept texts and the list each time the program shows the form, so a row
// typed earlier does not outlast a hide and a new show.
void TFormQMMailSend::showEvent(QShowEvent* e) {
  WindowFrame::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimized window is
  // restored. Reloading then would wipe what the user has typed.
  if (e->spontaneous()) return;
  account_ = messaging::ReadMailAccount();
  restoreKept();
  fillList();
  // Comes after fillList, since replacing the rows drops the current index. Column 1 puts the
  // cursor on the first address.
  MyGrid_->setCurrentIndex(model_->index(0, 1));
  MyGrid_->setFocus();
}

// Mode "A" without a data set, like any unknown mode, leaves the vector empty; showRows then still
// offers a blank numbered grid to type in.
void TFormQMMailSend::fillList() {
  std::vector<messaging::MailRow> filled;
  if (MailMode == QStringLiteral("A") && MailDataSet) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    filled = messaging::MailRowsOf(*MailDataSet, str(MailNameField), str(MailAddressField));
    QApplication::restoreOverrideCursor();
  } else if (MailMode == QStringLiteral("P")) {
    // The address comes first in a MailRow, as rows() also builds it, although the form's fields
    // are declared name first.
    filled.push_back({str(MailAddressField), str(MailNameField)});
  }
  showRows(filled);
}

// Replaces the whole grid and never shows fewer than kNumberedRows rows. Three recipients give 998
// rows with 995 of them blank for typing; 1200 recipients give 1200 rows.
void TFormQMMailSend::showRows(const std::vector<messaging::MailRow>& filled) {
  const int count = std::max(kNumberedRows, static_cast<int>(filled.size()));
  // Going through zero drops the old items, and with them the selection and the current index.
  model_->setRowCount(0);
  model_->setRowCount(count);
  for (int r = 0; r < count; ++r) {
    auto* number = new QStandardItem(qs(IntToStrPad(r + 1, 5)));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The number is only a label: rows() ignores column 0, so it must not look editable.
    number->setEditable(false);
    model_->setItem(r, 0, number);
    const bool has = r < static_cast<int>(filled.size());
    model_->setItem(r, 1, new QStandardItem(has ? qs(filled[static_cast<std::size_t>(r)].address) : QString()));
    model_->setItem(r, 2, new QStandardItem(has ? qs(filled[static_cast<std::size_t>(r)].name) : QString()));
  }
}

// Blank rows are included, so entry r always matches grid row r and an untouched list yields 998
// empty entries. Callers must expect them.
std::vector<messaging::MailRow> TFormQMMailSend::rows() const {
  std::vector<messaging::MailRow> out;
  for (int r = 0; r < model_->rowCount(); ++r)
    out.push_back({str(model_->index(r, 1).data().toString()), str(model_->index(r, 2).data().toString())});
  return out;
}

// Runs the whole send on the user interface thread and returns when it has ended. The list,
// subject and body are read from the widgets when the call is made, so edits made while events are
// processed do not reach the running send.
void TFormQMMailSend::SendRun() {
  TFormProgressTerm progress;
  progress.SetTitle(QStringLiteral("이메일 전송중입니다."));
  // Counts all grid rows, blank ones included, to match the list that rows() hands to the run.
  progress.SetMax(model_->rowCount());
  progress.show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const messaging::MailRunResult r = messaging::RunMailSend(
      rows(), account_, str(xEditTitle_->text()), str(MemoMail_->toPlainText()),
      messaging::SmtpTransport(account_, connectTimeoutMs, messageTimeoutMs), [&progress](int row) {
        progress.SetPosition(row);
        // Lets the progress window repaint and take a click on cancel; without it cancelled()
        // could not change during the run. The value returned next tells the run whether to go on.
        QApplication::processEvents();
        return !progress.cancelled();
      });
  const auto log = paths::logFile("VRERR.TXT");
  // Written before any message appears, so that the file named in the question below is already
  // there.
  messaging::WriteMailLog(log, r);
  QApplication::restoreOverrideCursor();
  progress.hide();
  if (r.failed > 0) {
    // The log is there whether or not a viewer opens it: the answer says where, and opening is a choice.
    if (AskYesNo(r.summary + "\r\r실패한 내역은 " + log.string() + " 파일에 있습니다.\r지금 열어보겠습니까 ?"))
      openFile(QString::fromStdString(log.string()));
    // A run with failures leaves the form open even when CheckBoxDown is checked, so the list can
    // be corrected and sent again.
    return;
  }
  ShowMessageBox(r.summary);
  // A cancelled run without failures also keeps the form open. close() goes through closeEvent, so
  // the kept texts are stored here too.
  if (CheckBoxDown_->isChecked() && !r.cancelled) close();
}

QString TFormQMMailSend::MailtoLink() const {
  return qs(messaging::MailtoLink(account_.addr, str(xEditTitle_->text()), str(MemoMail_->toPlainText()), rows()));
}

// The sheet is read completely before the grid is touched, so a file that cannot be read leaves
// the current list as it was. A successful import replaces the list and does not add to it.
bool TFormQMMailSend::ImportFile(const QString& file) {
  std::vector<sheet::Row> cells;
  try {
    cells = sheet::readSheet(str(file), 3);
  } catch (const std::exception&) {
    ShowMessageBox(std::string(sheet::kCannotOpen));
    return false;
  }
  showRows(messaging::MailRowsOfSheet(cells));
  MyGrid_->verticalHeader()->setDefaultSectionSize(16);
  // Follows showRows because the widths are measured from the new contents. These widths and the
  // row height of 16 last as long as the form, since only the constructor sets the original ones.
  MyGrid_->resizeColumnsToContents();
  return true;
}

// Writes the grid without asking about an existing file; that question belongs to exportSheet. The
// wait cursor is restored exactly once on either path, and before the message box, so the user
// does not answer under an hourglass.
bool TFormQMMailSend::ExportFile(const QString& file) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    sheet::writeXlsx(str(file), messaging::MailSheetRows(rows()));
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    QApplication::beep();
    ShowMessageBox(sheet::saveFailedMessage(e));
    return false;
  }
  return true;
}

void TFormQMMailSend::importSheet() {
  const QString file = chooseImportFile();
  if (!file.isEmpty()) ImportFile(file);
}

void TFormQMMailSend::exportSheet() {
  const clock_::Civil today = clock_::toCivil(clock_::now());
  const std::filesystem::path proposed = messaging::MailExportName(today.year, today.month, today.day);
  std::error_code ec;
  // Creates the proposed folder so that the dialog can start there. An error is ignored, as the
  // user may still choose another place.
  std::filesystem::create_directories(proposed.parent_path(), ec);
  const QString chosen = chooseExportFile(qs(proposed.string()));
  if (chosen.isEmpty()) return;
  const std::string name = str(chosen);
  if (std::filesystem::exists(std::filesystem::path(name))) {
    std::string question(sheet::kOverwriteQuestion);
    // The question text must contain "%s": without it find returns npos and replace throws
    // std::out_of_range.
    question.replace(question.find("%s"), 2, name);
    if (!AskYesNo(question)) return;
  }
  // The offer to open the file is made only after a successful export; ExportFile has already
  // reported a failure.
  if (ExportFile(chosen) && AskYesNo("작업을 정상적으로 완료하였습니다.\r\r" + name + " 엑셀파일을 지금 열어보겠습니끼 ?"))
    openFile(chosen);
}

void TFormQMMailSend::saveTemplate() {
  // Only the body is required; a template with a blank subject is accepted.
  if (IsBlank(str(MemoMail_->toPlainText()))) {
    ShowMessageBox("메모창의 내용이 비워있으므로 저장이 안됩니다.");
    return;
  }
  xb::Table templates;
  messaging::registerTables();
  OpenMailTemplateTable(GetDataPath(), templates, true);
  messaging::SaveMailTemplate(templates, true,
                              messaging::MailTemplateRecord::Make("", str(xEditTitle_->text()), str(MemoMail_->toPlainText())));
}

void TFormQMMailSend::restoreKept() {
  CheckBoxSave_->setChecked(ReadStringIni("QMMailSend", "MailSave", "N") == "Y");
  CheckBoxDown_->setChecked(ReadStringIni("QMMailSend", "MailDown", "N") == "Y");
  // With keeping switched off, the subject and body stay as the hidden form last held them.
  if (!CheckBoxSave_->isChecked()) return;
  std::ifstream in(keptBody(), std::ios::binary);
  if (in) {
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QString text = qs(codec::toUtf8(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Undoes the line end that storeKept appends: "A\r\nB\r\n" becomes "A\nB\n" and then "A\nB".
    // Without this the body would grow by one line at each close and show. Just one is removed, so
    // the user's own blank lines at the end survive.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    MemoMail_->setPlainText(text);
  }
  xEditTitle_->setText(qs(TrimBlanks(ReadKeptText("QMMailSend", "Title", "제목은?"))));
}

// The check boxes are stored every time, the texts only while CheckBoxSave is checked. Unchecking
// it leaves the older subject and file in place, but restoreKept does not read them.
void TFormQMMailSend::storeKept() {
  WriteStringIni("QMMailSend", "MailSave", CheckBoxSave_->isChecked() ? "Y" : "N");
  WriteStringIni("QMMailSend", "MailDown", CheckBoxDown_->isChecked() ? "Y" : "N");
  if (!CheckBoxSave_->isChecked()) return;
  WriteStringIni("QMMailSend", "Title", str(xEditTitle_->text()));
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  // Binary mode keeps the "\r\n" pairs as written, and truncation stops a shorter body from
  // leaving the tail of a longer one.
  std::ofstream out(keptBody(), std::ios::binary | std::ios::trunc);
  out << codec::toCp949(messaging::WireText(str(MemoMail_->toPlainText())) + "\r\n");
}

// The exit button and the automatic close after sending both come through here, so this is the one
// place that has to store.
void TFormQMMailSend::closeEvent(QCloseEvent* e) {
  storeKept();
  WindowFrame::closeEvent(e);
}
