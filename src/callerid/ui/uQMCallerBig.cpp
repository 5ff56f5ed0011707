// The caller pop-up: see uQMCallerBig.h. Its rules (texts, section BIG, picture keys) are CallerPopup's.
#include "callerid/ui/uQMCallerBig.h"

#include "base/MessageBox.h"
#include "base/RecordPicture.h"
#include "base/clock.h"
#include "base/layout.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormQMImage.h"
#include "base/ui/WindowsColor.h"
#include "callerid/ui/uQMQuickPrt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QTextBlockFormat>

namespace {

// The sample of the caller text's font chooser.
constexpr const char* kSampleName = "홍길동";

// Fields are zero-padded, so the text keeps its length from tick to tick: 9 hours, 5 minutes and 2
// seconds give 09:05:02.
QString clockText() {
  const clock_::Civil c = clock_::toCivil(clock_::now());
  return QString::asprintf("%04d.%02d.%02d   %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

// The sample for the clock's font chooser, without the time of day.
QString dateText() {
  const clock_::Civil c = clock_::toCivil(clock_::now());
  return QString::asprintf("%04d.%02d.%02d", c.year, c.month, c.day);
}

// Works on a copy of the widget's palette, so the other colours stay. Base is the background that
// text boxes paint behind their text.
void setBase(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
}

// Buttons take the focus by Tab but not by mouse. A click on a memo button thus leaves the focus
// where it was, and the memo gets no new FocusIn, which would start an edit.
QPushButton* button(const char* name, const char* caption, QWidget* parent) {
  auto* b = Control<QPushButton>(name, QString::fromUtf8(caption), parent);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent) {
  return Control<QCheckBox>(name, QString::fromUtf8(caption), parent);
}

// A size of 0 or less keeps Qt's default size. That covers the -1 which pointSize() gives for a
// font set in pixels and which closeEvent may have stored.
QFont namedFont(const std::string& name, int size, bool bold) {
  QFont font(QString::fromStdString(name));
  if (size > 0) font.setPointSize(size);
  font.setBold(bold);
  return font;
}

// Empty lines are kept, so the memo's line count survives: "a\n\nb" gives three entries, and an
// empty text gives one empty entry rather than none.
std::vector<std::string> lines(const QString& text) {
  std::vector<std::string> out;
  for (const QString& line : text.split(QLatin1Char('\n'))) out.push_back(line.toStdString());
  return out;
}

}  // namespace

// Builds the controls once, without any caller data. For a call, Present stores it and shows the
// window, showEvent restores the look, and ShowCaller then fills in text, memo and picture;
// closeEvent writes the look back.
TFormQMCallerBig::TFormQMCallerBig(std::filesystem::path dataFolder, QWidget* parent)
    : WindowFrame(parent, {.name = "FormQMCallerBig",
                           .caption = QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다"),
                           .border = FrameBorder::Sizeable,
                           .stayOnTop = true,
                           .hints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint}),
      dataFolder_(std::move(dataFolder)) {
  // The window places itself from section BIG at show: its frame has no key of its own.
  // Left: the clock over the caller text.
  auto* panelCid = Control<QWidget>("Panel_CID", {}, this);
  panelTime_ = Control<QLabel>("PanelTime", {}, panelCid);
  panelTime_->setAlignment(Qt::AlignCenter);
  panelTime_->setFrameShape(QFrame::Panel);
  // Without this policy a right click would not emit the signal that opens the font chooser.
  panelTime_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(panelTime_, &QWidget::customContextMenuRequested, this,
          [this] { chooseFont(panelTime_, dateText()); });
  memoCID_ = Control<QTextEdit>("MemoCID", {}, panelCid);
  memoCID_->setReadOnly(true);
  memoCID_->setWordWrapMode(QTextOption::WordWrap);  // lines break between words only, never inside the number
  memoCID_->setAcceptRichText(false);
  memoCID_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memoCID_, &QWidget::customContextMenuRequested, this,
          [this] { chooseFont(memoCID_, QString::fromUtf8(kSampleName)); });
  QPalette blue = memoCID_->palette();
  blue.setColor(QPalette::Text, Qt::blue);
  memoCID_->setPalette(blue);
  // The filter closes the window on Enter or Esc in the caller text and fits the number line again
  // when the pane changes size.
  memoCID_->installEventFilter(this);
  auto* cidLayout = new QVBoxLayout(panelCid);
  cidLayout->setContentsMargins(0, 0, 0, 0);
  cidLayout->addWidget(panelTime_);
  cidLayout->addWidget(memoCID_, 1);

  // Right: the picture area over the memo.
  panelMemoImage_ = Control<QWidget>("Panel_Memo_Image", {}, this);
  panelMemoImage_->setFixedWidth(kRightPanelWidth);
  panelImage_ = Control<QFrame>("Panel_Image", {}, panelMemoImage_);
  panelImage_->setFrameShape(QFrame::Panel);
  panelImage_->setFixedHeight(kPictureHeight);
  labelNoPicture_ = new QLabel(QStringLiteral("그림없음"), panelImage_);
  labelNoPicture_->setAlignment(Qt::AlignCenter);
  pictureView_ = Control<PictureView>("OleContainerImage", {}, panelImage_);
  pictureView_->hide();
  checkMode_ = checkBox("CheckBoxMode", "화면크기에 맞춤", panelImage_);
  checkMode_->setChecked(true);
  // Connected to toggled, not clicked, so that ticking the box from code in ShowCallerPicture
  // reaches the view as well.
  connect(checkMode_, &QCheckBox::toggled, pictureView_, &PictureView::setStretch);
  buttonPicEdit_ = button("BitBtnPicEdit", "그림편집[F9]", panelImage_);
  buttonPicSave_ = button("BitBtnPicSave", "그림저장[F10]", panelImage_);
  buttonPicExit_ = button("BitBtnPicExit", "저장취소", panelImage_);
  connect(buttonPicEdit_, &QPushButton::clicked, this, &TFormQMCallerBig::BitBtnPicEditClick);
  connect(buttonPicSave_, &QPushButton::clicked, this, &TFormQMCallerBig::BitBtnPicSaveClick);
  connect(buttonPicExit_, &QPushButton::clicked, this, &TFormQMCallerBig::BitBtnPicExitClick);
  auto* imageLayout = new QGridLayout(panelImage_);
  // Label and picture view share one cell. The view is created later and so lies above the label;
  // hiding it brings the "no picture" text back.
  imageLayout->addWidget(labelNoPicture_, 0, 0, 1, 5);
  imageLayout->addWidget(pictureView_, 0, 0, 1, 5);
  imageLayout->setRowStretch(0, 1);
  imageLayout->addWidget(checkMode_, 1, 0);
  imageLayout->setColumnStretch(1, 1);
  imageLayout->addWidget(buttonPicEdit_, 1, 2);
  imageLayout->addWidget(buttonPicSave_, 1, 3);
  imageLayout->addWidget(buttonPicExit_, 1, 4);

  memoCall_ = Control<QPlainTextEdit>("MemoCall", {}, panelMemoImage_);
  // The filter is what starts a memo edit, on focus or on a key; there is no button for it.
  memoCall_->installEventFilter(this);
  buttonMemoSave_ = button("BitBtnMemoSave", "메모저장[F11]", panelMemoImage_);
  buttonMemoExit_ = button("BitBtnMemoExit", "메모취소", panelMemoImage_);
  connect(buttonMemoSave_, &QPushButton::clicked, this, &TFormQMCallerBig::BitBtnMemoSaveClick);
  connect(buttonMemoExit_, &QPushButton::clicked, this, &TFormQMCallerBig::BitBtnMemoExitClick);
  auto* memoButtons = new QHBoxLayout;
  memoButtons->addStretch(1);
  memoButtons->addWidget(buttonMemoSave_);
  memoButtons->addWidget(buttonMemoExit_);
  auto* rightLayout = new QVBoxLayout(panelMemoImage_);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(panelImage_);
  rightLayout->addWidget(memoCall_, 1);
  rightLayout->addLayout(memoButtons);

  // Bottom bar.
  auto* bottom = Control<QWidget>("PanelBottomMenu", {}, this);
  buttonInf_ = button("SpeedButtonInf", "고객정보[F3]", bottom);
  buttonPrint_ = button("BitBtnPicPrt", "출력[F7]", bottom);
  buttonClose_ = button("BitBtnClose", "닫기[Esc]", bottom);
  connect(buttonInf_, &QPushButton::clicked, this, &TFormQMCallerBig::SpeedButtonInfClick);
  connect(buttonPrint_, &QPushButton::clicked, this, &TFormQMCallerBig::BitBtnPicPrtClick);
  connect(buttonClose_, &QPushButton::clicked, this, &QWidget::close);
  checkInf_ = checkBox("CheckBox_INF", "고객정보", bottom);
  checkAdr_ = checkBox("CheckBox_ADR", "고객주소", bottom);
  checkTim_ = checkBox("CheckBox_TIM", "현재시간", bottom);
  checkPic_ = checkBox("CheckBox_PIC", "그림보여주기", bottom);
  checkRgh_ = checkBox("CheckBox_RGH", "우측화면감추기", bottom);
  // Ticking a box while the window fills itself at show must not run its handler half-way.
  connect(checkInf_, &QCheckBox::clicked, this, &TFormQMCallerBig::ComposeCallerText);
  connect(checkAdr_, &QCheckBox::clicked, this, &TFormQMCallerBig::ComposeCallerText);
  connect(checkTim_, &QCheckBox::clicked, this, &TFormQMCallerBig::applyClock);
  connect(checkPic_, &QCheckBox::clicked, this, &TFormQMCallerBig::ShowCallerPicture);
  connect(checkRgh_, &QCheckBox::clicked, this, &TFormQMCallerBig::ShowCallerPicture);
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(4, 2, 4, 2);
  bottomLayout->addWidget(buttonInf_);
  bottomLayout->addWidget(buttonPrint_);
  bottomLayout->addWidget(buttonClose_);
  for (QCheckBox* c : {checkInf_, checkAdr_, checkTim_, checkPic_, checkRgh_}) bottomLayout->addWidget(c);
  bottomLayout->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(panelCid, 1);
  top->addWidget(panelMemoImage_);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(4, 4, 4, 4);
  // The stored size holds even below what the panels would like: they are cut, as the operator chose.
  main->setSizeConstraint(QLayout::SetNoConstraint);
  main->addLayout(top, 1);
  main->addWidget(bottom);

  // Only prepared here; applyClock starts and stops it along with the clock's tick box.
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &TFormQMCallerBig::tickClock);

