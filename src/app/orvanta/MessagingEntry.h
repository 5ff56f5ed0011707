// SMS in Orvanta: the gateway send forms created at start, the dispatcher registered as the SMS sender,
// and the service menu's "&4. 휴대폰 문자메세지(SMS) 발송" (also the tool button 문자메시지) and
// "&5. 문자메시지 회원가입 및 이용안내".
#pragma once

#include <memory>

class TFormMainHB;
class SmsGateways;

std::unique_ptr<SmsGateways> InstallMessaging(TFormMainHB& mainWindow);
