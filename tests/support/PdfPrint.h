// Printing a report to the test printer that writes a PDF, through the print set-up dialog answered with F5,
// and reading the PDF back with poppler's pdftotext and pdftoppm.
#pragma once

#include "print/TxDBReport.h"
#include "print/printsetup.h"
#include "print/ui/PrintWindows.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtPageSetUp.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

inline QString RunForOutput(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool PopplerMissing() {
  return QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty() ||
         QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

// Runs `report`, whose set-up dialog answers F5 (the printer) on the test printer writing `pdf`, and returns
// the PDF's text laid out as printed. ORV_KEEP_PDF names a folder to keep a copy in.
inline QString PrintToPdf(const QString& pdf, const std::function<void()>& report) {
  printers::installPdfPrinter("PDF", pdf);
  const auto previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string& key) {
    TFormPrtPageSetUp dialog(key, p);
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_F5); });
    dialog.exec();
    TakePrintSetup(dialog, p);
  });
  report();
  SetPrintSetupDialog(previous);
  printers::installPdfPrinter({}, {});
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF"))
    QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF") + QFileInfo(pdf).fileName());
  return RunForOutput("pdftotext", {"-layout", pdf, "-"});
}

// The number of pages pdfinfo counts in the PDF; 0 when it cannot read one.
inline int PdfPageCount(const QString& pdf) {
  const QString info = RunForOutput("pdfinfo", {pdf});
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return 0;
}

// The PDF's first page rendered at 40 dpi to `pngStem`.png.
inline QImage PdfFirstPage(const QString& pdf, const QString& pngStem) {
  RunForOutput("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, pngStem});
  return QImage(pngStem + ".png");
}