  // The window takes these keys before its controls; picture and print keys act whatever their buttons show.
  WindowKey(this, Qt::Key_F3, buttonInf_);
  WindowKey(this, Qt::Key_F11, buttonMemoSave_);
  WindowKey(this, Qt::Key_F9, [this] { BitBtnPicEditClick(); });
  WindowKey(this, Qt::Key_F7, [this] { BitBtnPicPrtClick(); });
  WindowKey(this, Qt::Key_F10, [this] { BitBtnPicSaveClick(); });
  WindowKey(this, Qt::Key_Escape, [this] { close(); });

  // Both calls need the buttons and the memo box to exist, so they come after all the controls are
  // built.
  setMemoIdle();
  setPictureEditing(false);
  resize(800, 600);
}

TFormQMCallerBig::~TFormQMCallerBig() = default;

// The order matters. ShowCaller reads Call, so that is stored first; it also reads the tick boxes
// and the text font, which showEvent restores, so the window is shown before it is filled.
void TFormQMCallerBig::Present(callerid::CallerPopupCall call, const QString& numberText,
                               const QString& description) {
  Call = std::move(call);
  // Shown as the telephone rings, over whatever the operator is typing in, which keeps the keys.
  ShowForwardKeepingKeys(this);
  ShowCaller(numberText, description);
}

