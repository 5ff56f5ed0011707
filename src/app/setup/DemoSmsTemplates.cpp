// The demo data set's SMS templates: the ready texts a call centre sends its drivers and customers
// (dispatch notices, greetings, reminders), grouped as the operators file them, in QMSMS.DBF.
#include <filesystem>

#include "app/setup/DemoData.h"
#include "base/openers.h"
#include "messaging/SmsTemplates.h"
#include "xbase/Table.h"

void WriteDemoSmsTemplates(const std::filesystem::path& dir) {
  const struct {
    const char* group;
    const char* text;
  } rows[] = {
      {"배차", "[배차안내]\n.NAME님 요청하신 화물차가\n배차되었습니다.\n기사님 연락처로 곧 연락드립니다."},
      {"배차", "[출발안내]\n화물이 상차를 마치고\n출발하였습니다.\n감사합니다."},
      {"배차", "[도착안내]\n화물이 목적지에\n안전하게 도착하였습니다."},
      {"배차", "[배차지연]\n차량 사정으로 배차가\n조금 늦어지고 있습니다.\n양해 부탁드립니다."},
      {"기사", "[공지] 내일 오전 경부선\n정체가 예상됩니다.\n운행에 참고하세요."},
      {"기사", "[정산안내] 이번 달 운임\n정산이 완료되었습니다.\n사무실로 확인 바랍니다."},
      {"인사", "새해 복 많이 받으세요\n♡ 올해도 변함없이\n모시겠습니다 ♡"},
      {"인사", "★ 즐거운 추석 되세요 ★\n풍성한 한가위 보내시고\n늘 건강하세요."},
      {"인사", "☎ 항상 저희 화물콜을\n이용해 주셔서\n감사합니다."},
      {"입금", "[입금확인]\n.NAME님 운송료 입금이\n확인되었습니다. 감사합니다."},
      {"입금", "[입금요청]\n미수 운송료가 있습니다.\n확인 후 입금 부탁드립니다."},
      {"", "문의사항은 언제든지\n연락주세요 ☏"},
  };
  xb::Table templates;
  OpenSmsTemplateTable(dir, templates, false);
  for (const auto& row : rows) {
    templates.append();
    messaging::SmsTemplateRecord::FromText(row.group, row.text).write(templates);
    templates.post();
  }
}
