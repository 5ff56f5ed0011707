// The message-box entry points: they shape the text and hand it to whichever handlers are installed
// (the windows once the application runs, a recorder in tests, standard error before either exists).
#include "base/MessageBox.h"

#include "codec/codec.h"
#include "base/helppage.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace message_box {
namespace {

Handlers& installed() {
  static Handlers handlers;
  return handlers;
}

// Half of an integer, rounded to nearest with halves going to the even neighbour.
int halfRoundedEven(int n) {
  int q = n / 2;
  if (n % 2 != 0 && q % 2 != 0) ++q;
  return q;
}

Layout measure(const std::string& text, int extraWidth) {
  Layout layout;
  std::vector<std::string> lines = splitLines(text);
  layout.lines = static_cast<int>(lines.size());
  for (const std::string& line : lines)
    layout.longest = std::max(layout.longest, static_cast<int>(codec::cp949Width(line)));
  layout.height = layout.lines * 12 + 120;
  layout.width = layout.longest * 5 + extraWidth;
  return layout;
}

}  // namespace

const char* const kDatabaseErrorQuestion = "문제발생을 무시하고 계속작업을 하시겠습니까 ?";

Handlers install(Handlers handlers) {
  return std::exchange(installed(), std::move(handlers));
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

Layout informationLayout(const std::string& text) {
  Layout layout = measure(text, 290);
  layout.firstButtonLeft = halfRoundedEven(layout.longest * 5) + 90;
  return layout;
}

Layout yesNoLayout(const std::string& text) {
  Layout layout = measure(text, 340);
  layout.firstButtonLeft = halfRoundedEven(layout.longest * 5) + 32;
  return layout;
}

}  // namespace message_box

int ShowMessageBox(const std::string& text) {
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '\\', '/');
  const auto& inform = message_box::installed().inform;
  if (inform)
    inform(shown);
  else
    std::cerr << shown << '\n';
  return 1;
}

bool AskYesNo(const std::string& question) {
  const auto& ask = message_box::installed().askYesNo;
  if (ask) return ask(question);
  std::cerr << question << " -> 아니오\n";
  return false;
}

std::string DatabaseErrorText() {
  // The support site is the installation's setting; without one the sentence names no address.
  const std::string site = SupportSite();
  return "데이타베이스파일의 조작에 문제가 발생하였습니다.\r"
         "\r"
         "임의의 자료가 강제로 삭제되었거나 다른 원인으로 인하여 찾지를 못합니다.\r"
         "현재 작업중이던 내용을 기록하시어 고객지원팀 홈페이지" +
         (site.empty() ? std::string() : "(" + site + ")") +
         "에\r"
         "문의하십시오\r"
         "\r"
         "프로그램이 설치되어있는 폴더자체를 압축하여 홈페이지-수리센터로\r"
         "보내주시면 신속한 문제해결이 가능합니다.\r"
         "\r"
         "\r";
}

bool ShowDatabaseError(bool ask) {
  if (!ask) {
    ShowMessageBox(DatabaseErrorText());
    return true;
  }
  return !AskYesNo(DatabaseErrorText() + message_box::kDatabaseErrorQuestion);
}