void TFormQMCallerBig::showEvent(QShowEvent* event) {
  // Read before setMemoIdle below, which paints the memo box in this colour.
  windowColor_ = fromWindowsColor(GetScreenColor());
  setWindowBackground(this, toWindowsColor(windowColor_));
  panelTime_->setText(clockText());
  callerid::CallerPopupLook look = callerid::ReadCallerPopupLook(dataFolder_);
  // Setting the boxes from code does not emit clicked, so no handler runs yet; applyClock is
  // called further down once all of them are set.
  checkInf_->setChecked(look.info);
  checkAdr_->setChecked(look.address);
  checkTim_->setChecked(look.clock);
  checkPic_->setChecked(look.picture);
  panelTime_->setFont(namedFont(look.fontNameTop, look.fontSizeTop, true));
  memoCID_->setFont(namedFont(look.fontNameCenter, look.fontSizeCenter, true));
  // Adjusts the stored place and size to the primary screen before they are applied. Without a
  // screen they are used as stored.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    callerid::KeepOnScreen(look, screen->size().width(), screen->size().height());
  resize(look.width, look.height);
  PlaceWindowFrame(this, QPoint(look.left, look.top));
  setMemoIdle();
  applyClock();
  // Focus goes to the caller text, where Enter closes the window. In the memo box it would start
  // an edit at once.
  memoCID_->setFocus();
  WindowFrame::showEvent(event);
}

