// The caller pop-up's print form: one picture laid on a landscape A4 page and printed on the default
// printer without a preview.
#pragma once

#include <QImage>
#include <QWidget>
#include <QLabel>

class QLabel;
class QPainter;

class TFormQMQuickPrt : public QWidget {
public:
  TFormQMQuickPrt();

  // The picture to print (the pop-up hands over the clipboard's).
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }

  // Prints the picture on one landscape A4 page of the default printer. When there is no printer or the
  // print cannot start, says so in a plain message dialog and returns false.
  bool PrintLandscapeImage();

  // The page as designed, in pixels of a 96-dpi A4 landscape sheet, and the picture's place on it.
  static constexpr int kPageWidth = 1123, kPageHeight = 794;
  static constexpr int kImageLeft = 72, kImageTop = 92, kImageWidth = 949, kImageHeight = 677;

private:
  void paintPage(QPainter& painter) const;

  QImage image_;
  QLabel* imageLabel_;
};
