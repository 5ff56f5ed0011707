// The print set-up dialog (see TFormPrtPageSetUp.h).
#include "print/ui/TFormPrtPageSetUp.h"

#include "base/MessageBox.h"
#include "base/paths.h"
#include "print/printtemplates.h"
#include "base/startup.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormTemplateEdit.h"
#include "base/ui/FormLayout.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormTemplateEdit.h"
#include "base/ui/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>

#include "base/ui/FileDialogs.h"
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

using qtext::qs;

// The range also pins what writeControls sets: a stored margin of 1200 shows as 999, and
// readControls then keeps 999.
QSpinBox* spin(int lo, int hi) {
  auto* s = new QSpinBox;
  s->setRange(lo, hi);
  return s;
}

void lock(QWidget* w, bool locked) {
  if (locked) w->setEnabled(false);
}

// The dialog is placed and captioned by its report layout's section.
FrameLook pageSetUpFrame(const std::string& section) {
  std::string upper = section;
  // Only ASCII letters change ('a' 97 - 32 = 'A' 65); the bytes of UTF-8 Hangul fall outside a to
  // z and pass untouched.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return {.name = "FormPrtPageSetUp",
          .caption = qs(" 인쇄작업 " + upper),
          .key = section,
          .top = 120,
          .left = 160,
          .border = FrameBorder::Dialog,
          .hints = Qt::WindowTitleHint | Qt::WindowCloseButtonHint};
}

}  // namespace

