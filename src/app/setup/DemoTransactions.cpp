// The demo partners' transactions: trades and payments of the last three months for most partners, saved as
// the transactions window saves them, so their balances are the running ones and some partners owe money.
#include <filesystem>
#include <random>
#include <string>

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "partners/PartnerCard.h"
#include "partners/Transactions.h"
#include "xbase/Table.h"

void WriteDemoTransactions(const std::filesystem::path& dir, std::uint32_t seed, int partnerCount) {
  static const char* const kContents[] = {"운송료", "보관료", "자재대금", "하역비", "월정산"};
  static const char* const kRemarks[] = {"", "", "세금계산서 발행", "현금", "계좌이체"};
  std::mt19937 dice(seed);
  auto pick = [&](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
  xb::Table rows;
  OpenTransactionTable(dir, rows, false);
  const auto today = clock_::now();
  for (int p = 1; p <= partnerCount; ++p) {
    if (p % 4 == 0) continue;  // some partners trade on account elsewhere
    const std::string owner =
        partners::TransactionOwnerKey(partners::AlignPartnerNumber(std::to_string(p)), partners::kPartnerKind);
    partners::ShowOwnerTransactions(rows, owner);
    const int count = 2 + pick(9);
    for (int i = 0; i < count; ++i) {
      partners::TransactionRecord r;
      r.owner = owner;
      r.kind = partners::kPartnerKind;
      r.date = DateToText(today - std::chrono::hours(24 * (90 - i * 80 / count)));
      const bool payment = i > 0 && pick(3) == 0;
      if (payment) {
        r.content = "입금";
        r.deposit = (1 + pick(20)) * 50'000;
      } else {
        partners::TransactionAmounts a;
        a.unitPrice = (1 + pick(40)) * 5'000;
        a.quantity = 1 + pick(10);
        partners::ApplyVatRule(a, true);
        partners::ComputeTradeAmount(a, pick(2) == 0);
        partners::ApplyReceivableRule(a);
        r.content = kContents[pick(5)];
        r.unitPrice = a.unitPrice;
        r.vat = a.vat;
        r.quantity = a.quantity;
        r.trade = a.trade;
        r.deposit = a.deposit;
        r.receivable = a.receivable.value_or(0);
      }
      r.remark = kRemarks[pick(5)];
      partners::SaveTransaction(rows, r, true, 0);
    }
  }
  rows.commit();
}
