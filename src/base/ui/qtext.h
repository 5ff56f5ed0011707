// Text between the windows (QString) and the logic libraries (UTF-8 std::string).
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qtext {

inline QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string str(const QString& s) { return s.toStdString(); }
// Without the white space Qt sees at both ends (blanks, tabs, line breaks, ideographic space).
inline std::string trimmedStr(const QString& s) { return s.trimmed().toStdString(); }

}  // namespace qtext