// Builds the controls and their wiring; the stored settings come in with the first showEvent.
// presets_ is a reference, read again on show and when a PDF file is named, so the caller's object
// must outlive the dialog. The section is worked out twice because the base class needs it before
// key_ exists.
TFormPrtPageSetUp::TFormPrtPageSetUp(const std::string& reportKey, const TxPrtOn& presets, QWidget* parent)
    : DialogFrame(parent, pageSetUpFrame(PrintSetupSection(reportKey))),
      key_(PrintSetupSection(reportKey)),
      presets_(presets) {

  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  root->addLayout(top);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  top->addLayout(left);
  top->addLayout(right);

  auto* dpi = new QGroupBox(QStringLiteral("프린트 해상도(DPI)"));
  labelDpi_ = new QLabel;
  (new QVBoxLayout(dpi))->addWidget(labelDpi_);
  left->addWidget(dpi);

  auto* font = new QGroupBox(QStringLiteral("글씨체"));
  auto* fl = new QGridLayout(font);
  comboFont_ = Control<QComboBox>("ComboFont");
  comboFont_->setEditable(true);
  comboFont_->addItem(QStringLiteral("굴림체"));
  editSize_ = Control<QLineEdit>("EditSize");
  editSize_->setMaxLength(2);
  editSize_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), editSize_));
  labelSample_ = new QLabel(QStringLiteral("가나다라 ABCD abcd 0123"));
  fl->addWidget(comboFont_, 0, 0);
  fl->addWidget(new QLabel(QStringLiteral("크기")), 0, 1);
  fl->addWidget(editSize_, 0, 2);
  fl->addWidget(labelSample_, 1, 0, 1, 3);
  left->addWidget(font);

  auto* pitch = new QGroupBox(QStringLiteral("인쇄간격"));
  auto* pl = new QGridLayout(pitch);
  comboLPI_ = Control<QComboBox>("ComboLPI");
  comboLPI_->addItems({"6", "8", "7", "9", "10", "11"});
  comboCPI_ = Control<QComboBox>("ComboCPI");
  comboCPI_->addItems({"12", "15"});
  pl->addWidget(new QLabel(QStringLiteral("줄 간 격")), 0, 0);
  pl->addWidget(comboLPI_, 0, 1);
  pl->addWidget(new QLabel(QStringLiteral("글자간격")), 1, 0);
  pl->addWidget(comboCPI_, 1, 1);
  left->addWidget(pitch);

  auto* prn = new QGroupBox(QStringLiteral("프린터 이름"));
  auto* prl = new QHBoxLayout(prn);
  comboPrinter_ = Control<QComboBox>("ComboPrinter");
  // A position in this list equals the position in names(), and the PDF target sits one past the
  // last; readControls and showPrinterChoice both count on that order.
  comboPrinter_->addItems(printers::names());
  comboPrinter_->addItem(printers::pdfTargetName());
  auto* setupButton = Control<QPushButton>("ButtonPrinterSetup", QStringLiteral("프린터설정"));
  prl->addWidget(comboPrinter_, 1);
  prl->addWidget(setupButton);
  right->addWidget(prn);

  auto* margins = new QGroupBox(QStringLiteral("인쇄매수/여백(라인단위)조정"));
  auto* ml = new QGridLayout(margins);
  spinLeft_ = spin(0, 999);
  spinTop_ = spin(0, 999);
  spinBottom_ = spin(0, 999);
  spinCopies_ = spin(1, 999);
  spinTopFine_ = spin(-999, 999);
  spinLeftFine_ = spin(-999, 999);
  const std::pair<const char*, QSpinBox*> rows[] = {{"좌측여백(&L)", spinLeft_},     {"상단여백(&T)", spinTop_},
                                                    {"하단여백(&B)", spinBottom_},   {"인쇄매수", spinCopies_},
                                                    {"상단여백 미세조정( DOT )", spinTopFine_},
                                                    {"좌측여백 미세조정( DOT )", spinLeftFine_}};
  int r = 0;
  for (const auto& [caption, box] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(box);
    ml->addWidget(label, r, 0);
    ml->addWidget(box, r++, 1);
  }
  right->addWidget(margins);

  comboRange_ = Control<QComboBox>("ComboRange");
  comboRange_->addItems({QStringLiteral("처음부터"), QStringLiteral("현재위치"), QStringLiteral("현재이하")});
  right->addWidget(comboRange_);

  auto* other = new QGroupBox(QStringLiteral("기타사항"));
  auto* ol = new QHBoxLayout(other);
  checkLoop_ = new QCheckBox(QStringLiteral("반복표시"));
  checkLandscape_ = new QCheckBox(QStringLiteral("넓은방향"));
  checkBold_ = new QCheckBox(QStringLiteral("굵은문자"));
  ol->addWidget(checkLoop_);
  ol->addWidget(checkLandscape_);
  ol->addWidget(checkBold_);
  right->addWidget(other);

  auto* mode = new QGroupBox(QStringLiteral("인쇄방식"));
  auto* mol = new QHBoxLayout(mode);
  editMaxLine_ = Control<QLineEdit>("MaxLine");
  editMaxChar_ = Control<QLineEdit>("MaxChar");
  for (auto* e : {editMaxLine_, editMaxChar_}) {
    e->setReadOnly(true);
    mol->addWidget(e);
  }
  left->addWidget(mode);

  labelTooWide_ = Control<QLabel>("LabelTooWide");
  labelTooWide_->setWordWrap(true);
  labelTooWide_->setStyleSheet("color: #c00000; font-weight: bold");
  labelTooWide_->hide();
  root->addWidget(labelTooWide_);

  auto* bl = new QHBoxLayout;
  const char* captions[] = {"인쇄시작[F5]", "미리보기[F6]", "문서파일[F7]", "양식변경[F8]", "엑셀저장[F9]", "인쇄취소[Esc]"};
  const char* names[] = {"ButtonPrint", "ButtonPreview", "ButtonFile", "ButtonForm", "ButtonExcel", "ButtonCancel"};
  for (int i = 0; i < 6; ++i) {
    buttons_[i] = Control<QPushButton>(names[i], QString::fromUtf8(captions[i]));
    buttons_[i]->setAutoDefault(false);
    bl->addWidget(buttons_[i]);
  }
  root->addLayout(bl);

  connect(buttonPrint(), &QPushButton::clicked, this, [this] {
    // pdfTarget() goes by s_.PRINTERINDEX, so the list has to be read first. The chosen name is
    // stored before finish, since closing rebuilds printer_ and hands it that name; cancelling the
    // file dialog closes this one with LOOP instead of PRT.
    readControls();
    if (pdfTarget()) {
      const QString file = choosePdfFile(this);
      if (file.isEmpty()) {
        finish("LOOP");
        return;
      }
      pdfFileName_ = file.toStdString();
    }
    finish("PRT");
  });
  connect(buttonPreview(), &QPushButton::clicked, this, [this] { finish("SCR"); });
  connect(buttonFile(), &QPushButton::clicked, this, [this] {
    readControls();
    const QString file = chooseTextFile(this);
    if (file.isEmpty()) {
      finish("LOOP");
    } else {
      textFileName_ = file.toStdString();
      finish("TXT");
    }
  });
  connect(buttonForm(), &QPushButton::clicked, this, [this] {
    const auto file = PrintFormPath(GetDataPath(), key_);
    if (std::filesystem::exists(file)) {
      TFormTemplateEdit editor(file, this);
      editor.exec();
    }
    finish("EXIT");
  });
  connect(buttonExcel(), &QPushButton::clicked, this, [this] { finish("EXC"); });
  connect(buttonCancel(), &QPushButton::clicked, this, [this] { finish("EXIT"); });
  connect(setupButton, &QPushButton::clicked, this, [this] { printerSetup(); });
  connect(comboPrinter_, &QComboBox::currentIndexChanged, this, [this] {
    // Filling the controls during set-up can emit signals too; reading half-filled controls at
    // that point would overwrite the loaded values in s_.
    if (!shown_) return;
    readControls();
    computeGeometry();
  });
  // Of the spin boxes only the left margin has a handler: it takes columns from the line and so
  // affects the too-wide notice. The others are picked up by the next readControls.
  connect(spinLeft_, &QSpinBox::valueChanged, this, [this] {
    if (!shown_) return;
    readControls();
    computeGeometry();
  });
  connect(checkLandscape_, &QCheckBox::toggled, this, [this](bool on) {
    // Only 1 means portrait. This handler alone carries the box into s_, as readControls does not
    // read it.
    s_.ORIENTATIONS = on ? 0 : 1;
    if (shown_) computeGeometry();
  });
  connect(comboFont_, &QComboBox::currentTextChanged, this, [this](const QString& f) { labelSample_->setFont(QFont(f)); });
  for (QComboBox* c : {comboLPI_, comboCPI_})
    connect(c, &QComboBox::currentTextChanged, this, [this] {
      if (!shown_) return;
      readControls();
      computeGeometry();
    });

  chooseTextFile = [this](QWidget* parent) {
    // Named after the report, not VELDOR.TXT: that is the report's own preview file, which a save in DOC would
    // overwrite while it is read.
    return ChooseSaveFile(parent, QString(), QString::fromStdString((key_.empty() ? std::string("REPORT") : key_) + ".TXT"),
                          QStringLiteral("텍스트화일(*.txt);;노트패드화일(*.txt);;워드패드화일(*.doc);;한글워드프로세서(*.hwp)"),
                          QStringLiteral("TXT"));
  };

  choosePdfFile = [this](QWidget* parent) {
    return printers::ChoosePdfFile(parent, presets_.PdfName.empty() ? key_ : presets_.PdfName);
  };

  // Fires after the show event has returned, so a print-at-once report presses the button on a
  // dialog that is set up, rather than closing it from inside showEvent.
  timer_.setInterval(1);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { buttonPrint()->click(); });
}

