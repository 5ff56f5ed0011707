// The label print set-up and the sender settings: see uQMDMPageSetUp.h.
#include "messaging/ui/uQMDMPageSetUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/MessageBox.h"
#include "base/ui/DialogControls.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "print/ui/PrinterTarget.h"

using qtext::qs;
using qtext::str;

namespace {

// Runs two dialogs: the printer set-up for label runs and the sender settings. In the set-up,
// choices go into s_, and apply() rebuilds printer_, page_ and the displayed sizes from it.
// start() asks for a file when the target is a PDF, then done() applies once more and stores s_.
// Callers read printer_ and page_ after that, so both must come from the same apply(). The sender
// form loads five texts when built and writes them back only through store().
constexpr const char* kSizeNames[] = {"xEditPixelY", "xEditInchY", "xEditMMY", "xEditPixelX", "xEditInchX", "xEditMMX"};
// s_ passes through messaging, while this form compares its index with the printers constant, so
// the build stops if the two values ever differ.
static_assert(messaging::kLabelPdfIndex == printers::kPdfIndex, "the label set-up stores the PDF target as every set-up");

}  // namespace

TFormQMDMPageSetUp::TFormQMDMPageSetUp(const QString& caption, QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMDMPageSetUp", .caption = caption, .border = FrameBorder::Dialog,
                          .formFont = true}),
      s_(messaging::ReadDMPrint()) {
  printerDialog = [](QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  choosePdfFile = [](QWidget* parent) { return printers::ChoosePdfFile(parent, "DM"); };
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("프린터")), 0, 0);
  comboPrinter_ = Control<QComboBox>("ComboPrinter");
  comboPrinter_->addItems(printers::names());
  comboPrinter_->addItem(printers::pdfTargetName());
  grid->addWidget(comboPrinter_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("해상도")), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("수직")), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("수평")), 1, 2);
  const char* rows[] = {"Pixel", "Inch", "mm"};
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(QString::fromLatin1(rows[r])), 2 + r, 0);
    for (int c = 0; c < 2; ++c) {
      // Height fills the first three slots and width the last three: column 1, row 2 gives 1 * 3 +
      // 2 = 5, "xEditMMX". apply() writes the sizes by these fixed positions.
      auto* e = Control<QLineEdit>(kSizeNames[c * 3 + r]);
      e->setReadOnly(true);
      e->setAlignment(Qt::AlignRight);
      sizes_[static_cast<std::size_t>(c * 3 + r)] = e;
      grid->addWidget(e, 2 + r, 1 + c);
    }
  }
  checkLandscape_ = Control<QCheckBox>("CheckBoxLandScape", QStringLiteral("넓은방향"));
  grid->addWidget(checkLandscape_, 5, 1);
  root->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  QPushButton* setting = NoFocusButton("BitBtnPrtSetting", "프린터설정[F3]");
  buttonPrint_ = NoFocusButton("BitBtnPrtAll", "인쇄시작[F5]");
  buttonCancel_ = NoFocusButton("BitBtnCancel", "인쇄취소[Esc]");
  for (QPushButton* b : {setting, buttonPrint_, buttonCancel_}) buttons->addWidget(b);
  root->addLayout(buttons);

  // clicked fires only for the user, so setChecked() in apply() does not overwrite a stored 2 with
  // 0. The new value reaches the printer at the next apply().
  connect(checkLandscape_, &QCheckBox::clicked, this, [this](bool on) { s_.orientation = on ? 0 : 1; });
  connect(setting, &QPushButton::clicked, this, [this] { printerSetup(); });
  connect(buttonPrint_, &QPushButton::clicked, this, [this] { start(); });
  connect(comboPrinter_, &QComboBox::activated, this, [this](int picked) {
    // The PDF entry stands after the installed printers. With three printers, positions 0 to 2 are
    // stored as they are and position 3 becomes kPdfIndex.
    s_.printerIndex = picked >= static_cast<int>(printers::names().size()) ? printers::kPdfIndex : picked;
    apply();
  });
  connect(buttonCancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  WindowKey(this, Qt::Key_F3, setting);
  WindowKey(this, Qt::Key_F5, buttonPrint_);
  WindowKey(this, Qt::Key_Escape, buttonCancel_);
  // Comes last because apply() fills the combo, check box and size fields created above.
  apply();
}

