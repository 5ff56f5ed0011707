// The mailing-label window: see uQMDM.h.
#include "messaging/ui/uQMDM.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/ui/DialogControls.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "messaging/ui/uQMDMPageSetUp.h"
#include "print/TxDBReport.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtStat.h"
#include "xbase/Table.h"

using namespace messaging;
using qtext::qs;
using qtext::str;

namespace {

// A control of the form and the stored setting it shows.
struct StoredBox {
  const char* name;
  const char* caption;
  // A pointer to member, not to a value: one table serves every layout, with p.*value picking the
  // field in whichever TPaperData is being shown or read.
  std::string TPaperData::* value;
};
// The position in this table is also the grid row and the slot in margins_, so reordering the
// entries moves the controls and what code elsewhere finds by number.
constexpr StoredBox kMargins[] = {
    {"xEditTopMargin", "상단여백", &TPaperData::topMargin},
    {"xEditLeftMargin", "좌측여백", &TPaperData::leftMargin},
    {"xEditRowMargin", "라벨간의 상하여백", &TPaperData::rowMargin},
    {"xEditColMargin", "라벨간의 좌우여백", &TPaperData::colMargin},
    {"xEditCRowMargin", "글자간의 상하여백", &TPaperData::cRowMargin},
    {"xEditPColMargin", "용지간의 좌우여백", &TPaperData::pColMargin},
    {"xEditNameColMargin", "고객성명 좌측여백", &TPaperData::nameColMargin},
    {"xEditPostColMargin", "우편번호 좌측여백", &TPaperData::postColMargin},
};

// Slots of options_ follow this order, and the captions carry the numbers 1 to 8, so the entries
// must stay in step with both.
constexpr StoredBox kOptions[] = {
    {"CheckBoxSeqOK", "1.관리번호(고객번호)를 출력합니다", &TPaperData::seqOk},
    {"CheckBoxSendOK", "2.보내는곳(발 신 자)을 출력합니다", &TPaperData::sendOk},
    {"CheckBoxCompOK", "3.직장상호, 부서명을 출력합니다", &TPaperData::compOk},
    {"CheckBoxReveOK", "4.고객명+직책명+호칭순으로 출력합니다", &TPaperData::reveOk},
    {"CheckBoxDamDangOK", "5.대표자명 대신 담당자명을 출력합니다", &TPaperData::damdangOk},
    {"CheckBoxChanInfoOK", "6.고객성명 대신 고객정보를 출력합니다", &TPaperData::chanInfoOk},
    {"CheckBoxInfoOK", "7.고객성명 앞에 고객정보를 출력합니다", &TPaperData::infoOk},
    {"CheckBoxAirOK", "8.미국식 주소형태로 라벨을 출력합니다.", &TPaperData::airOk},
};

// The preview lines: name, sample text.
constexpr std::pair<const char*, const char*> kLines[] = {
    {"T1", "서울특별시 중구 명동"}, {"T2", "명동빌딩 101호"}, {"T3", "홍길동 귀하"}, {"T4", "1 0 0 - 0 1 1"},
    {"F1", "보내는곳 첫번째줄"},   {"F2", "보내는곳 두번째줄"}, {"F3", "보내는곳 세번째줄"}, {"F4", "우편번호"},
};

// A sheet of the layout's cells, to see the arrangement chosen.
class PaperPreview : public QWidget {
public:
  PaperPreview() { setFixedSize(150, 200); }
  // Hides QWidget::show() for callers using this type, so the plain show() has to be reached
  // through a QWidget pointer.
  void show(const LabelLayout& layout) {
    // Only the address is kept, so the layout must live as long as the widget may be painted.
    layout_ = &layout;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Until a layout is given, the preview is an empty sheet.
    if (!layout_) return;
    // Five pixels stay free on each side. With 2 columns a cell is (150 - 10) / 2 = 70 wide, and
    // its rectangle is drawn 66 wide, leaving a gap of 4 to the next.
    const double w = (width() - 10.0) / layout_->columns, h = (height() - 10.0) / layout_->rows;
    for (int r = 0; r < layout_->rows; ++r)
      for (int c = 0; c < layout_->columns; ++c)
        p.drawRoundedRect(QRectF(5 + c * w + 2, 5 + r * h + 2, w - 4, h - 4), 3, 3);
  }

private:
  const LabelLayout* layout_ = nullptr;
};

bool yes(const std::string& v) { return v == "Y"; }

}  // namespace