TFormPrtPageSetUp::~TFormPrtPageSetUp() = default;

std::string TFormPrtPageSetUp::printerName() const { return comboPrinter_->currentText().toStdString(); }

// Without any printer the PDF target applies whatever index is stored, which also keeps
// computeGeometry from asking create for a printer that is not there.
bool TFormPrtPageSetUp::pdfTarget() const { return s_.PRINTERINDEX == printers::kPdfIndex || !printers::any(); }

// The printer list shows the set-up's printer: the PDF target, the chosen one, or the system's default.
void TFormPrtPageSetUp::showPrinterChoice() {
  // computeGeometry calls this, and the list's own handler calls computeGeometry; unblocked,
  // setting the index would run that handler again and let readControls change s_.
  const QSignalBlocker block(comboPrinter_);
  const QStringList names = printers::names();
  int index = names.size();  // the PDF target
  if (!pdfTarget()) {
    // With three printers an index of 1 shows entry 1, while -1 or 7 shows the default printer's
    // entry; a default name missing from the list gives indexOf -1, raised to 0.
    index = s_.PRINTERINDEX >= 0 && s_.PRINTERINDEX < names.size() ? s_.PRINTERINDEX
                                                                   : std::max(0, static_cast<int>(names.indexOf(
                                                                                     printers::defaultName())));
  }
  comboPrinter_->setCurrentIndex(index);
}

void TFormPrtPageSetUp::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  if (shown_) return;
  buttonPreview()->setEnabled(!presets_.NoPreview);
  buttonExcel()->setEnabled(presets_.ExcelAllowed);
  buttonForm()->setEnabled(std::filesystem::exists(PrintFormPath(GetDataPath(), key_)));
  layoutWidth_ = TemplateWidth(GetDataPath(), key_);
  // The order matters: the presets go over the stored settings, the controls show the merged
  // result, and the locks then disable the fields the presets fix.
  s_ = ReadPrintSetup(key_);
  locks_ = ApplyPrintPresets(presets_, s_);
  writeControls();
  lock(comboLPI_, locks_.lpi);
  lock(comboCPI_, locks_.cpi);
  lock(comboFont_, locks_.fontName);
  lock(editSize_, locks_.fontSize);
  lock(spinLeft_, locks_.leftMargin);
  lock(spinTop_, locks_.topMargin);
  lock(spinBottom_, locks_.bottomMargin);
  lock(checkLandscape_, locks_.landscape);
  lock(comboRange_, locks_.range);
  // Also selects the entry in the printer list, which writeControls leaves alone; a readControls
  // before this would take the list's first entry for the operator's choice.
  computeGeometry();
  shown_ = true;
  if (presets_.PrintNow) timer_.start();
}

