// The SMS request's hand-over: to the installed gateway as filled, or, with none installed, a message and
// a refusal instead of a silent success; and the recipient limit of one request.
#include "base/sms.h"

#include <gtest/gtest.h>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "support/ProcessState.h"

TEST(TxSMSTest, HandOverWithAndWithoutAGateway) {
  std::vector<std::string> shown;
  const Installed<message_box::Handlers> recorder(message_box::install,
                                                 {[&](const std::string& t) { shown.push_back(t); },
                                                  [](const std::string&) { return false; }});
  const Installed<handover::SmsForm> noGateway(handover::install<handover::SmsForm>, {});

  TxSMS request;
  request.mode = "P";
  request.recipient1 = {"홍길동", "010-1234-5678", "배차 완료", ""};
  EXPECT_FALSE(handover::available<handover::SmsForm>());
  EXPECT_FALSE(request.Send());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], kSmsNotAvailable);

  std::vector<TxSMS> handed;
  handover::install<handover::SmsForm>([&](const TxSMS& r) {
    handed.push_back(r);
    return true;
  });
  EXPECT_TRUE(request.Send());
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].mode, "P");
  EXPECT_EQ(handed[0].recipient1, request.recipient1);
  EXPECT_EQ(shown.size(), 1u);
}

TEST(TxSMSTest, ARequestHoldsAtMost69999Recipients) {
  TxSMS request;
  for (std::size_t i = 0; i < TxSMS::kMaxRecipients; ++i) ASSERT_TRUE(request.addRecipient({"", "01000000000", "", ""}));
  EXPECT_FALSE(request.addRecipient({"마지막", "01099999999", "", ""}));
  EXPECT_EQ(request.recipients.size(), 69999u);
  EXPECT_EQ(request.recipients.back().name, "");
}
