// The demo data set's e-mail templates: notices and greetings the office sends its partners, with HTML
// bodies, in QMMAIL.DBF.
#include <filesystem>

#include "app/setup/DemoData.h"
#include "base/openers.h"
#include "messaging/Mail.h"
#include "xbase/Table.h"

// Opens the e-mail template table once and saves six fixed notices and greetings into it, each
// turned by MailTemplateRecord::Make into a record of group, title and HTML body.
void WriteDemoMailTemplates(const std::filesystem::path& dir) {
  // The members stand in the order of the braces below. The last row has an empty group, so the
  // set also holds a template filed under none.
  const struct {
    const char* group;
    const char* title;
    const char* body;
  } rows[] = {
      {"공지", "운임 조정 안내", "<p>거래처 여러분께,</p>\n<p>다음 달 1일부터 경유가 인상에 따라 구간 운임이 일부 조정됩니다.</p>\n<p>자세한 요금표는 사무실로 문의 바랍니다.</p>"},
      {"공지", "설 연휴 배차 안내", "<p>설 연휴 기간에는 배차 접수를 오전 9시부터 오후 3시까지만 받습니다.</p>\n<p>연휴 전 물량은 미리 접수해 주세요.</p>"},
      {"인사", "새해 인사", "<p><b>새해 복 많이 받으세요.</b></p>\n<p>올해도 안전하고 빠른 운송으로 보답하겠습니다.</p>"},
      {"인사", "추석 인사", "<p>풍성한 한가위 보내시고 늘 건강하시길 바랍니다.</p>"},
      {"정산", "월말 정산 안내", "<p>이번 달 운송료 정산서를 보내드립니다.</p>\n<p><font color=\"red\">25일까지</font> 확인 부탁드립니다.</p>"},
      {"", "세금계산서 발행 안내", "<p>요청하신 세금계산서를 발행하였습니다. 확인 후 회신 바랍니다.</p>"},
  };
  xb::Table templates;
  OpenMailTemplateTable(dir, templates, false);
  for (const auto& row : rows)
    messaging::SaveMailTemplate(templates, true, messaging::MailTemplateRecord::Make(row.group, row.title, row.body));
}