void TFormPrtPageSetUp::writeControls() {
  comboLPI_->setCurrentText(QString::number(s_.LPI));
  // A list that is not editable ignores a text it lacks, so an LPI of 5 is added and then
  // selected; otherwise the list would stay on another value and readControls would store that
  // one. CPI is treated alike.
  if (comboLPI_->currentText() != QString::number(s_.LPI)) {
    comboLPI_->addItem(QString::number(s_.LPI));
    comboLPI_->setCurrentText(QString::number(s_.LPI));
  }
  comboCPI_->setCurrentText(qs(s_.CPI));
  if (comboCPI_->currentText() != qs(s_.CPI)) {
    comboCPI_->addItem(qs(s_.CPI));
    comboCPI_->setCurrentText(qs(s_.CPI));
  }
  comboFont_->setCurrentText(qs(s_.FONTNAME));
  editSize_->setText(QString::number(s_.FONTSIZE));
  spinLeft_->setValue(s_.LEFTMARGIN);
  spinTop_->setValue(s_.TOPMARGIN);
  spinBottom_->setValue(s_.BOTTOMMARGIN);
  spinCopies_->setValue(std::max(1, s_.DUPEPAGE));
  spinTopFine_->setValue(s_.TOPMISE);
  spinLeftFine_->setValue(s_.LEFTMISE);
  comboRange_->setCurrentText(qs(s_.TARGETMODE));
  checkLoop_->setChecked(s_.LOOPMENU == "Y");
  // setChecked can fire the toggled handler, which writes 0 for landscape; a stored 2 would become
  // 0, so the value is saved and put back.
  const int orientation = s_.ORIENTATIONS;
  checkLandscape_->setChecked(orientation != 1);
  s_.ORIENTATIONS = orientation;
  checkBold_->setChecked(s_.FONTBOLD == "Y");
  labelSample_->setFont(QFont(qs(s_.FONTNAME)));
}

void TFormPrtPageSetUp::readControls() {
  s_.LPI = comboLPI_->currentText().toInt();
  s_.CPI = comboCPI_->currentText().trimmed().toStdString();
  s_.FONTNAME = comboFont_->currentText().trimmed().toStdString();
  s_.FONTSIZE = editSize_->text().toInt();
  s_.LEFTMARGIN = spinLeft_->value();
  s_.TOPMARGIN = spinTop_->value();
  s_.BOTTOMMARGIN = spinBottom_->value();
  s_.DUPEPAGE = spinCopies_->value();
  s_.TOPMISE = spinTopFine_->value();
  s_.LEFTMISE = spinLeftFine_->value();
  s_.TARGETMODE = comboRange_->currentText().toStdString();
  s_.LOOPMENU = checkLoop_->isChecked() ? "Y" : "N";
  s_.FONTBOLD = checkBold_->isChecked() ? "Y" : "N";
  // The printer list: the PDF target last; the system's default printer stays "the default" (-1) until
  // another is picked.
  const int picked = comboPrinter_->currentIndex();
  const QStringList names = printers::names();
  // With printers A and B, B the default: -1 shows entry 1 and stays -1; picking A stores 0, and
  // picking B afterwards stores 1, since the index is no longer -1. Entry 2 is the PDF target.
  if (picked >= names.size() || picked < 0)
    s_.PRINTERINDEX = printers::kPdfIndex;
  else if (!(s_.PRINTERINDEX == -1 && names.value(picked) == printers::defaultName()))
    s_.PRINTERINDEX = picked;
}

