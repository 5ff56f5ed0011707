// Menu and tool-bar tables of the main window.
#include "app/orvanta/MainMenus.h"

namespace orvanta {

// Supplies the captions, object names and rights from which the main window builds its menu bar
// and tool bar. Both tables are function-local statics, built on the first call and then handed
// out by const reference. buildMenus and buildToolBar walk them once and leave each item disabled
// until setHandler is called with the same name. That name is the key for the action, its right
// and its handler, so renaming an entry means renaming it wherever a handler is installed and in
// the button table.
const std::vector<MenuDef>& mainMenus() {
  // A null caption makes buildMenus add a separator and skip the rest, so the null name is never
  // turned into a key.
  static const MenuEntry sep{nullptr, nullptr};
  // An entry without a third value gets Right::None. "MenuCoinMain" carries Right::Money, so
  // runEntry asks CanUseMoney before it runs the handler. In captions "&" marks the access key and
  // "&&" shows one ampersand. Entry names must stay unique, since a repeated one would replace the
  // earlier action in the window's map.
  static const std::vector<MenuDef> menus = {
      {"자료관리(&T)    ", "MenuData",
       {{"&1. 운행일보관리 / 오더접수", "MenuKWDay"},
        {"&2. 고객자료관리 / 고객정보", "MenuKWGuest"},
        sep,
        {"&3. 기 사 님(Driver)  자료관리", "MenuKWDriver"},
        {"&4. 구 간 요 금  테 이 블 관 리", "MenuKWCostAuto"}}},
      {"고객관리(&U)   ", "MenuGuest",
       {{"&1. 고객 관리대장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", "MenuKWGuestRep"},
        {"&2. 고객 등록현황(기간별,지역별)", "MenuKWGuestList"},
        sep,
        {"&3. 우  수  고  객  명  단", "MenuKWWooSu"},
        {"&4. 휴  면  고  객  명  단", "MenuKWHuman"},
        sep,
        {"&5. 전자세금계산서 회원가입 및 이용안내", "MenuQMeTax"},
        {"&6. 새로운 세금계산서/거래명세서 (전자세금계산서 지원)", "MenuQMTaxMain"},
        {"&7. 세금계산서/거래명세서 (업체정보)", "MenuSGMain"}}},
      {"보 고 서(&V)  ", "MenuReport",
       {{"&1. 기간별  운행현황 (출발일자기준 전체운행내역)", "MenuKWRep31"},
        {"&2. 기간별  고객등록현황 (신규가입 고객등)", "MenuKWRep32"},
        {"&3. 고객별  접수현황 (특정고객의 기간별 접수현황)", "MenuKWRep33"},
        sep,
        {"&4. 기간별  접수현황 (특정기간의 세부접수내역)", "MenuKWRep34"},
        {"&5. 요일별  접수현황 (일자별내역 && 요일별 집계)", "MenuKWRep35"},
        {"&6. 요일별  접수통계 (일자별소계 && 요일별 집계)", "MenuKWRep36"},
        sep,
        {"&7. 기사님별  운행현황 (기사별 운행내역&&금액 소계)", "MenuKWRep37"},
        {"&8. 기사님별  운행통계 (기사별 운행횟수&&금액 집계)", "MenuKWRep38"},
        sep,
        {"&a. 출발지별  운행통계 (출발지별 횟수&&운임총액 소계)", "MenuKWRep40"},
        {"&b. 도착지별  운행통계 (도착지별 횟수&&운임총액 소계)", "MenuKWRep41"},
        {"&c. 운행지별  운행통계 (출발지→도착지 횟수&&운임소계)", "MenuKWRep42"}}},
      {"업체관리(&W)  ", "CorpMenu",
       {{"&1. 업체자료  고 객 관 리", "MenuCorpMain"},
        {"&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", "MenuCorpRep"}}},
      {"일정/금전관리(&X)     ", "MenuMoney",
       {{"&1. 일정계획관리 (Schedule)", "MenuYearMain"},
        {"&2. 연중행사 (국경일,기념일)", "MenuYearData"},
        sep,
        {"&3. 금 전 관 리(Coin)", "MenuCoinMain", Right::Money},
        {"&4. 예 금 관 리(Bank)", "MenuBankMain", Right::Money},
        {"&4. 대 출 관 리(Lent)", "MenuLentMain", Right::Money},
        {"&5. 카 드 관 리(Card)", "MenuCardMain", Right::Money}}},
      {"부가서비스(&Y)   ", "MenuService",
       {{"&1. 전국우편번호관리(PostCode)", "MenuPostMain"},
        {"&2. 전국도로명주소관리 (ZipCode)", "N2ZipCode1"},
        sep,
        {"&3. 발신자정보표시 (Caller ID)", "MenuQMCaller"},
        sep,
        {"&4. 휴대폰 문자메세지(SMS) 발송", "MenuQMArreo"},
        {"&5. 문자메시지 회원가입 및 이용안내", "MenuQMSureHelp"},
        sep,
        {"&6. 전자세금계산서 회원가입 및 이용안내", "MenuQMTax"},
        sep,
        {"&7. 원격접속 상담 A/S 요청", "MenuRemote"},
        sep,
        {"&8. 이메일(e-Mail) 보내기", "MenuMailSend"},
        sep,
        {"&9. 상담관리 (Sales Information)", "MenuQMFront"}}},
      {"환경정보(&Z)", "MenuSetup",
       {{"제작자 정보 (&About)", "MenuLogo"},
        {"달력보기 (&Calendar)", "MenuCalendar"},
        {"사용자 등록 (ID/&Password)", "MenuPassWord", Right::Supervisor},
        {"서버지정 (&Server)", "MenuServer", Right::Supervisor},
        {"시스템점검/모든자료삭제 (Sys&Tem)", "MenuSysTem", Right::Supervisor},
        sep,
        {"자료를 외부로 압축보관(백업)하기", "MenuBackDiskette", Right::Supervisor},
        {"압축보관자료를 가져와서 복구하기", "MenuBackHard", Right::Supervisor},
        sep,
        {"작 업 종 료     (E&xit)", "MenuExit"}}},
  };
  return menus;
}

// The third value must name an entry of mainMenus, because a click goes through runEntry, which
// does nothing for a name without a recorded right. The button thus shares that entry's right
// check and is enabled together with it.
const std::vector<ToolButtonDef>& toolButtons() {
  // "SpeedButton2" has a null target: it gets no click connection and stays disabled.
  static const std::vector<ToolButtonDef> buttons = {
      {"SpeedButtonDay", "운행일보", "MenuKWDay"},
      {"SpeedButtonGuest", "고객정보", "MenuKWGuest"},
      {"SpeedButtonDriver", "기사님자료", "MenuKWDriver"},
      {"SpeedButtonCorp", "업체자료", "MenuCorpMain"},
      {"SpeedButtonFront", "상담관리", "MenuQMFront"},
      {"SpeedButtonQMCaller", "발신자표시", "MenuQMCaller"},
      {"SpeedButtonQMArreo", "문자메시지", "MenuQMArreo"},
      {"SpeedButton2", "", nullptr},
      {"SpeedButtonLogo", "기술지원", "MenuLogo"},
      {"SpeedButtonClose", "작업종료", "MenuExit"},
  };
  return buttons;
}

}  // namespace orvanta