// ---- the printer side

struct PrinterLabelOutput::Impl {
  // Held by reference, so the caller's printer has to outlive this output.
  QPrinter& printer;
  // May be null; printing then goes on without a status display and cannot be cancelled.
  TFormPrtStat* status;
  QPainter painter;
  std::map<std::pair<std::string, int>, std::pair<QFont, int>> fonts;  // font and its ascent
};

PrinterLabelOutput::PrinterLabelOutput(QPrinter& printer, TFormPrtStat* status)
    : d_(new Impl{printer, status, {}, {}}) {
  // The name is set before begin(), because begin() starts the document with the settings the
  // printer has at that moment.
  printer.setDocName(QStringLiteral("DM"));
  // False when the printer or its file cannot be opened. Pages are then skipped quietly, and the
  // caller learns of it through started().
  started_ = d_->painter.begin(&printer);
}

PrinterLabelOutput::~PrinterLabelOutput() {
  // Ending the painter finishes the document, so a PDF file is complete only after this object is
  // gone; run() closes its block for that reason.
  if (started_) d_->painter.end();
}

void PrinterLabelOutput::printPage(int page, const std::vector<DrawItem>& items, bool newPageAfter) {
  if (d_->status) d_->status->ShowStatus("현재 인쇄중인 페이지 : " + std::to_string(page));
  // Lets the status window repaint and take a click on its cancel button while the printing loop
  // holds the thread.
  QApplication::processEvents();
  if (!started_) return;
  for (const DrawItem& item : items) {
    // Each pair of font name and size is built and measured once per document, then reused for
    // later items and pages.
    auto it = d_->fonts.find({item.font, item.size});
    if (it == d_->fonts.end()) {
      QFont f(qs(item.font));
      // Qt accepts only point sizes above 0, so 0 or a negative size becomes 1.
      f.setPointSize(item.size > 0 ? item.size : 1);
      f.setFixedPitch(true);
      f.setStyleHint(QFont::TypeWriter);
      // Measured against the printer, whose resolution differs from the screen's.
      const int ascent = QFontMetrics(f, &d_->printer).ascent();
      it = d_->fonts.emplace(std::make_pair(item.font, item.size), std::make_pair(f, ascent)).first;
    }
    d_->painter.setFont(it->second.first);
    // drawText takes the baseline, while item.y is the top of the text, so the ascent is added: y
    // 100 with an ascent of 30 draws at 130.
    d_->painter.drawText(item.x, item.y + it->second.second, qs(item.text));
  }
  // Asked for only when the caller says another page follows, so the document does not end in a
  // blank sheet.
  if (newPageAfter) d_->printer.newPage();
}

bool PrinterLabelOutput::cancelled() const { return d_->status && d_->status->Cancelled(); }

// ---- the window