// Returns null for a name outside kSizeNames.
QLineEdit* TFormQMDMPageSetUp::edit(const char* name) const {
  for (QLineEdit* e : sizes_)
    if (e->objectName() == QLatin1String(name)) return e;
  return nullptr;
}

// Also true when no printer is installed, whatever index is stored; a PDF is then the only target
// left.
bool TFormQMDMPageSetUp::pdfTarget() const { return s_.printerIndex == printers::kPdfIndex || !printers::any(); }

// Rebuilds everything from s_ and may be called repeatedly. Each call replaces printer_, so
// settings made directly on the old object are lost unless they are carried over here, as the PDF
// file name is.
void TFormQMDMPageSetUp::apply() {
  s_.printerIndex = messaging::UsablePrinterIndex(s_.printerIndex, static_cast<int>(printers::names().size()));
  // 1 means portrait and other values landscape: the check box stores 0 and the printer dialog
  // stores 2.
  const bool landscape = s_.orientation != 1;
  // Read before printer_ is replaced. start() sets the file name and then calls done(), whose
  // apply() would otherwise hand out a PDF printer without it.
  const QString pdfFile = printer_ && pdfTarget() ? printer_->outputFileName() : QString();
  printer_ = pdfTarget() ? printers::createPdf(landscape) : printers::create(s_.printerIndex);
  // Without a printer the page stays at its defaults instead of keeping the previous printer's
  // measurements.
  page_ = {};
  checkLandscape_->setChecked(landscape);
  {
    const QSignalBlocker block(comboPrinter_);
    const int count = static_cast<int>(printers::names().size());
    // The PDF target selects the entry after the printers. A negative index shows the default
    // printer, or the first entry when the default is not in the list.
    comboPrinter_->setCurrentIndex(pdfTarget() ? count
                                               : s_.printerIndex >= 0 ? s_.printerIndex
                                                                      : std::max(0, static_cast<int>(printers::names().indexOf(
                                                                                        printers::defaultName()))));
  }
  if (!printer_) {
    for (QLineEdit* e : sizes_) e->clear();
    return;
  }
  // An empty name must not be passed on: Qt takes it as a request to leave file output and return
  // to the native format.
  if (!pdfFile.isEmpty()) printer_->setOutputFileName(pdfFile);
  printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A label sheet's margins are measured from the paper's edge, and a file has no dead edge: the PDF page
  // is the whole sheet.
  if (printer_->outputFormat() == QPrinter::PdfFormat) printer_->setFullPage(true);
  // Measured after orientation and full-page mode are set, since both change the paint rectangle.
  const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
  page_.heightPx = r.height();
  page_.widthPx = r.width();
  page_.dpiY = printer_->logicalDpiY();
  page_.dpiX = printer_->logicalDpiX();
  // Pixels divided by dots per inch give inches; a zero resolution gives 0 instead of a division
  // by zero. For example, 3508 pixels at 300 dpi are 11.69 inches, and 11.693 * 25.4 rounds to 297
  // mm.
  const double inchY = page_.dpiY > 0 ? double(page_.heightPx) / page_.dpiY : 0;
  const double inchX = page_.dpiX > 0 ? double(page_.widthPx) / page_.dpiX : 0;
  page_.heightMm = static_cast<int>(std::lround(inchY * 25.4));
  page_.widthMm = static_cast<int>(std::lround(inchX * 25.4));
  sizes_[0]->setText(QString::number(page_.heightPx));
  sizes_[1]->setText(QString::asprintf("%05.2f", inchY));
  sizes_[2]->setText(QString::number(page_.heightMm));
  sizes_[3]->setText(QString::number(page_.widthPx));
  // Pads to five characters with a leading zero, so 8.267 inches reads "08.27".
  sizes_[4]->setText(QString::asprintf("%05.2f", inchX));
  sizes_[5]->setText(QString::number(page_.widthMm));
}

