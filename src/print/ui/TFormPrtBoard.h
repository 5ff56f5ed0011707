// The print preview: the preview file's pages one at a time in a fixed-pitch memo, with a page scroll bar,
// first and last page, four zoom sizes, and Esc to close. Pages are found through the file's page index.
// Given the page's width in columns, the memo draws the paper's right edge and shades what lies beyond it,
// so a line that will be cut on paper shows as cut before it is printed.
#pragma once

#include "print/previewfile.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

class TFormPrtBoard : public QDialog {
  Q_OBJECT
public:
  TFormPrtBoard(const std::filesystem::path& file, int pages, QWidget* parent = nullptr, int pageColumns = 0);

  void ShowPage(int n);
  int page() const { return page_; }

  QPlainTextEdit* memo() const { return memo_; }
  int pageColumns() const { return pageColumns_; }
  // Lines of the shown page that run past the page's edge.
  int linesPastEdge() const { return linesPastEdge_; }
  // The memo's x (viewport pixels) of the page edge; -1 without a page width.
  int pageEdgeX() const;
  QScrollBar* scrollBar() const { return scroll_; }
  QLabel* pageCaption() const { return caption_; }
  QPushButton* buttonFirst() const { return buttonFirst_; }
  QPushButton* buttonLast() const { return buttonLast_; }
  QPushButton* zoomButton(int i) const { return zoom_[i]; }  // 4, 6, 9, 12 points

private:
  preview::Reader reader_;
  int pages_;
  int page_ = 0;
  int pageColumns_ = 0;
  int linesPastEdge_ = 0;
  class QLabel* edgeNote_;
  QPlainTextEdit* memo_;
  QScrollBar* scroll_;
  QLabel* caption_;
  QPushButton* buttonFirst_;
  QPushButton* buttonLast_;
  QPushButton* zoom_[4];
};