// Stores the look that showEvent reads at the next show. The timer is stopped first so that it
// ends on the early return as well. The box that hides the right side is not among the stored
// values.
void TFormQMCallerBig::closeEvent(QCloseEvent* event) {
  timer_->stop();
  // A window closed without having been shown (the program ending) has no look of its own to keep.
  if (!isVisible()) {
    WindowFrame::closeEvent(event);
    return;
  }
  callerid::CallerPopupLook look;
  look.info = checkInf_->isChecked();
  look.address = checkAdr_->isChecked();
  look.clock = checkTim_->isChecked();
  look.picture = checkPic_->isChecked();
  look.fontNameTop = panelTime_->font().family().toStdString();
  look.fontSizeTop = panelTime_->font().pointSize();
  look.fontNameCenter = memoCID_->font().family().toStdString();
  look.fontSizeCenter = memoCID_->font().pointSize();
  // In Qt x() and y() include the window frame while width() and height() do not. showEvent
  // matches this by placing the frame but resizing the inside; mixing the two would make the
  // window creep at each reopening.
  look.top = y();
  look.left = x();
  look.height = height();
  look.width = width();
  // A failed write is reported, but the window still closes; just the changed look is lost.
  try {
    callerid::WriteCallerPopupLook(dataFolder_, look);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  WindowFrame::closeEvent(event);
}

// Called at show and on each click of the box. The text is set before the timer starts, as the
// first tick comes a full second later and an old time would show until then.
void TFormQMCallerBig::applyClock() {
  panelTime_->setVisible(checkTim_->isChecked());
  panelTime_->setFixedHeight(checkTim_->isChecked() ? kClockHeight : 0);
  if (checkTim_->isChecked()) {
    tickClock();
    timer_->start();
  } else {
    timer_->stop();
  }
}

void TFormQMCallerBig::tickClock() { panelTime_->setText(clockText()); }

// Starts from the target's present font, so bold and other traits survive. A size that is not a
// positive number, such as an empty text, converts to 0 and leaves the size as it was. The choice
// is stored only when closeEvent runs.
void TFormQMCallerBig::chooseFont(QWidget* target, const QString& sample) {
  TFormFontChange dialog;
  dialog.SampleText = sample;
  dialog.InitialFontName = target->font().family();
  dialog.InitialFontSize = QString::number(target->font().pointSize());
  if (dialog.exec() != QDialog::Accepted) return;
  QFont font = target->font();
  font.setFamily(dialog.fontName());
  if (const int size = dialog.fontSize().toInt(); size > 0) font.setPointSize(size);
  target->setFont(font);
}

// topText_ and infoLine_ are kept as members so that a click on a tick box can compose the text
// again without the original description.
void TFormQMCallerBig::ShowCaller(const QString& numberText, const QString& description) {
  const std::string d = description.toStdString();
  topText_ = callerid::CallerTopText(numberText.toStdString(), d);
  infoLine_ = callerid::CallerInfoLine(d);
  ComposeCallerText();
  ShowCallerPicture();
  // A blank record number means an unregistered caller: F3 then offers a new customer instead of
  // the record. The button is enabled only if the function for that case was supplied.
  const bool registered = !TrimBlanks(Call.recordNo).empty();
  buttonInf_->setText(registered ? QStringLiteral("고객정보[F3]") : QStringLiteral("신규고객[F3]"));
  buttonInf_->setEnabled(registered ? bool(Call.openCallerRecord) : bool(Call.openNew));
}

// Runs for a new call and whenever the customer or address box is clicked. The memo is loaded
// again at the end and the box goes back to idle.
void TFormQMCallerBig::ComposeCallerText() {
  QString text = QString::fromStdString(callerid::ComposeCallerText(topText_, infoLine_, Call.address,
                                                                     checkInf_->isChecked(), checkAdr_->isChecked()));
  // The number is one word: its blanks do not break ("02  -555-0199" never starts a line with "-555").
  const QString number = QString::fromStdString(topText_).section(QLatin1Char('\n'), 0, 0);
  if (!number.isEmpty()) {
    // Blanks are exchanged one for one with no-break spaces, so the number keeps its length and
    // the length of the original is right for the replacement.
    QString joined = number;
    joined.replace(QLatin1Char(' '), QChar(0x00A0));
    text.replace(text.indexOf(number), number.size(), joined);
  }
  memoCID_->setPlainText(text);
  // Has to follow setPlainText, which replaces the whole content. The number line is fitted last,
  // since it sets a character size on the finished text.
  QTextCursor all(memoCID_->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  all.mergeBlockFormat(centred);
  fitNumberLine();
  loadMemo();
  setMemoIdle();
}

// A number wider than the pane is shown smaller rather than over two lines.
void TFormQMCallerBig::fitNumberLine() {
  // The same first line as in ComposeCallerText, with the same no-break spaces, because the line
  // is found below by comparing its text exactly.
  const QString number = QString::fromStdString(topText_).section(QLatin1Char('\n'), 0, 0);
  if (number.isEmpty()) return;
  QString joined = number;
  joined.replace(QLatin1Char(' '), QChar(0x00A0));
  QTextDocument* doc = memoCID_->document();
  // The width left for text: a viewport of 400 with a document margin of 4 leaves 400 - 8 - 4 =
  // 388.
  const qreal room = memoCID_->viewport()->width() - 2 * doc->documentMargin() - 4;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block.text() != joined) continue;
    // Starts from the full font each time, so the number grows back when the pane gets wider. From
    // size 30 it tries 29, 28 and so on until the text fits, and stops at 6 even if it still does
    // not.
    QFont font = memoCID_->font();
    while (font.pointSize() > 6 && QFontMetricsF(font).horizontalAdvance(joined) > room)
      font.setPointSize(font.pointSize() - 1);
    QTextCursor line(block);
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat size;
    // Set even when nothing had to shrink, which replaces a smaller size left by an earlier,
    // narrower pane. Only this line's characters change.
    size.setFontPointSize(font.pointSize());
    line.mergeCharFormat(size);
    return;
  }
}

