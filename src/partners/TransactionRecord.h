// One row of the partner transaction table QMLST: its field names, its fields as typed members and the
// one read and write through the table engine. Amounts are whole won in 64 bits from the table on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct RowSaveRule;

namespace xb {
class Table;
}

namespace partners {

struct TransactionRecord {
  static constexpr const char* kOwner = "QMLST01";       // number (ten bytes as stored) + kind
  static constexpr const char* kDate = "QMLST02";        // "YYYY.MM.DD"
  static constexpr const char* kContent = "QMLST03";
  static constexpr const char* kTrade = "QMLST04";
  static constexpr const char* kReceivable = "QMLST05";  // the unpaid part of this row
  static constexpr const char* kDeposit = "QMLST06";
  static constexpr const char* kBalance = "QMLST07";     // written only by the balance walk
  static constexpr const char* kTime = "QMLST08";
  static constexpr const char* kRemark = "QMLST09";
  static constexpr const char* kUnitPrice = "QMLST10";
  static constexpr const char* kQuantity = "QMLST11";
  static constexpr const char* kVat = "QMLST12";
  static constexpr const char* kKind = "QMLST13";
  static constexpr const char* kMemo = "QMLST88";
  // Tags of QMLST.NSX: a partner's rows by date, all rows by date.
  static constexpr const char* kOwnerTag = "QMLST01";
  static constexpr const char* kDateTag = "QMLST02";
  // The time every row of this program carries, so rows of one date keep their order of entry.
  static constexpr const char* kEnteredTime = "99:99";
  static constexpr int kContentWidth = 52;

  std::string owner, date, content;
  std::int64_t trade = 0, receivable = 0, deposit = 0, balance = 0;
  std::string time, remark;
  std::int64_t unitPrice = 0, quantity = 0, vat = 0;
  std::string kind, memo;

  static TransactionRecord read(const xb::Table& rows);
  // Every field but the balance and the time into the row being edited or appended; the caller posts.
  void write(xb::Table& rows) const;

  bool operator==(const TransactionRecord&) const = default;

  // How a change is written over a row another workstation may have changed: the entry panel's boxes by
  // their captions; the balance belongs to the balance walk alone; the owner says whose row it is.
  static const RowSaveRule& saveRule();
};

// The owner key of QMLST01: the owner's number exactly as stored (ten bytes, right-aligned) and its kind.
std::string TransactionOwnerKey(std::string_view number, std::string_view kind);

}  // namespace partners