// Makes a new QPrinter on each call, so orientation and file name must be applied again each time.
// done() runs this once more, so a pointer taken from printer() before closing is not the final
// one.
void TFormPrtPageSetUp::computeGeometry() {
  const double cpi = QString::fromStdString(s_.CPI).toDouble();
  if (pdfTarget()) {
    printer_ = printers::createPdf(s_.ORIENTATIONS != 1);
    if (!pdfFileName_.empty()) printer_->setOutputFileName(QString::fromStdString(pdfFileName_));
  } else {
    // A printer removed since the index was stored can leave it past the end; it falls back to the
    // default here, and done() saves it that way.
    if (s_.PRINTERINDEX >= printers::names().size()) s_.PRINTERINDEX = -1;
    printer_ = printers::create(s_.PRINTERINDEX);
    printer_->setPageOrientation(s_.ORIENTATIONS == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
  }
  geometry_ = printers::geometry(*printer_, s_.LPI, cpi);
  showPrinterChoice();
  // A fraction of a column is dropped: 96.7 characters count as 96, and a left margin of 5 leaves
  // 91 to compare with the layout. A layoutWidth_ of 0 skips the check.
  const std::string tooWide =
      layoutWidth_ > 0 ? LayoutTooWideText(layoutWidth_, static_cast<int>(geometry_.charsPerLine) - s_.LEFTMARGIN)
                       : std::string();
  labelTooWide_->setText(qs(tooWide));
  labelTooWide_->setVisible(!tooWide.empty());
  // Pixels over dots per inch give inches: 4960 / 600 = 8.27, which times 25.4 rounds to 210 mm.
  const double inchH = geometry_.pageHeightPx / geometry_.dpiY, inchW = geometry_.pageWidthPx / geometry_.dpiX;
  labelDpi_->setText(QStringLiteral("수직 %1  수평 %2\n높이(Y) %3 px  %4 mm  %5 inch\n넓이(X) %6 px  %7 mm  %8 inch")
                         .arg(geometry_.dpiY)
                         .arg(geometry_.dpiX)
                         .arg(geometry_.pageHeightPx)
                         .arg(std::lround(inchH * 25.4))
                         .arg(inchH, 0, 'f', 2)
                         .arg(geometry_.pageWidthPx)
                         .arg(std::lround(inchW * 25.4))
                         .arg(inchW, 0, 'f', 2));
  editMaxLine_->setText(qs(MaxLineText(geometry_.linesPerPage)));
  editMaxChar_->setText(qs(MaxCharText(geometry_.charsPerLine)));
}

void TFormPrtPageSetUp::printerSetup() {
  if (!printers::any()) {
    ShowMessageBox(kNoPrinterForSetup);
    return;
  }
  pdfFileName_.clear();
  s_.PRINTERINDEX = -1;
  auto printer = printers::create(-1);
  QPrintDialog dialog(printer.get(), this);
  if (dialog.exec() == QDialog::Accepted) {
    // Only the orientation and the printer's name are taken from this QPrinter; computeGeometry
    // builds another. A name that is not in the list gives -1, the default printer.
    s_.ORIENTATIONS = printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    s_.PRINTERINDEX = static_cast<int>(printers::names().indexOf(printer->printerName()));
    checkLandscape_->setChecked(s_.ORIENTATIONS != 1);
  }
  // The list must show the new choice before readControls reads it back; with index 2 picked and
  // the list still on 0, readControls would store 0.
  showPrinterChoice();
  readControls();
  computeGeometry();
}

void TFormPrtPageSetUp::finish(const std::string& result) {
  // accept() runs done(), so the settings are saved and the printer rebuilt before this returns.
  // result_ is set nowhere else and stays empty if the dialog closes without coming through here.
  result_ = result;
  accept();
}

// The timer stops so that a pending click cannot reach a closed dialog. The controls are read for
// the fields without handlers, such as copies and range, and the geometry is worked out before the
// settings are written because it may reset the printer index. EXIT and LOOP save the settings
// too.
void TFormPrtPageSetUp::done(int r) {
  timer_.stop();
  readControls();
  computeGeometry();
  WritePrintSetup(key_, s_);
  DialogFrame::done(r);
}

// The keys go through the buttons, so each takes the same path as a click. Esc is caught here
// because QDialog would otherwise reject without setting EXIT.
void TFormPrtPageSetUp::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F5: buttonPrint()->click(); return;
    case Qt::Key_F6: if (buttonPreview()->isEnabled()) buttonPreview()->click(); return;
    case Qt::Key_F7: buttonFile()->click(); return;
    case Qt::Key_F8: if (buttonForm()->isEnabled()) buttonForm()->click(); return;
    case Qt::Key_F9: if (buttonExcel()->isEnabled()) buttonExcel()->click(); return;
    case Qt::Key_Escape: buttonCancel()->click(); return;
    default: DialogFrame::keyPressEvent(event);
  }
}