// Without a loader nothing is touched. Otherwise memoAsRead_ keeps the lines as they were read, to
// be handed to saveMemo beside the edited ones; it is emptied first so that one caller's lines
// never go along with another's.
void TFormQMCallerBig::loadMemo() {
  if (!Call.loadMemo) return;
  // An unregistered caller has no memo file of its own.
  memoAsRead_.clear();
  if (TrimBlanks(Call.recordNo).empty()) {
    memoCall_->clear();
    return;
  }
  memoAsRead_ = Call.loadMemo(Call.recordNo, Call.kind);
  QStringList text;
  for (const std::string& line : memoAsRead_) text << QString::fromStdString(line);
  memoCall_->setPlainText(text.join(QLatin1Char('\n')));
}

// Clearing the flag lets eventFilter start the next edit. The text itself is not changed; the
// window colour behind it shows that no edit is open.
void TFormQMCallerBig::setMemoIdle() {
  memoEditing_ = false;
  setBase(memoCall_, windowColor_);
  buttonMemoSave_->setEnabled(false);
  buttonMemoExit_->setEnabled(false);
}

// With addLines, room for a new note is made and the caret put there. Given the lines "a" and "b",
// memoCaretFirst puts an empty line above "a", unless the first line is already blank; otherwise
// an empty line follows "b". Without addLines text and caret stay as they are, because the key
// that started the edit is still on its way to the box.
void TFormQMCallerBig::startMemoEdit(bool addLines) {
  memoEditing_ = true;
  setBase(memoCall_, Qt::white);
  buttonMemoSave_->setEnabled(true);
  buttonMemoExit_->setEnabled(true);
  if (!addLines) return;
  QTextCursor cursor(memoCall_->document());
  if (Call.memoCaretFirst) {
    if (!memoCall_->document()->firstBlock().text().trimmed().isEmpty()) cursor.insertText(QStringLiteral("\n"));
    cursor.movePosition(QTextCursor::Start);
  } else {
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
  }
  memoCall_->setTextCursor(cursor);
}