TFormQMDM::TFormQMDM(const MailLabelRequest& request, QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMDM", .caption = QStringLiteral(" D.M'출력"), .formFont = true}),
      request_(request) {
  // Held in a replaceable function, so run() does not depend on the dialog itself. On cancel the
  // printer and page passed in stay as they were.
  pageSetUp = [this](const QString& caption, std::shared_ptr<QPrinter>& printer, LabelPage& page) {
    TFormQMDMPageSetUp setUp(caption, this);
    const bool ok = setUp.exec() == QDialog::Accepted;
    repaint();
    // Cleared on each set-up, so a file name from an earlier PDF choice cannot bring up the PDF
    // message after a print on paper.
    pdfFile_.clear();
    if (ok) {
      printer = setUp.printer();
      page = setUp.page();
      if (printer && setUp.settings().printerIndex == printers::kPdfIndex) pdfFile_ = printer->outputFileName();
    }
    return ok;
  };
  chooseFont = [this](const QString& sample, QString& name, QString& size) {
    TFormFontChange dialog;
    dialog.SampleText = sample;
    dialog.InitialFontName = name;
    dialog.InitialFontSize = size;
    // Returning before the assignments leaves the caller's name and size as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.fontName();
    size = dialog.fontSize();
    return true;
  };

  auto* root = new QVBoxLayout(this);
  combo_ = Control<QComboBox>("ComboBoxSelPaper");
  // Entries are added in table order, so a layout's number is its combo index plus 1.
  for (const LabelLayout& l : aPaperData) combo_->addItem(QString::fromUtf8(l.caption));
  combo_->setMaxVisibleItems(kLayoutCount);
  root->addWidget(combo_);

  auto* middle = new QHBoxLayout;
  auto* marginsBox = new QGroupBox(QStringLiteral("여백(mm)"));
  auto* mg = new QGridLayout(marginsBox);
  for (int i = 0; i < 8; ++i) {
    auto* e = Control<TxEdit>(kMargins[i].name);
    e->setMaxLength(4);
    e->setFixedWidth(60);
    margins_[static_cast<std::size_t>(i)] = e;
    mg->addWidget(new QLabel(QString::fromUtf8(kMargins[i].caption)), i, 0);
    mg->addWidget(e, i, 1);
  }
  toIs_ = Control<TxEdit>("xEditToIS");
  toIs_->setMaxLength(30);
  fromIs_ = Control<TxEdit>("xEditFromIS");
  fromIs_->setMaxLength(30);
  mg->addWidget(new QLabel(QStringLiteral("받는분 호칭")), 8, 0);
  mg->addWidget(toIs_, 8, 1);
  mg->addWidget(new QLabel(QStringLiteral("보내는분 호칭")), 9, 0);
  mg->addWidget(fromIs_, 9, 1);
  middle->addWidget(marginsBox);

  auto* previewBox = new QGroupBox(QStringLiteral("미리보기 (글자 위에서 오른쪽 단추: 글꼴)"));
  auto* pv = new QVBoxLayout(previewBox);
  auto* paper = new PaperPreview;
  preview_ = paper;
  pv->addWidget(paper, 0, Qt::AlignHCenter);
  for (int i = 0; i < 8; ++i) {
    auto* line = Control<QLabel>(QStringLiteral("Label") + QString::fromLatin1(kLines[i].first));
    line->setContextMenuPolicy(Qt::CustomContextMenu);
    const QString name = QString::fromLatin1(kLines[i].first);
    // The name is captured by value, because the handler runs long after this loop has ended.
    connect(line, &QLabel::customContextMenuRequested, this, [this, name] { changeLine(name); });
    lines_[static_cast<std::size_t>(i)] = line;
    pv->addWidget(line);
  }
  middle->addWidget(previewBox);
  root->addLayout(middle);

  auto* optionsBox = new QGroupBox(QStringLiteral("인쇄선택"));
  auto* og = new QGridLayout(optionsBox);
  for (int i = 0; i < 8; ++i) {
    auto* box = Control<QCheckBox>(kOptions[i].name, QString::fromUtf8(kOptions[i].caption));
    options_[static_cast<std::size_t>(i)] = box;
    // Fills downwards, four to a column: the fifth box, i = 4, goes to row 0 of column 1.
    og->addWidget(box, i % 4, i / 4);
  }
  root->addWidget(optionsBox);

  auto* buttons = new QHBoxLayout;
  const std::pair<const char*, const char*> captions[] = {{"BitBtnPrt1", "현재위치 하나만 인쇄[F7]"},
                                                          {"BitBtnPrt2", "현재위치 밑으로 인쇄[F8]"},
                                                          {"BitBtnPrt3", "선택된 자료만 인쇄[F9]"},
                                                          {"BitBtnSet", "환경설정[F10]"},
                                                          {"BitBtnClose", "완료[Esc]"}};
  // Runs parallel to captions: one index picks the caption, the key and the slot in buttons_, and
  // the connections below rely on that order.
  const int keys[] = {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_Escape};
  for (int i = 0; i < 5; ++i) {
    QPushButton* b = NoFocusButton(captions[i].first, captions[i].second);
    buttons_[static_cast<std::size_t>(i)] = b;
    buttons->addWidget(b);
    WindowKey(this, keys[i], b);
  }
  root->addLayout(buttons);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { runCurrent(); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { runToEnd(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { runSelected(); });
  connect(buttons_[3], &QPushButton::clicked, this, [this] { senderSettings(); });
  connect(buttons_[4], &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  // What the form shows first.
  number_ = ReadPaperNo();
  std::vector<std::string> clamped;
  layouts_ = LoadLayouts(&clamped);
  // Only kept here, as the window is not on the screen yet; showEvent presents it.
  if (!clamped.empty()) clampedMessage_ = ClampedSettingsMessage(clamped);
  layoutToForm(number_);
  combo_->setCurrentIndex(number_ - 1);
  buttons_[2]->setEnabled(!request_.noSelectedPrint);
  // Disabled for every request, unlike the boxes below, which depend on the fields the request
  // names. Disabling does not clear a box, so its stored "Y" or "N" is still written back.
  option(3)->setEnabled(false);
  option(5)->setEnabled(!request_.contactField.empty());
  option(6)->setEnabled(!request_.secondNameField.empty());
  option(7)->setEnabled(!request_.secondNameField.empty());
  option(4)->setEnabled(!request_.titleField.empty());
  sender_ = ReadDMInformation();
  // Connected after the first index is set, so filling the form does not run this handler.
  connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 means nothing is selected, and the layout already shown needs no reload.
    if (index < 0 || index + 1 == number_) return;
    // The edits must be taken under the old number before it changes; otherwise they would be lost
    // or land in the newly chosen layout.
    formToLayout(number_);
    number_ = index + 1;
    layoutToForm(number_);
  });
}

TFormQMDM::~TFormQMDM() = default;

QLabel* TFormQMDM::previewLine(const char* name) const {
  for (int i = 0; i < 8; ++i)
    if (std::string_view(kLines[i].first) == name) return lines_[static_cast<std::size_t>(i)];
  // Null for a name not in kLines. changeLine uses the result unchecked, so it must be given one
  // of those names.
  return nullptr;
}

void TFormQMDM::layoutToForm(int number) {
  const LabelLayout& layout = Layout(number);
  // Layout numbers start at 1 and the vector at 0, hence the - 1 wherever layouts_ is indexed.
  const TPaperData& p = layouts_[static_cast<std::size_t>(number - 1)];
  static_cast<PaperPreview*>(preview_)->show(layout);
  for (int i = 0; i < 8; ++i) margins_[static_cast<std::size_t>(i)]->setText(qs(p.*kMargins[i].value));
  toIs_->setText(qs(p.toIs));
  fromIs_->setText(qs(p.fromIs));
  for (int i = 0; i < 8; ++i) options_[static_cast<std::size_t>(i)]->setChecked(yes(p.*kOptions[i].value));
  fromIs_->setEnabled(layout.withSender);
  option(2)->setEnabled(layout.withSender);
  margin(5)->setEnabled(layout.separatePapers);
  // This reads number_ and not the parameter, so callers have to set number_ before they come
  // here, as both do.
  showPreview();
}

void TFormQMDM::formToLayout(int number) {
  // Changes the copy in memory only; done() writes it to storage. Fonts are not collected here,
  // since changeLine puts them straight into the layout.
  TPaperData& p = layouts_[static_cast<std::size_t>(number - 1)];
  for (int i = 0; i < 8; ++i) p.*kMargins[i].value = str(margins_[static_cast<std::size_t>(i)]->text());
  p.toIs = str(toIs_->text());
  p.fromIs = str(fromIs_->text());
  for (int i = 0; i < 8; ++i) p.*kOptions[i].value = options_[static_cast<std::size_t>(i)]->isChecked() ? "Y" : "N";
}

void TFormQMDM::showPreview() {
  const TPaperData& p = layouts_[static_cast<std::size_t>(number_ - 1)];
  for (int i = 0; i < 8; ++i) {
    const bool sender = kLines[i].first[0] == 'F';
    // Both groups of four lines use indexes 0 to 3 of their own arrays: F3 is entry 6, so k is 2.
    const std::size_t k = static_cast<std::size_t>(i % 4);
    const std::string& name = sender ? p.fontNameF[k] : p.fontNameT[k];
    const std::string& size = sender ? p.fontSizeF[k] : p.fontSizeT[k];
    QLabel* line = lines_[static_cast<std::size_t>(i)];
    QFont f(qs(name));
    // The preview is held to 1 to 20 points so that it fits. atoi gives 0 for text without a
    // number, shown as 1, and a size of 48 is drawn at 20 while the caption still says 48.
    f.setPointSize(std::max(1, std::min(20, static_cast<int>(std::atoi(size.c_str())))));
    line->setFont(f);
    line->setText(QString::fromLatin1(kLines[i].first) + QStringLiteral(": ") + QString::fromUtf8(kLines[i].second) +
                  QStringLiteral("  (") + qs(name) + QStringLiteral(" ") + qs(size) + QStringLiteral(")"));
  }
}

void TFormQMDM::changeLine(const QString& line) {
  TPaperData& p = layouts_[static_cast<std::size_t>(number_ - 1)];
  const bool sender = line.startsWith(QLatin1Char('F'));
  // The digit after the letter counts from 1, so "T3" gives index 2.
  const std::size_t k = static_cast<std::size_t>(line.mid(1).toInt() - 1);
  std::string& name = sender ? p.fontNameF[k] : p.fontNameT[k];
  std::string& size = sender ? p.fontSizeF[k] : p.fontSizeT[k];
  // The dialog works on copies, so the stored font changes only after it is accepted.
  QString n = qs(name), s = qs(size);
  if (!chooseFont(previewLine(line.toLatin1().constData())->text(), n, s)) return;
  name = str(n);
  size = str(s);
  showPreview();
}

// Shared by the three print buttons. `ready` is asked only once a printer and a usable page are
// there, and `body` prints. A cancelled set-up keeps the window open; every other normal outcome,
// a refusal included, closes it.
void TFormQMDM::run(const std::function<bool()>& ready, const std::function<void(LabelRun& run)>& body) {
  // Must come first, so that the labels are printed with the margins and options now on the form,
  // not those last loaded.
  formToLayout(number_);
  const LabelLayout& layout = Layout(number_);
  std::shared_ptr<QPrinter> printer;
  LabelPage page;
  if (!pageSetUp(windowTitle() + QStringLiteral(" ( ") + QString::fromLatin1(layout.key) + QStringLiteral(" )"),
                 printer, page)) {
    return;  // cancelling the set-up goes back to the form, its layout and margins as they are
  }
  if (!printer) {
    ShowMessageBox(kNoLabelPrinter);
  } else if (!page.usable()) {
    ShowMessageBox(kNoPageSize);
  } else if (ready()) {
    bool written = false;
    {
      TFormPrtStat status(QStringLiteral("DM"), this);
      status.show();
      // Declared after the status window it points to, so it is destroyed before it.
      PrinterLabelOutput output(*printer, &status);
      LabelRun labels(layout, layouts_[static_cast<std::size_t>(number_ - 1)], sender_, page, output);
      body(labels);
      // Taken here because the output no longer exists when the PDF message is decided.
      written = output.started();
    }  // the file is whole once the output has ended its document
    if (written && !pdfFile_.isEmpty()) ShowMessageBox(PdfFileDoneMessage(str(pdfFile_), "라벨이"));
  }
  done(QDialog::Accepted);
}

void TFormQMDM::runCurrent() {
  run([] { return true; }, [this](LabelRun& labels) {
    PrintCurrentLabels(*request_.dataSet, request_, layouts_[static_cast<std::size_t>(number_ - 1)], labels);
  });
}

// Sets neither filter nor position, so the run gets the table as the caller left it; runSelected
// prepares both first.
void TFormQMDM::runToEnd() {
  run([] { return true; }, [this](LabelRun& labels) {
    PrintLabelRun(*request_.dataSet, request_, layouts_[static_cast<std::size_t>(number_ - 1)], labels);
  });
}

void TFormQMDM::runSelected() {
  xb::Table& table = *request_.dataSet;
  // Filter and row are noted before run() can change them, so that the caller's table can be put
  // back.
  const std::string filter = table.filter();
  const std::uint32_t recNo = table.recNo();
  // Turned on only when `ready` is reached. After a cancelled set-up or a missing printer,
  // giveBack therefore leaves the table untouched.
  bool selected = false;
  auto giveBack = [&] {
    if (!selected) return;
    // The filter goes back before the row, which may lie outside the selection. Record number 0
    // means there was no row to return to.
    table.setFilter(filter);
    if (recNo != 0) table.go(recNo);
  };
  try {
    run(
        [&] {
          // Set before the filter changes, so that a failure inside setFilter is still followed by
          // giving the table back.
          selected = true;
          table.setFilter(request_.filter);
          table.first();
          if (!table.eof()) return true;
          ShowMessageBox(std::string("인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r") +
                         "확인후 다시 작업하십시요.!");
          return false;
        },
        [&](LabelRun& labels) {
          PrintLabelRun(table, request_, layouts_[static_cast<std::size_t>(number_ - 1)], labels);
        });
  } catch (...) {
    // Puts the table back when printing fails too, then lets the error go on to the caller.
    giveBack();
    throw;
  }
  giveBack();
}

void TFormQMDM::senderSettings() {
  TFormQMDMSet settings(this);
  // A cancelled dialog keeps the sender already loaded; an accepted one is read back from storage
  // for the next print.
  if (settings.exec() == QDialog::Accepted) sender_ = ReadDMInformation();
}

void TFormQMDM::showEvent(QShowEvent* e) {
  DialogFrame::showEvent(e);
  if (clampedMessage_.empty()) return;
  // Moved out and cleared before the box opens, so the message appears once even if the window is
  // shown again.
  const std::string message = std::move(clampedMessage_);
  clampedMessage_.clear();
  ShowMessageBox(message);
}

// QDialog's accept, reject and close all arrive here, so layouts and the chosen number are saved
// even when the user leaves with Esc.
void TFormQMDM::done(int r) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  formToLayout(number_);
  try {
    // If this throws, the layout number is not written either. The error is shown and the window
    // still closes, so a failing store cannot trap the user in it.
    SaveLayouts(layouts_);
    WritePaperNo(number_);
  } catch (const std::exception& e) {
    // The wait cursor is taken off before the box, which waits for the user.
    QApplication::restoreOverrideCursor();
    ShowMessageBox(e.what());
    DialogFrame::done(r);
    return;
  }
  QApplication::restoreOverrideCursor();
  DialogFrame::done(r);
}

void InstallMailLabels() {
  handover::install<handover::MailLabels>([](const MailLabelRequest& request) {
    // Without a data set no window opens, because the print methods dereference the pointer
    // without checking it.
    if (!request.dataSet) return;
    TFormQMDM form(request, QApplication::activeWindow());
    form.exec();
  });
}