void TFormQMDMPageSetUp::start() {
  apply();
  if (pdfTarget()) {
    const QString file = choosePdfFile(this);
    if (file.isEmpty()) return;  // the set-up stays for another choice
    // The target may be a PDF merely because no printer exists; storing the index makes that
    // explicit before done() applies the settings again.
    s_.printerIndex = printers::kPdfIndex;
    printer_->setOutputFileName(file);
  }
  done(QDialog::Accepted);
}

void TFormQMDMPageSetUp::printerSetup() {
  if (!printers::any()) {
    ShowMessageBox(messaging::kNoLabelPrinter);
    return;
  }
  // Drops the current choice, a PDF target included, so that apply() prepares an installed printer
  // for the system dialog.
  s_.printerIndex = -1;
  apply();
  if (printer_ && printerDialog(*printer_, this)) {
    s_.orientation = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    // A name missing from the list gives -1, which the apply() below takes like any other index
    // without a fixed printer.
    s_.printerIndex = static_cast<int>(printers::names().indexOf(printer_->printerName()));
  }
  apply();
}

// Runs for OK and cancel alike, so the printer and orientation are stored either way. apply()
// comes first so that the index written is one it has already checked.
void TFormQMDMPageSetUp::done(int r) {
  apply();
  messaging::WriteDMPrint(s_);
  DialogFrame::done(r);
}

// ---- sender settings

TFormQMDMSet::TFormQMDMSet(QWidget* owner)
    : DialogFrame(owner, {.name = "FormQMDMSet",
                          .caption = QStringLiteral(" D.M'출력-환경설정"),
                          .key = "DMSet",
                          .top = 250,
                          .left = 300,
                          .border = FrameBorder::Dialog,
                          .formFont = true}) {
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const messaging::TDMInformation info = messaging::ReadDMInformation();
  // Values, names and labels are parallel arrays; their order is also the order of edits_, on
  // which store() relies.
  const std::string values[] = {info.userAddr1, info.userAddr2, info.userAddr3, info.userCall, info.userTele};
  const char* names[] = {"xEditUser_Addr1", "xEditUser_Addr2", "xEditUser_Addr3", "xEditUser_Call",
                         "xEditUser_Tele"};
  const char* labels[] = {"첫번째줄", "두번째줄", "세번째줄", "우편번호", "전화번호"};
  for (int i = 0; i < 5; ++i) {
    auto* e = Control<TxEdit>(names[i]);
    e->setText(qs(values[i]));
    edits_[static_cast<std::size_t>(i)] = e;
    grid->addWidget(new QLabel(QString::fromUtf8(labels[i])), i, 0);
    grid->addWidget(e, i, 1);
  }
  // The five fields share one grid column, so widening the first widens them all.
  edits_[0]->setMinimumWidth(360);
  root->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttonOk_ = NoFocusButton("BitBtnOk", "자료저장[F12]");
  buttonCancel_ = NoFocusButton("BitBtnEdit", "저장취소[Esc]");
  buttons->addWidget(buttonOk_);
  buttons->addWidget(buttonCancel_);
  root->addLayout(buttons);
  connect(buttonOk_, &QPushButton::clicked, this, [this] { store(); });
  connect(buttonCancel_, &QPushButton::clicked, this, [this] { reject(); });
  WindowKey(this, Qt::Key_F12, buttonOk_);
  WindowKey(this, Qt::Key_Escape, buttonCancel_);
}

void TFormQMDMSet::store() {
  // The fields are filled by position, so this order must follow the struct: three address lines,
  // postal code, telephone. Cancel goes to reject() and writes nothing.
  messaging::WriteDMInformation({str(edits_[0]->text()), str(edits_[1]->text()), str(edits_[2]->text()),
                                 str(edits_[3]->text()), str(edits_[4]->text())});
  accept();
}