bool TFormQMCallerBig::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the event before the text box has handled it, so the viewport still has its
  // old width. The zero timer postpones the fitting until the new layout is in place.
  if (watched == memoCID_ && event->type() == QEvent::Resize) QTimer::singleShot(0, this, [this] { fitNumberLine(); });
  if (watched == memoCID_ && event->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
      close();
      // Consumed here, so the closing key does not reach the text box as well.
      return true;
    }
  }
  if (watched == memoCall_ && !memoEditing_) {
    // Taking the focus opens an edit with a fresh line. After a save or cancel the focus may still
    // be in the box, so the next key press opens the edit again, without another line. Neither
    // event is swallowed, so the key is typed normally.
    if (event->type() == QEvent::FocusIn && Call.loadMemo) startMemoEdit(true);
    if (event->type() == QEvent::KeyPress && !TrimBlanks(Call.recordNo).empty()) startMemoEdit(false);
  }
  return QWidget::eventFilter(watched, event);
}

void TFormQMCallerBig::BitBtnMemoSaveClick() {
  const std::string number = TrimBlanks(Call.recordNo);
  // A caller without a record number has no memo file: one shared file would mix every stranger's notes.
  if (Call.saveMemo && !number.empty()) {
    const QString text = memoCall_->toPlainText();
    const std::vector<std::string> saved = lines(text);
    // Passes the lines last read or saved along with the new ones. They are replaced by the saved
    // lines afterwards, so a second save starts from the first and not from what was loaded.
    Call.saveMemo(saved, memoAsRead_, PadLeft(number, 10), Call.kind);
    memoAsRead_ = saved;
    setMemoIdle();
    emit memoSaved(text);
    return;
  }
  // Without a record number or a save function the edit simply ends: the text stays in the box but
  // is not stored, and memoSaved is not emitted.
  setMemoIdle();
}

// Reading the memo again is what discards the typing, together with the empty line startMemoEdit
// may have added.
void TFormQMCallerBig::BitBtnMemoExitClick() {
  setMemoIdle();
  loadMemo();
}

// A registered caller is opened by record number, trimmed and then padded to width 10. For an
// unregistered one the telephone number, line and serial go to openNew. If the needed function is
// missing, nothing happens.
void TFormQMCallerBig::SpeedButtonInfClick() {
  const std::string number = TrimBlanks(Call.recordNo);
  if (!number.empty()) {
    if (Call.openCallerRecord) Call.openCallerRecord("", "", PadLeft(number, 10), Call.kind, Call.line, Call.serial);
  } else if (Call.openNew) {
    Call.openNew(Call.tele, Call.line, Call.serial);
  }
}

// Ending an edit forgets the edited file and releases its folder, so an image still wanted has to
// be read before this is called with false. Starting an edit leaves both as they are.
void TFormQMCallerBig::setPictureEditing(bool editing) {
  buttonPicSave_->setEnabled(editing);
  buttonPicExit_->setEnabled(editing);
  if (!editing) {
    editFile_.clear();
    editFolder_.reset();
  }
}

