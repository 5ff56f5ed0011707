// What a register's card reads from its boxes and its memo, as every card stores it: a masked box left
// without a digit stores nothing (not its mask's fixed characters), and a memo box's text goes to and
// from a memo file's lines.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <string>
#include <vector>

#include "base/ui/TxEdit.h"

// The box's value as a card stores it.
inline std::string StoredBoxText(const TxEdit* box) {
  const std::string text = box->text().toStdString();
  return text.find_first_of("0123456789") == std::string::npos && !box->textFormat().isEmpty() ? std::string()
                                                                                                 : text;
}

// The memo box's text of a memo file's lines, and its lines again.
inline QString MemoBoxText(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  return text.join(QLatin1Char('\n'));
}

inline std::vector<std::string> MemoBoxLines(const QPlainTextEdit* memo) {
  std::vector<std::string> lines;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
  return lines;
}