// Runs for each call and on a click of either picture box, each time from the file on disk. It
// leaves pictureFile_ empty if the caller has no picture key, and BitBtnPicEditClick then refuses
// to edit.
void TFormQMCallerBig::ShowCallerPicture() {
  std::error_code ec;
  std::filesystem::create_directories(record_picture::imageFolder(dataFolder_), ec);
  panelMemoImage_->setVisible(!checkRgh_->isChecked());
  panelImage_->setVisible(!checkRgh_->isChecked() && checkPic_->isChecked());

  // Whatever the area shows, the previous caller's picture goes: saving it must never write it into this
  // caller's file.
  setPictureEditing(false);
  pictureBytes_.clear();
  pictureChanged_ = false;
  pictureView_->setImage(QImage());
  pictureView_->hide();
  const std::string key = callerid::CallerPictureKey(dataFolder_, Call.recordNo, Call.kind);
  pictureFile_ = key.empty() ? std::filesystem::path() : record_picture::pictureFile(dataFolder_, key);
  if (pictureFile_.empty()) return;

  // Read even while the area is hidden, so that an edit starts from the caller's picture, not from a blank
  // page that would then replace it.
  record_picture::Loaded loaded = record_picture::load(pictureFile_);
  // pictureFile_ stays set although there is no such file yet, so a first picture can be drawn and
  // saved for this caller.
  if (!loaded.exists) return;
  const bool stretch = record_picture::readStretch(dataFolder_, key);
  checkMode_->setChecked(stretch);
  // Also set directly, because the tick box emits toggled only when its state really changes.
  pictureView_->setStretch(stretch);
  // The bytes as loaded are kept beside the image and given to StorePicture together with the
  // changed flag.
  pictureBytes_ = pictureView_->showLoaded(std::move(loaded));
  // isHidden asks about the panel's own setting. isVisible would also be false while the window
  // itself is not on the screen, and the picture would then stay hidden.
  pictureView_->setVisible(!panelImage_->isHidden());
}

void TFormQMCallerBig::BitBtnPicEditClick() {
  if (pictureFile_.empty()) return;  // an unregistered caller's picture could not be saved anywhere
  // A caller without a picture has the view hidden; it is shown so that the new drawing has
  // somewhere to appear.
  pictureView_->show();
  const QString base = QString::fromStdString(pictureFile_.stem().string());
  const QString file = OpenPictureInEditor(editFolder_, base, pictureView_->image(), pictureView_->size());
  // No file name means no edit was started: the save and cancel buttons stay as they were.
  if (file.isEmpty()) return;
  setPictureEditing(true);
  editFile_ = file;
}

// F10 gets here even with no edit open; editFile_ is then empty and the image already in the view
// is passed on with pictureChanged_ as it stands. An edited file that cannot be read as an image
// is ignored, and the view keeps its picture.
void TFormQMCallerBig::BitBtnPicSaveClick() {
  if (!editFile_.isEmpty()) {
    // The pixels are read into memory here, so the image outlives the folder that
    // setPictureEditing releases below.
    const QImage edited(editFile_);
    if (!edited.isNull()) {
      pictureView_->setImage(edited);
      pictureChanged_ = true;
    }
  }
  if (!pictureFile_.empty() && !pictureView_->image().isNull()) {
    try {
      StorePicture(pictureFile_, pictureView_->image(), pictureBytes_, pictureChanged_);
    } catch (const std::exception& e) {
      ShowMessageBox(e.what());
      // Leaves before the edit is ended, so the edited file is kept and the operator can try to
      // save again.
      return;
    }
  }
  setPictureEditing(false);
}

// Loading the caller's file again drops whatever was edited and clears the changed flag.
void TFormQMCallerBig::BitBtnPicExitClick() {
  setPictureEditing(false);
  ShowCallerPicture();
}

// Prints a picture of the whole window. The memo box is white only for the moment of the shot, so
// its tint is not printed, and its former palette returns at once, whether idle or editing.
void TFormQMCallerBig::BitBtnPicPrtClick() {
  const QPalette memo = memoCall_->palette();
  setBase(memoCall_, Qt::white);
  const QImage shot = grab().toImage();
  memoCall_->setPalette(memo);
  // The shot replaces whatever the clipboard held and stays there after printing.
  QApplication::clipboard()->setImage(shot);
  TFormQMQuickPrt print;
  const QImage held = QApplication::clipboard()->image();
  // If the clipboard gives no image back, the shot itself is printed.
  print.setImage(held.isNull() ? shot : held);
  print.PrintLandscapeImage();
}
